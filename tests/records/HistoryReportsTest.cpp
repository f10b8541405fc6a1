// History reports: each history message reaches the open report of its kind and never
// the day's records; a closed report's records are read and dropped.
#include "net/order/CSocketOrderServer.h"
#include "records/HistoryReports.h"
#include "records/RecordLayer.h"
#include "records/itemOrder.h"
#include "records/itemTicket.h"
#include "records/itemTrade.h"
#include "tests/records/OrderServerPacket.h"
#include "tools/testserver/PeerPacket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;

using Log = std::vector<std::string>;

// Records every call as "<report> <what>".
template <class Record>
class RecordingReport : public IHistoryReport<Record>
{
public:
    // Several reports write to one log, which makes the order of calls across reports visible and
    // not just the order within each. The describe argument is a plain function pointer, so a
    // lambda given here must capture nothing.
    RecordingReport(std::string name, Log& log, std::string (*describe)(const Record&))
        : m_name(std::move(name)), m_log(log), m_describe(describe)
    {
    }
    void Add(const Record& record) override { m_log.push_back(m_name + " add " + m_describe(record)); }
    void End(uint32_t count) override { m_log.push_back(m_name + " end " + std::to_string(count)); }

private:
    std::string m_name;
    // Held by reference, so the log must outlive the report.
    Log& m_log;
    std::string (*m_describe)(const Record&);
};

// The order history has a third call, AddExecution, for tickets that belong to its orders, so the
// template above does not fit it.
class RecordingOrderReport : public IOrderHistoryReport
{
public:
    explicit RecordingOrderReport(Log& log) : m_log(log) {}
    void Add(const itemOrder& o) override { m_log.push_back("orders add " + std::to_string(o.orderid)); }
    void AddExecution(const itemTicket& t) override { m_log.push_back("orders execution " + std::to_string(t.ticketid)); }
    void End(uint32_t count) override { m_log.push_back("orders end " + std::to_string(count)); }

private:
    Log& m_log;
};

// A mask with two bits set is followed by two values, the id and the symbol. The order, trade and
// ticket messages share this shape; they differ in code, sub-code and the second bit, which is 16,
// 18 and 13.
Bytes HisOrder(uint32_t id)
{
    return PacketWriter::Order(1020).U8(5).U32(1u << 0 | 1u << 16).U32(id).Str("IBM").Done();
}
Bytes HisTrade(uint32_t id)
{
    return PacketWriter::Order(1021).U8(3).U32(1u << 0 | 1u << 18).U32(id).Str("IBM").Done();
}
Bytes HisTicket(uint32_t id)
{
    return PacketWriter::Order(1022).U8(3).U32(1u << 0 | 1u << 13).U32(id).Str("IBM").Done();
}
// Carries no mask: its values follow one another in a fixed order. All the numbers differ, so two
// fields swapped in reading would show up in PositionText.
Bytes HisPosition()
{
    return PacketWriter::Order(1102)
        .U8(3)
        .U32(1001).Str("IBM").U8(2).U32(1).U32(100).F64(10.5).U32(300).F64(11.25).U32(1000).U32(2000)
        .Done();
}
// The sub-code of an end message depends on the kind: the tests pass 6 for orders and 4 for
// positions, trades and tickets.
Bytes End(uint16_t code, uint8_t subCode, uint32_t count)
{
    return PacketWriter::Order(code).U8(subCode).U32(count).Done();
}

class HistoryReports : public ::testing::Test
{
protected:
    void SetUp() override { InstallRecordLayer(); }
    // The slots outlive the fixture while the reports are its members, so they are emptied here
    // before the reports are destroyed. Deleting the records keeps one test's orders, trades and
    // tickets from being found by the next.
    void TearDown() override
    {
        GetHistoryReportSlots() = HistoryReportSlots();
        DeleteAllOrders();
        DeleteAllTrades();
        DeleteAllTickets();
        UninstallRecordLayer();
    }

    // Kept out of SetUp so that a test can also process messages while no report is open.
    void OpenAll()
    {
        HistoryReportSlots& slots = GetHistoryReportSlots();
        slots.orders = &orders;
        slots.positions = &positions;
        slots.tickets = &tickets;
        slots.trades = &trades;
    }

    // std::to_string writes a double with six decimals, so a price of 10.5 appears as "10.500000"
    // in the expected log.
    static std::string PositionText(const itemHisPosition& p)
    {
        const itemPosition& x = p.position;
        return std::to_string(x.accid) + " " + x.secsym + " " + std::to_string(x.type) + " " +
               std::to_string(x.brid) + " " + std::to_string(x.initShares) + "@" + std::to_string(x.initPrice) +
               " " + std::to_string(x.shares) + "@" + std::to_string(x.avgCost) + " " +
               std::to_string(x.createTime) + "-" + std::to_string(x.modifyTime);
    }

    // Declared before the reports, which keep a reference to it: members are built in this order
    // and destroyed in reverse, so the log is there for as long as they are.
    Log log;
    RecordingOrderReport orders{log};
    RecordingReport<itemHisPosition> positions{"positions", log, &PositionText};
    RecordingReport<itemTicket> tickets{"tickets", log,
                                        [](const itemTicket& t) { return std::to_string(t.ticketid); }};
    RecordingReport<itemTrade> trades{"trades", log, [](const itemTrade& t) { return std::to_string(t.tradeid); }};
};

TEST_F(HistoryReports, EachMessageReachesItsReportAndTicketsAlsoTheOrderHistory)
{
    OpenAll();
    int notified = 0;
    // Would count any history order announced as a change to the day's orders; the total must stay
    // 0.
    const int listener = OrderChanged().Add([&](const itemOrder&, uint32_t) { ++notified; });
    for (const Bytes& packet : {HisOrder(70), HisTicket(5), End(1020, 6, 1), HisPosition(), End(1102, 4, 1),
                                HisTrade(9), End(1021, 4, 1), End(1022, 4, 1)})
        Process(packet);
    // The listener refers to a local variable, so it has to go before the test returns.
    OrderChanged().Remove(listener);
    // The ticket is told to its own report first and then to the order history as an execution.
    // The end of the tickets, 1022, adds a single line, so the order history does not hear it.
    EXPECT_EQ(log, (Log{"orders add 70", "tickets add 5", "orders execution 5", "orders end 1",
                        "positions add 1001 IBM 2 1 100@10.500000 300@11.250000 1000-2000", "positions end 1",
                        "trades add 9", "trades end 1", "tickets end 1"}));
    // Never the day's records.
    EXPECT_EQ(FindOrder(70), nullptr);
    EXPECT_EQ(FindTrade(9), nullptr);
    EXPECT_EQ(FindTicket(5), nullptr);
    EXPECT_EQ(notified, 0);
}

TEST_F(HistoryReports, ClosedReportsDropTheirRecordsAndCutMessagesAreDropped)
{
    // SetUp opens no report, so all four slots are empty here.
    for (const Bytes& packet : {HisOrder(70), HisTicket(5), End(1020, 6, 0), HisPosition(), HisTrade(9)})
        Process(packet);
    EXPECT_TRUE(log.empty());

    OpenAll();
    Bytes cut = HisPosition();
    // Takes three bytes off the last number, then puts the new size into the length byte. The
    // message is framed correctly and only its content is too short, so the reading of the fields
    // has to notice it.
    cut.resize(cut.size() - 3);
    cut[0] = static_cast<uint8_t>(cut.size());
    Process(cut);
    Bytes cutEnd = End(1021, 4, 1);
    // Six bytes cannot hold the code, the sub-code and a whole four-byte count, so no end may be
    // reported.
    cutEnd.resize(6);
    cutEnd[0] = 6;
    Process(cutEnd);
    EXPECT_TRUE(log.empty());

    // Only the ticket history hears the ticket history's end.
    GetHistoryReportSlots().tickets = nullptr;
    // The order history is still open and gets the ticket as an execution, although the ticket
    // report itself is closed.
    Process(HisTicket(6));
    Process(End(1022, 4, 1));
    EXPECT_EQ(log, (Log{"orders execution 6"}));
}

} // namespace
