/*
 * Decodes position history messages and hands history records of four kinds to whichever report
 * screens are open. Each kind has a slot for its screen and a pair of counters that match answers
 * to queries. Records go to the slot as they arrive, and an end message closes the answer. Since
 * answers are matched by order alone, each end has to be counted even when no screen is there.
 */
#include "records/HistoryReports.h"

#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "records/itemOrder.h"
#include "records/itemTicket.h"
#include "records/itemTrade.h"

int itemHisPosition::Read(CPkgBuff& reader)
{
    itemPosition& p = position;
    // The reads must keep this order, since each takes the next bytes of the packet. The return
    // value does not report a short packet; the caller checks reader.Failed() afterwards.
    p.accid = static_cast<uint32_t>(reader.GetInt());
    reader.GetStringBuf(p.secsym, sizeof p.secsym);
    p.type = reader.GetByte();
    p.brid = static_cast<uint32_t>(reader.GetInt());
    p.initShares = reader.GetInt();
    p.initPrice = reader.GetDouble();
    p.shares = reader.GetInt();
    p.avgCost = reader.GetDouble();
    p.createTime = static_cast<uint32_t>(reader.GetInt());
    p.modifyTime = static_cast<uint32_t>(reader.GetInt());
    return 1;
}

HistoryReportSlots& GetHistoryReportSlots()
{
    static HistoryReportSlots slots;
    return slots;
}

void ForgetHistoryAnswers()
{
    // Only the counters go back to zero; the screens' slots stay set.
    HistoryReportSlots& slots = GetHistoryReportSlots();
    for (HistoryAnswers* answers :
         {&slots.orderAnswers, &slots.positionAnswers, &slots.ticketAnswers, &slots.tradeAnswers})
        *answers = HistoryAnswers();
}

void NotifyHisOrderRecord(const itemOrder& order)
{
    if (auto* report = GetHistoryReportSlots().orders)
        report->Add(order);
}

void NotifyHisOrderEnd(uint32_t count)
{
    if (auto* report = GetHistoryReportSlots().orders)
        report->End(count);
    else
        ++GetHistoryReportSlots().orderAnswers.answered;
}

void NotifyHisPositionRecord(const itemHisPosition& position)
{
    if (auto* report = GetHistoryReportSlots().positions)
        report->Add(position);
}

void NotifyHisPositionEnd(uint32_t count)
{
    if (auto* report = GetHistoryReportSlots().positions)
        report->End(count);
    else
        ++GetHistoryReportSlots().positionAnswers.answered;
}

void NotifyHisTicketRecord(const itemTicket& ticket)
{
    if (auto* report = GetHistoryReportSlots().tickets)
        report->Add(ticket);
    // Independent of the slot above: with both screens open, one ticket reaches both.
    if (auto* report = GetHistoryReportSlots().orders)
        report->AddExecution(ticket);
}

void NotifyHisTicketEnd(uint32_t count)
{
    if (auto* report = GetHistoryReportSlots().tickets)
        report->End(count);
    else
        ++GetHistoryReportSlots().ticketAnswers.answered;
}

void NotifyHisTradeRecord(const itemTrade& trade)
{
    if (auto* report = GetHistoryReportSlots().trades)
        report->Add(trade);
}

void NotifyHisTradeEnd(uint32_t count)
{
    if (auto* report = GetHistoryReportSlots().trades)
        report->End(count);
    else
        ++GetHistoryReportSlots().tradeAnswers.answered;
}

void ReadHistoryEnd(CPkgBuff& reader, const uint8_t* packet, const char* what, void (*notifyEnd)(uint32_t))
{
    const auto count = static_cast<uint32_t>(reader.GetInt());
    // Tested after the read and before the hand-over, so a truncated count never closes an answer.
    if (reader.Failed())
        g_OrderServer.DropPacket(packet, what);
    else
        notifyEnd(count);
}

int ReadPositionHistory(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    const uint8_t subCode = reader.GetByte();
    // Sub-codes other than 3 and 4 are ignored, and the result is 1 in each case, a dropped packet
    // included.
    if (subCode == 4) {
        ReadHistoryEnd(reader, packet, "position history end cut short", NotifyHisPositionEnd);
    } else if (subCode == 3) {
        itemHisPosition position;
        position.Read(reader);
        // The record is complete or not handed over at all.
        if (reader.Failed())
            g_OrderServer.DropPacket(packet, "history position cut short");
        else
            NotifyHisPositionRecord(position);
    }
    return 1;
}
