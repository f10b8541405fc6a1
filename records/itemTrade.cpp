#include "records/itemTrade.h"

#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "records/FigureMoves.h"
#include "records/HistoryReports.h"
#include "records/OrderRequest.h"
#include "records/RecordMap.h"
#include "records/StatusText.h"
#include "records/TradePlaces.h"
#include "records/TradesBySymbol.h"
#include "records/itemOrder.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

RecordMap<itemTrade>& Trades()
{
    static RecordMap<itemTrade> map(32768);
    return map;
}

TradesBySymbol& SymbolTradeLists()
{
    static TradesBySymbol index;
    return index;
}

void AddToSymbol(itemTrade* trade)
{
    SymbolTradeLists().Of(TextOf(trade->secsym)).push_back(trade);
}

void RemoveFromSymbol(std::string_view symbol, const itemTrade* trade)
{
    if (TradesBySymbol::List* trades = SymbolTradeLists().Find(symbol))
        std::erase(*trades, trade);
}

// The open-trade sums of one symbol of an account, by position type (cash, margin, short).
struct SymbolSums
{
    OpenTradeSums byType[3];
};

// What an open trade adds to its symbol's sums: the type's place (-1: nothing), its side,
// shares and shares x price.
struct DayShare
{
    int type = -1;
    bool buy = false;
    int64_t shares = 0;
    double value = 0;
};

// A stored trade in its account's list, with what it adds to the account's totals and
// to its symbol's sums (which it keeps, since the trade's symbol may change in place).
struct HeldTrade
{
    itemTrade* trade;
    TradeShareTotals counted;
    SymbolSums* sums = nullptr;
    DayShare day;
};

struct SymbolHash
{
    using is_transparent = void;
    size_t operator()(std::string_view symbol) const noexcept { return std::hash<std::string_view>()(symbol); }
};

// The stored trades of an account and the totals of their open shares, so an
// account's figures neither walk other accounts' trades nor, for the totals, its own.
// The trades keep the order they were stored in; each one's place is indexed (in a table
// without a node per trade), so that a trade changed or moved to another account is
// found without a walk. A trade that
// left leaves a gap, closed up once the gaps are half the list.
struct AccountTrades
{
    std::vector<HeldTrade> trades; // a gap holds no trade
    TradePlaces places;
    size_t gaps = 0;
    TradeShareTotals totals;
    // Never erased before the trades are all deleted: the held trades point at them.
    std::unordered_map<std::string, SymbolSums, SymbolHash, std::equal_to<>> symbolSums;
};

std::unordered_map<uint32_t, AccountTrades>& TradesByAccount()
{
    static std::unordered_map<uint32_t, AccountTrades> index;
    return index;
}

TradeShareTotals SharesOf(const itemTrade& trade)
{
    TradeShareTotals shares;
    if (!trade.IsOpen())
        return shares;
    shares.shares = trade.qty;
    if (trade.HasLiquidity()) {
        if (trade.AddsLiquidity())
            shares.added = trade.qty;
        else
            shares.removed = -static_cast<int64_t>(trade.qty);
    }
    return shares;
}

DayShare DayShareOf(const itemTrade& trade)
{
    DayShare day;
    if (!trade.IsOpen())
        return day;
    day.type = trade.IsShort() ? 2 : (trade.IsCash() ? 0 : 1);
    day.buy = trade.IsBuy();
    day.shares = trade.qty;
    day.value = trade.qty * trade.price;
    return day;
}

SymbolSums& SumsOf(AccountTrades& account, std::string_view symbol)
{
    auto it = account.symbolSums.find(symbol);
    if (it == account.symbolSums.end())
        it = account.symbolSums.emplace(std::string(symbol), SymbolSums()).first;
    return it->second;
}

// Adds (sign 1) or takes away (-1) what the held trade counts; a side whose shares are
// gone has no value left over from rounding.
void Count(AccountTrades& account, HeldTrade& held, int sign)
{
    account.totals.shares += sign * held.counted.shares;
    account.totals.added += sign * held.counted.added;
    account.totals.removed += sign * held.counted.removed;
    if (held.day.type < 0 || !held.sums)
        return;
    OpenTradeSums& sums = held.sums->byType[held.day.type];
    int64_t& shares = held.day.buy ? sums.buyShares : sums.sellShares;
    double& value = held.day.buy ? sums.bought : sums.sold;
    shares += sign * held.day.shares;
    value = shares == 0 ? 0 : value + sign * held.day.value;
}

// What the trade counts as it now stands, into the held entry.
void Take(AccountTrades& account, HeldTrade& held)
{
    held.counted = SharesOf(*held.trade);
    held.day = DayShareOf(*held.trade);
    held.sums = held.day.type < 0 ? nullptr : &SumsOf(account, TextOf(held.trade->secsym));
}

void AddToAccount(itemTrade* trade)
{
    AccountTrades& account = TradesByAccount()[trade->accid];
    account.places.Set(trade, account.trades.size());
    HeldTrade& held = account.trades.emplace_back(HeldTrade{trade, {}, nullptr, {}});
    Take(account, held);
    Count(account, held, 1);
}

// The held entry of a stored trade in its account's list; null when it has none.
HeldTrade* HeldOf(AccountTrades& account, const itemTrade* trade)
{
    const int64_t place = account.places.Find(trade);
    return place < 0 ? nullptr : &account.trades[static_cast<size_t>(place)];
}

void CloseGaps(AccountTrades& account)
{
    std::erase_if(account.trades, [](const HeldTrade& held) { return held.trade == nullptr; });
    for (size_t i = 0; i < account.trades.size(); ++i)
        account.places.Set(account.trades[i].trade, i);
    account.gaps = 0;
}

void RemoveFromAccount(uint32_t accid, const itemTrade* trade)
{
    AccountTrades& account = TradesByAccount()[accid];
    HeldTrade* held = HeldOf(account, trade);
    if (!held)
        return;
    Count(account, *held, -1);
    held->trade = nullptr;
    account.places.Erase(trade);
    if (++account.gaps > account.trades.size() / 2)
        CloseGaps(account);
}

// A stored trade changed in place: its share of the totals is counted again.
void Recount(itemTrade* trade)
{
    AccountTrades& account = TradesByAccount()[trade->accid];
    HeldTrade* held = HeldOf(account, trade);
    if (!held)
        return;
    Count(account, *held, -1);
    Take(account, *held);
    Count(account, *held, 1);
}

// The layout of bits 0 to 31 with the first server text at bit 30; `allTexts` adds
// the two texts that only the reader takes.
RecordLayout<itemTrade> MakeTradeLayout(bool allTexts)
{
    using T = itemTrade;
    std::vector<RecordField> fields = {
        Field(1u << 0, &T::tradeid),     Field(1u << 1, &T::trid),         Field(1u << 2, &T::accid),
        Field(1u << 3, &T::entrid),      Field(1u << 4, &T::origacc),      Field(1u << 5, &T::origtrid),
        Field(1u << 6, &T::origoid),     Field(1u << 7, &T::orderid),      Field(1u << 8, &T::brid),
        Field(1u << 9, &T::route),       Field(1u << 10, &T::bkrsym),      Field(1u << 11, &T::trtype),
        Field(1u << 12, &T::status),     Field(1u << 13, &T::execnum),     Field(1u << 14, &T::conftxt),
        Field(1u << 15, &T::token),      Field(1u << 16, &T::qty),         Field(1u << 17, &T::price),
        Field(1u << 18, &T::secsym),     Field(1u << 19, &T::exchange),    Field(1u << 20, &T::askprice),
        Field(1u << 21, &T::bidprice),   Field(1u << 22, &T::rrno),        Field(1u << 23, &T::commision),
        Field(1u << 24, &T::e_date),     Field(1u << 25, &T::c_date),      Field(1u << 26, &T::m_date),
        Field(1u << 27, &T::origExecQty), Field(1u << 28, &T::ecnFee),      Field(1u << 29, &T::serverValue),
        Field(1u << 30, &T::serverText1),
    };
    if (allTexts) {
        fields.push_back(Field(1u << 30, &T::serverText2));
        fields.push_back(Field(1u << 30, &T::serverText3));
    }
    fields.push_back(Field(1u << 31, &T::orderFlags));
    return RecordLayout<itemTrade>(MaskWidth::Bits32, fields);
}

const RecordLayout<itemTrade>& TradeLayout()
{
    static const RecordLayout<itemTrade> layout = MakeTradeLayout(false);
    return layout;
}

const RecordLayout<itemTrade>& TradeReadLayout()
{
    static const RecordLayout<itemTrade> layout = MakeTradeLayout(true);
    return layout;
}

} // namespace

void itemTrade::Copy(const itemTrade& from, uint32_t mask)
{
    TradeLayout().Copy(*this, from, mask);
}

uint32_t itemTrade::Compare(const itemTrade& other) const
{
    return TradeLayout().Compare(*this, other);
}

uint32_t itemTrade::Read(CPkgBuff& reader)
{
    return TradeReadLayout().Read(reader, *this);
}

void itemTrade::Write(CPkgBuff& writer, uint32_t mask) const
{
    TradeLayout().Write(writer, *this, mask);
}

void itemTrade::Notify(uint32_t mask)
{
    if (g_OrderServer.IsDownloadComplete())
        TradeChanged()(*this, mask);
}

const char* itemTrade::GetSideCode() const
{
    if (IsBuy())
        return "B";
    return IsShort() ? "SS" : "S";
}

const char* itemTrade::GetSideText() const
{
    if (IsBuy())
        return "BUY";
    return IsShort() ? "SHORT" : "SELL";
}

int itemTrade::InitFromOrder(const itemOrder& order)
{
    trid = order.trid;
    accid = order.accid;
    entrid = order.entrid;
    origacc = order.accid;
    origtrid = order.trid;
    origoid = order.origoid;
    orderid = order.orderid;
    brid = order.brid;
    std::memcpy(route, order.route, sizeof route);
    std::memcpy(bkrsym, order.bkrsym, sizeof bkrsym);
    std::memcpy(conftxt, order.conftxt, sizeof conftxt);
    std::memcpy(secsym, order.secsym, sizeof secsym);
    exchange = order.exchange;
    askprice = order.askprice;
    bidprice = order.bidprice;
    std::memcpy(rrno, order.rrno, sizeof rrno);
    std::memcpy(token, order.token, sizeof token);
    c_date = order.c_date;
    trtype = 'O';
    status = order.status | kOpen;
    orderFlags = order.flags2;
    return 1;
}

int itemTrade::SendUpdate(uint32_t mask) const
{
    return SendOrderRequestAnyState(1021, [&](CPkgBuff& b) {
        b.PutByte(1);
        Write(b, mask);
    });
}

int itemTrade::SendCancel()
{
    SetOpen(false);
    return SendUpdate(kBitTradeId | kBitStatus);
}

itemTrade* FindTrade(uint32_t tradeid)
{
    return Trades().Find(static_cast<int32_t>(tradeid));
}

itemTrade* UpdateTrade(const itemTrade& received, uint32_t mask)
{
    bool added = false;
    itemTrade* stored = Trades().FindOrInsert(static_cast<int32_t>(received.tradeid), received, added);
    if (stored && !added) {
        const uint32_t account = stored->accid;
        const std::string symbol(TextOf(stored->secsym));
        FigureMoves::PositionMoved(account, symbol);
        stored->Copy(received, mask);
        // A trade sent again with another symbol or account is listed under the new ones only.
        if (TextOf(stored->secsym) != symbol) {
            RemoveFromSymbol(symbol, stored);
            AddToSymbol(stored);
        }
        if (stored->accid != account) {
            RemoveFromAccount(account, stored);
            AddToAccount(stored);
        } else {
            Recount(stored);
        }
    } else if (stored) {
        AddToSymbol(stored);
        AddToAccount(stored);
    }
    if (stored) {
        FigureMoves::PositionMoved(stored->accid, TextOf(stored->secsym));
        stored->Notify(mask);
    }
    return stored;
}

void ForEachTradeOfSymbol(std::string_view symbol, const std::function<void(itemTrade&)>& f)
{
    const TradesBySymbol::List* found = SymbolTradeLists().Find(symbol);
    if (!found)
        return;
    // Newest first; by index, so that a trade stored meanwhile (at the end) is left out
    // rather than moving the list under the walk.
    const TradesBySymbol::List& trades = *found;
    for (size_t n = trades.size(); n > 0; --n) {
        if (n <= trades.size())
            f(*trades[n - 1]);
    }
}

void ForEachTrade(const std::function<void(itemTrade&)>& f)
{
    Trades().ForEach(f);
}

void ForEachTradeOfAccount(uint32_t accid, const std::function<void(itemTrade&)>& f)
{
    const auto it = TradesByAccount().find(accid);
    if (it == TradesByAccount().end())
        return;
    for (const HeldTrade& held : it->second.trades)
        if (held.trade)
            f(*held.trade);
}

TradeShareTotals GetTradeShareTotals(uint32_t accid)
{
    const auto it = TradesByAccount().find(accid);
    return it == TradesByAccount().end() ? TradeShareTotals() : it->second.totals;
}

OpenTradeSums GetOpenTradeSums(uint32_t accid, std::string_view symbol, int type)
{
    const auto account = TradesByAccount().find(accid);
    if (type < 1 || type > 3 || account == TradesByAccount().end())
        return {};
    const auto sums = account->second.symbolSums.find(symbol);
    return sums == account->second.symbolSums.end() ? OpenTradeSums() : sums->second.byType[type - 1];
}

int DeleteAllTrades()
{
    SymbolTradeLists().EmptyAll();
    FigureMoves::EverythingMoved();
    // Each account's list keeps its room: the next download refills it without growing.
    for (auto& [accid, account] : TradesByAccount()) {
        account.trades.clear();
        account.places.Clear();
        account.gaps = 0;
        account.totals = TradeShareTotals();
        account.symbolSums.clear();
    }
    return Trades().DeleteAll();
}

int GetTradeCount()
{
    return Trades().GetCount();
}

Notifier<const itemTrade&, uint32_t>& TradeChanged()
{
    static Notifier<const itemTrade&, uint32_t> notifier;
    return notifier;
}

int ReadTrade(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    const uint8_t subCode = reader.GetByte();
    if (subCode == 4) {
        ReadHistoryEnd(reader, packet, "trade history end cut short", NotifyHisTradeEnd);
        return 1;
    }
    if (subCode != 1 && subCode != 3)
        return 1;
    itemTrade received;
    const uint32_t mask = received.Read(reader);
    if (reader.Failed()) {
        g_OrderServer.DropPacket(packet, "trade record cut short");
        return 1;
    }
    if (subCode == 3) // the history report's, never the day's trades
        NotifyHisTradeRecord(received);
    else if (received.tradeid) // a trade without its id could never be found again
        UpdateTrade(received, mask);
    return 1;
}
