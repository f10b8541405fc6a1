/*
 * Checks the arithmetic of cell ids and ranges on their own, then the grid's verdict on whether a
 * range lies inside it. Range arguments run minimum row, minimum column, maximum row, maximum
 * column.
 */
#include "ui/grid/CCellRange.h"
#include "tests/ui/GridTestSupport.h"

namespace {

TEST(CCellRange, DefaultsAndArithmetic)
{
    EXPECT_FALSE(CCellID().IsValid());
    EXPECT_TRUE(CCellID(0, 0).IsValid());
    EXPECT_FALSE(CCellID(3, -1).IsValid());
    EXPECT_EQ(CCellRange(), CCellRange(-1, -1, -1, -1));
    const CCellRange range(2, 1, 4, 3);
    EXPECT_EQ(range.GetTopLeft(), CCellID(2, 1));
    // Both ends belong to the range: rows 2 to 4 and columns 1 to 3 make 3 * 3 = 9.
    EXPECT_EQ(range.Count(), 9);
}

using RangeValidity = GridFixture;

TEST_F(RangeValidity, ARangeIsValidOnlyInsideTheGrid)
{
    // With 5 rows and 4 columns the last cell is (4, 3), so a range that reaches row 5 or column 4
    // is one step outside.
    Shape(5, 4);
    const struct
    {
        CCellRange range;
        bool valid;
    } cases[] = {
        {CCellRange(0, 0, 4, 3), true},  {CCellRange(1, 1, 1, 1), true},   {CCellRange(0, 0, 5, 3), false},
        {CCellRange(0, 0, 4, 4), false}, {CCellRange(2, 0, 1, 3), false},  {CCellRange(0, 2, 4, 1), false},
        {CCellRange(-1, 0, 4, 3), false}, {CCellRange(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(grid.IsValid(c.range), c.valid)
            << c.range.GetMinRow() << "," << c.range.GetMinCol() << "," << c.range.GetMaxRow() << "," << c.range.GetMaxCol();
    }
}

} // namespace
