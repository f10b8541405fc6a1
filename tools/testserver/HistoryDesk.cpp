/*
 * Answers queries for one account's past orders, trades, tickets or positions over a range of
 * days. OnRequest reads the query and Answer collects the matching seed entries and any generated
 * samples into one buffer of messages, closed by an end message with their count. The buffer is
 * sent at once or, while the desk is holding, kept for Release. Seed entries carry days back and a
 * minute instead of a date, so TimeOf dates them anew from the clock at each query.
 */
#include "tools/testserver/HistoryDesk.h"

#include "tools/testserver/OrderFlowPackets.h"
#include "tools/testserver/TestPeer.h"
#include "tools/testserver/TicketDesk.h"

#include <algorithm>
#include <string>

namespace testserver {

using testpeer::Bytes;
using testpeer::PacketReader;
using testpeer::PacketWriter;
using testpeer::PeerPacket;

namespace {

constexpr std::time_t kDay = 86400;
// The sub-code byte of an order-protocol message: behind the u16 length and code.
constexpr size_t kSubCodeAt = 4;
// Order fields of a history order: id, trader, account, entered by, branch, route,
// broker symbol, status, token text, quantity, leaves, canceled, symbol, price, time
// in force, created, modified.
constexpr uint32_t kOrderMask = 0xF | 1u << 6 | 1u << 7 | 1u << 8 | 1u << 9 | 1u << 12 | 1u << 13 | 1u << 14 |
                                1u << 15 | 1u << 16 | 1u << 18 | 1u << 24 | 1u << 25 | 1u << 26;
// These two fields are sent only when their price is not zero.
constexpr uint32_t kStopBit = 1u << 19, kTrailBit = 1u << 20;
// The trade's token text and broker symbol besides the fields of a fill.
constexpr uint32_t kTradeExtraFields = 1u << 10 | 1u << 15;

// The local midnight that starts the day of `t`.
std::time_t DayStart(std::time_t t)
{
    std::tm parts{};
    localtime_r(&t, &parts);
    parts.tm_hour = parts.tm_min = parts.tm_sec = 0;
    // Lets mktime find out whether summer time holds at midnight. With the flag of `t` the result
    // would be an hour off on a day the clocks change.
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

// Turns a record built by another desk's code into a history record by overwriting one byte, so
// its length field stays right. The record must be longer than kSubCodeAt.
Bytes WithSubCode(Bytes record, uint8_t subCode)
{
    record[kSubCodeAt] = subCode;
    return record;
}

void Append(Bytes& to, const Bytes& packet)
{
    to.insert(to.end(), packet.begin(), packet.end());
}

SeedHistory::Kind KindOf(uint16_t code)
{
    switch (code) {
    case HistoryDesk::kOrders:
        return SeedHistory::Kind::Order;
    case HistoryDesk::kTrades:
        return SeedHistory::Kind::Trade;
    case HistoryDesk::kTickets:
        return SeedHistory::Kind::Ticket;
    // OnRequest lets only the four history codes through, so what remains here is kPositions.
    default:
        return SeedHistory::Kind::Position;
    }
}

uint32_t AccountOf(const SeedHistory& entry)
{
    switch (entry.kind) {
    case SeedHistory::Kind::Order:
        return entry.order.accountId;
    case SeedHistory::Kind::Trade:
        return entry.trade.accountId;
    case SeedHistory::Kind::Ticket:
        return entry.ticket.accountId;
    case SeedHistory::Kind::Position:
        return entry.position.accountId;
    }
    // Reached only by a value outside the four kinds.
    return 0;
}

} // namespace

// False means the packet is no history query and nothing was done with it. True means it was dealt
// with, even where no answer goes out.
bool HistoryDesk::OnRequest(testpeer::TestPeer& peer, const PeerPacket& packet,
                            const std::function<bool(uint32_t)>& sees)
{
    const int code = packet.Code();
    PacketReader body = packet.Body();
    const uint8_t subCode = body.U8();
    const uint8_t query = code == kOrders ? kOrderQuery : kQuery;
    if ((code != kOrders && code != kTrades && code != kTickets && code != kPositions) || subCode != query)
        return false;
    const uint32_t from = body.U32();
    const uint32_t to = body.U32();
    // Every query but the one for positions has two more words before the account; they are read
    // only to get past them.
    if (code != kPositions) {
        body.U32();
        body.U32();
    }
    const uint32_t account = body.U32();
    if (!body.Ok())
        return true; // a query cut short gets no answer
    // An account the asker may not see gets the same answer as one without history: just the end
    // message with count 0.
    Bytes answer = sees(account) ? Answer(static_cast<uint16_t>(code), account, from, to)
                                 : PacketWriter::Order(static_cast<uint16_t>(code))
                                       .U8(code == kOrders ? kOrderEnd : kEnd)
                                       .U32(0)
                                       .Done();
    // The answer is already complete when it is held, so its records and times are those of the
    // request, not of the release.
    if (m_holding)
        m_held.push_back(std::move(answer));
    else
        peer.Send(answer);
    return true;
}

// Sends the held answers in the order of their requests. Holding stays off afterwards, so later
// answers go out directly.
void HistoryDesk::Release(testpeer::TestPeer& peer)
{
    m_holding = false;
    for (const Bytes& answer : m_held)
        peer.Send(answer);
    m_held.clear();
}

// An entry with daysBack 1 and minute 570 falls on yesterday at 09:30 local time.
std::time_t HistoryDesk::TimeOf(const SeedHistory& entry) const
{
    const std::time_t day = DayStart(static_cast<std::time_t>(m_clock()) - entry.daysBack * kDay);
    return day + entry.minute * 60;
}

Bytes HistoryDesk::Answer(uint16_t code, uint32_t account, std::time_t from, std::time_t to) const
{
    // The range is widened to whole local days, with `end` itself excluded: from the 3rd at 10:00
    // to the 5th at 09:00 covers the 3rd, 4th and 5th in full. If `to` lies on an earlier day than
    // `from`, nothing matches.
    const std::time_t first = DayStart(from);
    const std::time_t end = DayStart(to) + kDay;
    const SeedAccount* seeded = m_seed.FindAccount(account);
    // An account the seed does not know is reported with branch 0.
    const uint32_t branch = seeded ? seeded->branchId : 0;
    const SeedHistory::Kind kind = KindOf(code);
    Bytes answer;
    uint32_t count = 0;
    // Appends one record and counts it, so the count in the end message matches the records before
    // it.
    const auto add = [&](const SeedHistory& entry, std::time_t time) {
        const auto t = static_cast<uint32_t>(time);
        switch (kind) {
        case SeedHistory::Kind::Order:
            Append(answer, OrderRecord(entry, branch, t));
            break;
        case SeedHistory::Kind::Trade:
            Append(answer, TradeRecord(entry, branch, t));
            break;
        case SeedHistory::Kind::Ticket:
            Append(answer, TicketRecord(entry, branch, t));
            break;
        case SeedHistory::Kind::Position:
            Append(answer, PositionRecord(entry, branch, t));
            break;
        }
        ++count;
    };
    for (const SeedHistory& entry : m_seed.history) {
        const std::time_t time = TimeOf(entry);
        if (entry.kind == kind && AccountOf(entry) == account && time >= first && time < end)
            add(entry, time);
    }
    // Samples skip the time test of the loop above, so a reversed range is ruled out here. They
    // lie one second apart from the first midnight and start over after a day: number 86401 gets
    // second 1.
    if (first < end)
        for (uint32_t n = 0; n < m_samples; ++n)
            add(Sample(kind, account, n), first + n % kDay);
    Append(answer, PacketWriter::Order(code).U8(code == kOrders ? kOrderEnd : kEnd).U32(count).Done());
    return answer;
}

// Everything follows from `n`, so a repeated query gives the same samples. Number 7 has id 100007,
// symbol SMP7, no buy bit, quantity 107, price 10.07 and position type 2.
SeedHistory HistoryDesk::Sample(SeedHistory::Kind kind, uint32_t account, uint32_t n)
{
    SeedHistory entry;
    entry.kind = kind;
    entry.token = std::string("S").append(std::to_string(n));
    const std::string symbol = std::string("SMP").append(std::to_string(n % 100));
    const uint32_t buy = n % 2 ? 0 : 1u << 6;
    // The parts for all four kinds are filled, and the record builder reads the one that belongs
    // to `kind`.
    entry.order.id = entry.ticket.id = entry.trade.tradeId = 100000 + n;
    entry.order.accountId = entry.ticket.accountId = entry.trade.accountId = entry.position.accountId = account;
    entry.order.route = entry.ticket.route = entry.trade.route = "ARCA";
    entry.order.symbol = entry.ticket.symbol = entry.trade.symbol = entry.position.symbol = symbol;
    entry.order.status = buy | 1u << 1 | 1u << 4; // executed and accepted
    entry.ticket.status = entry.trade.status = buy | 1u;
    entry.order.qty = entry.ticket.qty = entry.trade.qty = entry.position.shares = 100 + static_cast<int32_t>(n % 900);
    entry.order.price = entry.ticket.price = entry.trade.price = 10 + (n % 1000) / 100.0;
    entry.position.type = static_cast<uint8_t>(1 + n % 3);
    entry.position.avgCost = entry.initPrice = entry.order.price;
    entry.initShares = entry.order.qty;
    return entry;
}

Bytes HistoryDesk::OrderRecord(const SeedHistory& entry, uint32_t branch, uint32_t time)
{
    const SeedOrder& o = entry.order;
    // The mask tells the reader which fields follow, and the values below are written in ascending
    // bit order. A new field needs its bit here and its value at the matching place, as stop and
    // trail have between price and time in force.
    const uint32_t mask = kOrderMask | (o.stopPrice != 0 ? kStopBit : 0) | (o.trailPrice != 0 ? kTrailBit : 0);
    PacketWriter writer = PacketWriter::Order(kOrders);
    // The trader is written twice, the second time as the one who entered the order.
    writer.U8(kOrderRecord)
        .U32(mask)
        .U32(o.id).U32(o.traderId).U32(o.accountId).U32(o.traderId).U32(branch)
        .Str(o.route)
        .Str("")
        .U32(o.status)
        .Str(entry.token)
        .I32(o.qty).I32(o.leaves).I32(o.canceled)
        .Str(o.symbol)
        .F64(o.price);
    if (mask & kStopBit)
        writer.F64(o.stopPrice);
    if (mask & kTrailBit)
        writer.F64(o.trailPrice);
    // The entry has one time, which serves as both created and modified.
    writer.U16(static_cast<uint16_t>(o.timeInForce)).U32(time).U32(time);
    return writer.Done();
}

// Goes through the order flow's own trade record, so only the sub code is set here.
Bytes HistoryDesk::TradeRecord(const SeedHistory& entry, uint32_t branch, uint32_t time)
{
    const SeedTicket& s = entry.trade;
    orderflow::Trade t;
    t.id = s.tradeId;
    t.trader = t.enteredBy = s.traderId;
    t.account = s.accountId;
    t.order = s.orderId;
    t.branch = branch;
    t.route = s.route;
    t.status = s.status;
    t.qty = s.qty;
    // A negative quantity becomes 0 first; converted directly, -100 would turn into 4294967196.
    t.originalShares = static_cast<uint32_t>(std::max(s.qty, 0));
    t.price = s.price;
    t.symbol = s.symbol;
    t.executed = time;
    t.tokenText = entry.token;
    t.fields = kTradeExtraFields;
    return WithSubCode(orderflow::TradeRecord(t), kRecord);
}

Bytes HistoryDesk::TicketRecord(const SeedHistory& entry, uint32_t branch, uint32_t time)
{
    return WithSubCode(TicketDesk::TicketRecord(entry.ticket, branch, time), kRecord);
}

// Has no field mask, so each value is written every time and the order is the whole format. The
// starting shares and price come before the current ones, and the one time is written twice.
Bytes HistoryDesk::PositionRecord(const SeedHistory& entry, uint32_t branch, uint32_t time)
{
    const SeedPosition& p = entry.position;
    return PacketWriter::Order(kPositions)
        .U8(kRecord)
        .U32(p.accountId)
        .Str(p.symbol)
        .U8(p.type)
        .U32(branch)
        .I32(entry.initShares)
        .F64(entry.initPrice)
        .I32(p.shares)
        .F64(p.avgCost)
        .U32(time)
        .U32(time)
        .Done();
}

} // namespace testserver
