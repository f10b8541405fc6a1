/*
 * Runs the life of orders, trades and positions in memory and sends each change as packets through
 * Emit. A new order is checked, stored and announced by Accept, then filled by AutoFill as its
 * session, trigger and the market allow; each Fill books a trade, which changes the position book
 * and the account's figures. Sample records are computed from their number and stored only when
 * something touches them, so lookups go through HeldOrder and the KeepSample methods first. Within
 * a step the stored state changes before its packets leave.
 */
#include "tools/testserver/OrderFlow.h"

#include "tools/testserver/OrderSession.h"

#include <algorithm>
#include <ctime>

namespace testserver {

using namespace orderflow;
using testpeer::Bytes;

// The lambda reads m_prices at each call, so a price source set later is used too. It captures
// `this`, so the flow must stay at its address.
OrderFlow::OrderFlow(Send send)
    : m_send(std::move(send)), m_now([] { return static_cast<uint32_t>(std::time(nullptr)); })
{
    m_book.SetMultiplier([this](const std::string& symbol) { return m_prices->Multiplier(symbol); });
}

// Needs at least 5 bytes, and 15 for a 1023. The code is read low byte first: FC 03 is 252 + 768 =
// 1020, and with a 5 in byte 4 the log gets "1020/5". The label is logged before the send, so the
// log keeps the order of sending.
void OrderFlow::Emit(const Bytes& packet, uint32_t account)
{
    const int code = packet[2] | packet[3] << 8;
    std::string label = std::to_string(code);
    if (code == 1024 && packet[4] == 0)
        label += " refused";
    else if (code == 1023)
        label.append("/").append(std::to_string(packet[14])); // low byte of the flag word
    else if (code == 1020 || code == 1021)
        label.append("/").append(std::to_string(packet[4]));
    m_log.push_back(label);
    m_send(packet, account);
}

void OrderFlow::OnNewOrder(Order order)
{
    std::string reason;
    // A scripted refusal is used up by one order and comes before every other check, whatever the
    // order holds.
    if (!m_refusals.empty()) {
        reason = m_refusals.front();
        m_refusals.pop_front();
    } else if (!m_accounts.count(order.account)) {
        reason = "Unknown account";
    } else if (!m_rights.trades(order.account)) {
        reason = "Can't Trade cumstomer's Account!";
    } else if (order.qty <= 0) {
        reason = "Invalid quantity";
    } else if (order.symbol.empty()) {
        reason = "Invalid symbol";
    } else {
        // A market order is judged at the price it would fill at now, a limit order at its own
        // price.
        reason = m_risk.Refusal(order, order.status & kMarket ? FillPrice(order) : order.price);
    }
    if (!reason.empty()) {
        Refuse(order, reason);
        return;
    }
    // This refusal comes after an id was given: the id is used up and named in the event, and no
    // ack is sent. Refuse instead answers with id 0 and a negative ack.
    if (!m_idRefusals.empty()) {
        Order refused = order;
        refused.id = m_nextOrderId++;
        refused.status = KindBits(order.status) | kRejected;
        Emit(Event(refused, kSendRej, order.qty, order.price, Now(), m_idRefusals.front()), kAsker);
        m_idRefusals.pop_front();
        return;
    }
    // The server's own id, counts, state and times replace whatever the client sent in these
    // fields.
    order.id = m_nextOrderId++;
    order.leaves = order.qty;
    order.canceled = 0;
    order.status = KindBits(order.status) | kOpen | kAccepted;
    order.created = order.modified = Now();
    Accept(order, true);
}

// Nothing is stored. The negative ack carries the client's token, the event after it the reason,
// and both go to the asker alone.
void OrderFlow::Refuse(const Order& order, const std::string& reason)
{
    Order refused = order;
    refused.id = 0;
    refused.status = KindBits(order.status) | kRejected;
    Emit(Ack(false, order.token, 0), kAsker);
    Emit(Event(refused, kSendRej, order.qty, order.price, Now(), reason), kAsker);
}

// The id is listed under its account only when it is new, so storing an order again does not list
// it twice. References into the map stay valid when other orders are added, which callers rely on.
Order& OrderFlow::Store(const Order& order)
{
    const auto [stored, made] = m_orders.insert_or_assign(order.id, order);
    if (made)
        m_orderIdsOf[order.account].push_back(order.id);
    return stored->second;
}

// m_recordFirst puts the ack after the event and the record instead of before them. Filling comes
// last, so the client knows the order before its first execution arrives.
void OrderFlow::Accept(Order& order, bool ack)
{
    const Order& stored = Store(order);
    if (ack && m_sendAck && !m_recordFirst)
        Emit(Ack(true, stored.token, stored.id), kAsker);
    Emit(Event(stored, kAccept, stored.qty, stored.price, Now(), ""), stored.account);
    Emit(OrderRecord(stored), stored.account);
    if (ack && m_sendAck && m_recordFirst)
        Emit(Ack(true, stored.token, stored.id), kAsker);
    AutoFill(stored.id);
}

void OrderFlow::AutoFill(uint32_t orderid)
{
    // Triggered stands last because it keeps state: a trailing stop starts to follow the price
    // only once its session is due.
    auto it = m_orders.find(orderid);
    if (!m_autoFill || it == m_orders.end() || !it->second.IsOpen() || !SessionDue(it->second, Now())
        || !Triggered(it->second))
        return;
    Order& order = it->second;
    const SessionKind kind = SessionKindOf(order);
    // Fill-or-kill takes everything in one execution, as 0 means all leaves. Others go in pieces:
    // 250 shares with m_piece 100 fill as 100, 100 and 50.
    if (Marketable(order)) {
        if (kind == SessionKind::FillOrKill)
            Fill(orderid, 0);
        else
            while (order.IsOpen())
                Fill(orderid, m_piece);
    }
    // Orders of one moment (at once, at the open, at the close) never rest past it.
    if (order.IsOpen() && kind != SessionKind::Day)
        CancelLeaves(order, 0, kCanceledEvent);
}

// The ids are gathered first and each is looked up again in AutoFill, so no iterator is held while
// orders change. Lower ids are tried first.
void OrderFlow::FillMarketable()
{
    std::vector<uint32_t> open;
    for (const auto& [id, order] : m_orders)
        if (order.IsOpen())
            open.push_back(id);
    for (uint32_t id : open)
        AutoFill(id);
}

// A stop that has triggered stays so even if the price moves back. A buy watches the ask and a
// sale the bid, with the last price in place of a missing one; with no price at all the stop goes
// on waiting.
bool OrderFlow::Triggered(const Order& order)
{
    if (!(order.status & kStop) || m_triggeredStops.count(order.id))
        return true;
    const InsideQuote quote = m_prices->Inside(order.symbol);
    double price = order.IsBuy() ? quote.ask : quote.bid;
    if (price <= 0)
        price = quote.last;
    if (price <= 0)
        return false;
    bool reached = false;
    if (order.status & kTrailing) {
        // The best price since the order came in: the lowest ask for a buy, the highest
        // bid for a sale; the trail is dollars, or a fraction of that price.
        auto [best, first] = m_trailBest.try_emplace(order.id, price);
        if (!first)
            best->second = order.IsBuy() ? std::min(best->second, price) : std::max(best->second, price);
        // A trailPrice above zero is dollars, otherwise stopPrice is the fraction. For a sale with
        // a best bid of 100, a stopPrice of 0.05 makes a trail of 5 and triggers at 95; a buy with
        // a lowest ask of 20 and a trailPrice of 0.50 triggers at 20.50.
        const double trail = order.trailPrice > 1e-6 ? order.trailPrice : order.stopPrice * best->second;
        reached = order.IsBuy() ? price >= best->second + trail - 1e-9 : price <= best->second - trail + 1e-9;
    } else if (order.status & kStopRange) {
        // Either bound of the range: the stop and trailing prices hold the low and the high.
        const double low = std::min(order.stopPrice, order.trailPrice);
        const double high = std::max(order.stopPrice, order.trailPrice);
        // With bounds 9 and 11, a price of 9 or less or of 11 or more triggers. The 1e-9 here and
        // in the other comparisons absorbs the rounding of doubles.
        reached = price <= low + 1e-9 || price >= high - 1e-9;
    } else {
        reached = order.IsBuy() ? price >= order.stopPrice - 1e-9 : price <= order.stopPrice + 1e-9;
    }
    // From here on the set answers for this order, so its best price is no longer needed.
    if (reached) {
        m_triggeredStops.insert(order.id);
        m_trailBest.erase(order.id);
    }
    return reached;
}

// A market order needs no quote. A limit order needs one on its own side, without falling back to
// the last price, so it rests while that side is unknown.
bool OrderFlow::Marketable(const Order& order) const
{
    if (order.status & kMarket)
        return true;
    const InsideQuote quote = m_prices->Inside(order.symbol);
    const double price = order.IsBuy() ? quote.ask : quote.bid;
    if (price <= 0)
        return false;
    return order.IsBuy() ? price <= order.price + 1e-9 : price >= order.price - 1e-9;
}

// A buy limit of 10.00 fills at 9.90 when the ask is 9.90, but at 10.00 when the ask is 10.20.
// With no price known the order's own price is used.
double OrderFlow::FillPrice(const Order& order) const
{
    const InsideQuote quote = m_prices->Inside(order.symbol);
    double price = order.IsBuy() ? quote.ask : quote.bid;
    if (price <= 0)
        price = quote.last;
    if (price <= 0)
        return order.price;
    if (order.status & kMarket)
        return price;
    // A limit is never filled at a worse price.
    return order.IsBuy() ? std::min(price, order.price) : std::max(price, order.price);
}

bool OrderFlow::Fill(uint32_t orderid, int32_t shares, const FillMarks& marks)
{
    auto it = HeldOrder(orderid);
    if (it == m_orders.end() || !it->second.IsOpen())
        return false;
    Order& order = it->second;
    // Zero, a negative count or more than is left all mean the whole rest, so leaves cannot fall
    // below zero.
    if (shares <= 0 || shares > order.leaves)
        shares = order.leaves;
    // A price in the marks overrides the market and is not held against the limit.
    const double price = marks.price > 0 ? marks.price : FillPrice(order);
    order.leaves -= shares;
    order.modified = Now();
    order.status |= kExecuted; // with leaves: partially executed
    if (order.leaves == 0)
        order.status &= ~kOpen;
    // The event and the order record go out before Book sends the trade, the position and the
    // account's figures.
    Emit(Event(order, order.leaves ? kPartiallyExecuted : kExecute, shares, price, Now(), ""), order.account);
    Emit(OrderRecord(order), order.account);
    Book(order, shares, price, marks);
    return true;
}

bool OrderFlow::CancelTrade(uint32_t tradeid)
{
    KeepSampleTrade(tradeid);
    const auto at = m_tradeAt.find(tradeid);
    if (at == m_tradeAt.end())
        return false;
    Trade& trade = m_trades[at->second];
    if (!(trade.status & kOpen))
        return false;
    // Must come before kOpen is cleared, since CountTicket passes over trades that are not open.
    // Only the trade record is sent; the position book is not touched here.
    CountTicket(trade, -1);
    trade.status &= ~kOpen;
    Emit(TradeRecord(trade), trade.account);
    return true;
}

// The trade of one fill and the position it changes.
void OrderFlow::Book(const Order& order, int32_t shares, double price, const FillMarks& marks)
{
    Trade trade;
    trade.id = m_nextTradeId++;
    trade.trader = order.trader;
    trade.account = order.account;
    trade.enteredBy = order.enteredBy;
    trade.order = order.id;
    trade.branch = order.branch;
    trade.route = order.route;
    trade.status = (order.status & (kBuy | kShort | kCash)) | kOpen;
    trade.qty = shares;
    trade.price = price;
    trade.symbol = order.symbol;
    trade.executed = Now();
    trade.orderFlags = marks.orderFlags;
    // A negative liquidity means unknown and sets no flag, 0 sets only the valid flag, and a
    // positive value adds kAddsLiquidity.
    if (marks.liquidity >= 0)
        trade.status |= kLiquidityValid | (marks.liquidity ? kAddsLiquidity : 0);
    // The sample position has to be in the book before the fill. Otherwise the fill would start
    // from nothing, and a later touch would write the sample over its result.
    KeepSamplePosition(trade.account, trade.symbol);
    const Trade& kept = KeepTrade(trade);
    Emit(TradeRecord(kept), kept.account);
    const std::vector<Position> changed = m_book.Book(kept, Now());
    for (const Position& position : changed)
        Emit(PositionRecord(position), position.account);
    // A sale closes for a normal order and a buy closes for a short one.
    if (m_ticketsOnFills)
        SendTicket(kept, (order.status & kShort) ? order.IsBuy() : !order.IsBuy());
    // The positions went out above, so the list is empty and only the account's message follows.
    SendBooked({}, order.account);
}

void OrderFlow::SendBooked(const std::vector<Position>& positions, uint32_t account)
{
    for (const Position& position : positions)
        Emit(PositionRecord(position), position.account);
    // Accounts with starting figures get equity and realized profit along with the ticket count,
    // others the count alone.
    if (m_figures.count(account)) {
        const auto [equity, realized] = AccountFigures(account);
        Emit(EquityFigures(account, TicketCount(account), equity, realized), account);
    } else {
        Emit(EquityTickets(account, TicketCount(account)), account);
    }
}

// The starting figures plus what the book has realized since: 10000 and 50 with a change of 25
// give 10025 and 75. Without starting figures both are the change itself.
std::pair<double, double> OrderFlow::AccountFigures(uint32_t account) const
{
    auto it = m_figures.find(account);
    const double change = m_book.RealizedChange(account);
    return it == m_figures.end() ? std::pair{change, change}
                                 : std::pair{it->second.first + change, it->second.second + change};
}

// Counts orders with an open trade, not trades, so three fills of one order count once. Samples
// already kept are in m_openTrades and are taken off the sample number, or they would count twice.
uint32_t OrderFlow::TicketCount(uint32_t account) const
{
    // Each sample trade not yet kept is the one open execution of its own order.
    const uint32_t samples = account == m_samples.account ? m_samples.trades - m_sampleTradesKept : 0;
    const auto orders = m_openTrades.find(account);
    return samples + (orders == m_openTrades.end() ? 0 : static_cast<uint32_t>(orders->second.size()));
}

// Keeps the number of open trades per order and drops the order at zero, so the size of the inner
// map is the ticket count. A trade must be taken off with the same account, order and open flag it
// was added with.
void OrderFlow::CountTicket(const Trade& trade, int change)
{
    if (!(trade.status & kOpen))
        return;
    std::map<uint32_t, int>& orders = m_openTrades[trade.account];
    if ((orders[trade.order] += change) <= 0)
        orders.erase(trade.order);
}

void OrderFlow::SendTicket(const Trade& trade, bool closing)
{
    Emit(TicketRecord(trade, m_nextTicketId++, closing), trade.account);
}

// Zero or too many shares cancel the whole rest. After a partial cancel the order stays open: 300
// leaves less 100 gives 200 leaves and 100 more canceled. `code` tells the client which kind of
// cancel it was.
void OrderFlow::CancelLeaves(Order& order, int32_t shares, EventCode code)
{
    if (shares <= 0 || shares > order.leaves)
        shares = order.leaves;
    order.leaves -= shares;
    order.canceled += shares;
    order.modified = Now();
    if (order.leaves == 0)
        order.status = (order.status & ~kOpen) | kCanceled;
    Emit(Event(order, code, shares, order.price, Now(), ""), order.account);
    Emit(OrderRecord(order), order.account);
}

void OrderFlow::OnCancel(uint32_t orderid, int32_t shares)
{
    auto it = AskedOrder(orderid);
    if (it == m_orders.end() || !it->second.IsOpen()) {
        // A finished order lends its fields to the refusal; an unknown one leaves them at their
        // defaults apart from the id asked for.
        Order unknown = it == m_orders.end() ? Order{} : it->second;
        unknown.id = orderid;
        Emit(Event(unknown, kCancelRej, shares, 0, Now(), "Order not open"), kAsker);
        return;
    }
    CancelLeaves(it->second, shares, kCanceledEvent);
}

// Cancels the account's stored open orders, then closes each position with a market order of its
// own. Returns the number of closing orders, not of cancels.
int OrderFlow::FlatOutAccount(uint32_t account, uint32_t trader, uint32_t fillFlags)
{
    if (const auto kept = m_orderIdsOf.find(account); kept != m_orderIdsOf.end()) {
        // The list is in order of storing, so a copy is sorted to cancel by rising id.
        std::vector<uint32_t> ids = kept->second;
        std::sort(ids.begin(), ids.end());
        for (uint32_t id : ids)
            if (Order& order = m_orders.at(id); order.IsOpen())
                CancelLeaves(order, 0, kCanceledEvent);
    }
    // Samples not yet touched are missing from the book, so they are put there before it is read.
    if (account == m_samples.account)
        for (uint32_t n = 0; n < m_samples.positions; ++n)
            KeepSamplePosition(account, SamplePosition(n, account, m_samples.branch).symbol);
    // Copied out first, because each Fill below changes the book that is being walked.
    std::vector<Position> open;
    const auto& positions = m_book.All();
    // Keys sort by account first, so this finds the account's first position and the loop ends at
    // the next account.
    const auto first = positions.lower_bound({account, "", 0});
    for (auto it = first; it != positions.end() && std::get<0>(it->first) == account; ++it)
        if (it->second.shares > 0)
            open.push_back(it->second);
    int sent = 0;
    for (const Position& position : open) {
        Order closing;
        closing.id = m_nextOrderId++;
        closing.trader = closing.enteredBy = trader;
        closing.account = account;
        closing.branch = position.branch;
        closing.route = "FLAT";
        closing.symbol = position.symbol;
        closing.qty = closing.leaves = position.shares;
        // Type 3 is closed by a buy marked short, other types by a sale, with the cash bit added
        // for type 1.
        closing.status = kOpen | kAccepted | kMarket | (position.type == 3 ? kBuy | kShort : 0) | (position.type == 1 ? kCash : 0);
        closing.created = closing.modified = Now();
        // Stored without Accept, so AutoFill does not get to it: the Fill below takes it whole and
        // puts `fillFlags` on its trade.
        Store(closing);
        Emit(Event(closing, kAccept, closing.qty, 0, Now(), ""), account);
        Emit(OrderRecord(closing), account);
        Fill(closing.id, 0, FillMarks{fillFlags, -1, 0});
        ++sent;
    }
    return sent;
}

bool OrderFlow::CloseByHand(uint32_t orderid)
{
    auto it = HeldOrder(orderid);
    if (it == m_orders.end() || !it->second.IsOpen())
        return false;
    // Set before CancelLeaves, so that the order record sent there already carries the flag.
    it->second.flags2 |= kManualClosed;
    CancelLeaves(it->second, 0, kClose);
    return true;
}

uint32_t OrderFlow::StoreTrade(Trade trade)
{
    const Trade* before = trade.id ? FindTrade(trade.id) : nullptr;
    // The account is copied because KeepTrade overwrites the trade `before` points to.
    const uint32_t formerAccount = before ? before->account : 0;
    // A changed trade can leave one position and enter another, so the samples of both are put in
    // the book before Rebook runs.
    if (before)
        KeepSamplePosition(before->account, before->symbol);
    KeepSamplePosition(trade.account, trade.symbol);
    const Trade stored = KeepTrade(std::move(trade));
    Emit(TradeRecord(stored), stored.account);
    // Trades from AddTrade and the samples stand beside positions that were set on their own, so a
    // change to them sends the trade record and books nothing.
    if (m_heldTrades.count(stored.id))
        return stored.id;
    SendBooked(m_book.Rebook(stored, Now()), stored.account);
    // When the trade moves to another account, the former one gets a message too, as its ticket
    // count and realized profit can change.
    if (formerAccount && formerAccount != stored.account)
        SendBooked({}, formerAccount);
    return stored.id;
}

// Stores without sending anything and marks the trade as held, so it does not enter the position
// book.
uint32_t OrderFlow::AddTrade(Trade trade)
{
    const uint32_t id = KeepTrade(std::move(trade)).id;
    m_heldTrades.insert(id);
    return id;
}

const Trade& OrderFlow::KeepTrade(Trade trade)
{
    // A given id pushes the counter past it: with 5 next, storing trade 9 makes the next new one
    // 10.
    if (trade.id == 0)
        trade.id = m_nextTradeId++;
    else
        m_nextTradeId = std::max(m_nextTradeId, trade.id + 1);
    // A trade saved without its original executed shares takes its shares there; a
    // trade changed later keeps the original it was first saved with.
    if (trade.originalShares == 0)
        trade.originalShares = static_cast<uint32_t>(std::max(trade.qty, 0));
    trade.modified = Now();
    // The size is the index the trade will have if it is new; for a known id the old index stays.
    const auto [at, added] = m_tradeAt.try_emplace(trade.id, m_trades.size());
    CountTicket(trade, 1);
    if (added)
        return m_trades.emplace_back(std::move(trade));
    Trade& stored = m_trades[at->second];
    // Takes off the old version before it is overwritten, since its account, order or open flag
    // may differ from the new one.
    CountTicket(stored, -1);
    stored = std::move(trade);
    return stored;
}

void OrderFlow::OnReplace(uint32_t orderid, double price, int32_t shares)
{
    auto it = AskedOrder(orderid);
    if (it == m_orders.end() || !it->second.IsOpen() || shares <= 0) {
        Order unknown = it == m_orders.end() ? Order{} : it->second;
        unknown.id = orderid;
        Emit(Event(unknown, kCancelReplaceRej, shares, price, Now(), "Order not open"), kAsker);
        return;
    }
    // Copied while the order is still open: CancelLeaves closes the original, and the copy goes on
    // under a new id with `origin` naming the old one.
    Order replacement = it->second;
    CancelLeaves(it->second, 0, kCancelReplace);
    replacement.id = m_nextOrderId++;
    replacement.origin = orderid;
    replacement.price = price;
    replacement.qty = replacement.leaves = shares;
    replacement.canceled = 0;
    replacement.created = replacement.modified = Now();
    // No ack is sent for a replacement. It may fill at once at its new price; a stop has to
    // trigger again, because triggers are kept by id.
    Accept(replacement, false);
}

void OrderFlow::OnModifyRange(uint32_t orderid, double high, double low)
{
    auto it = AskedOrder(orderid);
    // Needs the kRangeImplement bit, while OnCancelRange takes any range kind.
    if (it == m_orders.end() || !(it->second.rangeKind & kRangeImplement)) {
        Order unknown = it == m_orders.end() ? Order{} : it->second;
        unknown.id = orderid;
        Emit(Event(unknown, kRangeModifyRej, 0, 0, Now(), "Not a range order"), kAsker);
        return;
    }
    Order& order = it->second;
    order.high = high;
    order.low = low;
    order.modified = Now();
    Emit(Event(order, kRangeModified, order.leaves, order.price, Now(), ""), order.account);
    Emit(OrderRecord(order), order.account);
}

void OrderFlow::OnCancelRange(uint32_t orderid)
{
    auto it = AskedOrder(orderid);
    if (it == m_orders.end() || !it->second.rangeKind) {
        Order unknown = it == m_orders.end() ? Order{} : it->second;
        unknown.id = orderid;
        Emit(Event(unknown, kRangeCancelRej, 0, 0, Now(), "Not a range order"), kAsker);
        return;
    }
    Order& order = it->second;
    // Only the range is taken off; the order itself keeps its state and its shares.
    order.rangeKind = 0;
    order.modified = Now();
    Emit(Event(order, kRangeCanceled, order.leaves, order.price, Now(), ""), order.account);
    Emit(OrderRecord(order), order.account);
}

// Stores an order as given, with no checks, packets or filling. An open order without leaves is
// taken as wholly unfilled.
uint32_t OrderFlow::AddOrder(Order order)
{
    if (order.id == 0)
        order.id = m_nextOrderId++;
    else
        m_nextOrderId = std::max(m_nextOrderId, order.id + 1);
    if (order.leaves == 0 && (order.status & kOpen))
        order.leaves = order.qty;
    if (order.created == 0)
        order.created = order.modified = Now();
    Store(order);
    return order.id;
}

// Stands for an order that came in by another session: the account sees the event and the record,
// but there is no check, no ack and no automatic fill.
uint32_t OrderFlow::PlaceElsewhere(Order order)
{
    order.id = m_nextOrderId++;
    order.leaves = order.qty;
    order.canceled = 0;
    order.status = KindBits(order.status) | kOpen | kAccepted;
    order.created = order.modified = Now();
    const Order& stored = Store(order);
    Emit(Event(stored, kAccept, order.qty, order.price, Now(), ""), order.account);
    Emit(OrderRecord(stored), order.account);
    return stored.id;
}

// Not const, since looking up a sample's id stores that sample. Unlike AskedOrder it does not ask
// for rights.
const Order* OrderFlow::FindOrder(uint32_t orderid)
{
    auto it = HeldOrder(orderid);
    return it == m_orders.end() ? nullptr : &it->second;
}

const Trade* OrderFlow::FindTrade(uint32_t tradeid)
{
    KeepSampleTrade(tradeid);
    const auto at = m_tradeAt.find(tradeid);
    return at == m_tradeAt.end() ? nullptr : &m_trades[at->second];
}

const Position* OrderFlow::FindPosition(uint32_t account, const std::string& symbol, uint8_t type)
{
    KeepSamplePosition(account, symbol);
    return m_book.Find(account, symbol, type);
}

// The first samples stay; a later call changes nothing while there are some.
void OrderFlow::AddSamples(const Samples& samples)
{
    if (!HasSamples())
        m_samples = samples;
}

std::map<uint32_t, Order>::iterator OrderFlow::AskedOrder(uint32_t orderid)
{
    const auto held = HeldOrder(orderid);
    // An order the asker may not see looks just like an unknown one, so the refusal does not tell
    // them apart.
    return held != m_orders.end() && !m_rights.sees(held->second.account) ? m_orders.end() : held;
}

std::map<uint32_t, Order>::iterator OrderFlow::HeldOrder(uint32_t orderid)
{
    const auto held = m_orders.find(orderid);
    const int64_t n = SampleNumber(orderid);
    // A stored order wins over its sample, so changes made to it are not lost by computing it
    // afresh.
    if (held != m_orders.end() || n < 0 || n >= m_samples.orders)
        return held;
    const auto n32 = static_cast<uint32_t>(n);
    Store(SampleOrder(n32, m_samples.account, m_samples.trader, m_samples.branch));
    return m_orders.find(orderid);
}

void OrderFlow::KeepSampleTrade(uint32_t tradeid)
{
    const int64_t n = SampleNumber(tradeid);
    if (n < 0 || n >= m_samples.trades || m_tradeAt.count(tradeid))
        return;
    // Put in directly and not through KeepTrade, which would move the next trade id and stamp a
    // new modification time. The raised count keeps TicketCount level, as the trade is now in
    // m_openTrades.
    Trade trade = SampleTrade(static_cast<uint32_t>(n), m_samples.account, m_samples.trader, m_samples.branch);
    m_tradeAt.emplace(tradeid, m_trades.size());
    CountTicket(trade, 1);
    m_trades.push_back(std::move(trade));
    m_heldTrades.insert(tradeid);
    ++m_sampleTradesKept;
}

void OrderFlow::KeepSamplePosition(uint32_t account, const std::string& symbol)
{
    const int64_t n = account == m_samples.account ? SampleNumber(symbol) : -1;
    // The insert succeeds once per number, so a position changed or removed later is not set back
    // to its sample.
    if (n < 0 || n >= m_samples.positions || !m_samplePositionsKept.insert(static_cast<uint32_t>(n)).second)
        return;
    m_book.Set(SamplePosition(static_cast<uint32_t>(n), account, m_samples.branch));
}

std::vector<Bytes> OrderFlow::OrdersOf(const std::set<uint32_t>& accounts) const
{
    std::vector<Bytes> packets;
    for (const auto& [id, order] : m_orders) {
        if (accounts.count(order.account))
            packets.push_back(OrderRecord(order));
    }
    // Samples that nothing has touched are computed for the answer and not stored; stored ones
    // were already added above.
    if (accounts.count(m_samples.account))
        for (uint32_t n = 0; n < m_samples.orders; ++n) {
            const Order sample = SampleOrder(n, m_samples.account, m_samples.trader, m_samples.branch);
            if (!m_orders.count(sample.id))
                packets.push_back(OrderRecord(sample));
        }
    return packets;
}

std::vector<Bytes> OrderFlow::TradesOf(const std::set<uint32_t>& accounts) const
{
    std::vector<Bytes> packets;
    for (const Trade& trade : m_trades) {
        if (accounts.count(trade.account))
            packets.push_back(TradeRecord(trade));
    }
    if (accounts.count(m_samples.account))
        for (uint32_t n = 0; n < m_samples.trades; ++n) {
            const Trade sample = SampleTrade(n, m_samples.account, m_samples.trader, m_samples.branch);
            if (!m_tradeAt.count(sample.id))
                packets.push_back(TradeRecord(sample));
        }
    return packets;
}

void OrderFlow::AddPosition(const Position& position)
{
    // Uses up the sample first, or a later touch of the symbol would write it over this position.
    KeepSamplePosition(position.account, position.symbol);
    m_book.Set(position);
}

void OrderFlow::RemovePosition(uint32_t account, const std::string& symbol, uint8_t type)
{
    // Marks the sample as kept before the removal; otherwise PositionsOf would go on listing it.
    KeepSamplePosition(account, symbol);
    m_book.Remove(account, symbol, type);
}

std::vector<Bytes> OrderFlow::PositionsOf(const std::set<uint32_t>& accounts) const
{
    std::vector<Bytes> packets;
    for (const auto& [key, position] : m_book.All()) {
        if (accounts.count(position.account))
            packets.push_back(PositionRecord(position));
    }
    if (accounts.count(m_samples.account))
        for (uint32_t n = 0; n < m_samples.positions; ++n)
            if (!m_samplePositionsKept.count(n))
                packets.push_back(PositionRecord(SamplePosition(n, m_samples.account, m_samples.branch)));
    return packets;
}

} // namespace testserver
