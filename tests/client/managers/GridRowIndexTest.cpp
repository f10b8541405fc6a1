#include "client/managers/grids/GridRowIndex.h"

#include <gtest/gtest.h>

namespace {

// A list of 1 header row and 200 data rows keyed by column 0's data (100 + row), a
// second column for other data words; the index counts the keys it reads.
struct Keyed
{
    static constexpr int kRows = 200;
    CGridCtrl grid{kRows + 1, 2, 1, 0};
    int reads = 0;
    GridRowIndex<uint32_t> rows{[this](const CGridCtrl& g, int row) {
        ++reads;
        return static_cast<uint32_t>(g.GetItemData(row, 0));
    }};

    Keyed()
    {
        for (int row = 1; row <= kRows; ++row)
            grid.SetItemData(row, 0, 100 + row);
    }
};

TEST(GridRowIndex, RowsRewrittenWithoutTheirKeysAreNotReadAgain)
{
    const struct
    {
        const char* what;
        bool keyColumn;   // the writes rewrite the key column (the row of 150 gets 999)
        bool toldRewrite; // the owner tells the index after its writes
        int reads;        // keys read by the look-up after the writes
        int rowOf150;
    } cases[] = {
        {"other data told", false, true, 1, 50},                // the found row checked only
        {"other data untold", false, false, Keyed::kRows + 1, 50}, // indexed again
        {"key rewritten, untold", true, false, Keyed::kRows, -1},  // indexed again: the key is gone
    };
    for (const auto& c : cases) {
        Keyed list;
        ASSERT_EQ(list.rows.Row(list.grid, 120), 20) << c.what;
        ASSERT_EQ(list.reads, Keyed::kRows + 1) << c.what;
        // A tick writes data words of many looked-up rows (a figure's sign, say).
        for (int row = 1; row <= Keyed::kRows; ++row) {
            list.rows.Row(list.grid, static_cast<uint32_t>(100 + row));
            list.grid.SetItemData(row, 1, row % 2 ? 1 : -1);
            if (c.keyColumn && row == 50)
                list.grid.SetItemData(row, 0, 999);
            if (c.toldRewrite)
                list.rows.Rewritten(list.grid);
        }
        list.reads = 0;
        EXPECT_EQ(list.rows.Row(list.grid, 150), c.rowOf150) << c.what;
        EXPECT_EQ(list.reads, c.reads) << c.what;
    }
}

TEST(GridRowIndex, ASortAfterARewriteIsFollowed)
{
    Keyed list;
    ASSERT_EQ(list.rows.Row(list.grid, 101), 1);
    list.grid.SetItemData(1, 1, -1);
    list.rows.Rewritten(list.grid);
    // The rows turned upside down another way than the owner's inserts and deletes.
    list.grid.SetRowCount(1);
    list.grid.SetRowCount(Keyed::kRows + 1);
    for (int row = 1; row <= Keyed::kRows; ++row)
        list.grid.SetItemData(row, 0, 100 + Keyed::kRows + 1 - row);
    EXPECT_EQ(list.rows.Row(list.grid, 101), Keyed::kRows);
    EXPECT_EQ(list.rows.Row(list.grid, 300), 1);
}

} // namespace
