/*
 * Checks the functions behind the position grid without a window, a server or a logon: which
 * positions get a row, where a new row goes and what text and columns it has. Each test feeds
 * values straight in and compares what comes back, so the tests share no state and can run in any
 * order.
 */
#include "client/managers/accountgrids/PositionManagerColumns.h"
#include "client/managers/accountgrids/PositionManagerRows.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

namespace pos = positioncolumns;

// With onlyIntra on, today's trades decide and the holding does not count: 200 shares without a
// trade stay hidden, while 0 shares after 100 bought and 100 sold are shown. With it off, a
// holding is shown whatever its sign, and zeroShare decides about empty positions.
TEST(PositionManagerRows, WhichPositionsShow)
{
    const struct
    {
        int onlyIntra, zeroShare;
        int32_t shares, bought, sold;
        bool shown;
    } cases[] = {
        {0, 1, 0, 0, 0, true},     // closed, zero shares shown
        {0, 0, 0, 0, 0, false},    // closed, zero shares hidden
        {0, 0, -5, 0, 0, true},    // any holding
        {1, 1, 200, 0, 0, false},  // carried from yesterday, no trade today
        {1, 0, 0, 100, 100, true}, // bought and sold back today
        {1, 0, 0, 0, 50, true},
    };
    for (const auto& c : cases) {
        SideAverages day;
        day.buyShares = c.bought;
        day.sellShares = c.sold;
        EXPECT_EQ(positionrows::IsRowShown(c.onlyIntra, c.zeroShare, c.shares, day), c.shown)
            << c.onlyIntra << c.zeroShare << " " << c.shares << " " << c.bought << "/" << c.sold;
    }
}

// The first flag wins: when it is true the type is 1 whatever the second says. Only when it is
// false does the second choose between 3 and 2.
TEST(PositionManagerRows, ExecutionsBookIntoTheirPositionType)
{
    EXPECT_EQ(positionrows::PositionTypeOf(true, false), 1);
    EXPECT_EQ(positionrows::PositionTypeOf(true, true), 1);
    EXPECT_EQ(positionrows::PositionTypeOf(false, true), 3);
    EXPECT_EQ(positionrows::PositionTypeOf(false, false), 2);
}

TEST(PositionManagerRows, NewRowsGoInTheOrderOfAccountSymbolAndType)
{
    // Rows 1.. of (account, symbol, type); row 0 is the header.
    const std::vector<positionrows::RowKey> rows = {
        {}, {"ALC01", "IBM", 2}, {"DSK01", "IBM", 2}, {"DSK01", "MSFT", 1}, {"DSK01", "MSFT", 3}, {"DSK03", "SPY", 2}};
    // Counts the keys the search asks for, so the test can tell halving from a walk down the rows.
    int reads = 0;
    const auto keyOf = [&](int row) {
        ++reads;
        return rows[static_cast<size_t>(row)];
    };
    const int count = static_cast<int>(rows.size());
    const struct
    {
        positionrows::RowKey key;
        int at;
    } cases[] = {
        {{"1099", "IBM", 1}, 1},  // an id text before every name
        {{"DSK02", "AAPL", 2}, 5}, // before the first greater account
        {{"DSK01", "AAPL", 2}, 2}, // before the account's first greater symbol
        {{"DSK01", "IBM", 3}, 3},
        {{"DSK01", "MSFT", 2}, 4}, // between the symbol's types
        {{"DSK01", "ZZZ", 1}, 5},
        {{"DSK03", "AAA", 1}, 5},
        {{"DSK03", "SPY", 3}, -1}, // after the last row: appended
        {{"ZED01", "IBM", 1}, -1},
    };
    for (const auto& c : cases) {
        reads = 0;
        EXPECT_EQ(positionrows::InsertionRow(count, keyOf, c.key), c.at) << c.key.account << " " << c.key.symbol;
        // Five data rows are searched; a walk to the end would read all five.
        EXPECT_LE(reads, 4) << "found by halving";
    }
    // A count of 1 means the header alone, so there is no row to insert before.
    EXPECT_EQ(positionrows::InsertionRow(1, keyOf, {"ALC01", "IBM", 1}), -1) << "the first row is appended";
}

// The average is rounded, not cut: 10.123456 becomes 10.1235. An average of zero shows as a bare
// 0.
TEST(PositionManagerRows, DayFiguresKeepFourDecimalsWithoutTrailingZeros)
{
    SideAverages day;
    day.buyShares = 300;
    day.buyAverage = 10.123456;
    day.sellShares = 0;
    const std::vector<FigureCell> cells = positionrows::DayCells(day);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_STREQ(cells[0].column, pos::kBuyShares);
    EXPECT_EQ(cells[0].text, "300");
    EXPECT_EQ(cells[1].text, "10.1235");
    EXPECT_EQ(cells[2].text, "0");
    EXPECT_EQ(cells[3].text, "0");
}

TEST(PositionManagerRows, TheColumnTableHasSixteenColumnsWithTheFixedOnesFirst)
{
    const std::vector<ColumnDef> defs = pos::Definitions();
    ASSERT_EQ(defs.size(), 16u);
    EXPECT_EQ(defs[0].width, 17);
    EXPECT_EQ(defs[15].name, "Sell AvgPx");
    for (int fixed : {0, 1, 2, 10})
        EXPECT_EQ(defs[static_cast<size_t>(fixed)].flags, 1) << fixed;
    EXPECT_EQ(defs[11].name, "Position Value");
}

} // namespace

namespace {

// The stored 300 shares are positive; type 3 turns them into -300. The value of -3300 is handed in
// already signed and is only formatted, with two decimals and padded on the left to ten
// characters.
TEST(PositionManagerRows, QuotesShowAsNumbersAndShortsWithTheirSign)
{
    itemPosition position;
    position.type = 3;
    position.shares = 300;
    position.avgCost = 90;
    itemPosition::Values values;
    values.bid = 10.5;
    values.ask = 11;
    SideAverages day;
    std::map<std::string, std::string> texts;
    for (const FigureCell& cell : positionrows::RowCells(position, "DSK01", values, -3300, day))
        texts[cell.column] = cell.text;
    EXPECT_EQ(texts["Bid"], "10.5");
    EXPECT_EQ(texts["Ask"], "11");
    EXPECT_EQ(texts["Shares"], "-300");
    EXPECT_EQ(texts["Position Value"], "  -3300.00");
    EXPECT_EQ(texts["Buy Shr"], "0");
    EXPECT_EQ(texts["Account"], "DSK01");
}

} // namespace
