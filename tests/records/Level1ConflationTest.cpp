/*
 * Checks how level-1 changes reach the trading screens while a run of messages is being worked
 * through. When the holding function answers false, Notify tells the listeners at once; when it
 * answers true, the change is merged into one entry for its symbol and told by the next Flush.
 * Each case feeds changes through the shared symbol records and compares what a listener heard
 * before and after that flush. The records outlive the tests, so the cases use different symbols.
 */
#include "records/Level1Conflation.h"

#include "records/IssueInfo.h"
#include "records/MarketScreens.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// One level-1 change as a decoder makes it: the new bid, then the change's mask.
struct Change
{
    const char* symbol;
    int mask;
    double bid;
};

// What a trading window heard: the symbol, the mask and the bid it read then.
struct Heard
{
    std::string symbol;
    int mask;
    double bid;
    // Lets gtest compare whole lists of heard changes. The bids must match exactly, which holds
    // for the small whole numbers used.
    bool operator==(const Heard&) const = default;
};

// gtest finds this by its argument's type and uses it to print readable entries when a comparison
// fails.
void PrintTo(const Heard& h, std::ostream* os)
{
    *os << h.symbol << " mask " << h.mask << " bid " << h.bid;
}

struct ConflationCase
{
    const char* name;
    bool holding;
    std::vector<Change> changes;
    std::vector<Heard> heardBeforeFlush;
    std::vector<Heard> heardAfterFlush;
};

void PrintTo(const ConflationCase& c, std::ostream* os)
{
    *os << c.name;
}

class Level1ConflationTest : public ::testing::TestWithParam<ConflationCase>
{
protected:
    // The conflation asks through a function that reads this field, so setting it in the middle of
    // a test takes effect at the next question.
    bool holding = false;
    Level1Conflation conflation{[this] { return holding; }};
    std::vector<Heard> heard;
    ListenerScope<const IssueInfo&, int> listener{GetMarketScreens().tradeLevel1,
                                                  [this](const IssueInfo& record, int mask) {
                                                      // The bid is read when the listener is called, not
                                                      // when the change was made, so a held change shows
                                                      // the value the record has at the flush.
                                                      heard.push_back({record.symbol, mask, record.bid});
                                                  }};
};

TEST_P(Level1ConflationTest, ScreensHearEachChangedSymbolOnceWithItsLatestState)
{
    const ConflationCase& c = GetParam();
    holding = c.holding;
    for (const Change& change : c.changes) {
        IssueInfo* record = GetIssueInfo(change.symbol, 1);
        ASSERT_NE(record, nullptr);
        // The record is updated before the change is notified, so holding delays only the telling
        // and never the data.
        record->SetBid(change.bid);
        conflation.Notify(*record, change.mask);
    }
    EXPECT_EQ(heard, c.heardBeforeFlush);
    holding = false;
    heard.clear();
    conflation.Flush();
    EXPECT_EQ(heard, c.heardAfterFlush);
    EXPECT_EQ(conflation.HeldCount(), 0u);
    heard.clear();
    conflation.Flush();
    EXPECT_TRUE(heard.empty()) << "a flush tells each held change once";
}

// Masks are joined bit by bit: 0x08, 0x02 and 0x40 give 0x4A. A mask of 0 means the whole record,
// so it stays 0 whatever bits come later. A symbol keeps the place of its first change: LC_D comes
// before LC_E although it changed again after it. Tests are named by index because gtest does not
// allow the spaces in the case names.
INSTANTIATE_TEST_SUITE_P(
    Cases, Level1ConflationTest,
    ::testing::Values(
        ConflationCase{"told at once outside a run",
                       false,
                       {{"LC_A", 0x08, 1}, {"LC_A", 0x40, 2}},
                       {{"LC_A", 0x08, 1}, {"LC_A", 0x40, 2}},
                       {}},
        ConflationCase{"masks merge, the latest state is read",
                       true,
                       {{"LC_B", 0x08, 1}, {"LC_B", 0x02, 2}, {"LC_B", 0x40, 3}},
                       {},
                       {{"LC_B", 0x4A, 3}}},
        ConflationCase{"a whole-record change stays whole",
                       true,
                       {{"LC_C", 0x08, 1}, {"LC_C", 0, 2}, {"LC_C", 0x40, 3}},
                       {},
                       {{"LC_C", 0, 3}}},
        ConflationCase{"symbols in the order they first changed",
                       true,
                       {{"LC_D", 0x08, 1}, {"LC_E", 0x08, 5}, {"LC_D", 0x10, 2}, {"LC_F", 0x01, 7}, {"LC_E", 0x08, 6}},
                       {},
                       {{"LC_D", 0x18, 2}, {"LC_E", 0x08, 6}, {"LC_F", 0x01, 7}}}),
    [](const ::testing::TestParamInfo<ConflationCase>& info) { return "Case" + std::to_string(info.index); });

// However many changes a run brings, what is held is one entry per changed symbol.
TEST(Level1Conflation, HoldsOneEntryPerSymbolWhateverTheRate)
{
    Level1Conflation conflation([] { return true; });
    // 50,000 notifications for 50 symbols must leave 50 entries, so what is held grows with the
    // symbols and not with the traffic.
    for (int round = 0; round < 1000; ++round) {
        for (int s = 0; s < 50; ++s)
            conflation.Notify(*GetIssueInfo("LC_RATE" + std::to_string(s), 1), 0x08);
    }
    EXPECT_EQ(conflation.HeldCount(), 50u);
    conflation.Clear();
    EXPECT_EQ(conflation.HeldCount(), 0u);
    // The held mask is kept in the symbol's record, which outlives the conflation, so Clear has to
    // reset it as well. The mark for nothing held is -1 because 0 already means a whole-record
    // change.
    EXPECT_EQ(GetIssueInfo("LC_RATE0", 0)->heldLevel1Mask, -1);
}

} // namespace
