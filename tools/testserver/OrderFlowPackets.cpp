/*
 * Builds the order server's binary messages from orders, trades, positions and account figures,
 * and reads a client's new orders and trades out of theirs. Order, trade, ticket and position
 * bodies carry a presence mask whose set bits say which fields follow, in ascending bit order, so
 * a mask and the writes under it must change together. Trades use one field list for both
 * directions, while orders are read by a switch and written field by field. Sample records are
 * computed purely from a number, and their ids and symbols can be turned back into it. No function
 * here keeps state between calls.
 */
#include "tools/testserver/OrderFlowPackets.h"

namespace orderflow {

using testpeer::Bytes;
using testpeer::PacketReader;
using testpeer::PacketWriter;

namespace {

// The order fields the server always reports: id, trader, account, entered by, origin,
// token, branch, route, status, token text, quantity, leaves, canceled, symbol, price,
// time in force, created, modified.
constexpr uint32_t kOrderMask = 0x7F | 1u << 7 | 1u << 9 | 1u << 12 | 1u << 13 | 1u << 14 | 1u << 15 | 1u << 16 |
                                1u << 18 | 1u << 24 | 1u << 25 | 1u << 26;
// Trade fields of a fill: id, trader, account, entered by, order, branch, route,
// status, token text, quantity, price, symbol, execution and creation times, and the
// original executed shares.
constexpr uint32_t kTradeMask = 0xF | 1u << 7 | 1u << 8 | 1u << 9 | 1u << 12 | 1u << 15 | 1u << 16 | 1u << 17 |
                                1u << 18 | 1u << 24 | 1u << 25 | 1u << 26 | 1u << 27;
// Has a name because TradeRecord must single this field out: in a record the one bit covers three
// strings, while ReadTrade takes one.
constexpr int kServerTextsBit = 30;
// Position fields: bits 0 to 11.
constexpr uint16_t kPositionMask = 0xFFF;

// Every trade field with its presence bit, in wire order: `visit(bit, field)` with the
// member itself (const when the trade is).
template <class T, class Visit>
void ForEachTradeField(T& t, Visit&& visit)
{
    // Reading and writing both walk this list, so they cannot disagree on order. The member's type
    // selects the Put or Take overload and with it the width on the wire: changing a type changes
    // the message.
    visit(0, t.id); visit(1, t.trader); visit(2, t.account); visit(3, t.enteredBy);
    visit(4, t.origAccount); visit(5, t.origTrader); visit(6, t.origOrder); visit(7, t.order);
    visit(8, t.branch); visit(9, t.route); visit(10, t.brokerSymbol); visit(11, t.type);
    visit(12, t.status); visit(13, t.execNum); visit(14, t.confText); visit(15, t.tokenText);
    visit(16, t.qty); visit(17, t.price); visit(18, t.symbol); visit(19, t.exchange);
    visit(20, t.ask); visit(21, t.bid); visit(22, t.rrNo); visit(23, t.commission);
    visit(24, t.executed); visit(25, t.created); visit(26, t.modified); visit(27, t.originalShares);
    visit(28, t.ecnFee); visit(29, t.serverValue); visit(kServerTextsBit, t.serverText); visit(31, t.orderFlags);
}

// Picked by the field's static type. A narrower integer would be promoted and go out as an int32_t
// without any error.
void Put(PacketWriter& writer, uint8_t value) { writer.U8(value); }
void Put(PacketWriter& writer, uint32_t value) { writer.U32(value); }
void Put(PacketWriter& writer, int32_t value) { writer.I32(value); }
void Put(PacketWriter& writer, double value) { writer.F64(value); }
void Put(PacketWriter& writer, const std::string& value) { writer.Str(value); }

// The non-const references demand the exact member type, so a field without a matching overload
// fails to compile.
void Take(PacketReader& reader, uint8_t& value) { value = reader.U8(); }
void Take(PacketReader& reader, uint32_t& value) { value = reader.U32(); }
void Take(PacketReader& reader, int32_t& value) { value = reader.I32(); }
void Take(PacketReader& reader, double& value) { value = reader.F64(); }
void Take(PacketReader& reader, std::string& value) { value = reader.Str(); }

} // namespace

// Decodes in place and asks Ok() just once at the end, so when it returns false after the kind
// byte matched, the order may already be partly overwritten.
bool ReadNewOrder(PacketReader body, Order& order)
{
    if (body.U8() != 3)
        return false;
    const uint32_t mask = body.U32();
    // Bit 31 is left out because it announces a nested block with a mask of its own, which comes
    // after these fields.
    for (int bit = 0; bit < 31; ++bit) {
        if (!(mask & (1u << bit)))
            continue;
        switch (bit) {
        case 0: order.id = body.U32(); break;
        case 1: order.trader = body.U32(); break;
        case 2: order.account = body.U32(); break;
        case 3: order.enteredBy = body.U32(); break;
        case 4: order.origin = body.U32(); break;
        case 5: order.token = body.U32(); break;
        case 6: order.branch = body.U32(); break;
        case 7: order.route = body.Str(); break;
        case 9: order.status = body.U32(); break;
        // Fields the order does not keep must still be read at their exact width, or every later
        // field would be taken from the wrong place.
        case 10: body.U8(); break;
        case 17: order.exchange = body.U8(); break;
        case 8: case 11: case 12: case 23: body.Str(); break;
        case 13: order.qty = body.I32(); break;
        case 14: order.leaves = body.I32(); break;
        case 15: order.canceled = body.I32(); break;
        case 16: order.symbol = body.Str(); break;
        case 18: order.price = body.F64(); break;
        case 19: order.stopPrice = body.F64(); break;
        case 20: order.trailPrice = body.F64(); break;
        case 21: case 22: body.F64(); break;
        case 24: order.timeInForce = body.U16(); break;
        // The pending and manually closed marks are stripped, so a client cannot set them on its
        // own order.
        case 29: order.flags2 = body.U32() & ~(kPending | kManualClosed); break;
        default: body.U32(); break; // times, server words, first entry
        }
    }
    if (mask & (1u << 31)) {
        // The range block repeats the scheme on a smaller scale; its bits 4 and 5 are read only to
        // step over them.
        const uint32_t inner = body.U32();
        for (int bit = 0; bit < 6; ++bit) {
            if (!(inner & (1u << bit)))
                continue;
            switch (bit) {
            case 0: order.rangeKind = body.U32(); break;
            case 1: order.rangeStatus = body.U32(); break;
            case 2: order.high = body.F64(); break;
            case 3: order.low = body.F64(); break;
            default: body.U32(); break;
            }
        }
    }
    // Has no presence bit and is read whatever the mask says; reading it before Ok() makes it part
    // of the check.
    body.F64(); // the account's short requirement
    return body.Ok();
}

bool ReadTrade(PacketReader body, Trade& trade)
{
    if (body.U8() != 1)
        return false;
    const uint32_t mask = body.U32();
    // The client writes the first server text only.
    ForEachTradeField(trade, [&](int bit, auto& field) {
        if (mask & 1u << bit)
            Take(body, field);
    });
    // Remembers which fields the client sent, so that TradeRecord sends them back even when their
    // value is zero or empty.
    trade.fields |= mask;
    return body.Ok();
}

Bytes Ack(bool accepted, uint32_t token, uint32_t orderid)
{
    return PacketWriter::Order(1024).U8(accepted ? 1 : 0).U32(token).U32(orderid).Done();
}

Bytes Event(const Order& order, EventCode code, int32_t qty, double price, uint32_t time, const std::string& note)
{
    // The event code takes the low byte and the side sits above it, so a code must stay below 256.
    // Code 3 for a buy that is not short gives 3 + 256 = 259.
    const uint32_t flags = code | (order.status & kBuy ? 1u << 8 : 0) | (order.status & kShort ? 1u << 9 : 0);
    return PacketWriter::Order(1023)
        .U8(1)
        .U8(0)
        .U32(order.trader)
        .U32(order.account)
        .U32(flags)
        .U32(order.id)
        .Str(order.symbol)
        .Str(order.route)
        .F64(price)
        .I32(qty)
        .U32(time)
        .Str(note)
        .U32(order.enteredBy)
        .U32(order.origin)
        .U32(order.token)
        .Done();
}

Bytes OrderRecord(const Order& o)
{
    PacketWriter writer = PacketWriter::Order(1020);
    // An order that ever had a range keeps sending its block, so a cancelled range
    // reaches the client as kind 0.
    const bool ranged = o.rangeKind || o.rangeStatus || o.high != 0 || o.low != 0;
    // The fields of kOrderMask go out even when zero; the others get their bit only when they hold
    // something. Each condition here must match the one guarding its write below.
    const uint32_t mask = kOrderMask | (o.exchange ? 1u << 17 : 0) | (o.stopPrice != 0 ? 1u << 19 : 0) |
                          (o.trailPrice != 0 ? 1u << 20 : 0) | (o.flags2 ? 1u << 29 : 0) | (ranged ? 1u << 31 : 0);
    writer.U8(1)
        .U32(mask)
        .U32(o.id).U32(o.trader).U32(o.account).U32(o.enteredBy).U32(o.origin).U32(o.token).U32(o.branch)
        .Str(o.route)
        .U32(o.status)
        .Str(TokenText(o.id))
        .I32(o.qty).I32(o.leaves).I32(o.canceled)
        .Str(o.symbol);
    // Bit 17 lies between symbol (16) and price (18), which is why the chain of writes is broken
    // here.
    if (mask & 1u << 17)
        writer.U8(o.exchange);
    writer.F64(o.price);
    if (mask & 1u << 19)
        writer.F64(o.stopPrice);
    if (mask & 1u << 20)
        writer.F64(o.trailPrice);
    writer.U16(o.timeInForce).U32(o.created).U32(o.modified);
    if (o.flags2)
        writer.U32(o.flags2);
    // 0x0F is the block's own mask: kind, status, high and low, in the layout ReadNewOrder takes.
    if (ranged)
        writer.U32(0x0F).U32(o.rangeKind).U32(o.rangeStatus).F64(o.high).F64(o.low);
    return writer.Done();
}

Bytes TradeRecord(const Trade& trade)
{
    // The defaults below are filled in on a copy, so the caller's trade keeps its empty fields.
    Trade t = trade;
    if (t.tokenText.empty() && t.order != 0)
        t.tokenText = TokenText(t.order);
    if (t.created == 0)
        t.created = t.executed; // a fill is booked as it executes
    // Must follow the step above: with executed 1000 and both other times 0, created becomes 1000
    // first and modified then takes it. The other way round modified would stay 0.
    if (t.modified == 0)
        t.modified = t.created;
    // Joins the fields of any fill with those the client sent; order flags are added when set.
    const uint32_t mask = kTradeMask | t.fields | (t.orderFlags ? 1u << 31 : 0);
    PacketWriter writer = PacketWriter::Order(1021);
    writer.U8(1).U32(mask);
    ForEachTradeField(t, [&](int bit, const auto& field) {
        if (!(mask & 1u << bit))
            return;
        Put(writer, field);
        if (bit == kServerTextsBit)
            writer.Str("").Str(""); // the server's own two texts follow the first
    });
    return writer.Done();
}

std::string TokenText(uint32_t orderid)
{
    // Order and trade records both derive the text from the order id, so they agree: order 5001
    // gives "T5001".
    return "T" + std::to_string(orderid);
}

Bytes EquityTickets(uint32_t account, uint32_t tickets)
{
    // The equity part alone (0x10) with the account id and the ticket count (0x2000),
    // then the skipped u16.
    return PacketWriter::Order(1001).U8(0x10).U16(0x0001 | 0x2000).U32(account).U32(tickets).U16(0).Done();
}

Bytes EquityFigures(uint32_t account, uint32_t tickets, double equity, double realized)
{
    // The values follow their bits upwards, which puts the ticket count (0x2000) between equity
    // (0x0200) and realized P&L (0x4000).
    return PacketWriter::Order(1001)
        .U8(0x10)
        .U16(0x0001 | 0x0200 | 0x2000 | 0x4000)
        .U32(account)
        .F64(equity)
        .U32(tickets)
        .F64(realized)
        .U16(0)
        .Done();
}

Bytes TicketRecord(const Trade& t, uint32_t ticketId, bool closing)
{
    // Twelve bits for the twelve values written below, in the same order.
    constexpr uint32_t kTicketMask = 1u << 0 | 1u << 1 | 1u << 2 | 1u << 4 | 1u << 5 | 1u << 6 | 1u << 7 | 1u << 9 |
                                     1u << 11 | 1u << 12 | 1u << 13 | 1u << 17;
    // Only side, short and cash bits are taken over from the trade's status; this one comes from
    // the caller's argument.
    constexpr uint32_t kClosing = 1u << 22;
    return PacketWriter::Order(1022)
        .U8(1)
        .U32(kTicketMask)
        .U32(ticketId).U32(t.trader).U32(t.account).U32(t.id).U32(t.order).U32(t.branch)
        .Str(t.route)
        .U32((t.status & (kBuy | kShort | kCash)) | (closing ? kClosing : 0))
        .I32(t.qty)
        .F64(t.price)
        .Str(t.symbol)
        .U32(t.executed)
        .Done();
}

Bytes PositionRecord(const Position& p)
{
    // All twelve fields go out every time. The P&L slot is written as 0 because the mask announces
    // it; without it realized would be read in its place.
    return PacketWriter::Order(1002)
        .U16(kPositionMask)
        .U32(p.account)
        .Str(p.symbol)
        .U8(p.type)
        .U32(p.branch)
        .I32(p.initShares)
        .F64(p.initPrice)
        .I32(p.shares)
        .F64(p.avgCost)
        .F64(0) // the server's P&L value
        .F64(p.realized)
        .U32(p.created)
        .U32(p.modified)
        .Done();
}

namespace {

// Ids of made-up records start here, far above those of the day's live orders.
constexpr uint32_t kSampleBase = 1000000;

std::string SampleSymbol(uint32_t n)
{
    std::string symbol = "S";
    // Writes base-26 digits, lowest first, and stops at the highest one, so each number has
    // exactly one spelling: 0 is "SA", 25 is "SZ", 26 is "SAB".
    for (uint32_t rest = n; ; rest /= 26) {
        symbol += static_cast<char>('A' + rest % 26);
        if (rest < 26)
            break;
    }
    return symbol;
}

} // namespace

// Depends on its arguments alone, so a record can be made at any time and comes out the same.
// Number 3 is an executed buy of 400 "SD" at 10.03; number 4 is an open sell of 500 "SE" at 10.04.
Order SampleOrder(uint32_t n, uint32_t account, uint32_t trader, uint32_t branch)
{
    Order o;
    o.id = kSampleBase + n;
    o.trader = o.enteredBy = trader;
    o.account = account;
    o.token = n + 2;
    o.branch = branch;
    o.route = "ARCA";
    o.status = kAccepted | (n % 3 ? kOpen : kExecuted) | (n % 2 ? kBuy : 0);
    o.qty = 100 + static_cast<int32_t>(n % 10) * 100;
    // Needs status and quantity set first: an open order has everything left, an executed one
    // nothing.
    o.leaves = o.status & kOpen ? o.qty : 0;
    // Symbols repeat after 5000 numbers, so order 5003 is in "SD" just as order 3 is.
    o.symbol = SampleSymbol(n % 5000);
    o.price = 10 + (n % 1000) / 100.0;
    o.created = o.modified = 1772719623 + n;
    return o;
}

Trade SampleTrade(uint32_t n, uint32_t account, uint32_t trader, uint32_t branch)
{
    // Built from the order of the same number, so that side, quantity, price, symbol and time
    // agree with it.
    const Order order = SampleOrder(n, account, trader, branch);
    Trade t;
    t.id = kSampleBase + n;
    t.trader = t.enteredBy = trader;
    t.account = account;
    t.order = order.id;
    t.branch = branch;
    t.route = order.route;
    t.status = kOpen | (order.status & kBuy);
    t.qty = order.qty;
    t.price = order.price;
    t.symbol = order.symbol;
    t.executed = order.created;
    return t;
}

Position SamplePosition(uint32_t n, uint32_t account, uint32_t branch)
{
    Position p;
    p.account = account;
    // The number is not wrapped here, so each position has its own symbol and can be found from it
    // again.
    p.symbol = SampleSymbol(n);
    p.type = static_cast<uint8_t>(1 + n % 3);
    p.branch = branch;
    p.initShares = p.shares = 100 + static_cast<int32_t>(n % 50) * 10;
    // Steps of an eighth from 20 to 69.875, which a double holds exactly; number 7 gives 20.875.
    p.initPrice = p.avgCost = 20 + (n % 400) / 8.0;
    p.created = p.modified = 1772719623;
    return p;
}

int64_t SampleNumber(uint32_t id)
{
    // The signed 64-bit result leaves -1 free to mean "not a sample id". Id 1000003 gives 3;
    // whether that many samples exist is for the caller to check.
    return id >= kSampleBase ? static_cast<int64_t>(id - kSampleBase) : -1;
}

int64_t SampleNumber(const std::string& symbol)
{
    // The letters after the "S" are the number's base-26 digits, the lowest first.
    if (symbol.size() < 2 || symbol.size() > 8 || symbol[0] != 'S')
        return -1;
    int64_t n = 0;
    // Runs from the last letter, the highest digit, down to index 1, leaving out the "S": "SAB"
    // gives 1, then 1 * 26 + 0 = 26.
    for (size_t i = symbol.size(); i-- > 1;) {
        if (symbol[i] < 'A' || symbol[i] > 'Z')
            return -1;
        n = n * 26 + (symbol[i] - 'A');
    }
    // The range check must come before the cast. Spelling the number again rejects padded forms:
    // "SAA" also adds up to 0, but 0 is written "SA".
    return n <= UINT32_MAX && SampleSymbol(static_cast<uint32_t>(n)) == symbol ? n : -1;
}

} // namespace orderflow
