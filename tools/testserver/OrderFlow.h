#pragma once

#include "tools/testserver/IMarketPrices.h"
#include "tools/testserver/OrderFlowPackets.h"
#include "tools/testserver/PositionBook.h"
#include "tools/testserver/RiskSettings.h"

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace testserver {

// The order server's book keeping: it accepts or refuses new orders, fills them at the
// market's prices, cancels and replaces them, and reports each step with the messages
// a real server sends, in its order:
//   new order:  1024 acknowledgement, 1023 "Accept", 1020/1 the order;
//   each fill:  1023 "PartiallyExecuted" or "Execute", 1020/1 the order, 1021/1 the
//               trade, 1002 each position it changes (its PositionBook books them),
//               1001 the account's ticket count, with its equity and realized P&L
//               when the account has figures;
//   cancel:     1023 "Canceled", 1020/1 the order (or 1023 "CancelRej");
//   replace:    1023 "CancelReplace" and 1020/1 for the old order, then the new order
//               (origin = the old one) as a new order without the acknowledgement;
//   refusal:    1024 refused, 1023 "Send_Rej" with the reason;
//   closed by hand: 1023 "Close", 1020/1 the order canceled and marked manually closed;
//   trade booked by hand: 1021/1 the trade, 1002 the positions booked again, 1001.
// Buys fill at the ask and sells at the bid; a price the market does not know is the
// order's own. A market order, or a limit order the market has reached, fills at once
// when auto-fill is on; others rest until Fill. With auto-fill on the time in force
// counts too: an IOC fills at once as far as the market allows and the rest is
// cancelled, a FOK fills whole at once or is cancelled whole, and opening and closing
// orders (MOO, LOO, MOC, LOC) rest until the demo market's next open (9:30) or close
// (16:00) by the server's clock, then fill as a market or limit order would, or are
// cancelled. A stop order rests until the market
// reaches its stop price (a buy's ask at or above it, a sell's bid at or below it; the
// last price where the side has none), then works as a market order, or a stop limit
// as a limit order at its limit. A trailing stop follows the best price the market
// offers its side after it came in (a buy's lowest ask, a sale's highest bid) and
// triggers when the market comes back from it by the trail (dollars, or that fraction
// of the best price); a range stop triggers when the market reaches either bound of its
// range, at or below the low or at or above the high. A new order keeps every kind bit
// and instruction the client sent.
// Each message goes out with the account it concerns, for the server to push it to
// everyone who may see that account; an acknowledgement and a refusal (of a new order,
// a cancel or a change) concern only the connection that asked (kAsker).
class OrderFlow
{
public:
    static constexpr uint32_t kAsker = 0;
    using Send = std::function<void(const testpeer::Bytes& packet, uint32_t account)>;

    explicit OrderFlow(Send send);
    // Its position book asks it for the market's multipliers.
    OrderFlow(const OrderFlow&) = delete;
    OrderFlow& operator=(const OrderFlow&) = delete;

    // --- configuration and scripting ---
    void SetMarketPrices(IMarketPrices* prices) { m_prices = prices ? prices : &m_noPrices; }
    void SetClock(std::function<uint32_t()> now) { m_now = std::move(now); }
    // The accounts that may trade; an order for any other is refused "Unknown account".
    void SetKnownAccounts(std::set<uint32_t> accounts) { m_accounts = std::move(accounts); }
    // Cash accounts: their buys never cover a short position.
    void SetCashAccounts(std::set<uint32_t> accounts) { m_book.SetCashAccounts(std::move(accounts)); }
    // The account's equity and realized P&L at the start; from then on the account
    // message of each fill carries them with the P&L the account's trades realized.
    void SetAccountFigures(uint32_t account, double equity, double realized)
    {
        m_figures[account] = {equity, realized};
    }
    // The accounts' order limits and permitted order kinds new orders are checked with.
    RiskSettings& Risk() { return m_risk; }
    void SetAutoFill(bool on) { m_autoFill = on; }
    // Auto fills come in pieces of at most this many shares (0: whole).
    void SetFillPiece(int32_t shares) { m_piece = shares; }
    // The rights of the connection a request comes from: whether it may trade the
    // account (a new order on any other is refused "Can't Trade cumstomer's Account!")
    // and see it (a cancel, replace or range change of an order of any other is answered
    // as for an order the server does not know). Everything until set.
    struct Rights
    {
        std::function<bool(uint32_t account)> trades = [](uint32_t) { return true; };
        std::function<bool(uint32_t account)> sees = [](uint32_t) { return true; };
    };
    void SetRights(Rights rights) { m_rights = std::move(rights); }
    // The next new order is refused with this reason.
    void RefuseNext(std::string reason) { m_refusals.push_back(std::move(reason)); }
    // The next new order is given an order id and then refused with this reason: the
    // send rejection (1023 code 3) carries that id, and no acknowledgement goes.
    void RefuseNextWithId(std::string reason) { m_idRefusals.push_back(std::move(reason)); }
    // Odd sequences: no acknowledgement at all, or the order record before it.
    void SetSendAck(bool on) { m_sendAck = on; }
    void SetRecordBeforeAck(bool on) { m_recordFirst = on; }
    // On: every fill is followed by its clearing ticket (1022/1).
    void SetTicketsOnFills(bool on) { m_ticketsOnFills = on; }
    // Sends the clearing ticket of an execution (a new ticket id each time).
    void SendTicket(const orderflow::Trade& trade, bool closing);

    // A position the server holds from the start (the seed's); replaces one of the
    // same account, symbol and type.
    void AddPosition(const orderflow::Position& position);
    // The position of that key is no longer held (the next download leaves it out).
    void RemovePosition(uint32_t account, const std::string& symbol, uint8_t type);

    // --- requests of the client (message 1020) ---
    void OnNewOrder(orderflow::Order order);
    void OnCancel(uint32_t orderid, int32_t shares);
    void OnReplace(uint32_t orderid, double price, int32_t shares);
    // 1020/16 and 1020/17: a range order's new high and low, and the end of its range
    // (1023 "RangeModified" or "RangeCanceled" and the order; "..._Rej" for an order
    // without a range).
    void OnModifyRange(uint32_t orderid, double high, double low);
    void OnCancelRange(uint32_t orderid);
    // An administrator's close of an open order on the server alone: its leaves are
    // canceled and its second flag word marks it closed by hand. False for an order
    // that is not open (nothing is sent).
    bool CloseByHand(uint32_t orderid);
    // A trade the back office booked: with id 0 it gets the next trade id; with an id it
    // replaces the trade of that id (or is kept under it). The positions of its account
    // and symbol are booked again (not for a trade held from the start, whose shares the
    // positions of the start hold already) and sent. Returns the id.
    uint32_t StoreTrade(orderflow::Trade trade);
    // The account flattened, as a server does on a flat-out request: its working orders
    // canceled, each position closed by a market order entered for `trader` and filled
    // at the market (the fills marked `fillFlags`). Returns the closing orders sent.
    int FlatOutAccount(uint32_t account, uint32_t trader, uint32_t fillFlags);

    // An order the server holds from the start (in the download); given an id when it
    // has none. Returns the id.
    uint32_t AddOrder(orderflow::Order order);
    // A trade the server holds from the start (in the download), kept as StoreTrade
    // keeps it but not sent. Returns its id.
    uint32_t AddTrade(orderflow::Trade trade);
    // Made-up records of one account for downloads of any size: its first `orders`
    // sample orders, `trades` sample executions and `positions` sample positions, held
    // from then on as the orders, trades and positions of the start are: the downloads
    // carry them, requests find and change them, a fill books on them. Each is made from
    // its number when first asked for and kept whole from then on, so that a hundred
    // thousand of each cost nothing until they are touched. Only the first call counts.
    struct Samples
    {
        uint32_t account = 0;
        uint32_t trader = 0;
        uint32_t branch = 0;
        uint32_t orders = 0;
        uint32_t trades = 0;
        uint32_t positions = 0;
    };
    void AddSamples(const Samples& samples);
    bool HasSamples() const { return m_samples.account != 0; }

    // A working order entered elsewhere (another trader's, on an account the client may
    // see): accepted and reported without an acknowledgement. Returns its id.
    uint32_t PlaceElsewhere(orderflow::Order order);

    // What a scripted fill carries besides shares and price.
    struct FillMarks
    {
        uint32_t orderFlags = 0; // kStopOutFill, kFlatOutFill, kPanicFill
        int liquidity = -1;      // -1 none, 0 removed, 1 added
        double price = 0;        // above 0: the fill's price in place of the market's
    };

    // Fills `shares` of an open order's leaves (0 or more than the leaves: all of
    // them) at the market price; false for an order that is not open.
    bool Fill(uint32_t orderid, int32_t shares = 0) { return Fill(orderid, shares, FillMarks{}); }
    bool Fill(uint32_t orderid, int32_t shares, const FillMarks& marks);
    // Cancels an execution: 1021/1 with the open bit cleared. False for an unknown or
    // already cancelled execution. The order and the position stay as they are.
    bool CancelTrade(uint32_t tradeid);
    // With auto-fill on: fills every resting order the market has reached since.
    void FillMarketable();

    // --- what the server keeps ---
    const orderflow::Order* FindOrder(uint32_t orderid);
    const orderflow::Trade* FindTrade(uint32_t tradeid);
    const orderflow::Position* FindPosition(uint32_t account, const std::string& symbol, uint8_t type);
    const std::vector<orderflow::Trade>& Trades() const { return m_trades; }
    // The account's equity and realized P&L as the account message carries them.
    std::pair<double, double> AccountFigures(uint32_t account) const;
    // The account's tickets: its orders with at least one execution standing.
    uint32_t TicketCount(uint32_t account) const;
    // Every message the flow sent, in order: "1024" (or "1024 refused"), "1023/<event
    // code>", "1020/1", "1021/1", "1002", "1001".
    const std::vector<std::string>& SentLog() const { return m_log; }
    // The records of the initial download for these accounts.
    std::vector<testpeer::Bytes> OrdersOf(const std::set<uint32_t>& accounts) const;
    std::vector<testpeer::Bytes> TradesOf(const std::set<uint32_t>& accounts) const;
    std::vector<testpeer::Bytes> PositionsOf(const std::set<uint32_t>& accounts) const;

private:
    void Emit(const testpeer::Bytes& packet, uint32_t account);
    // The trade under its id (the next trade id for 0), replacing one of that id.
    const orderflow::Trade& KeepTrade(orderflow::Trade trade);
    // The order of that id as a request of the asker finds it: none when the asker may
    // not see its account.
    std::map<uint32_t, orderflow::Order>::iterator AskedOrder(uint32_t orderid);
    // The order of that id, a sample order made and kept at its first use.
    std::map<uint32_t, orderflow::Order>::iterator HeldOrder(uint32_t orderid);
    // A sample trade of that id made and kept (nothing for other ids, or once kept).
    void KeepSampleTrade(uint32_t tradeid);
    // The sample position of the account's symbol made part of the book (once).
    void KeepSamplePosition(uint32_t account, const std::string& symbol);
    // The trade counted in (+1) or out (-1) of its account's tickets when it is open.
    void CountTicket(const orderflow::Trade& trade, int change);
    // Keeps the order (a new one listed under its account too); gives the kept one.
    orderflow::Order& Store(const orderflow::Order& order);
    void Accept(orderflow::Order& order, bool ack);
    void AutoFill(uint32_t orderid);
    // A stop order not yet triggered whose stop price the market has now reached is
    // triggered; true for any order that may fill.
    bool Triggered(const orderflow::Order& order);
    bool Marketable(const orderflow::Order& order) const;
    double FillPrice(const orderflow::Order& order) const;
    void Book(const orderflow::Order& order, int32_t shares, double price, const FillMarks& marks);
    void CancelLeaves(orderflow::Order& order, int32_t shares, orderflow::EventCode code);
    void Refuse(const orderflow::Order& order, const std::string& reason);
    // The positions sent, then the account message with its ticket count and figures.
    void SendBooked(const std::vector<orderflow::Position>& positions, uint32_t account);
    uint32_t Now() const { return m_now(); }

    Send m_send;
    NullMarketPrices m_noPrices;
    IMarketPrices* m_prices = &m_noPrices;
    std::function<uint32_t()> m_now;
    std::set<uint32_t> m_accounts;
    bool m_autoFill = true;
    int32_t m_piece = 0;
    std::deque<std::string> m_refusals;
    std::deque<std::string> m_idRefusals;
    bool m_sendAck = true;
    bool m_recordFirst = false;
    bool m_ticketsOnFills = false;
    uint32_t m_nextTicketId = 7001;
    uint32_t m_nextOrderId = 5001;
    uint32_t m_nextTradeId = 9001;
    std::map<uint32_t, orderflow::Order> m_orders;
    std::unordered_map<uint32_t, std::vector<uint32_t>> m_orderIdsOf; // each account's orders kept, by account
    std::set<uint32_t> m_triggeredStops;
    std::map<uint32_t, double> m_trailBest; // a trailing stop's best price so far
    std::vector<orderflow::Trade> m_trades;
    std::unordered_map<uint32_t, size_t> m_tradeAt; // trade id -> its place in m_trades
    // Each account's orders with open executions, and how many each has.
    std::unordered_map<uint32_t, std::map<uint32_t, int>> m_openTrades;
    std::set<uint32_t> m_heldTrades; // held from the start
    Samples m_samples;
    uint32_t m_sampleTradesKept = 0;
    std::set<uint32_t> m_samplePositionsKept; // their numbers
    PositionBook m_book;
    RiskSettings m_risk;
    Rights m_rights;
    std::map<uint32_t, std::pair<double, double>> m_figures; // equity and realized at the start
    std::vector<std::string> m_log;
};

} // namespace testserver
