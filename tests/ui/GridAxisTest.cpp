/*
 * Checks a row of entry sizes that tells where each entry starts and which entry lies at a pixel.
 * Small fixed axes pin down offsets, hidden entries, search limits and reordering. A longer random
 * run applies the same changes to an axis and to a plain vector, then compares the search with a
 * simple sum over the vector.
 */
#include "ui/grid/GridAxis.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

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
    // The sizes are now 5, 20, 30, so entry 2 starts at 25; inserting 100 at 1 then moves it to
    // 105.
    EXPECT_EQ(axis.Offset(2), 25);
    axis.Insert(1, 100);
    EXPECT_TRUE(axis.CheckInvariants());
    EXPECT_EQ(axis.Offset(2), 105);
    axis.Remove(0);
    EXPECT_TRUE(axis.CheckInvariants());
    EXPECT_EQ(axis.Total(), 150);
    // Growing from three entries to five adds two of size 7: 150 + 14 = 164.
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
    // Entries 1 and 2 have no size and start at 10 like entry 3, so pixel 10 belongs to 3. The
    // sizes add up to 35, which makes pixel 35 the first one outside.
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
    // Entries start at 0, 10, 20 and 30: the first to start at or after 15 is entry 2.
    EXPECT_EQ(axis.FirstReaching(1, 3, axis.Offset(1) + 5), 2);
    EXPECT_EQ(axis.FirstReaching(1, 3, axis.Offset(1) + 10), 2);
    EXPECT_EQ(axis.FirstReaching(1, 3, axis.Offset(1) + 500), 3);
}

// The search gallops from its first entry and brings the offsets up to date only as far
// as it looks: after changes anywhere it must still agree with a plain walk.
TEST(GridAxis, FirstReachingAgreesWithAWalkAfterChangesAnywhere)
{
    // A fixed seed repeats the same steps on each run, so the step number in a failure can be
    // reached again.
    std::mt19937 random(7);
    GridAxis axis;
    std::vector<int> sizes;
    for (int i = 0; i < 300; ++i) {
        const int size = int(random() % 4) * 7; // zeros: hidden entries
        axis.Insert(axis.Count(), size);
        sizes.push_back(size);
    }
    const auto walk = [&](int first, int last, int64_t offset) {
        int64_t at = 0;
        for (int i = 0; i < first; ++i)
            at += sizes[size_t(i)];
        for (int i = first; i < last; ++i) {
            if (at >= offset)
                return i;
            if (i < int(sizes.size()))
                at += sizes[size_t(i)];
        }
        return last;
    };
    for (int step = 0; step < 400; ++step) {
        // Every third step changes entry 1, which shifts nearly all offsets; the others change a
        // random place.
        const int place = step % 3 == 0 ? 1 : int(random() % sizes.size());
        switch (random() % 3) {
        case 0: {
            const int size = int(random() % 4) * 7;
            axis.Insert(place, size);
            sizes.insert(sizes.begin() + place, size);
            break;
        }
        case 1:
            axis.Remove(place);
            sizes.erase(sizes.begin() + place);
            break;
        default: {
            const int size = int(random() % 4) * 7;
            axis.SetSize(place, size);
            sizes[size_t(place)] = size;
        }
        }
        const int count = axis.Count();
        const int first = int(random() % (count + 1));
        // The range may be empty or end at count + 1, one past the end offset, which is why the
        // walk guards its size lookup.
        const int last = first + int(random() % (count + 2 - first));
        const int64_t offset = int64_t(random() % (axis.Total() + 20));
        SCOPED_TRACE(step);
        EXPECT_EQ(axis.FirstReaching(first, last, offset), walk(first, last, offset));
        ASSERT_TRUE(axis.CheckInvariants());
    }
}

TEST(GridAxis, ReorderMovesSizesWithTheirEntries)
{
    GridAxis axis = Axis({1, 2, 3, 4});
    // The order counts from entry 1: place 1 takes entry 1 + 2 = 3, of size 4, then come entries 1
    // and 2. Entry 3 then starts at 1 + 4 + 2 = 7.
    axis.Reorder(1, {2, 0, 1});
    EXPECT_TRUE(axis.CheckInvariants());
    EXPECT_EQ(axis.Size(0), 1);
    EXPECT_EQ(axis.Size(1), 4);
    EXPECT_EQ(axis.Size(2), 2);
    EXPECT_EQ(axis.Size(3), 3);
    EXPECT_EQ(axis.Offset(3), 7);
}

} // namespace
