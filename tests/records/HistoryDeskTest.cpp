// The test order server's history desk against the client's history readers: the
// seed's dated records of the account and days a query names, then the end message
// with their count; held answers; and the seed's history lines.
#include "records/HistoryReports.h"
#include "records/OrderRequest.h"
#include "records/itemOrder.h"
#include "records/itemTicket.h"
#include "records/itemTrade.h"
#include "tests/records/LoggedOnOrderServer.h"
#include "tools/testserver/SeedFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A namespace of its own: unity batches put other tests beside it.
namespace historydesktest {
namespace {

// Seconds in a day, so kServerTime minus a multiple of it is the same time of day on an earlier
// date.
constexpr std::time_t kDay = 86400;

// Takes every history answer: the record keys in arrival order and the end counts.
class RecordingReports : public IOrderHistoryReport,
                         public IHistoryReport<itemTrade>,
                         public IHistoryReport<itemTicket>,
                         public IHistoryReport<itemHisPosition>
{
public:
    // One object takes all four slots. The slots are shared by the whole program, so two of these
    // must not live at once: the second would take the first one's place, and whichever died first
    // would empty the slots for both.
    RecordingReports()
    {
        HistoryReportSlots& open = GetHistoryReportSlots();
        open.orders = this;
        open.trades = this;
        open.tickets = this;
        open.positions = this;
    }
    // Empties the slots, since pointers left in them would outlive the object they point to.
    ~RecordingReports() override { GetHistoryReportSlots() = HistoryReportSlots(); }

    void Add(const itemOrder& o) override { records.push_back("order " + std::to_string(o.orderid) + " " + o.token); }
    // Does nothing because a ticket is handed to the order history as well as to the ticket
    // history, and this object sits in both slots. Recording it here too would list every ticket
    // twice.
    void AddExecution(const itemTicket&) override {}
    void Add(const itemTrade& t) override { records.push_back("trade " + std::to_string(t.tradeid) + " " + t.token); }
    void Add(const itemTicket& t) override { records.push_back("ticket " + std::to_string(t.ticketid)); }
    void Add(const itemHisPosition& p) override
    {
        records.push_back("position " + std::string(p.position.secsym) + " " + std::to_string(p.position.type));
    }
    // This one override ends all four kinds of report, so an entry in ends does not say which kind
    // it closed. Tests tell the kinds apart by the first word of each record.
    void End(uint32_t count) override { ends.push_back(count); }

    std::vector<std::string> records;
    std::vector<uint32_t> ends;
};

class HistoryDesk : public LoggedOnOrderServer
{
protected:
    // Sends the query and waits for its end message.
    void Ask(const std::function<int()>& query)
    {
        // The size is taken before the query goes out. The wait then needs a new end message and
        // cannot be satisfied by one left from an earlier query in the same test.
        const size_t ends = reports.ends.size();
        ASSERT_EQ(query(), 1);
        g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
        ASSERT_TRUE(WaitUntil([&] { return reports.ends.size() > ends; }));
    }

    // Writes a history query by hand for the kinds asked without a request function here. The two
    // zero numbers of the padded form stand between the days and the account, so they decide where
    // the account is found: 1021 is sent with them and 1102 without.
    static int InPlace(uint16_t code, uint32_t from, uint32_t to, uint32_t account, bool padded)
    {
        return SendOrderRequest(code, [&](CPkgBuff& b) {
            b.PutByte(3);
            // The casts only suit PutInt's signed parameter; the 32 bits sent are the same.
            b.PutInt(static_cast<int32_t>(from));
            b.PutInt(static_cast<int32_t>(to));
            if (padded) {
                b.PutInt(0);
                b.PutInt(0);
            }
            b.PutInt(static_cast<int32_t>(account));
        });
    }

    // Built after the base fixture and destroyed before it, so the slots are filled for the whole
    // test body, and gtest's new fixture for each test starts with empty lists.
    RecordingReports reports;
};

TEST_F(HistoryDesk, AQueryGetsTheAccountsRecordsOfItsDaysThenTheirCount)
{
    // Both end days belong to the range. From two days back to one day back gives two records of
    // each kind, for example orders 6002 and 6004; leaving out either end would give one.
    const auto from = static_cast<uint32_t>(kServerTime - 2 * kDay);
    const auto to = static_cast<uint32_t>(kServerTime - kDay);
    // The demo week: one record of each kind a day for ALC02 (1002).
    const struct
    {
        const char* name;
        std::function<int()> query;
        std::vector<std::string> records;
    } cases[] = {
        {"orders", [&] { return RequestOrderHistory(1002, from, to, 0, 0); }, {"order 6002 A211", "order 6004 A221"}},
        {"trades", [&] { return InPlace(1021, from, to, 1002, true); }, {"trade 8002 A211", "trade 8004 A221"}},
        {"tickets", [&] { return RequestTicketHistory(1002, from, to, 0, 0); }, {"ticket 9502", "ticket 9504"}},
        {"positions", [&] { return InPlace(1102, from, to, 1002, false); }, {"position IBM 1", "position DEMO 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the records are cleared. The end counts may pile up because Ask looks for growth
        // and the check below reads the last one.
        reports.records.clear();
        Ask(c.query);
        EXPECT_EQ(reports.records, c.records);
        EXPECT_EQ(reports.ends.back(), c.records.size());
    }
}

TEST_F(HistoryDesk, HeldAnswersGoInTheOrderTheQueriesCame)
{
    // While answers are held no end message can arrive, so this test sends its queries itself: Ask
    // would wait for an end that does not come.
    order.History().Hold(true);
    const auto from = static_cast<uint32_t>(kServerTime - kDay);
    ASSERT_EQ(RequestOrderHistory(1001, from, from, 0, 0), 1);
    ASSERT_EQ(RequestOrderHistory(1002, from, from, 0, 0), 1);
    g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
    // Waiting until the server holds both answers gives the empty list below its meaning: the
    // queries have been worked through, and still nothing was sent.
    ASSERT_TRUE(WaitUntil([&] { return order.History().HeldAnswers() == 2; }));
    EXPECT_TRUE(reports.records.empty());
    order.History().Release(order.Peer());
    ASSERT_TRUE(WaitUntil([&] { return reports.ends.size() == 2; }));
    // The range is a single day, so each account brings one record. Account 1001 asked first, so
    // its order 6001 must come before 6002.
    EXPECT_EQ(reports.records, (std::vector<std::string>{"order 6001 A110", "order 6002 A211"}));
}

TEST_F(HistoryDesk, SampleHistoryAddsRecordsOfTheQueriedKind)
{
    // The 501 expected below is these 500 records and the one the account already has on that day.
    // The end message must count both sorts.
    order.History().SetSampleHistory(500);
    const auto day = static_cast<uint32_t>(kServerTime - 3 * kDay);
    Ask([&] { return InPlace(1021, day, day, 1001, true); });
    EXPECT_EQ(reports.records.size(), 501u);
    EXPECT_EQ(reports.ends.back(), 501u);
}

TEST(SeedHistory, LinesThatCannotBeUsedNameTheirLine)
{
    const std::string head = "firm DEMO\nuser alice alice1 trader 101 1 Alice\naccount 1001 ALC01 1 open margin 0 0\n";
    // A bad day count, a bad time and an unknown kind share one message, while a fault inside a
    // known kind is reported under that kind. A trade may end with a kind word: "cash" is read,
    // "margin" is refused and quoted.
    const struct
    {
        const char* line;
        const char* error; // empty: read
    } cases[] = {
        {"history 1 10:00 order T1 1 101 1001 ARCA MSFT B 100 10 DAY", ""},
        {"history 1 10:00 trade T1 2 1 101 1001 ARCA MSFT S 100 10 cash", ""},
        {"history 2 09:30 ticket 3 101 1001 ARCA MSFT B 100 10 1 0.5 net", ""},
        {"history 0 16:00 position 1001 MSFT short 100 10 50 10.5", ""},
        {"history 1 25:00 order T1 1 101 1001 ARCA MSFT B 100 10 DAY", "line 4: history needs days back"},
        {"history -1 10:00 order T1 1 101 1001 ARCA MSFT B 100 10 DAY", "line 4: history needs days back"},
        {"history 1 10:00 quote", "line 4: history needs days back"},
        {"history 1 10:00 order", "line 4: history order needs a token"},
        {"history 1 10:00 trade T1 2 1 101 9999 ARCA MSFT S 100 10", "line 4: history trade needs"},
        {"history 1 10:00 trade T1 2 1 101 1001 ARCA MSFT S 100 10 margin", "line 4: history trade kind \"margin\""},
        {"history 1 10:00 position 1001 MSFT long 1 1 1 1", "line 4: history position needs"},
        {"history 1 10:00 ticket 3 101 1001 ARCA MSFT X 100 10 1 0.5", "line 4: ticket needs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A new seed for each line, so a history size of 1 can only come from the line just read.
        testserver::Seed seed;
        std::string error;
        const bool read = testserver::ParseSeed(head + c.line + "\n", seed, error);
        // An empty error text starts with its terminating zero, so !*c.error is true exactly for
        // the lines that should be read.
        EXPECT_EQ(read, !*c.error);
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with the expected text and may go on freely after it.
        if (*c.error)
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        else
            EXPECT_EQ(seed.history.size(), 1u);
    }
}

} // namespace
} // namespace historydesktest
