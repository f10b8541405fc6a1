// The condition language over a scripted market record and market clock.
#include "client/alerts/AlertItem.h"
#include "records/IssueInfo.h"
#include "tests/client/alerts/AlertTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Conditions are written as text, a field letter, an operator digit and a value, and are judged
// against a record and a clock that the tests set themselves. The digits 1 to 5 stand for <, <=,
// =, > and >=, so A410.1 asks for an ask above 10.1. The table drives EvaluateList through one
// fixture, filling the record and setting the clock before each evaluation. The remaining tests
// cover bid history, missing records, conversion between text and parts, and whether an alert
// needs quotes. Clock values count seconds from midnight, so 9:30:00 is 34200.
constexpr long long At(int hour, int minute, int second)
{
    return hour * 3600LL + minute * 60 + second;
}

// The defaults put the last sale 0.6 above the open, so L4open+0.5 compares 10.6 with 10.5 and
// holds, while L4Open+0.7 compares it with 10.7 and fails. A change to one of these numbers can
// turn several rows of the table.
struct Market
{
    double bid = 10;
    double prevBid = 9.9;
    double ask = 10.2;
    double last = 10.6;
    double open = 10;
    int32_t volume = 100000;
};

// A row that gives no market is judged against the defaults of Market; seconds matters only to
// items that depend on the time of day.
struct ConditionCase
{
    const char* list;
    long long seconds;
    bool holds;
    Market market = {};
};

class AlertConditions : public ::testing::TestWithParam<ConditionCase>
{
protected:
    // All six fields are written for every case, so no value left by an earlier case can decide a
    // result. The previous bid is set directly, without going through SetBid.
    IssueInfo* Record(const Market& m)
    {
        IssueInfo* info = GetIssueInfo("ALCND", 1);
        info->bid = m.bid;
        info->prevBid = m.prevBid;
        info->ask = m.ask;
        info->last = m.last;
        info->open = m.open;
        info->volume = m.volume;
        return info;
    }

    ScriptedAlertClock clock;
};

TEST_P(AlertConditions, HoldOnlyWhereTheyShould)
{
    const ConditionCase& c = GetParam();
    clock.seconds = c.seconds;
    EXPECT_EQ(AlertItem::EvaluateList(c.list, Record(c.market), clock.Clock()), c.holds)
        << c.list << " at " << c.seconds << " s";
}

// With the last sale at 9.6 and the open at 10, L2open-0.3 compares 9.6 with 9.7 and holds.
const Market kBelowOpen{10, 9.9, 10.2, 9.6, 10, 1};
// An ask of 0 means there is no ask. A1100 shows the difference: as a plain number 0 would be
// below 100, yet the item must be false.
const Market kNoAsk{10, 9.9, 0, 10.6, 10, 1};
// An open of 0 is likewise absent, so O50 must be false although 0 >= 0.
const Market kNoOpen{10, 9.9, 10.2, 10.6, 0, 1};

// The character after the field letter is always the operator, even when digits follow: T10:0:5
// means before 0:00:05, and V199999999999 means a volume below 99999999999, a limit too large for
// the 32-bit volume that must still compare correctly. For prices, 10.20000009 is 0.00000009 from
// the ask of 10.2 and counts as equal, while 10.2000002 is 0.0000002 away and does not. Both ends
// of market hours are included, so rows come in pairs one second apart.
INSTANTIATE_TEST_SUITE_P(
    Table, AlertConditions,
    ::testing::Values(
        // Time of day against the market day start: "=" only in its one second.
        ConditionCase{"T39:30:0", At(9, 29, 59), false}, ConditionCase{"T39:30:0", At(9, 30, 0), true},
        ConditionCase{"T39:30:0", At(9, 30, 1), false}, ConditionCase{"T59:30:0", At(9, 29, 59), false},
        ConditionCase{"T59:30:0", At(9, 30, 0), true}, ConditionCase{"T59:30:0", At(23, 59, 59), true},
        ConditionCase{"T39:30", At(9, 30, 0), true}, ConditionCase{"T39", At(9, 0, 0), true},
        ConditionCase{"T10:0:5", At(0, 0, 4), true}, ConditionCase{"T10:0:5", At(0, 0, 5), false},
        // Last sale relative to the open, only in market hours, either case.
        ConditionCase{"L4open+0.5", At(9, 29, 59), false}, ConditionCase{"L4open+0.5", At(9, 30, 0), true},
        ConditionCase{"L4open+0.5", At(16, 0, 0), true}, ConditionCase{"L4open+0.5", At(16, 0, 1), false},
        ConditionCase{"L4OPEN+0.5", At(12, 0, 0), true}, ConditionCase{"L4Open+0.7", At(12, 0, 0), false},
        ConditionCase{"L4open+0", At(12, 0, 0), false}, ConditionCase{"L4open*1", At(12, 0, 0), false},
        ConditionCase{"L4open", At(12, 0, 0), false}, ConditionCase{"L4x open+0.5", At(12, 0, 0), false},
        ConditionCase{"L2open-0.3", At(12, 0, 0), true, kBelowOpen},
        ConditionCase{"L1open-20", At(12, 0, 0), false, kBelowOpen},
        // Plain last sale at any hour.
        ConditionCase{"L410.5", At(3, 0, 0), true}, ConditionCase{"L110.5", At(3, 0, 0), false},
        // Price equality within 0.0000001; whole numbers exact.
        ConditionCase{"A310.20000009", 0, true}, ConditionCase{"A310.2000002", 0, false},
        ConditionCase{"A310.19999991", 0, true}, ConditionCase{"V3100000", 0, true},
        ConditionCase{"V3100001", 0, false}, ConditionCase{"V5100000", 0, true}, ConditionCase{"V4100000", 0, false},
        // A value is read from its whole text: one that does not read as its field's
        // (letters, an exponent, a decimal for the volume, a fourth time part) makes its
        // item false, never true at a leading part or at 0.
        ConditionCase{"A4abc", 0, false}, ConditionCase{"V1x", 0, false}, ConditionCase{"B1200abc", 0, false},
        ConditionCase{"A41O5", 0, false}, ConditionCase{"A41e1", 0, false},
        ConditionCase{"L410.5x", At(3, 0, 0), false},
        ConditionCase{"V2100000.9", 0, false}, ConditionCase{"V5100000abc", 0, false},
        ConditionCase{"L4open+0.5abc", At(12, 0, 0), false}, ConditionCase{"T39:30abc", At(9, 30, 0), false},
        ConditionCase{"T59:30:0:0", At(12, 0, 0), false}, ConditionCase{"T5", At(12, 0, 0), false},
        ConditionCase{"A4 10.1 ", 0, true}, ConditionCase{"V199999999999", 0, true},
        ConditionCase{"V499999999999", 0, false},
        // Absent prices make their items false.
        ConditionCase{"A10", 0, false, kNoAsk}, ConditionCase{"A1100", 0, false, kNoAsk},
        ConditionCase{"O50", At(12, 0, 0), false, kNoOpen},
        // Joined items: all must hold; an empty list never holds.
        ConditionCase{"A410.1,V5100000", 0, true}, ConditionCase{"A410.1,V5100001", 0, false},
        ConditionCase{"", 0, false}, ConditionCase{",", 0, false}, ConditionCase{"A410.1,", 0, true},
        // Items outside the tables.
        ConditionCase{"X410", 0, false}, ConditionCase{"B610", 0, false}, ConditionCase{"B010", 0, false},
        ConditionCase{"B", 0, false}, ConditionCase{"a410", 0, false}, ConditionCase{"C410", 0, false},
        ConditionCase{"A410.1,Z1", 0, false},
        // The open price from 9:30:00 to 16:00 by the market clock.
        ConditionCase{"O59", At(9, 29, 59), false}, ConditionCase{"O59", At(9, 30, 0), true},
        ConditionCase{"O59", At(10, 15, 0), true}, ConditionCase{"O59", At(16, 0, 0), true},
        ConditionCase{"O59", At(16, 0, 1), false}, ConditionCase{"O311", At(12, 0, 0), false}));

// The first bid of 10.5 is already above 10, yet the item stays false until a second bid arrives.
// The test needs a record that has had no bid before, hence a symbol of its own.
TEST(AlertConditionRecords, BidHoldsOnlyFromTheSecondBidOn)
{
    ScriptedAlertClock clock;
    IssueInfo* info = GetIssueInfo("ALBID", 1);
    info->SetBid(10.5);
    EXPECT_FALSE(AlertItem::EvaluateList("B410", info, clock.Clock()));
    info->SetBid(10.6);
    EXPECT_TRUE(AlertItem::EvaluateList("B410", info, clock.Clock()));
}

TEST(AlertConditionRecords, WithoutARecordOnlyTimeItemsHold)
{
    ScriptedAlertClock clock;
    clock.SetTime(12, 0, 0);
    // The limits are all 0, so nearly any real price would satisfy them, and V50 would hold even
    // for a volume of 0. A missing record must therefore not be treated as one full of zeros.
    for (const char* item : {"B40", "A40", "L40", "O40", "V50"})
        EXPECT_FALSE(AlertItem::EvaluateList(item, nullptr, clock.Clock())) << item;
    EXPECT_TRUE(AlertItem::EvaluateList("T59:30:0", nullptr, clock.Clock()));

    // Evaluate finds the record by the alert's symbol, and must give the same answers when there
    // is none.
    AlertItem alert;
    alert.symbol = "NOSUCHREC";
    alert.conditions = "T59:30:0";
    EXPECT_TRUE(alert.Evaluate(clock.Clock()));
    alert.conditions = "V50";
    EXPECT_FALSE(alert.Evaluate(clock.Clock()));
}

TEST(AlertConditionTexts, ParseAndComposeUseTheTwoTables)
{
    AlertItem::ConditionParts parts;
    ASSERT_TRUE(AlertItem::ParseCondition("A4101.5", parts));
    EXPECT_EQ(parts.field, "L1 ASK");
    EXPECT_EQ(parts.op, ">");
    EXPECT_EQ(parts.value, "101.5");
    // The value comes back as raw text, so an expression such as open-1 is kept as written and not
    // worked out.
    ASSERT_TRUE(AlertItem::ParseCondition("L2open-1", parts));
    EXPECT_EQ(parts.field + parts.op + parts.value, "Last Sale<=open-1");
    EXPECT_FALSE(AlertItem::ParseCondition("Q4101", parts));
    EXPECT_FALSE(AlertItem::ParseCondition("A6101", parts));
    EXPECT_FALSE(AlertItem::ParseCondition("A", parts));

    std::string item;
    ASSERT_TRUE(AlertItem::ComposeCondition("TIME", ">=", "9:30:0", item));
    EXPECT_EQ(item, "T59:30:0");
    ASSERT_TRUE(AlertItem::ComposeCondition("Open", "=", "12", item));
    EXPECT_EQ(item, "O312");
    // Names must match the table: the bid field is called L1 BID, so Bid is refused, as is an
    // operator outside the five.
    EXPECT_FALSE(AlertItem::ComposeCondition("Bid", "<", "1", item));
    EXPECT_FALSE(AlertItem::ComposeCondition("Volume", "!=", "1", item));
}

TEST(AlertConditionTexts, DescriptionLeavesOutItemsThatDoNotParse)
{
    AlertItem alert;
    alert.conditions = "B110.5,V4100000";
    EXPECT_EQ(alert.DescribeConditions(), "L1 BID < 10.5,Volume > 100000");
    // X is no field and 9 is no operator, so both items are dropped and the rest are joined
    // without a gap. Evaluation is stricter: there a single unknown item makes the whole list
    // false.
    alert.conditions = "X110,B110.5,A9,T39:30:0";
    EXPECT_EQ(alert.DescribeConditions(), "L1 BID < 10.5,TIME = 9:30:0");
    alert.conditions = "";
    EXPECT_EQ(alert.DescribeConditions(), "");
}

// An alert needs quotes when it has a symbol, is enabled and holds at least one bid, ask, last
// sale or volume item. Time and open items alone do not count, and having already triggered makes
// no difference. The value plays no part: V1 is an operator with nothing after it and still
// counts.
TEST(AlertConditionTexts, QuotesAreNeededForPriceAndVolumeItemsOfEnabledAlerts)
{
    struct Case
    {
        const char* symbol;
        uint32_t flags;
        const char* list;
        bool needs;
    };
    // The rows expecting true rely on the default flags including kEnabled; the row that clears
    // that bit expects false.
    constexpr uint32_t kOn = AlertItem::kDefaultFlags;
    const Case cases[] = {
        {"XYZ", kOn, "B110", true},
        {"XYZ", kOn, "T39:30:0,V1", true},
        {"XYZ", kOn, "O110", false},
        {"XYZ", kOn, "T39:30:0,O45", false},
        {"", kOn, "A110", false},
        {"XYZ", kOn & ~AlertItem::kEnabled, "A1", false},
        {"XYZ", kOn | AlertItem::kTriggered, "L4open+1", true},
        {"XYZ", kOn, "", false},
    };
    for (const Case& c : cases) {
        AlertItem alert;
        alert.symbol = c.symbol;
        alert.flags = c.flags;
        alert.conditions = c.list;
        EXPECT_EQ(alert.NeedsQuotes(), c.needs) << c.symbol << " " << c.list;
    }
}

} // namespace
