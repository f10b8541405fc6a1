/*
 * Keeps one record per symbol with its quote, recent prints and depth books, and passes changes on
 * to the registered market screens. GetIssueInfo asks the fast index first and turns to the owning
 * map only on a miss, where a new record enters the map and then the index. Setters change fields
 * and tell nobody; the notifiers hand the record itself to the screens, so new values have to be
 * stored before a notifier is called. Prints live in a shared pool as a linked list from oldest to
 * newest.
 */
#include "records/IssueInfo.h"

#include "core/mem/FixLenMem.h"
#include "core/mem/Strmap.h"
#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/FigureMoves.h"
#include "records/Level1Conflation.h"
#include "records/MarketScreens.h"
#include "records/StatusText.h"
#include "records/SymbolIndex.h"
#include "records/itemTrader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// Sized for a full listing (several thousand symbols) with short chains.
constexpr uint32_t kDefaultBuckets = 16384;

// Prints come from a pool: a busy symbol's print lists are refilled all day.
FixLenMem& PrintPool()
{
    static FixLenMem pool(sizeof(TradePrint), 64 * 1024);
    return pool;
}

Strmap& IssueMap()
{
    static Strmap map;
    return map;
}

// The records by symbol for the lookups; IssueMap owns the records and stays the list
// every walk uses. Set up before any code runs, so a lookup tests no guard.
constinit SymbolIndex g_issueIndex;

// Acts only while the map has neither buckets nor records, so the first size given stays in force
// and later calls change nothing.
void EnsureTable(uint32_t bucketCount)
{
    Strmap& map = IssueMap();
    if (map.BucketCount() == 0 && map.GetCount() == 0)
        map.InitHashTable(bucketCount);
}

// Replaces the first occurrence of `from` by `to`.
void ReplaceFirst(std::string& text, std::string_view from, std::string_view to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
}

// Set up before any code runs, so the quote path tests no guard, and gone only after the
// objects built at run time: a screen that unregisters at exit still finds its list.
constinit MarketScreens g_marketScreens;

} // namespace

MarketScreens& GetMarketScreens()
{
    return g_marketScreens;
}

IssueInfo::IssueInfo(std::string_view name)
{
    // A longer name is cut at 25 characters, which leaves the last of the 26 bytes for the closing
    // zero.
    const size_t length = std::min(name.size(), kMaxSymbol);
    std::memcpy(symbol, name.data(), length);
    symbol[length] = 0;
}

IssueInfo::~IssueInfo()
{
    ClearTradePrints();
    ClearBooks();
}

void IssueInfo::AddTradePrint(double price, int32_t size, uint16_t flags, uint32_t time, char exchange, double bidAt,
                              double askAt, int32_t bidSizeAt, int32_t askSizeAt, uint32_t quoteTimeAt)
{
    TradePrint* print = nullptr;
    if (m_printCount >= kMaxPrints) {
        // At 30 prints the head node is unlinked and refilled as the newest one, so the count
        // stays at 30 and no pool chunk is needed. The new head exists, since 29 nodes remain.
        print = m_printHead;
        m_printHead = print->next;
        m_printHead->previous = nullptr;
    } else {
        void* chunk = PrintPool().Get();
        // When the pool has no chunk the print is dropped and the list stays as it was.
        if (!chunk)
            return;
        print = new (chunk) TradePrint;
        ++m_printCount;
    }
    *print = TradePrint{price, size, flags, time, exchange, bidAt, askAt, bidSizeAt, askSizeAt, quoteTimeAt,
                        nullptr, m_printTail};
    // The new node already points back to the old tail; what is left is the link towards it, or
    // the head when the list was empty.
    if (m_printTail)
        m_printTail->next = print;
    else
        m_printHead = print;
    m_printTail = print;
}

void IssueInfo::ClearTradePrints()
{
    for (TradePrint* print = m_printHead; print;) {
        // The link is read before Put, because the chunk belongs to the pool afterwards.
        TradePrint* next = print->next;
        PrintPool().Put(print);
        print = next;
    }
    m_printHead = m_printTail = nullptr;
    m_printCount = 0;
}

int IssueInfo::ReplayTradePrints()
{
    if (!IsQuoteAllowed())
        return 0;
    GetMarketScreens().timeSalesList(*this);
    return 0;
}

void IssueInfo::SetBid(double value)
{
    // Bids of 10.00, 10.01 and 10.01 leave both fields at 10.01, so GetTickDirection then answers
    // 0 for a 'Q' symbol.
    prevBid = bid;
    bid = value;
}

void IssueInfo::SetLast(double value)
{
    // Lasts of 10.00, 10.01 and 10.01 leave prevLast at 10.00, so GetTickDirection goes on
    // answering 3 for an 'N' symbol: a repeated price keeps the direction.
    if (value != last)
        prevLast = last;
    last = value;
}

void IssueInfo::AddVolume(uint32_t size)
{
    // The sum is made unsigned because signed overflow is undefined in C++; 2147483647 plus 1
    // becomes -2147483648.
    volume = static_cast<int32_t>(static_cast<uint32_t>(volume) + size);
}

int IssueInfo::NotifyLevel1(int mask)
{
    // Positions are valued at the record whatever the user may see of it.
    FigureMoves::QuoteMoved(TextOf(symbol));
    if (!IsQuoteAllowed())
        return 0;
    MarketScreens& screens = GetMarketScreens();
    screens.tradeLevel1(*this, mask);
    screens.chartLevel1(*this, mask);
    screens.optionLevel1(*this, mask);
    screens.strategyLevel1(*this, mask);
    screens.quoteInfoLevel1(*this, 0);
    return 0;
}

int IssueInfo::NotifyMarketMakers(int side, const QuoteLstEntry* entry)
{
    GetMarketScreens().marketMakers(*this, side, entry);
    return 0;
}

int IssueInfo::OnBookChanged(int, const ISLDQuoteEntry* entry)
{
    // Without an entry there is no side letter to read, and the screens get -1 as the side.
    GetMarketScreens().depthBooks(*this, entry ? SideIndex(entry->side) : -1);
    return 0;
}

int IssueInfo::OnLevelBookChanged(int, const ArcaQuoteEntry* entry)
{
    GetMarketScreens().depthBooks(*this, entry ? SideIndex(entry->side) : -1);
    return 0;
}

int IssueInfo::NotifyTradePrint(const TradePrint& print)
{
    if (IsQuoteAllowed())
        GetMarketScreens().timeSales(*this, print);
    return 0;
}

int IssueInfo::NotifyIssueRecord()
{
    if (!IsQuoteAllowed())
        return 0;
    GetMarketScreens().quoteInfoIssueRecord(*this, 0);
    GetMarketScreens().tradeIssueRecord(*this, 0);
    return 0;
}

int IssueInfo::IsQuoteAllowed() const
{
    // The right is read at each call, so a change of CurrentTrader.flags counts from the next
    // notification on.
    return marketCode == 'I' && !(CurrentTrader.flags & kIndexQuoteRight) ? 0 : 1;
}

double IssueInfo::GetPrice(int kind) const
{
    switch (kind) {
    case 1:
        return bid;
    case 2:
        return ask;
    case 3: {
        double best = 0;
        // The walk takes the first active entry as the best bid, so it depends on the list keeping
        // its better prices nearer the head.
        for (const QuoteLstEntry* entry = marketMakers[0].GetHead(); entry; entry = entry->next) {
            if (CQuoteLst::IsActive(entry)) {
                best = entry->price;
                break;
            }
        }
        // The order book wins only with a higher bid: a market maker at 10.00 and an order at
        // 10.02 give 10.02. With no active market maker, best is still 0 and an order alone
        // supplies the price.
        if (const ISLDQuoteEntry* order = orderBook[0].GetHead(); order && order->price > best)
            best = order->price;
        return best;
    }
    case 4: {
        double best = 0;
        for (const QuoteLstEntry* entry = marketMakers[1].GetHead(); entry; entry = entry->next) {
            if (CQuoteLst::IsActive(entry)) {
                best = entry->price;
                break;
            }
        }
        // Here 0 means that no market maker is active, and the order book is then not asked. The
        // bid side differs: there an order alone is enough.
        if (best == 0)
            return 0;
        if (const ISLDQuoteEntry* order = orderBook[1].GetHead(); order && order->price < best)
            best = order->price;
        return best;
    }
    case 5: {
        const double mid = (bid + ask) / 2;
        // The smaller the mid, the more decimals it keeps. A bid of 0.50 and an ask of 0.53 give
        // 0.515, which is above 0.1 and so keeps three decimals. The tests are strict, so a mid of
        // exactly 1 falls to the 0.1 step; one of 0.0001 or less is returned unrounded.
        const struct
        {
            double above;
            int decimals;
        } kSteps[] = {{1.0, 2}, {0.1, 3}, {0.01, 4}, {0.001, 5}, {0.0001, 6}};
        for (const auto& step : kSteps) {
            if (mid > step.above)
                return RoundToDecimals(mid, step.decimals);
        }
        return mid;
    }
    case 7:
        return high;
    case 8:
        return low;
    default:
        return 0;
    }
}

int IssueInfo::GetTickDirection() const
{
    switch (marketCode) {
    case 'N':
    case 'A':
        // A previous last of 0 means none is known: after the first SetLast on a new record the
        // answer is still 0.
        if (prevLast == 0 || last == prevLast)
            return 0;
        return last > prevLast ? 3 : 4;
    case 'Q':
        if (prevBid == 0 || bid == prevBid)
            return 0;
        return bid > prevBid ? 1 : 2;
    default:
        return 0;
    }
}

void IssueInfo::SetCompanyName(std::string_view name)
{
    if (companyName[0])
        return;
    std::string text(name.substr(0, name.find('\0')));
    // This has to come before the "&#3" replacement below, which would otherwise match the start
    // of "&#38;" and leave " 8;" in the name. "A&#38;B Company" becomes "A&B Co.".
    ReplaceFirst(text, "&#38;", "&");
    ReplaceFirst(text, "Limited", "Ltd.");
    ReplaceFirst(text, "Corporation", "Corp.");
    ReplaceFirst(text, "Company", "Co.");
    ReplaceFirst(text, "&#3", " ");
    // The cut to 31 characters follows the replacements, so the shortened words save room for the
    // rest of the name.
    const size_t length = std::min(text.size(), sizeof companyName - 1);
    std::memcpy(companyName, text.data(), length);
    companyName[length] = 0;
}

int IssueInfo::RequestDetail()
{
    if (statusFlags != 0)
        return 0;
    if (g_QuoteServer.IsLoggedOn()) {
        uint8_t buffer[64];
        CPkgBuff request;
        request.Init(buffer, sizeof buffer);
        request.PutByte(31);
        request.PutByte(1);
        request.PutString(symbol);
        g_QuoteServer.SendPackage(request.Finish());
    }
    // The 1 says that the symbol is unmarked, not that a request went out: it is also the answer
    // while the quote connection is not logged on.
    return 1;
}

int IssueInfo::SendQuoteToOrderServer()
{
    if (!g_OrderServer.IsLoggedOn() || bidSize == 0 || askSize == 0)
        return 0;
    uint8_t buffer[96];
    CPkgBuff request;
    request.Init(buffer, sizeof buffer);
    request.PutShort(20);
    request.PutByte(1);
    request.PutString(symbol);
    request.PutInt(static_cast<int32_t>(quoteTime));
    request.PutDouble(bid);
    request.PutInt(bidSize);
    request.PutDouble(ask);
    request.PutInt(askSize);
    request.PutDouble(last);
    request.PutByte(static_cast<uint8_t>(marketCode));
    g_OrderServer.SendPackage(request.Finish());
    return 1;
}

void IssueInfo::ClearBooks()
{
    for (int side = 0; side < 2; ++side) {
        marketMakers[side].RemoveAll();
        orderBook[side].RemoveAll();
        levelBook[side].RemoveAll();
    }
}

int InitIssueInfoMap(uint32_t bucketCount)
{
    // A count of 0 is raised to 1, since zero buckets is how EnsureTable recognizes a map not yet
    // set up.
    EnsureTable(std::max<uint32_t>(bucketCount, 1));
    CQuoteLst::InitPool();
    return 1;
}

namespace {

// GetIssueInfo for a symbol without a record: out of line, so that a lookup stays a
// short call.
[[gnu::noinline]] IssueInfo* AddIssueInfo(std::string_view symbol, uint32_t hash, int create)
{
    Strmap& map = IssueMap();
    // This runs before create is tested, so even a plain lookup of an unknown symbol fixes the
    // default size. InitIssueInfoMap must therefore come before the first lookup to have its own
    // size used.
    if (map.BucketCount() == 0)
        EnsureTable(kDefaultBuckets);
    if (create != 1 || !StrmapTraits::Fits(symbol))
        return nullptr;
    auto* record = new IssueInfo(symbol);
    if (!map.Add(symbol, record)) {
        delete record;
        return nullptr;
    }
    // The index is filled only after the map has accepted the record, so it gets no pointer to the
    // one deleted above.
    g_issueIndex.Add(record, hash);
    return record;
}

} // namespace

IssueInfo* GetIssueInfo(std::string_view symbol, int create)
{
    // The map refuses a key with a zero inside.
    if (symbol.empty() || symbol.size() > IssueInfo::kMaxSymbol)
        return nullptr;
    const uint32_t hash = SymbolIndex::Hash(symbol);
    if (IssueInfo* record = g_issueIndex.Find(symbol, hash))
        return record;
    return AddIssueInfo(symbol, hash, create);
}

// Pointers handed out by GetIssueInfo are dead after this call.
int FreeAllIssueInfos()
{
    // Done while the records still exist, so that no held level-1 change is left for a deleted
    // one.
    GetLevel1Conflation().Clear();
    Strmap& map = IssueMap();
    map.Lock();
    for (StrmapNode* node = map.GetFirstNode(); node; node = map.GetNextNode(node))
        delete node->ValueAs<IssueInfo>();
    // The walk has deleted the records but left their pointers in the map and the index; both must
    // be emptied before another lookup.
    map.RemoveAll();
    g_issueIndex.Clear();
    map.Unlock();
    return 1;
}

int GetIssueInfoCount()
{
    return IssueMap().GetCount();
}

double RoundToPriceTick(double price)
{
    // The unrounded price picks the tick: 0.99996 is below 1, so it is rounded to four decimals
    // and becomes 1.
    return RoundToDecimals(price, price >= 1 ? 2 : 4);
}

double RoundToDecimals(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // Halves go up for negative values too: with 0 decimals 2.5 gives 3 and -2.5 gives -2.
    return std::floor(value * scale + 0.5) / scale;
}

const char* GetExchangeName(char marketCode, char exchangeLetter)
{
    const char upper = (exchangeLetter >= 'a' && exchangeLetter <= 'z') ? static_cast<char>(exchangeLetter - 32)
                                                                          : exchangeLetter;
    // This switch takes either case. A letter of the next switch must be upper case: with market
    // code 'N', 'Q' gives "NSDQ" but 'q' falls through to the market code and gives "NYSE".
    switch (upper) {
    case 'A': return "AMEX";
    case 'B': return "NQBX";
    case 'C': return marketCode == 'Q' ? "ISE" : "CINC";
    case 'D': return "NADF";
    case 'E': return "CQS";
    case 'I': return "ISE";
    case 'J': return "EDGA";
    case 'K': return "EDGX";
    case 'M': return "CHX";
    case 'N': return "NYSE";
    case 'P': return "ARCA";
    case 'T': return "NSDQ";
    case 'W': return "CBSX";
    case 'X': return "PHLX";
    case 'Y': return "BYXX";
    case 'Z': return "BATS";
    default: break;
    }
    // Upper case only.
    switch (exchangeLetter) {
    case 'Q': return "NSDQ";
    case 'U': return "OTCB";
    case 'V': return "IEXG";
    default: break;
    }
    switch (marketCode) {
    case 'A': return "AMEX";
    case 'N': return "NYSE";
    case 'Q': return "NSDQ";
    case 'U': return "OTCB";
    case 'V': return "IEXG";
    default: break;
    }
    // One text per code, so an earlier answer stays valid.
    static char single[256][2];
    // The cast keeps the index within 0 to 255 where char is signed. A market code of 0 gives an
    // empty text.
    char* text = single[static_cast<uint8_t>(marketCode)];
    text[0] = marketCode;
    text[1] = 0;
    return text;
}
