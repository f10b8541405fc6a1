// The four clearing upload files against golden files written by hand from their
// field tables, from one day of tickets and trades on a workstation whose zone differs
// from the market's; then the rules they share.
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "records/RecordLayer.h"
#include "records/backoffice/ChargeSplitUploadWriter.h"
#include "records/backoffice/CommaUploadWriter.h"
#include "records/backoffice/DummyAccountMap.h"
#include "records/backoffice/FixedPositionUploadWriter.h"
#include "records/backoffice/RouteReplaceTable.h"
#include "records/backoffice/TicketLineUploadWriter.h"
#include "tests/net/TodaysLog.h"
#include "tests/records/UploadDataSet.h"
#include "tests/records/UploadGolden.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingUserNotify.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace uploadwriters_test {

using namespace uploaddata;
using uploadgolden::FirstDifference;
using uploadgolden::Fixture;
using uploadgolden::Split;

// Names the writer a test wants; Writer turns it into an object.
enum class Layout { TicketLines, ChargeSplit, FixedPosition, Comma };

// Positions 1-8, 9-14, 15, 16-21, 22-27, 28, 29-40, 41-48, 49-52, 53-65, 66-72, 73-75,
// 76-79, 80-83, 84-87 of a fixed-position record.
const std::vector<size_t> kFixedWidths = {8, 6, 1, 6, 6, 1, 12, 8, 4, 13, 7, 3, 4, 4, 4};

// Sets up the record stores, the market clock, the settings file and the two lookup tables that
// the writers take. Tests store tickets and trades, run a writer through Written, and compare the
// bytes and the messages shown to the user.
class UploadWritersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordLayer();
        // The market runs five hours behind this workstation (UTC): 09:07:03 there.
        GetMarketTimer().SetServerTime(kTestNow, 2026, 3, 5, 9, 7, 3);
        // Also opens the settings and fills the route table, which the writers need before they
        // run.
        WriteSettings("<OFFICE><MAIN>OF12</MAIN></OFFICE>");
        GetClientConfig().firmName = "DEMO";
        // The client configuration is global, so its value is kept here and put back in TearDown.
        // With 0 the fee is added to a ticket's charge.
        asLoggedOn = GetClientConfig().feeDisplayAll;
        GetClientConfig().feeDisplayAll = 0;
        // Just the ACC502 line yields an entry: the comment, the blank line and the line without a
        // colon are passed over. The replacement is cut to ten characters, "DUMMYACCT-".
        dummies.Parse("# stand-ins\nACC502 : DUMMYACCT-LONG\n\nnocolon\n");
    }
    void TearDown() override
    {
        // The stores are emptied before the record layer that serves them is removed.
        ClearDay();
        GetClientConfig().feeDisplayAll = asLoggedOn;
        UninstallRecordLayer();
    }

    // Writes the settings file, opens it and refills the route table, in that order, since each
    // step reads what the one before left. A test may call it again to change the office part; the
    // two route rows stay the same. ISLD is replaced by SNET, and MMKR keeps its name but carries
    // the flag "i".
    void WriteSettings(const std::string& office)
    {
        dir.WriteFile("QelConfig.xml", "<?xml version=\"1.0\"?>\n<QelConfig>\n<RouteChg><R1>ISLD,SNET,</R1>"
                                       "<R2>MMKR,MMKR,i</R2></RouteChg>\n" +
                                           office + "\n</QelConfig>\n");
        DBHelper::GetInstance().Open(dir.Path());
        routes.Fill();
    }

    // Builds a new writer for each call, so nothing a writer gathered in one run reaches the next.
    std::unique_ptr<UploadWriter> Writer(Layout layout, uint32_t options) const
    {
        switch (layout) {
        case Layout::TicketLines:
            return std::make_unique<TicketLineUploadWriter>(routes, dummies, options);
        case Layout::ChargeSplit:
            return std::make_unique<ChargeSplitUploadWriter>(routes, dummies, options);
        case Layout::FixedPosition:
            return std::make_unique<FixedPositionUploadWriter>(routes, dummies, options);
        case Layout::Comma:
            return std::make_unique<CommaUploadWriter>(routes, dummies, options);
        }
        // Reached for no named layout; it gives the function a value on the path behind the
        // switch.
        return nullptr;
    }

    // Writes the layout's file and gives back its bytes ("<none>" when not written).
    std::string Written(Layout layout, uint32_t options, int expected = 1)
    {
        const std::string path = dir.File("upload.txt");
        std::remove(path.c_str());
        // Write returns 1 when the file was written and 0 when the run was refused.
        EXPECT_EQ(Writer(layout, options)->Write(path), expected);
        return dir.Exists("upload.txt") ? dir.ReadFile("upload.txt") : "<none>";
    }

    // The test option is left out, so ticket 119 in ABZZT does not reach the ticket-line golden
    // file, while the training ticket 109 does.
    static constexpr uint32_t kGoldenOptions =
        UploadOption::kTraining | UploadOption::kDummyAccounts | UploadOption::kMarginUnderFive;

    // Declared first, so the zone is set before the other members are built and is given back
    // after they are gone.
    ScopedTimeZone zone{"UTC"};
    FakeClock clock;
    TempProgramDir dir;
    RecordingUserNotify notify;
    RouteReplaceTable routes;
    DummyAccountMap dummies;
    int32_t asLoggedOn = 1;
};

// Guards the data set itself. The golden files depend on the order in which the store yields the
// tickets, so a change there shows up here and not as a puzzling difference in a file.
TEST_F(UploadWritersTest, TheStoreYieldsTheDayInItsOrder)
{
    StoreDay();
    std::vector<uint32_t> ids, expected;
    ForEachTicket([&ids](itemTicket& ticket) { ids.push_back(ticket.ticketid); });
    for (const TicketSpec& spec : DayTickets())
        expected.push_back(spec.id);
    EXPECT_EQ(ids, expected);
}

TEST_F(UploadWritersTest, EachLayoutMatchesItsGoldenFile)
{
    StoreDay();
    const struct
    {
        Layout layout;
        const char* fixture;
        char separator;
    } cases[] = {
        {Layout::TicketLines, "upload_ticket_lines.txt", ','},
        {Layout::ChargeSplit, "upload_charge_split.txt", ','},
        {Layout::FixedPosition, "upload_fixed_position.txt", 0},
        {Layout::Comma, "upload_comma.csv", ','},
    };
    for (const auto& c : cases) {
        notify.Clear();
        // The widths are passed for all four layouts, but Fields looks at them just for separator
        // 0, the fixed-position file.
        const std::string difference =
            FirstDifference(Written(c.layout, kGoldenOptions), Fixture(c.fixture), c.separator, kFixedWidths);
        EXPECT_TRUE(difference.empty()) << c.fixture << ": " << difference;
        // One unknown account in each; the office code is set.
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Account Name can't be find! (1 record(s))"}) << c.fixture;
    }
}

TEST_F(UploadWritersTest, AnEmptyDayGivesTheBareFrame)
{
    const struct
    {
        Layout layout;
        std::string bytes;
        std::vector<std::string> texts;
    } cases[] = {
        {Layout::TicketLines, "00000HDR\r\n00000TLR000000", {}},
        {Layout::ChargeSplit, "00000HDR\r\n00000TLR000000", {}},
        {Layout::FixedPosition, "0000000000000260305\r\n999999990000",
         {"Please do \"Tickets\" and \"create upload file\" first!"}},
        {Layout::Comma, "", {}},
    };
    for (const auto& c : cases) {
        notify.Clear();
        EXPECT_EQ(Written(c.layout, 0), c.bytes);
        EXPECT_EQ(notify.Texts(), c.texts);
    }
}

// Field `field` (from 1) of the ticket-line of ticket `id`, or "<absent>".
std::string TicketField(const std::string& file, const std::string& id, size_t field)
{
    // A ticket line is known by its 33 fields, which passes over the header and the trailer. The
    // id is compared with the whole first field, so ticket 109 is found as "Training:109" and not
    // as "109".
    for (const std::string& line : Split(file, "\r\n")) {
        const std::vector<std::string> fields = Split(line, ",");
        if (fields.size() == 33 && fields[0] == id)
            return fields[field - 1];
    }
    return "<absent>";
}

TEST_F(UploadWritersTest, TheOptionsChangeTheTicketLines)
{
    StoreDay();
    // Field 8 tells cash "1" from margin "2". Under the five-dollar option 101 at 4.99 and 102 at
    // 5.00 turn to "2", while 103 at 5.01 stays "1". Fields 7 and 3 are the account and the
    // symbol.
    const struct
    {
        uint32_t options;
        const char* id;
        size_t field;
        const char* expected;
    } cases[] = {
        {0, "101", 8, "1"}, // 4.99 cash stays cash without the Px rule
        {0, "102", 8, "1"},
        {0, "103", 8, "1"},
        {UploadOption::kMarginUnderFive, "101", 8, "2"},
        {UploadOption::kMarginUnderFive, "102", 8, "2"}, // exactly 5.00 turns as well
        {UploadOption::kMarginUnderFive, "103", 8, "1"},
        {0, "109", 1, "<absent>"},
        {0, "Training:109", 1, "<absent>"},
        {UploadOption::kTraining, "Training:109", 1, "Training:109"},
        {0, "117", 7, "ACC502"},
        {UploadOption::kDummyAccounts, "117", 7, "DUMMYACCT-"},
        {0, "119", 1, "<absent>"},
        {UploadOption::kTest, "119", 3, "ABZZT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TicketField(Written(Layout::TicketLines, c.options), c.id, c.field), c.expected)
            << c.options << " " << c.id << " field " << c.field;
    // Of the 22 tickets of the day 19 are counted without options; 109 and 119 are among those
    // left out.
    EXPECT_TRUE(Written(Layout::TicketLines, 0).ends_with("00000TLR000019"));
}

// The first field of each ticket line, in file order.
std::vector<std::string> TicketLineIds(const std::string& file)
{
    std::vector<std::string> ids;
    for (const std::string& line : Split(file, "\r\n")) {
        const std::vector<std::string> fields = Split(line, ",");
        // The header and the trailer hold no comma, so they give a single field and are skipped.
        if (fields.size() > 1)
            ids.push_back(fields[0]);
    }
    return ids;
}

// A price goes into the ticket-line and comma files whole, with the decimals it carries:
// never cut to six significant digits nor written with an exponent.
TEST_F(UploadWritersTest, APriceIsWrittenWhole)
{
    StoreMasterData();
    const struct
    {
        Layout layout;
        size_t line;  // the ticket's line
        size_t field; // its price field
    } layouts[] = {{Layout::TicketLines, 1, 3}, {Layout::Comma, 0, 3}};
    // A stream with its default precision of six digits would turn 123456789 into 1.23457e+08 and
    // 100.1234 into 100.123.
    const struct
    {
        double price;
        const char* text;
    } prices[] = {{123456789, "123456789"}, {100.1234, "100.1234"}, {4.99, "4.99"}, {10000000, "10000000"}};
    for (const auto& layout : layouts) {
        for (const auto& p : prices) {
            SCOPED_TRACE(p.text);
            // One ticket at a time, so that the line number in the table stays right.
            DeleteAllTickets();
            StoreTickets({MakeTicket({301, 3001, 0, 501, "IBM", 'Q', "INET", "", B, 100, p.price, 1, 0, 9, 50, 0})});
            const std::vector<std::string> lines = Split(Written(layout.layout, 0), "\r\n");
            ASSERT_GT(lines.size(), layout.line);
            const std::vector<std::string> fields = Split(lines[layout.line], ",");
            ASSERT_GT(fields.size(), layout.field) << lines[layout.line];
            EXPECT_EQ(fields[layout.field], p.text) << lines[layout.line];
        }
    }
}

TEST_F(UploadWritersTest, TicketLinesFollowTheExecutionTimesNotTheTicketIds)
{
    StoreMasterData();
    // The store yields them in this order; 303 and 304 were executed in the same second.
    StoreTickets({MakeTicket({301, 3001, 0, 501, "IBM", 'Q', "INET", "", B, 100, 10, 1, 0, 9, 50, 0}),
                  MakeTicket({302, 3002, 0, 501, "IBM", 'Q', "INET", "", B, 100, 10, 1, 0, 9, 40, 0}),
                  MakeTicket({304, 3004, 0, 501, "IBM", 'Q', "INET", "", B, 100, 10, 1, 0, 9, 45, 0}),
                  MakeTicket({303, 3003, 0, 501, "IBM", 'Q', "INET", "", B, 100, 10, 1, 0, 9, 45, 0})});
    // The times are 9:40, 9:45, 9:45 and 9:50. The two tickets of 9:45 keep the order of the
    // store, 304 before 303, so the sort must not reorder equal times or fall back on the id.
    EXPECT_EQ(TicketLineIds(Written(Layout::TicketLines, 0)), (std::vector<std::string>{"302", "304", "303", "301"}));
}

TEST_F(UploadWritersTest, AnInsideRouteTakesFourCharactersOfTheConfirmationRightAligned)
{
    StoreMasterData();
    // The first two characters are skipped and up to four are taken: "AB1234XY" gives "1234".
    // Fewer are filled with blanks on the left, "78" becoming "  78". A blank in the third place,
    // or nothing behind the first two, leaves the field empty.
    const struct
    {
        const char* confirmation;
        const char* field31;
    } cases[] = {
        {"AB1234XY", "1234"}, {"QQ78", "  78"}, {"QQ7", "   7"}, {"QQ 78", ""}, {"QQ", ""},
    };
    for (const auto& c : cases) {
        DeleteAllTickets();
        DeleteAllTrades();
        // The ticket names trade 9401, whose confirmation is wanted, and goes by MMKR, the route
        // the settings mark with "i".
        StoreTickets({MakeTicket({401, 4001, 9401, 501, "IBM", 'Q', "MMKR", "", B, 100, 10, 1, 0, 9, 30, 0})});
        StoreTrade({9401, 4001, 501, "IBM", "MMKR", "", OPEN | B, 100, 10, 0, "", 9, 30, c.confirmation});
        const std::vector<std::string> lines = Split(Written(Layout::ChargeSplit, 0), "\r\n");
        // The header, the one ticket and the trailer.
        ASSERT_EQ(lines.size(), 3u) << c.confirmation;
        const std::vector<std::string> fields = Split(lines[1], ",");
        ASSERT_GT(fields.size(), 31u) << lines[1];
        // Index 30 is field 31 counted from 1.
        EXPECT_EQ(fields[30], c.field31) << c.confirmation;
    }
}

TEST_F(UploadWritersTest, TheChargeTakesTheFeeOnlyWhenTheCommissionExcludesIt)
{
    StoreDay();
    // Ticket 107 has a commission of 2.00 and a fee of 0.25: the charge is 2.25 with the setting
    // at 0 and 2.00 with it at 1. The negative fee of 114 is not taken off its 1.00, and 104 stays
    // at 2.00 despite a fee of 3.00.
    const struct
    {
        int32_t netOfFees;
        const char* id;
        const char* charge;
    } cases[] = {{0, "107", "2.25"}, {1, "107", "2.00"}, {0, "114", "1.00"}, {0, "104", "2.00"}};
    for (const auto& c : cases) {
        // Changed between runs on the global configuration; TearDown puts the old value back.
        GetClientConfig().feeDisplayAll = c.netOfFees;
        EXPECT_EQ(TicketField(Written(Layout::TicketLines, 0), c.id, 9), c.charge) << c.id << " " << c.netOfFees;
    }
}

TEST_F(UploadWritersTest, AnUnwritablePathLeavesNoFile)
{
    StoreDay();
    for (const Layout layout : {Layout::TicketLines, Layout::ChargeSplit, Layout::FixedPosition, Layout::Comma}) {
        notify.Clear();
        // The folder does not exist, and the writer must not create it. The single message also
        // shows that the day's unknown account is not reported when the file cannot be opened.
        EXPECT_EQ(Writer(layout, 0)->Write(dir.File("missing/upload.txt")), 0);
        EXPECT_FALSE(dir.Exists("missing"));
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Can't open file to write!"});
    }
}

TEST_F(UploadWritersTest, AMissingOfficeCodeIsToldAndDefaulted)
{
    // Replaces the settings from SetUp, so the writer built next meets an empty office code.
    WriteSettings("<OFFICE><MAIN></MAIN></OFFICE>");
    // Built here rather than through Written, because the office code is asked of the same writer
    // after its run. The missing code costs a message but not the file, so Write still returns 1.
    TicketLineUploadWriter writer(routes, dummies, 0);
    ASSERT_EQ(writer.Write(dir.File("upload.txt")), 1);
    EXPECT_EQ(writer.OfficeCode(), "OF00");
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Office is not define!,Use default OF00."});
}

TEST_F(UploadWritersTest, ATextThatWouldBreakALineRefusesTheRun)
{
    StoreMasterData();
    // One name holds the comma that separates fields, the other a line break character.
    StoreAccount(503, "AC,503");
    StoreAccount(504, "AC\r504");
    // Each row has a single bad text, and the message must name the ticket and the field. For
    // symbols with a leading plus, the day's +ABCD and +IBMAB are written, while two or six
    // letters behind the plus are refused.
    const struct
    {
        Layout layout;
        TicketSpec ticket;
        const char* message;
    } cases[] = {
        {Layout::TicketLines, {201, 2001, 0, 503, "IBM", 'Q', "INET", "", B, 100, 10, 1, 0, 9, 30, 0},
         "Ticket 201: the account holds the separator, CR or LF. No file was written."},
        {Layout::ChargeSplit, {202, 2002, 0, 501, "IBM", 'Q', "IN,ET", "", B, 100, 10, 1, 0, 9, 30, 0},
         "Ticket 202: the route holds the separator, CR or LF. No file was written."},
        {Layout::TicketLines, {203, 2003, 0, 501, "IBM", 'Q', "SNET", "A,B", B, 100, 10, 1, 0, 9, 30, 0},
         "Ticket 203: the broker symbol holds the separator, CR or LF. No file was written."},
        {Layout::Comma, {204, 2004, 0, 501, "I\nBM", 'Q', "INET", "", B, 100, 10, 1, 0, 9, 30, 0},
         "Ticket 204: the symbol holds the separator, CR or LF. No file was written."},
        {Layout::Comma, {205, 2005, 0, 501, "+ABCDEF", 'Q', "INET", "", B, 10, 1, 1, 0, 9, 30, 0},
         "Ticket 205: the symbol +ABCDEF gives no instrument code. No file was written."},
        {Layout::TicketLines, {206, 2006, 0, 501, "+AB", 'Q', "INET", "", B, 10, 1, 1, 0, 9, 30, 0},
         "Ticket 206: the symbol +AB gives no instrument code. No file was written."},
    };
    for (const auto& c : cases) {
        notify.Clear();
        DeleteAllTickets();
        StoreTickets({MakeTicket(c.ticket)});
        // A refused run returns 0 and leaves no file at all, not one that stops at the bad ticket.
        EXPECT_EQ(Written(c.layout, 0, 0), "<none>") << c.message;
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.message});
    }
    // The fixed-position file has no separator: only a line break refuses it.
    DeleteAllTickets();
    // The comma in the account of trade 8001 does no harm here; the CR in the account of 8002 is
    // what stops the run.
    StoreTrade({8001, 3001, 503, "IBM", "INET", "", OPEN | B, 100, 10, 0, "", 9, 30});
    StoreTrade({8002, 3002, 504, "IBM", "INET", "", OPEN | B, 100, 10, 0, "", 9, 30});
    notify.Clear();
    EXPECT_EQ(Written(Layout::FixedPosition, 0, 0), "<none>");
    // The last message is compared because a run without tickets can bring the reminder about
    // tickets before it.
    EXPECT_EQ(notify.Texts().back(), "Trade 8002: the account holds CR or LF. No file was written.");
}

// The fixed-position file is read by the places of its fields: a number wider than its
// field refuses the run rather than move the fields after it; one that just fits is written.
TEST_F(UploadWritersTest, ANumberWiderThanItsFixedFieldRefusesTheRun)
{
    StoreMasterData();
    // The first row fills its fields to the last place: eight digits of shares, thirteen
    // characters of price, and 99999.99 as 9999999 cents in seven places. Each later row is one
    // character too wide in one field, such as 100000 dollars, which is 10000000 cents.
    const struct
    {
        int32_t shares;
        double price;
        double commission;
        const char* refusal; // empty: written
    } cases[] = {
        {99999999, 123456789.125, 99999.99, ""},
        {100000000, 10, 0, "Trade 8001: the shares 100000000 does not fit its 8 places. No file was written."},
        {100, 1234567890.125, 0, "Trade 8001: the price 1234567890.125 does not fit its 13 places. No file was written."},
        {100, 10, 100000, "Trade 8001: the commission in cents 10000000 does not fit its 7 places. No file was written."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shares);
        DeleteAllTickets();
        DeleteAllTrades();
        // Account 503 is not stored in this test. That alone does not refuse a run, as the first
        // row shows.
        StoreTrade({8001, 3001, 503, "IBM", "INET", "", OPEN | B, c.shares, c.price, c.commission, "", 9, 30});
        notify.Clear();
        // An empty refusal text means the run must succeed.
        const std::string file = Written(Layout::FixedPosition, 0, *c.refusal ? 0 : 1);
        if (*c.refusal) {
            EXPECT_EQ(file, "<none>");
            ASSERT_FALSE(notify.Texts().empty());
            EXPECT_EQ(notify.Texts().back(), c.refusal);
            continue;
        }
        const std::vector<std::string> lines = Split(file, "\r\n");
        ASSERT_GT(lines.size(), 1u) << file;
        // The starts are sums of kFixedWidths: the seven fields before the shares take 40 places,
        // the price begins at 52 and the commission at 65.
        EXPECT_EQ(lines[1].substr(40, 8), "99999999");
        EXPECT_EQ(lines[1].substr(52, 13), "123456789.125");
        EXPECT_EQ(lines[1].substr(65, 7), "9999999");
    }
}

TEST_F(UploadWritersTest, AnOrderWhoseSharesAddUpPastTheFieldRefusesTheChargeSplitRun)
{
    StoreMasterData();
    // Order 77 adds up to 3500000000, which a signed 32-bit sum could not hold. Order 78 adds up
    // to exactly 2147483647, so the message must name 77 alone.
    StoreTickets({MakeTicket({1, 77, 0, 501, "IBM", 'Q', "INET", "", B, 1600000000, 10, 1, 0, 9, 30, 0}),
                  MakeTicket({2, 77, 0, 501, "IBM", 'Q', "INET", "", B, 1900000000, 10, 1, 0, 9, 31, 0}),
                  MakeTicket({3, 78, 0, 501, "IBM", 'Q', "INET", "", B, 2147483000, 10, 1, 0, 9, 32, 0}),
                  MakeTicket({4, 78, 0, 501, "IBM", 'Q', "INET", "", B, 647, 10, 1, 0, 9, 33, 0})});
    EXPECT_EQ(Written(Layout::ChargeSplit, 0, 0), "<none>");
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Order 77: the shares of its tickets add up to more than the "
                                                       "quantity field holds (2147483647). No file was written."});
    // A total that just fits is written as it is.
    DeleteAllTickets();
    StoreTickets({MakeTicket({3, 78, 0, 501, "IBM", 'Q', "INET", "", B, 2147483000, 10, 1, 0, 9, 32, 0}),
                  MakeTicket({4, 78, 0, 501, "IBM", 'Q', "INET", "", B, 647, 10, 1, 0, 9, 33, 0})});
    // The order number and the summed quantity stand side by side in the file.
    EXPECT_NE(Written(Layout::ChargeSplit, 0).find(",78,2147483647,"), std::string::npos);
}

TEST_F(UploadWritersTest, ATrailerCountPastItsDigitsIsWrittenWithAWarning)
{
    StoreMasterData();
    // One ticket is stored so that the reminder about missing tickets stays away and the trailer
    // warning is the only message.
    StoreTickets({MakeTicket({1, 1, 0, 501, "IBM", 'Q', "INET", "", B, 100, 10, 1, 0, 9, 30, 0})});
    for (uint32_t id = 1; id <= 10000; ++id)
        StoreTrade({id, 100000 + id, 501, "IBM", "INET", "", OPEN | B, 100, 10, 0, "", 9, 30});
    const std::string file = Written(Layout::FixedPosition, 0);
    // The eight nines of the trailer are followed by five digits: the count is neither cut to 10
    // digits' worth of places nor wrapped, and the line grows by one.
    EXPECT_TRUE(file.ends_with("\r\n9999999910000")) << file.substr(file.size() - 40);
    EXPECT_EQ(notify.Texts(),
              std::vector<std::string>{"The trailer's count 10000 passes its 4 digits; it is written as it stands."});
}

// The ticket-line trailer on its own: a million tickets are too many to store for a test.
struct TicketLineTrailer : TicketLineUploadWriter
{
    using TicketLineUploadWriter::Trailer;
};

TEST_F(UploadWritersTest, TheTicketLineTrailerWarnsPastSixDigits)
{
    // The largest count that fits its six digits draws no message; the next one is written with
    // seven digits and does.
    EXPECT_EQ(TicketLineTrailer::Trailer(999999), "00000TLR999999");
    EXPECT_TRUE(notify.Texts().empty());
    EXPECT_EQ(TicketLineTrailer::Trailer(1000000), "00000TLR1000000");
    EXPECT_EQ(notify.Texts(),
              std::vector<std::string>{"The trailer's count 1000000 passes its 6 digits; it is written as it stands."});
}

// Match fits one trade to the tickets of its order: it changes the trade in place and returns the
// shares and commission that need a second record.
TEST_F(UploadWritersTest, TradesTakeTheirOrdersTickets)
{
    itemTicket closing = MakeTicket({1, 1, 0, 501, "WMT", 'Q', "INET", "", CL, 100, 10, 1.0, 0, 9, 30, 0});
    itemTicket opening = MakeTicket({2, 1, 0, 501, "WMT", 'Q', "INET", "", SH, 200, 10, 2.5, 0, 9, 30, 0});
    itemTicket cover = MakeTicket({3, 1, 0, 501, "WMT", 'Q', "INET", "", B | CL, 100, 10, 1.5, 0, 9, 30, 0});
    auto trade = [](bool buy, int32_t qty) {
        itemTrade t;
        t.status = OPEN | (buy ? B : 0);
        t.qty = qty;
        // A commission unlike those of the tickets, so a result of 9 means that no ticket was
        // taken.
        t.commision = 9;
        return t;
    };
    // In "close then open" the sale of 300 keeps the 100 shares and the 1.0 of the closing ticket,
    // and 200 shares with 2.5 remain for the short part. The order of the tickets makes no
    // difference. A sale of 80 fits within the closing ticket's 100, so nothing remains and the
    // short ticket's commission is not used.
    const struct
    {
        const char* name;
        bool buy;
        int32_t qty;
        std::vector<itemTicket> tickets;
        int32_t shares;
        bool isShort;
        double commission;
        int32_t remainder;
        double remainderCommission;
    } cases[] = {
        {"no ticket", false, 300, {}, 300, false, 9, 0, 0},
        {"one short ticket", false, 300, {opening}, 300, true, 2.5, 0, 0},
        {"a cover", true, 100, {cover}, 100, true, 1.5, 0, 0},
        {"close then open", false, 300, {closing, opening}, 100, false, 1.0, 200, 2.5},
        {"open then close", false, 300, {opening, closing}, 100, false, 1.0, 200, 2.5},
        {"covered by the closing ticket", false, 80, {opening, closing}, 80, false, 1.0, 0, 0},
    };
    for (const auto& c : cases) {
        itemTrade t = trade(c.buy, c.qty);
        // A copy, because the table is constant while Match is handed a list it can change.
        std::vector<itemTicket> tickets = c.tickets;
        const FixedPositionUploadWriter::Remainder rest = FixedPositionUploadWriter::Match(t, tickets);
        EXPECT_EQ(t.qty, c.shares) << c.name;
        EXPECT_EQ(t.IsShort(), c.isShort) << c.name;
        EXPECT_DOUBLE_EQ(t.commision, c.commission) << c.name;
        EXPECT_EQ(rest.shares, c.remainder) << c.name;
        EXPECT_DOUBLE_EQ(rest.commission, c.remainderCommission) << c.name;
    }
}

TEST_F(UploadWritersTest, TwoTradesOfOneTicketShareItsCommissionOnce)
{
    StoreMasterData();
    StoreTickets({MakeTicket({1, 77, 0, 501, "IBM", 'Q', "INET", "", B, 200, 10, 4.0, 0, 9, 30, 0})});
    StoreTrade({101, 77, 501, "IBM", "INET", "", OPEN | B, 100, 10, 0, "", 9, 30});
    StoreTrade({102, 77, 501, "IBM", "INET", "", OPEN | B, 100, 10, 0, "", 9, 31});
    const std::vector<std::string> lines = Split(Written(Layout::FixedPosition, 0), "\r\n");
    ASSERT_EQ(lines.size(), 4u);
    // The ticket's 4.00 is 400 cents in seven places. The first record takes all of it and the
    // second gets zero, so the commissions of the file still add up to that of the ticket.
    EXPECT_EQ(lines[1].substr(65, 7), "0000400");
    EXPECT_EQ(lines[2].substr(65, 7), "0000000");
}

TEST(DummyAccountMapTest, ReadsItsLines)
{
    // The line is split at its first colon, and blanks around both parts are dropped. Skipped line
    // numbers count from 1 and name lines that have a colon but cannot be used: an overlong
    // account, a comma, a control character, a byte outside ASCII or an empty account. Comments,
    // blank lines and lines without a colon are passed over without being listed.
    const struct
    {
        const char* name;
        const char* text;
        std::vector<std::pair<std::string, std::string>> found; // account, replacement ("" = none)
        std::vector<int> skipped;
    } cases[] = {
        {"plain", "A1:R1\r\nA2 : R2 \n", {{"A1", "R1"}, {"A2", "R2"}}, {}},
        {"comments, blanks and no colon", "#A1:R1\n\n   \nA2 R2\n", {{"A1", ""}, {"#A1", ""}, {"A2 R2", ""}}, {}},
        {"later lines win", "A1:R1\nA1:R9\n", {{"A1", "R9"}}, {}},
        {"cut to ten", "A1:0123456789ABC\n", {{"A1", "0123456789"}}, {}},
        {"a colon in the replacement", "A1:R:1\n", {{"A1", "R:1"}}, {}},
        {"unusable lines",
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234:R\nA,1:R\nA2:R,2\nA3:R\x01\nA\xC3\xA9:R\nA5:R5\n",
         {{"A5", "R5"}, {"A,1", ""}},
         {1, 2, 3, 4, 5}},
        {"an empty account", "A1:R1\n:X\n  :  \n\t:Y\nA2:R2\n", {{"A1", "R1"}, {"", ""}, {"A2", "R2"}}, {2, 3, 4}},
    };
    for (const auto& c : cases) {
        DummyAccountMap map;
        EXPECT_EQ(map.Parse(c.text), c.skipped) << c.name;
        for (const auto& [account, replacement] : c.found) {
            const std::string* found = map.Find(account);
            // Find gives null for an unknown account, which the table writes as an empty
            // replacement.
            EXPECT_EQ(found ? *found : std::string(), replacement) << c.name << ": " << account;
        }
    }
}

TEST(DummyAccountMapTest, NoPlainFileOrATooLargeOneLeavesTheMapEmptyWithALogLine)
{
    TempProgramDir dir;
    const std::string path = DummyAccountMap::PathIn(dir.Path());
    const struct
    {
        const char* name;
        // Returns nothing because the ASSERT macros leave their function with a bare return. A
        // failed one ends the lambda and not the test.
        std::function<void()> make;
        const char* logged;
    } cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "not a plain file"},
        {"a link to an endless device", [&] { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); },
         "not a plain file"},
        {"a folder", [&] { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); }, "not a plain file"},
        {"too large", [&] { dir.WriteFile("DummyAccount.txt", std::string(DummyAccountMap::kMaxFileBytes + 1, 'A')); },
         "file of 1048577 bytes, more than the 1048576 allowed"},
    };
    for (const auto& c : cases) {
        // Clears whatever the case before left at this path. A link is removed itself, not the
        // device it points to.
        std::filesystem::remove_all(path);
        c.make();
        GetActionLog().Open(dir.Path());
        DummyAccountMap map;
        // The map and the skipped list start filled, so the checks below show that a failed Load
        // empties both instead of leaving them as they were.
        map.Parse("A1:R1\n");
        std::vector<int> skipped{9};
        // Load must find out what the path is before reading: opening a pipe without a writer
        // would block, and the device behind the link never ends.
        EXPECT_FALSE(map.Load(path, skipped)) << c.name;
        EXPECT_EQ(map.Size(), 0u) << c.name;
        EXPECT_TRUE(skipped.empty()) << c.name;
        const std::string log = TodaysLog(dir);
        EXPECT_NE(log.find(std::string("DummyAccount.txt not read (") + c.logged), std::string::npos)
            << c.name << ": " << log;
    }
    // The log lies in the temporary folder, so it is closed before that folder's object goes.
    GetActionLog().Close();
}

TEST(DummyAccountMapTest, AMissingFileLeavesTheMapEmpty)
{
    TempProgramDir dir;
    DummyAccountMap map;
    map.Parse("A1:R1\n");
    std::vector<int> skipped{9};
    // The file is not there yet; the entry from Parse and the 9 in the list must both be gone
    // afterwards.
    EXPECT_FALSE(map.Load(DummyAccountMap::PathIn(dir.Path()), skipped));
    EXPECT_EQ(map.Size(), 0u);
    EXPECT_TRUE(skipped.empty());
    dir.WriteFile("DummyAccount.txt", "A1:R1\nA,2:R\n");
    EXPECT_TRUE(map.Load(DummyAccountMap::PathIn(dir.Path()), skipped));
    EXPECT_EQ(map.Size(), 1u);
    EXPECT_EQ(skipped, std::vector<int>{2});
}

} // namespace uploadwriters_test
