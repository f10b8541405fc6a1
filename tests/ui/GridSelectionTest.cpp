/*
 * Checks GridSelection with small hand-worked cases, long random runs and one very large grid. The
 * random tests make each change both to the selection and to a plain std::set of (row, column)
 * pairs, then compare the two, so the set defines the right answer. Their generators start from
 * constant seeds, and each check in the loop streams its step number, so a failure can be traced
 * to the change that caused it. CheckInvariants is asked as well as the visible results, because
 * right answers alone do not show that the inner state is consistent.
 */
#include "ui/grid/GridSelection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

// Row 70000 needs more than 16 bits. A key that kept just the low 16 would turn it into 70000 -
// 65536 = 4464 and mix up the two rows.
TEST(GridSelection, CellsBeyondSixteenBitsDoNotAlias)
{
    GridSelection selection;
    selection.Add(CCellID(70000, 1));
    EXPECT_TRUE(selection.Contains(CCellID(70000, 1)));
    EXPECT_FALSE(selection.Contains(CCellID(70000 - 65536, 1)));
    // Row and column swapped, to catch a key in which the two can stand for each other.
    EXPECT_FALSE(selection.Contains(CCellID(1, 70000)));
    // 4464 is the row found absent above. Adding it must raise the count to 2, not pass for a
    // duplicate.
    selection.Add(CCellID(4464, 1));
    EXPECT_EQ(selection.Count(), 2u);
    EXPECT_TRUE(selection.CheckInvariants());
}

TEST(GridSelection, BoundsSpanEveryCellOrAreInvalidWhenEmpty)
{
    GridSelection selection;
    // An empty selection starts at the row and column counts passed in and ends at -1, so each
    // minimum lies above its maximum.
    EXPECT_EQ(selection.Bounds(10, 4), CCellRange(10, 4, -1, -1));
    selection.Add(CCellID(5, 2));
    selection.Add(CCellID(2, 3));
    selection.Add(CCellID(7, 1));
    // Rows 5, 2 and 7 span 2 to 7, columns 2, 3 and 1 span 1 to 3. Neither corner is itself a
    // selected cell.
    EXPECT_EQ(selection.Bounds(10, 4), CCellRange(2, 1, 7, 3));
}

TEST(GridSelection, MoveRowsMovesOnlyTheGivenRows)
{
    GridSelection selection;
    selection.Add(CCellID(0, 1));
    selection.Add(CCellID(2, 1));
    selection.Add(CCellID(3, 2));
    // Entry k is the new place of row 2 + k, counted from row 2: row 2 goes to 2 + 1 = 3 and row 3
    // to 2 + 0 = 2. Columns travel with their row.
    selection.MoveRows(2, {1, 0}); // rows 2 and 3 change places
    EXPECT_TRUE(selection.Contains(CCellID(0, 1)));
    EXPECT_TRUE(selection.Contains(CCellID(3, 1)));
    EXPECT_TRUE(selection.Contains(CCellID(2, 2)));
    EXPECT_EQ(selection.Count(), 3u);
    EXPECT_TRUE(selection.CheckInvariants());
}

} // namespace

namespace {

// Random adds and removes agree with a reference set at every step.
TEST(GridSelection, AgreesWithAReferenceSetThroughAddsRemovesAndClears)
{
    GridSelection selection;
    std::set<std::pair<int, int>> reference;
    std::mt19937 random(7);
    for (int step = 0; step < 20000; ++step) {
        // Just 300 * 4 = 1200 different cells over 20000 steps, so adding a cell already held and
        // removing one that is absent both come up often. Neither may change the count.
        const CCellID cell(int(random() % 300), int(random() % 4));
        switch (random() % 10) {
        case 0:
        case 1:
        case 2:
            selection.Remove(cell);
            reference.erase({cell.row, cell.col});
            break;
        case 3:
            // One step in ten gets here and one in fifty of those clears, about once in 500 steps,
            // which leaves the selection time to fill up in between.
            if (random() % 50 == 0) {
                selection.Clear();
                reference.clear();
            }
            break;
        default:
            selection.Add(cell);
            reference.insert({cell.row, cell.col});
            break;
        }
        ASSERT_EQ(selection.Count(), reference.size()) << step;
        ASSERT_EQ(selection.Contains(cell), reference.count({cell.row, cell.col}) == 1) << step;
    }
    std::set<std::pair<int, int>> seen;
    selection.ForEach([&](CCellID cell) { seen.insert({cell.row, cell.col}); });
    EXPECT_EQ(seen, reference);
    EXPECT_TRUE(selection.CheckInvariants());
    // Room for far more cells than the 1200 possible: growing the storage must keep the contents
    // as they are.
    selection.Reserve(100000);
    EXPECT_EQ(selection.Count(), reference.size());
    EXPECT_TRUE(selection.CheckInvariants());
}

} // namespace

namespace {

using CellSet = std::set<std::pair<int, int>>;

// Gathers the cells into an ordered set, so a comparison does not depend on the order in which
// ForEach visits them.
CellSet CellsOf(const GridSelection& selection)
{
    CellSet cells;
    selection.ForEach([&](CCellID cell) { cells.insert({cell.row, cell.col}); });
    return cells;
}

// Ranges added and removed, single cells and rows moved as a sort moves them: the
// ranges agree with a reference set of cells after every step.
TEST(GridSelection, RangesAgreeWithAReferenceSetThroughAddsRemovesAndMoves)
{
    constexpr int kRows = 60;
    constexpr int kCols = 6;
    GridSelection selection;
    CellSet reference;
    std::mt19937 random(11);
    // Gives 0 to count - 1, so count must be above 0.
    const auto pick = [&random](int count) { return int(random() % unsigned(count)); };
    for (int step = 0; step < 4000; ++step) {
        const int r0 = pick(kRows);
        // Ranges are up to 4 rows high, but every seventh step may reach down to the last row. The
        // clamp keeps them in the grid: r0 = 58 plus 3 gives 59, not 61.
        const int r1 = std::min(kRows - 1, r0 + pick(step % 7 == 0 ? kRows : 4));
        const int c0 = pick(kCols);
        const int c1 = std::min(kCols - 1, c0 + pick(3));
        // 0 to 3 add a range, 4 to 6 remove one, 7 and 8 move rows, and 9 adds a single cell or,
        // one time in twenty, clears.
        const int what = pick(10);
        if (what < 4) {
            selection.AddRange(CCellRange(r0, c0, r1, c1));
            for (int row = r0; row <= r1; ++row)
                for (int col = c0; col <= c1; ++col)
                    reference.insert({row, col});
        } else if (what < 7) {
            selection.RemoveRange(CCellRange(r0, c0, r1, c1));
            for (int row = r0; row <= r1; ++row)
                for (int col = c0; col <= c1; ++col)
                    reference.erase({row, col});
        } else if (what < 9) {
            // Rows r0 .. r1 shuffled.
            std::vector<int> newRowOf(size_t(r1 - r0 + 1));
            // Shuffling the offsets 0, 1, 2 and so on keeps each of them exactly once, so no two
            // rows land on the same row and no cells merge.
            for (size_t k = 0; k < newRowOf.size(); ++k)
                newRowOf[k] = int(k);
            std::shuffle(newRowOf.begin(), newRowOf.end(), random);
            selection.MoveRows(r0, newRowOf);
            // Built apart from the old set, since a row changed in place could be met again and
            // moved twice.
            CellSet moved;
            for (const auto& [row, col] : reference)
                moved.insert({row >= r0 && row <= r1 ? r0 + newRowOf[size_t(row - r0)] : row, col});
            reference = std::move(moved);
        } else if (pick(20) == 0) {
            selection.Clear();
            reference.clear();
        } else {
            selection.Add(CCellID(r0, c0));
            reference.insert({r0, c0});
        }
        ASSERT_TRUE(selection.CheckInvariants()) << step;
        ASSERT_EQ(selection.Count(), reference.size()) << step;
        ASSERT_EQ(CellsOf(selection), reference) << step;
        // The row bands hold exactly the rows of the cells, top to bottom, apart.
        std::vector<int> bandRows;
        // Lets a band start at row 0: the check below asks for first > -2 + 1. Starting from -1
        // would refuse it.
        int lastBand = -2;
        selection.ForEachRowBand([&](int first, int last) {
            ASSERT_LE(first, last);
            ASSERT_GT(first, lastBand + 1) << "bands that touch are one band";
            lastBand = last;
            for (int row = first; row <= last; ++row)
                bandRows.push_back(row);
        });
        std::vector<int> referenceRows;
        // The set is sorted by row first, so cells of one row are neighbours and a look at the
        // last row kept is enough to drop repeats.
        for (const auto& [row, col] : reference)
            if (referenceRows.empty() || referenceRows.back() != row)
                referenceRows.push_back(row);
        ASSERT_EQ(bandRows, referenceRows) << step;
        for (int probe = 0; probe < 8; ++probe) {
            const CCellID cell(pick(kRows), pick(kCols));
            ASSERT_EQ(selection.Contains(cell), reference.count({cell.row, cell.col}) == 1) << step;
        }
        if (reference.empty()) {
            ASSERT_EQ(selection.Bounds(kRows, kCols), CCellRange(kRows, kCols, -1, -1)) << step;
        } else {
            // Starts inside out, so the first cell replaces all four limits.
            CCellRange bounds(kRows, kCols, -1, -1);
            for (const auto& [row, col] : reference)
                bounds = CCellRange(std::min(bounds.GetMinRow(), row), std::min(bounds.GetMinCol(), col),
                                    std::max(bounds.GetMaxRow(), row), std::max(bounds.GetMaxCol(), col));
            ASSERT_EQ(selection.Bounds(kRows, kCols), bounds) << step;
        }
    }
}

// A whole grid selected is one range however many cells it holds, and it stays one
// when its rows are sorted.
TEST(GridSelection, AWholeGridIsOneRange)
{
    GridSelection selection;
    selection.AddRange(CCellRange(1, 0, 1999999, 11));
    EXPECT_EQ(selection.Count(), 1999999u * 12u);
    int ranges = 0;
    selection.ForEachRange([&](const CCellRange& range) {
        EXPECT_EQ(range, CCellRange(1, 0, 1999999, 11));
        ++ranges;
    });
    EXPECT_EQ(ranges, 1);
    // Offset k goes to 1999998 - k, so row 1 and row 1999999 change places. The same rows stay
    // filled and the bounds must not change.
    std::vector<int> reversed(1999999);
    for (size_t k = 0; k < reversed.size(); ++k)
        reversed[k] = int(reversed.size() - 1 - k);
    selection.MoveRows(1, reversed);
    EXPECT_EQ(selection.Bounds(2000000, 12), CCellRange(1, 0, 1999999, 11));
    // A cell inside the range, so the rest has to be kept around the hole: its neighbours to the
    // right and below stay selected and the count falls by one.
    selection.Remove(CCellID(5, 3));
    EXPECT_FALSE(selection.Contains(CCellID(5, 3)));
    EXPECT_TRUE(selection.Contains(CCellID(5, 4)));
    EXPECT_TRUE(selection.Contains(CCellID(6, 3)));
    EXPECT_EQ(selection.Count(), 1999999u * 12u - 1);
    EXPECT_TRUE(selection.CheckInvariants());
}

} // namespace
