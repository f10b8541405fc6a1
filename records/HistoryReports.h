#pragma once

#include "records/itemPosition.h"

#include <cstdint>

class CPkgBuff;
struct itemOrder;
struct itemTicket;
struct itemTrade;

// A position of the position-history report: a fixed layout without a mask, every
// field always there; it fills these fields of a position.
struct itemHisPosition
{
    itemPosition position;

    // Account, symbol, type, branch, init shares and price, shares, average cost,
    // create and modify time. 1.
    int Read(CPkgBuff& reader);
};

// An open history report screen: it collects the records of its answer and the end
// message with the answer's count closes the answer (the kind's answered count moves on
// there; without a screen, at the hand-over).
template <class Record>
class IHistoryReport
{
public:
    virtual ~IHistoryReport() = default;
    virtual void Add(const Record& record) = 0;
    virtual void End(uint32_t count) = 0;
};

// The order history also collects the executions (tickets) of its orders.
class IOrderHistoryReport : public IHistoryReport<itemOrder>
{
public:
    virtual void AddExecution(const itemTicket& ticket) = 0;
};

// The history queries of one kind sent and answered this session. The server answers
// them in the order they were sent: the records arriving belong to query number
// `answered + 1`, whichever window asked it.
struct HistoryAnswers
{
    uint64_t asked = 0;
    uint64_t answered = 0;
};

// The report slots: each screen sets its own while it is open and clears it when it
// closes. An empty slot drops what comes for it. Beside each, its kind's answers.
struct HistoryReportSlots
{
    IOrderHistoryReport* orders = nullptr;
    IHistoryReport<itemHisPosition>* positions = nullptr;
    IHistoryReport<itemTicket>* tickets = nullptr;
    IHistoryReport<itemTrade>* trades = nullptr;
    HistoryAnswers orderAnswers, positionAnswers, ticketAnswers, tradeAnswers;
};
HistoryReportSlots& GetHistoryReportSlots();
// A new session: the answers owed to the last one never come.
void ForgetHistoryAnswers();

// The hand-over of each history message to its slot.
void NotifyHisOrderRecord(const itemOrder& order);
void NotifyHisOrderEnd(uint32_t count);
void NotifyHisPositionRecord(const itemHisPosition& position);
void NotifyHisPositionEnd(uint32_t count);
// To the ticket history, then to the order history's executions.
void NotifyHisTicketRecord(const itemTicket& ticket);
// The ticket history only.
void NotifyHisTicketEnd(uint32_t count);
void NotifyHisTradeRecord(const itemTrade& trade);
void NotifyHisTradeEnd(uint32_t count);

// The end of a history report: the record count after the sub-code goes to
// `notifyEnd`; a count cut short drops the packet with `what` in the log line.
void ReadHistoryEnd(CPkgBuff& reader, const uint8_t* packet, const char* what, void (*notifyEnd)(uint32_t));

// The reader of message 1102: sub-code 3 a history position, 4 its end.
int ReadPositionHistory(const uint8_t* packet);
