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

// A capped list with new rows on top: rows inserted on top, the last row cut, a row deleted
// in the middle and one inserted there, the top row deleted. Every key's row stays right
// with no key read again (each look-up reads only the key of the row it found).
TEST(GridRowIndex, TopInsertsAndCutsFollowTheRowsWithoutReadingThem)
{
    Keyed list;
    ASSERT_EQ(list.rows.Row(list.grid, 101), 1);
    const auto top = [&](uint32_t key) {
        ASSERT_EQ(list.rows.Row(list.grid, key), -1);
        const int row = list.grid.InsertRow(QString(), 1);
        list.grid.SetItemData(row, 0, static_cast<int32_t>(key));
        list.rows.Inserted(list.grid, key, row);
        const int last = list.grid.GetRowCount() - 1;
        const uint32_t cut = list.rows.KeyAt(list.grid, last);
        list.grid.DeleteRow(last);
        list.rows.DeletedLast(list.grid, cut);
    };
    for (uint32_t key = 1000; key < 1050; ++key)
        top(key);
    // The middle: the row of 120 (now 70) goes, a new key goes in at row 10.
    ASSERT_EQ(list.rows.Row(list.grid, 120), 70);
    list.grid.DeleteRow(70);
    list.rows.Deleted(list.grid, 70);
    ASSERT_EQ(list.rows.Row(list.grid, 5000), -1);
    list.grid.InsertRow(QString(), 10);
    list.grid.SetItemData(10, 0, 5000);
    list.rows.Inserted(list.grid, 5000, 10);
    top(1050);
    // The top row goes (its record left the list), its key read before.
    const uint32_t first = list.rows.KeyAt(list.grid, 1);
    ASSERT_EQ(list.rows.Row(list.grid, first), 1);
    list.grid.DeleteRow(1);
    list.rows.Deleted(list.grid, 1, first);

    list.reads = 0;
    for (int row = 1; row < list.grid.GetRowCount(); ++row)
        EXPECT_EQ(list.rows.Row(list.grid, static_cast<uint32_t>(list.grid.GetItemData(row, 0))), row) << row;
    EXPECT_EQ(list.reads, list.grid.GetRowCount() - 1);
    EXPECT_EQ(list.rows.Row(list.grid, 120), -1);
    EXPECT_EQ(list.rows.Row(list.grid, 250), -1); // cut off the bottom
    EXPECT_EQ(list.rows.Row(list.grid, first), -1);
    EXPECT_EQ(list.rows.Row(list.grid, 249), Keyed::kRows - 1);
}
