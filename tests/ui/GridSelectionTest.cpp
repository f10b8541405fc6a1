#include "ui/grid/GridSelection.h"

#include <gtest/gtest.h>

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
