#include "ui/grid/GridSelection.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

namespace {

TEST(GridSelection, CellsBeyondSixteenBitsDoNotAlias)
{
    GridSelection selection;
    selection.Add(CCellID(70000, 1));
    EXPECT_TRUE(selection.Contains(CCellID(70000, 1)));
    EXPECT_FALSE(selection.Contains(CCellID(70000 - 65536, 1)));
    EXPECT_FALSE(selection.Contains(CCellID(1, 70000)));
    selection.Add(CCellID(4464, 1));
    EXPECT_EQ(selection.Count(), 2u);
    EXPECT_TRUE(selection.CheckInvariants());
}

TEST(GridSelection, BoundsSpanEveryCellOrAreInvalidWhenEmpty)
{
    GridSelection selection;
    EXPECT_EQ(selection.Bounds(10, 4), CCellRange(10, 4, -1, -1));
    selection.Add(CCellID(5, 2));
    selection.Add(CCellID(2, 3));
    selection.Add(CCellID(7, 1));
    EXPECT_EQ(selection.Bounds(10, 4), CCellRange(2, 1, 7, 3));
}

TEST(GridSelection, MoveRowsMovesOnlyTheGivenRows)
{
    GridSelection selection;
    selection.Add(CCellID(0, 1));
    selection.Add(CCellID(2, 1));
    selection.Add(CCellID(3, 2));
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
        const CCellID cell(int(random() % 300), int(random() % 4));
        switch (random() % 10) {
        case 0:
        case 1:
        case 2:
            selection.Remove(cell);
            reference.erase({cell.row, cell.col});
            break;
        case 3:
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
    selection.Reserve(100000);
    EXPECT_EQ(selection.Count(), reference.size());
    EXPECT_TRUE(selection.CheckInvariants());
}

} // namespace
