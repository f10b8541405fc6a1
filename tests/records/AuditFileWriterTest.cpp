// The audit file against a golden file written by hand from the record layouts: one
// day of orders with fills, on a workstation whose zone differs from the market's.
#include "records/backoffice/AuditFileWriter.h"

#include "core/ClientConfig.h"
#include "core/time/TimeHelper.h"
#include "records/RecordLayer.h"
#include "records/backoffice/ChangeTokenID.h"
#include "records/backoffice/RouteReplaceTable.h"
#include "records/itemAccount.h"
#include "records/itemOrder.h"
#include "records/itemTrade.h"
#include "tests/records/AuditSettings.h"
#include "tests/records/OrderServerPacket.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingUserNotify.h"
#include "tests/support/TempProgramDir.h"
#include "tools/testserver/PeerPacket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace auditfilewriter_test {

using testpeer::PacketWriter;

// Seeds the global order, trade and account stores, lets the audit writer produce a file in a
// temporary directory, and compares that file with a stored one or picks out single fields. The
// fixture installs the record layer, the market clock, the ECN map and the route settings before a
// test adds orders. Add and Fill put records into the stores, which the writer then reads, so
// orders have to be seeded before Write is called. Messages to the user end up in a recorder that
// the tests inspect.
constexpr uint32_t kAccount = 501;

// Cuts at every separator and keeps empty pieces, so n separators give n + 1 parts: "a||b|"
// becomes "a", "", "b", "". Callers rely on the empty last part when they count lines and fields.
// The separator must not be empty, or the search would stop advancing.
std::vector<std::string> Split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + separator.size())
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

// Empty when equal; else the first differing line and field (both from 1).
std::string FirstDifference(const std::string& actual, const std::string& expected)
{
    const std::vector<std::string> a = Split(actual, "\r\n"), e = Split(expected, "\r\n");
    for (size_t line = 0; line < std::max(a.size(), e.size()); ++line) {
        const std::string al = line < a.size() ? a[line] : "<none>", el = line < e.size() ? e[line] : "<none>";
        if (al == el)
            continue;
        const std::vector<std::string> af = Split(al, "|"), ef = Split(el, "|");
        for (size_t field = 0; field < std::max(af.size(), ef.size()); ++field) {
            const std::string av = field < af.size() ? af[field] : "<none>";
            const std::string ev = field < ef.size() ? ef[field] : "<none>";
            if (av != ev)
                return "line " + std::to_string(line + 1) + " field " + std::to_string(field + 1) + ": \"" + av +
                       "\", expected \"" + ev + "\"\n  line: " + al + "\n  want: " + el;
        }
    }
    return actual == expected ? std::string() : "line ends differ";
}

std::string Fixture(const char* name)
{
    std::ifstream in(std::string(VARENTA_RECORDS_FIXTURES "/") + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One order as a table row, filled by position; the last two members have defaults so that most
// rows can omit them. Add turns the row into a stored order.
struct OrderSpec
{
    uint32_t id;
    const char* symbol;
    const char* route;
    const char* token;
    uint32_t status;
    int32_t qty;
    double price;
    int16_t tif;
    int hour, minute; // creation on the market clock, today
    // Becomes the order's m_date, on the same day and clock as the creation time.
    int endHour, endMinute;
    // Shares of the trade that Add creates with the order; 0 creates no trade.
    int32_t filled;
    char exchange = 'Q';
    uint32_t accid = kAccount;
};

class AuditFileWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The record layer must be installed before the account packet is processed. The check
        // after it stops the test early if the packet did not create account 501, which the orders
        // refer to.
        InstallRecordLayer();
        Process(PacketWriter::Order(1001).U8(0x01).U16(0x0001).U32(kAccount).Done());
        ASSERT_NE(FindAccount(kAccount), nullptr);
        // The market runs five hours behind this workstation (UTC): 09:07:03 there.
        GetMarketTimer().SetServerTime(kTestNow, 2026, 3, 5, 9, 7, 3);
        // Takes the day start from the market timer, so the server time has to be set first.
        TimeHelper::GetInstance().SetTodayStart(GetMarketTimer().GetDayStart());
        GetClientConfig().GetEcnMap() = {{"BATS", 1}, {"EDGX", 1}};
        // Writes and opens the settings file with three route entries; R4 to R10 stay empty. It
        // comes before the route table is filled, since Fill gets no other input here.
        WriteAuditSettings(dir, {"MLCO,,I", "nite,NSDQ,", "NITE,BATS,"});
        routes.Fill();
    }
    // The stores and the ECN map are global and outlive the fixture, so what is left here would
    // show up in the next test.
    void TearDown() override
    {
        DeleteAllOrders();
        DeleteAllTrades();
        DeleteAllAccounts();
        GetClientConfig().GetEcnMap().clear();
        UninstallRecordLayer();
    }

    // Turns a market clock time in March 2026 into a time stamp. With the market five hours
    // behind, 9:30 on the 5th is 14:30 UTC.
    static std::time_t At(int day, int hour, int minute, int second = 0)
    {
        return GetMarketTimer().MakeTime(2026, 3, day, hour, minute, second);
    }

    static void Add(const OrderSpec& spec)
    {
        itemOrder order;
        order.orderid = spec.id;
        order.accid = spec.accid;
        // The copies stop one short of each array, leaving its last byte as the new order had it.
        // Longer text is cut.
        std::strncpy(order.secsym, spec.symbol, sizeof order.secsym - 1);
        std::strncpy(order.route, spec.route, sizeof order.route - 1);
        std::strncpy(order.token, spec.token, sizeof order.token - 1);
        order.status = spec.status;
        order.qty = spec.qty;
        order.price = spec.price;
        order.tmforce = spec.tif;
        order.exchange = static_cast<uint8_t>(spec.exchange);
        order.c_date = static_cast<uint32_t>(At(5, spec.hour, spec.minute));
        order.m_date = static_cast<uint32_t>(At(5, spec.endHour, spec.endMinute));
        UpdateOrder(order, 0xFFFFFFFF);
        // The trade is added after its order and carries kAccount even when the order does not, as
        // with order 17 of account 999.
        if (spec.filled)
            Fill(spec.id, spec.filled);
    }

    // A trade of `shares` now, of `executed` shares when it was executed (0: a trade
    // saved without them).
    static void Fill(uint32_t orderId, int32_t shares, uint32_t executed = 0)
    {
        // Static, so trade ids go on rising across orders and tests; the first is 9001. A repeated
        // id could not stand for a second trade.
        static uint32_t nextTrade = 9000;
        itemTrade trade;
        trade.tradeid = ++nextTrade;
        trade.orderid = orderId;
        trade.accid = kAccount;
        trade.qty = shares;
        trade.origExecQty = executed;
        UpdateTrade(trade, 0xFFFFFFFF);
    }

    // The day of the golden file.
    static void SeedDay()
    {
        constexpr uint32_t B = itemOrder::kBuy, S = itemOrder::kShort, O = itemOrder::kOpen,
                           X = itemOrder::kExecuted, C = itemOrder::kCanceledBit, M = itemOrder::kMarket,
                           AON = itemOrder::kAON;
        constexpr int16_t kDay = -1, kIoc = 0, kGtc = -3;
        // The rows follow the members of OrderSpec. Row 2, for example, is 1000 MSFT on BATS with
        // token T2, cancelled, at 25.5, created 9:31, ended 10:00, with no trade from the row
        // itself. Rows 9 and 10 share a token on different routes, and row 21 has a token of
        // blanks only.
        const OrderSpec orders[] = {
            {1, "AAPL", "INET", "T1", X | B | M, 100, 0, kDay, 9, 30, 9, 30, 100},
            {2, "MSFT", "BATS", "T2", C, 1000, 25.5, kDay, 9, 31, 10, 0, 0},
            {3, "INTC", "INET", "T3", O | B, 200, 30, kDay, 9, 32, 9, 32, 0},
            {4, "INTC", "INET", "T4", C | B, 200, 30, kDay, 9, 33, 9, 40, 0},
            {5, "IBM", "ARCA", "T5", O | B, 100, 120.25, kDay, 9, 34, 9, 34, 0},
            {6, "CSCO", "BATS", "T6", X | B, 100, 50, kIoc, 9, 35, 9, 35, 100},
            {7, "CSCO", "BATS", "T7", C | B | AON, 100, 50, kIoc, 9, 36, 9, 36, 0},
            {8, "ORCL", "INET", "T8", O | B, 100, 60, 30, 10, 15, 10, 15, 0},
            {9, "QQQ", "NITE", "0000123", X | B, 100, 400, kDay, 9, 37, 9, 37, 100},
            {10, "QQQ", "BATS", "0000123", X | B, 100, 400, kDay, 9, 38, 9, 38, 100},
            {11, "F", "INET", "T11", X | B, 100, 10, kDay, 9, 39, 9, 39, 100, 'N'},
            {12, "GE", "INET", "T12", X | B, 100, 10, kDay, 9, 39, 9, 39, 100, 'A'},
            {13, "AMD", "INET", "T13", X | B | itemOrder::kCFD, 100, 10, kDay, 9, 39, 9, 39, 100},
            {14, "ABZZT", "INET", "T14", X | B, 100, 10, kDay, 9, 39, 9, 39, 100},
            {15, "NVDA", "MLCO", "T15", X | B, 100, 10, kDay, 9, 39, 9, 39, 100},
            {16, "DELL", "INET", "T16", C, 500, 20, kGtc, 9, 39, 9, 39, 200},
            {17, "HPQ", "INET", "T17", X | B, 100, 10, kDay, 9, 39, 9, 39, 100, 'Q', 999},
            {18, "OTCX", "INET", "T18", O | B, 100, 1, kDay, 9, 40, 9, 40, 0, 'U'},
            {19, "OTCY", "INET", "T19", O | S, 100, 1.5, kDay, 9, 41, 9, 41, 0, 'V'},
            {20, "AMZN", "INET", "T20", itemOrder::kRejected | B, 100, 10, kDay, 9, 42, 9, 42, 0},
            {21, "AMZN", "INET", "  ", O | B, 100, 10, kDay, 9, 42, 9, 42, 0},
            {22, "AB|C", "INET", "T22", O | B, 100, 10, kDay, 9, 42, 9, 42, 0},
            {23, "KO", "DOT", "T23", X | B, 100, 60, kDay, 9, 43, 9, 43, 100},
        };
        for (const OrderSpec& spec : orders)
            Add(spec);
        // Order 2's fill of 300 shares has since been corrected to 250: the file
        // reports what was executed.
        Fill(2, 250, 300);
        // Order 1 was first entered a minute before it was created; order 16 is
        // yesterday's GTC order; order 8 carries a stop price.
        FindOrder(1)->firstEntryTime = static_cast<uint32_t>(At(5, 9, 29));
        // OrderSpec can only express times on the 5th, so the earlier creation day is set on the
        // stored order afterwards.
        FindOrder(16)->c_date = static_cast<uint32_t>(At(4, 15, 0));
        FindOrder(16)->tmforce = kGtc;
        FindOrder(8)->stopprice = 59;
    }

    static AuditFileIds Ids()
    {
        return {"FIRM20260305", "FIRM", "OSO1", "USER1", "PASS1", "SVC"};
    }

    // Members are built in this order and destroyed in reverse, so the time zone is in force
    // before the clock and the rest exist, and the directory outlives the route table.
    ScopedTimeZone zone{"UTC"};
    FakeClock clock;
    TempProgramDir dir;
    RecordingUserNotify notify;
    RouteReplaceTable routes;
};

// Compares the whole file first, then the counters. Order 18 has the symbol named as
// non-reportable. Order 22 has the field separator inside its symbol, which would shift the fields
// after it, so it is left out, listed by id and announced in a single message.
TEST_F(AuditFileWriterTest, TheDayMatchesTheGoldenFile)
{
    SeedDay();
    const std::set<std::string> nonReportable{"OTCX"};
    AuditFileWriter writer(routes, nonReportable);
    ASSERT_EQ(writer.Write(dir.File("OATS20260305.txt"), Ids(), AuditOption::kVersion3), 1);
    const std::string difference = FirstDifference(dir.ReadFile("OATS20260305.txt"), Fixture("audit_day.txt"));
    EXPECT_TRUE(difference.empty()) << difference;
    EXPECT_EQ(writer.RecordCount(), 13);
    EXPECT_EQ(writer.Unsafe(), std::vector<uint32_t>{22});
    ASSERT_EQ(notify.Texts().size(), 1u);
    EXPECT_EQ(notify.Texts()[0], "Orders left out of the audit file because their symbol or token holds '|', CR or LF: 22");
}

TEST_F(AuditFileWriterTest, OptionsChangeTheirFields)
{
    Add({1, "AAPL", "INET", "T1", itemOrder::kExecuted | itemOrder::kBuy | itemOrder::kMarket, 100, 0, -1, 9, 30,
         9, 30, 100});
    // This order is both a test symbol and a CFD and is missing under the first two option sets.
    // Under the third it is written too, which raises the record count from 1 to 2.
    Add({2, "ABZZT", "INET", "T2", itemOrder::kExecuted | itemOrder::kCFD, 100, 0, -1, 9, 30, 9, 30, 100});
    const std::set<std::string> none;
    AuditFileWriter writer(routes, none);
    const struct
    {
        uint32_t options;
        int records;
        std::vector<std::string> firstFields; // fields 6, 31, 40 and the field count of the first OR
    } cases[] = {
        {0, 1, {"", "R", "N", "44"}},
        {AuditOption::kReSubmit | AuditOption::kMarketMaker, 1, {"Y", "P", "M", "44"}},
        {AuditOption::kTraining | AuditOption::kTest | AuditOption::kVersion3, 2, {"", "R", "N", "54"}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(writer.Write(dir.File("a.txt"), Ids(), c.options), 1);
        const std::vector<std::string> lines = Split(dir.ReadFile("a.txt"), "\r\n");
        // Besides the records there are a header, a trailer and the empty part after the last CR
        // LF, hence the 3.
        ASSERT_EQ(lines.size(), static_cast<size_t>(c.records + 3)) << c.options;
        const std::vector<std::string> fields = Split(lines[1], "|");
        // Indexes 5, 30 and 39 are fields 6, 31 and 40 counted from 1. Split returns one part more
        // than there are separators, so the size less one is the number of '|' in the line: 44, or
        // 54 with the third set.
        EXPECT_EQ((std::vector<std::string>{fields[5], fields[30], fields[39], std::to_string(fields.size() - 1)}),
                  c.firstFields)
            << c.options;
        // The last part is empty, so the trailer is the one before it; its number must agree with
        // the records written.
        EXPECT_EQ(lines[lines.size() - 2], "#TR#|" + std::to_string(c.records) + "|") << c.options;
    }
}

// The parent directory does not exist. Write returns 0 and tells the user once, and it does not
// create the directory on the way.
TEST_F(AuditFileWriterTest, AnUnwritablePathLeavesNoFile)
{
    SeedDay();
    const std::set<std::string> none;
    AuditFileWriter writer(routes, none);
    EXPECT_EQ(writer.Write(dir.File("missing/OATS20260305.txt"), Ids(), 0), 0);
    EXPECT_FALSE(dir.Exists("missing"));
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Can't open file to write!"});
}

TEST_F(AuditFileWriterTest, HeldRoutesTakeTheirRemappedToken)
{
    Add({1, "AAPL", "HALV", "OLD1", itemOrder::kExecuted | itemOrder::kBuy | itemOrder::kMarket, 100, 0, -1, 9, 30,
         9, 30, 100});
    // This token is absent from the remap text. It is written without its leading zeros, as 42,
    // while the file of unfound tokens records it as it was, 0042.
    Add({2, "AAPL", "KWPN", "0042", itemOrder::kExecuted | itemOrder::kBuy | itemOrder::kMarket, 100, 0, -1, 9,
         30, 9, 30, 100});
    ChangeTokenID remap;
    remap.LoadText("OLD1,NEW1\n");
    const std::set<std::string> none;
    AuditFileWriter writer(routes, none, &remap);
    ASSERT_EQ(writer.Write(dir.File("a.txt"), Ids(), 0), 1);
    const std::vector<std::string> lines = Split(dir.ReadFile("a.txt"), "\r\n");
    EXPECT_EQ(Split(lines[1], "|")[33], "NEW1");
    EXPECT_EQ(Split(lines[2], "|")[33], "42");
    EXPECT_EQ(dir.ReadFile(ChangeTokenID::UnfoundFileName(2026, 3, 5)), "01 UNFOUND TOKEN: 0042\r\n");
}

} // namespace auditfilewriter_test
