#include "ui/grid/GridAxis.h"

#include <gtest/gtest.h>

namespace {

GridAxis Axis(std::initializer_list<int> sizes)
{
    GridAxis axis;
    for (int size : sizes)
        axis.Insert(axis.Count(), size);
    return axis;
}

TEST(GridAxis, OffsetsFollowEveryChange)
{
    GridAxis axis = Axis({10, 20, 30});
    EXPECT_EQ(axis.Offset(3), 60);
    axis.SetSize(0, 5);
    EXPECT_TRUE(axis.CheckInvariants());
    EXPECT_EQ(axis.Offset(2), 25);
    axis.Insert(1, 100);
    EXPECT_TRUE(axis.CheckInvariants());
    EXPECT_EQ(axis.Offset(2), 105);
    axis.Remove(0);
    EXPECT_TRUE(axis.CheckInvariants());
    EXPECT_EQ(axis.Total(), 150);
    axis.Resize(5, 7);
    EXPECT_TRUE(axis.CheckInvariants());
    EXPECT_EQ(axis.Total(), 164);
    axis.Resize(1, 0);
    EXPECT_TRUE(axis.CheckInvariants());
    EXPECT_EQ(axis.Total(), 100);
    axis.Clear();
    EXPECT_TRUE(axis.CheckInvariants());
    EXPECT_EQ(axis.Total(), 0);
}

TEST(GridAxis, IndexAtSkipsHiddenEntries)
{
    const GridAxis axis = Axis({10, 0, 0, 20, 5});
    const struct
    {
        int pixel;
        int index;
    } cases[] = {{-1, -1}, {0, 0}, {9, 0}, {10, 3}, {29, 3}, {30, 4}, {34, 4}, {35, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(axis.IndexAt(c.pixel), c.index) << c.pixel;
}

TEST(GridAxis, FirstReachingStopsAtTheLastEntryGiven)
{
    const GridAxis axis = Axis({10, 10, 10, 10});
    EXPECT_EQ(axis.FirstReaching(1, 3, axis.Offset(1) + 0), 1);
    EXPECT_EQ(axis.FirstReaching(1, 3, axis.Offset(1) + 5), 2);
    EXPECT_EQ(axis.FirstReaching(1, 3, axis.Offset(1) + 10), 2);
    EXPECT_EQ(axis.FirstReaching(1, 3, axis.Offset(1) + 500), 3);
}

TEST(GridAxis, ReorderMovesSizesWithTheirEntries)
{
    GridAxis axis = Axis({1, 2, 3, 4});
    axis.Reorder(1, {2, 0, 1});
    EXPECT_TRUE(axis.CheckInvariants());
    EXPECT_EQ(axis.Size(0), 1);
    EXPECT_EQ(axis.Size(1), 4);
    EXPECT_EQ(axis.Size(2), 2);
    EXPECT_EQ(axis.Size(3), 3);
    EXPECT_EQ(axis.Offset(3), 7);
}

} // namespace
