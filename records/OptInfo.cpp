/*
 * Keeps option contracts, and the series definitions that explain their symbols, in string maps
 * shared by the functions below. A new contract enters through GetOptInfo, which parses its symbol
 * and so needs the series stored first, or through FindOrMake, which takes the underlying from the
 * caller and leaves the other terms to be filled in. Both end in File, which chooses the maps that
 * can find the record later; searches by terms and the strike table walk the entries of one
 * underlying. The maps hold plain pointers, so those handed out are borrowed and go stale once
 * FreeAllOptInfos runs.
 */
#include "records/OptInfo.h"

#include "core/mem/Strmap.h"
#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "net/codec/CPkgBuff.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/StatusText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// options and byUnderlying hold the same records under different keys, and so do the two series
// maps. FreeAllOptInfos deletes through the symbol-keyed maps, so an object must be in one of
// those.
struct OptionMaps
{
    Strmap options{1000};
    Strmap byUnderlying{500};
    Strmap seriesBySymbol{1000};
    Strmap seriesByUnderlying{500};
    Strmap adjusted{500};
    StrikeTable strikes;
};

OptionMaps& Maps()
{
    static OptionMaps maps;
    return maps;
}

// The third character after the first backslash; 0 when there is none.
char MonthLetter(std::string_view symbol)
{
    const size_t slash = symbol.find('\\');
    return slash != std::string_view::npos && slash + 3 < symbol.size() ? symbol[slash + 3] : 0;
}

// The cast is unchecked, so T must be the type filed in that map: OptSeriesDef for the series
// maps, OptInfo for the others.
template <class T>
T* Find(Strmap& map, std::string_view key)
{
    if (!StrmapTraits::Fits(key))
        return nullptr;
    StrmapNode* node = map.Lookup(key);
    return node ? node->ValueAs<T>() : nullptr;
}

bool IsAdjusted(std::string_view symbol, std::string_view underlying)
{
    if (underlying.empty())
        return false;
    // Tries each place where the underlying occurs, moving on by one character. For underlying AB,
    // the symbol XAB\AB7 fails at 1, where a backslash follows, and matches at 4.
    for (size_t at = symbol.find(underlying); at != std::string_view::npos; at = symbol.find(underlying, at + 1)) {
        if (at + underlying.size() < symbol.size() && symbol[at + underlying.size()] == '7')
            return true;
    }
    return false;
}

void File(OptInfo* record)
{
    OptionMaps& maps = Maps();
    const std::string_view symbol(record->symbol);
    const std::string_view underlying(record->underlying);
    // An adjusted record stays out of byUnderlying, so FindOptInfo, ForEachOptInfoOfUnderlying and
    // the strike table do not meet it. The underlying has to be set before filing, because an
    // empty one counts as not adjusted.
    if (IsAdjusted(symbol, underlying)) {
        maps.adjusted.SetAt(symbol, record);
        return;
    }
    maps.options.SetAt(symbol, record);
    maps.byUnderlying.Add(underlying, record);
}

// A record filed among the options or the adjusted options.
OptInfo* FindFiled(std::string_view symbol)
{
    if (OptInfo* found = Find<OptInfo>(Maps().options, symbol))
        return found;
    return Find<OptInfo>(Maps().adjusted, symbol);
}

// Finds the option, or makes it with the underlying (cut to the record's field) and
// files it.
OptInfo* FindOrMake(std::string_view symbol, std::string_view underlying)
{
    if (OptInfo* found = FindFiled(symbol))
        return found;
    if (symbol.empty() || symbol.size() >= sizeof OptInfo::symbol || !StrmapTraits::Fits(symbol))
        return nullptr;
    auto record = std::make_unique<OptInfo>();
    CopyText(record->symbol, sizeof record->symbol, symbol);
    CopyText(record->underlying, sizeof record->underlying, underlying);
    // No series is consulted on this path; strike, expiry and contract size are still 0 until the
    // caller sets them.
    File(record.get());
    return record.release();
}

} // namespace

bool OptExchQuoteLess(const OptExchQuote& a, const OptExchQuote& b)
{
    return a.price < b.price;
}

std::time_t ComputeOptionExpiry(char monthLetter, char yearCode, std::time_t now)
{
    int month;
    if (monthLetter >= 'A' && monthLetter <= 'L')
        month = monthLetter - 'A';
    else if (monthLetter >= 'M' && monthLetter <= 'X')
        month = monthLetter - 'M';
    else
        return 0;
    std::tm today{};
    localtime_r(&now, &today);
    int year = today.tm_year;
    // Codes 30-39 add one year, 40-49 two and 50-59 three: 45 gives (45 - 20) / 10 = 2 by integer
    // division. Other codes add none.
    if (yearCode >= 30 && yearCode < 60)
        year += (yearCode - 20) / 10;
    if (month < today.tm_mon)
        ++year;
    std::tm first{};
    first.tm_year = year;
    first.tm_mon = month;
    first.tm_mday = 1;
    first.tm_isdst = -1;
    const std::time_t firstDay = std::mktime(&first);
    if (firstDay == -1)
        return 0;
    // The third Friday, made as a calendar day so that a clock change within the month
    // cannot move it to the evening before.
    std::tm friday{};
    friday.tm_year = year;
    friday.tm_mon = month;
    // mktime has filled in the weekday of the 1st. On a Wednesday (3) this gives 1 + 19 - 3 = 17,
    // after Fridays on the 3rd and 10th. On a Saturday (6) the first Friday is the 7th, hence the
    // fixed 21.
    friday.tm_mday = 1 + (first.tm_wday < 6 ? 19 - first.tm_wday : 20);
    friday.tm_isdst = -1;
    return std::mktime(&friday);
}

int OptInfo::ParseSymbol(std::string_view optionSymbol)
{
    if (optionSymbol.size() < 4)
        return 0;
    const char letter = MonthLetter(optionSymbol);
    // The key is the symbol itself, cut to the 26 characters a series name can hold, so the series
    // must have been stored under that same text.
    const std::string_view key = WithoutPlus(optionSymbol).substr(0, 26);
    const OptSeriesDef* series = Find<OptSeriesDef>(Maps().seriesBySymbol, key);
    if (!series)
        return 0;
    // From here on fields are overwritten even if the expiry then fails; GetOptInfo discards such
    // a record. The strike is not set by parsing.
    CopyText(underlying, sizeof underlying, std::string_view(series->underlying));
    classLetter = series->classLetter;
    if (series->expiry) {
        expiry = series->expiry;
    } else {
        const std::time_t computed = ComputeOptionExpiry(letter, series->yearCode, GetMarketTimer().Now());
        // Catches both the 0 for an unknown month letter and the -1 of a failed mktime before the
        // value becomes unsigned.
        if (computed <= 0)
            return 0;
        expiry = static_cast<uint32_t>(computed);
    }
    contractSize = series->contractSize;
    return 1;
}

int OptInfo::IsCall() const
{
    const std::string_view text(symbol);
    if (text.size() < 3)
        return 0;
    const char letter = MonthLetter(text);
    return letter && letter < 'M' ? 1 : 0;
}

int OptInfo::GetExpiryType(std::time_t now) const
{
    const std::time_t at = expiry;
    std::tm day{};
    std::tm current{};
    localtime_r(&at, &day);
    localtime_r(&now, &current);
    if (day.tm_year - current.tm_year >= 2)
        return 4;
    // A third Friday cannot fall outside the 15th to the 21st. Fridays are settled here, before
    // the quarter-end test, so one on the 29th of March gives 2, not 3.
    if (day.tm_wday == 5)
        return day.tm_mday >= 15 && day.tm_mday <= 21 ? 1 : 2;
    const int month = day.tm_mon + 1;
    if (((month == 3 || month == 12) && day.tm_mday >= 29) || ((month == 6 || month == 9) && day.tm_mday >= 28 && day.tm_mday <= 30))
        return 3;
    return 5;
}

int OptInfo::UpdateExchQuote(int side, char exchange, char condition, double price, int32_t size)
{
    if (side != 0 && side != 1)
        return 0;
    std::list<OptExchQuote>& entries = quotes[side];
    auto found = std::find_if(entries.begin(), entries.end(), [&](const OptExchQuote& q) { return q.exchange == exchange; });
    // The negated test makes a NaN price count as no price too; a NaN left in the list would break
    // the ordering that sort relies on.
    if (size == 0 || !(price >= 0.00001)) {
        if (found != entries.end())
            entries.erase(found);
        return 0;
    }
    if (found == entries.end())
        found = entries.insert(entries.end(), OptExchQuote{});
    found->exchange = exchange;
    found->condition = condition;
    found->price = price;
    found->size = size;
    found->reserved = 0;
    // Puts the best price first on both sides: asks of 1.20 and 1.10 become 1.10, 1.20, while bids
    // swap the arguments and run downwards. The sort is stable, so equal prices keep their order.
    if (side == 0)
        entries.sort(OptExchQuoteLess);
    else
        entries.sort([](const OptExchQuote& a, const OptExchQuote& b) { return OptExchQuoteLess(b, a); });
    return 0;
}

int InitOptInfoMaps()
{
    Maps();
    return 1;
}

int FreeAllOptInfos()
{
    OptionMaps& maps = Maps();
    // Records are deleted while their nodes still stand, because the walk needs each node to reach
    // the next. byUnderlying points at the same records, so it is emptied further down without
    // deleting again.
    for (Strmap* map : {&maps.options, &maps.adjusted}) {
        for (StrmapNode* node = map->GetFirstNode(); node; node = map->GetNextNode(node))
            delete node->ValueAs<OptInfo>();
        map->RemoveAll();
    }
    for (StrmapNode* node = maps.seriesBySymbol.GetFirstNode(); node; node = maps.seriesBySymbol.GetNextNode(node))
        delete node->ValueAs<OptSeriesDef>();
    maps.byUnderlying.RemoveAll();
    maps.strikes.clear();
    maps.seriesBySymbol.RemoveAll();
    maps.seriesByUnderlying.RemoveAll();
    return 1;
}

OptSeriesDef* GetOptSeriesDef(std::string_view seriesSymbol, std::string_view underlying, int create)
{
    const std::string_view key = seriesSymbol.substr(0, 26);
    if (OptSeriesDef* found = Find<OptSeriesDef>(Maps().seriesBySymbol, key))
        return found;
    if (!create || key.empty() || !StrmapTraits::Fits(key))
        return nullptr;
    auto series = std::make_unique<OptSeriesDef>();
    CopyText(series->symbol, sizeof series->symbol, key);
    CopyText(series->underlying, sizeof series->underlying, underlying.substr(0, 10));
    if (!Maps().seriesBySymbol.Add(key, series.get()))
        return nullptr;
    Maps().seriesByUnderlying.Add(std::string_view(series->underlying), series.get());
    return series.release();
}

int IsSeriesKnown(std::string_view underlying)
{
    return Find<OptSeriesDef>(Maps().seriesByUnderlying, underlying) ? 1 : 0;
}

// Looks up the symbol exactly as given, so callers strip the plus first. With create, ParseSymbol
// must run before File, which reads the underlying it sets; if parsing fails, nothing is filed and
// the record is freed.
OptInfo* GetOptInfo(std::string_view optionSymbol, int create)
{
    if (OptInfo* found = Find<OptInfo>(Maps().options, optionSymbol))
        return found;
    if (!create || optionSymbol.size() >= sizeof OptInfo::symbol || !StrmapTraits::Fits(optionSymbol))
        return nullptr;
    auto record = std::make_unique<OptInfo>();
    CopyText(record->symbol, sizeof record->symbol, optionSymbol);
    if (!record->ParseSymbol(optionSymbol))
        return nullptr;
    File(record.get());
    return record.release();
}

OptInfo* FindAdjustedOptInfo(std::string_view optionSymbol)
{
    return Find<OptInfo>(Maps().adjusted, optionSymbol);
}

OptInfo* FindOptInfo(std::string_view underlying, uint32_t expiry, double strike, int call)
{
    if (!StrmapTraits::Fits(underlying))
        return nullptr;
    // Strikes are compared in thousandths, 32.5 becoming 32500. The call argument must be exactly
    // 0 or 1, since it is compared with what IsCall returns.
    const auto strikeKey = static_cast<int32_t>(strike * 1000);
    StrmapNode* node = nullptr;
    for (Maps().byUnderlying.FindFirst(underlying, node); node; Maps().byUnderlying.FindNext(underlying, node)) {
        const OptInfo* record = node->ValueAs<OptInfo>();
        if (record->expiry == expiry && record->strike == strikeKey && record->IsCall() == call)
            return node->ValueAs<OptInfo>();
    }
    return nullptr;
}

void ForEachOptInfoOfUnderlying(std::string_view underlying, const std::function<void(OptInfo&)>& action)
{
    if (!StrmapTraits::Fits(underlying))
        return;
    StrmapNode* node = nullptr;
    // The walk continues from node after action returns, so the action must not free the records
    // or empty the map.
    for (Maps().byUnderlying.FindFirst(underlying, node); node; Maps().byUnderlying.FindNext(underlying, node))
        action(*node->ValueAs<OptInfo>());
}

OptInfo* GetOptInfoForRoot(std::string_view underlying, std::string_view optionSymbol)
{
    return FindOrMake(WithoutPlus(optionSymbol), underlying);
}

OptInfo* GetOptInfoBySymbol(std::string_view optionSymbol, std::string_view underlying)
{
    return FindOrMake(WithoutPlus(optionSymbol), underlying);
}

std::string OptInfo::ServerSymbol() const
{
    return symbol[0] == '+' ? std::string(symbol) : std::string("+").append(symbol);
}

int OptInfo::Subscribe(int kinds)
{
    const std::string server = ServerSymbol();
    if (kinds & 1)
        g_QuoteServer.Subscribe(server, 0);
    if (kinds & 2)
        g_QuoteServer.Subscribe(server, 1);
    return 1;
}

int OptInfo::Unsubscribe(int kinds)
{
    const std::string server = ServerSymbol();
    if (kinds & 1)
        g_QuoteServer.Unsubscribe(server, 0);
    if (kinds & 2)
        g_QuoteServer.Unsubscribe(server, 1);
    return 1;
}

int OptInfo::BuildOptionRequest(CPkgBuff& packet)
{
    double price = 0;
    if (const IssueInfo* base = GetIssueInfo(underlying, 1))
        price = base->last < 0.0001 ? base->bid : base->last;
    const double scaled = price * 1000;
    // Converting a double outside the range of uint32_t is undefined, so NaN, negative values and
    // those from 2^32 up are sent as 0. A price of 12.5 goes out as 12500.
    const auto underlyingPrice = std::isfinite(scaled) && scaled >= 0 && scaled < 4294967296.0 ? static_cast<uint32_t>(scaled) : 0u;
    const std::string server = ServerSymbol();
    packet.PutShort(1026);
    packet.PutByte(1);
    packet.PutString(server.c_str());
    packet.PutInt(static_cast<int32_t>(expiry));
    packet.PutInt(strike);
    packet.PutString(underlying);
    packet.PutInt(contractSize);
    packet.PutInt(static_cast<int32_t>(GetMarketTimer().Now()));
    packet.PutInt(static_cast<int32_t>(underlyingPrice));
    return packet.Finish() ? 1 : 0;
}

void BuildStrikeTable(std::string_view underlying)
{
    StrikeTable& table = Maps().strikes;
    table.clear();
    if (!StrmapTraits::Fits(underlying))
        return;
    StrmapNode* node = nullptr;
    for (Maps().byUnderlying.FindFirst(underlying, node); node; Maps().byUnderlying.FindNext(underlying, node)) {
        const OptInfo* record = node->ValueAs<OptInfo>();
        table[record->expiry].push_back(record->strike / 1000.0);
    }
    for (auto& [expiry, strikes] : table) {
        std::sort(strikes.begin(), strikes.end());
        // unique removes neighbours only, hence the sort before it. A call and a put at 32500 both
        // give the same double, 32.5, and leave one entry.
        strikes.erase(std::unique(strikes.begin(), strikes.end()), strikes.end());
    }
}

void ClearStrikeTable()
{
    Maps().strikes.clear();
}

const StrikeTable& GetStrikeTable()
{
    return Maps().strikes;
}
