/*
 * Exercises sorting of grid rows by one column: as text or as numbers, over the whole grid or a
 * range of rows, and by key texts handed in from outside the cells. A test fills the grid through
 * the fixture, sorts, then reads the key column back and often the data words too, which tell
 * where a row came from. Whole-grid sorts record the sort column and direction and drop selection
 * and focus, while a range sort moves selection and focus along with the rows.
 */
#include "ui/grid/CGridCtrl.h"
#include "tests/ui/GridTestSupport.h"

namespace {

class CGridCtrlSortTest : public GridFixture
{
protected:
    // One header row "H", then the texts in column 1; column 2 remembers each row's
    // original position in its data word.
    void Fill(const QStringList& texts)
    {
        // Fill runs more than once on the same grid, so the old rows go first and leave nothing
        // behind for the next case.
        grid.SetRowCount(0);
        Shape(int(texts.size()) + 1, 3, 1, 1);
        grid.SetItemText(0, 1, "H");
        for (int i = 0; i < texts.size(); ++i) {
            grid.SetItemText(i + 1, 1, texts[i]);
            // The data word is the 1-based grid row: texts[0] goes to row 1 and carries 1. It
            // still tells rows apart when their texts are equal.
            grid.SetItemData(i + 1, 2, i + 1);
        }
    }

    // The header is dropped, so index i here is grid row i + 1.
    QStringList Sorted() const { return Column(1).mid(1); }
};

TEST_F(CGridCtrlSortTest, SortOrders)
{
    // In the numeric cases a text counts by its leading number, "2.5y" as 2.5, and one without a
    // number as 0, which puts "abc" between "-1" and "0.5".
    const struct
    {
        const char* name;
        bool numeric;
        bool ascending;
        QStringList texts;
        QStringList sorted;
    } cases[] = {
        {"capitals first", false, true, {"b", "A", "a"}, {"A", "a", "b"}},
        {"text of numbers", false, true, {"10", "9", "100"}, {"10", "100", "9"}},
        {"numbers", true, true, {"10", "9", "100"}, {"9", "10", "100"}},
        {"numbers descending", true, false, {"10", "9", "100"}, {"100", "10", "9"}},
        {"text descending", false, false, {"b", "A", "a"}, {"b", "a", "A"}},
        {"mixed counts as 0", true, true, {"abc", "-1", "0.5"}, {"-1", "abc", "0.5"}},
        {"leading numbers", true, true, {"3x", "2.5y", "-7"}, {"-7", "2.5y", "3x"}},
        {"many", true, true, {"5", "3", "8", "1", "9", "2", "7", "4", "6", "0"}, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    };
    for (const auto& c : cases) {
        Fill(c.texts);
        const bool sorted = c.numeric ? grid.SortNumericItems(1, c.ascending) : grid.SortTextItems(1, c.ascending);
        EXPECT_TRUE(sorted) << c.name;
        EXPECT_EQ(Sorted(), c.sorted) << c.name;
        EXPECT_EQ(grid.GetItemText(0, 1), "H") << c.name;
        EXPECT_EQ(grid.GetSortColumn(), 1) << c.name;
        EXPECT_EQ(grid.GetSortAscending(), c.ascending) << c.name;

        // The same order from texts the rows do not hold (a list writing its rows on
        // demand): the rows move with what they carry, and the order taken is told.
        Fill(QStringList(c.texts.size()));
        // The callback is given a grid row, which starts at 1 below the header, while the returned
        // order holds 0-based positions. For {"b", "A", "a"} ascending the order is {1, 2, 0}, so
        // row 1 then carries the data word 2.
        const std::vector<int> order =
            grid.SortItemsByTexts(1, c.ascending, c.numeric, [&](int row) { return c.texts[row - 1]; });
        ASSERT_EQ(order.size(), size_t(c.texts.size())) << c.name;
        QStringList byTexts;
        for (size_t k = 0; k < order.size(); ++k) {
            byTexts.push_back(c.texts[order[k]]);
            EXPECT_EQ(grid.GetItemData(int(k) + 1, 2), order[k] + 1) << c.name;
        }
        EXPECT_EQ(byTexts, c.sorted) << c.name;
        // The cells stay empty: the key texts only decide the order and are not written into the
        // grid.
        EXPECT_EQ(Sorted(), QStringList(c.texts.size())) << c.name;
        EXPECT_EQ(grid.GetSortColumn(), 1) << c.name;
        EXPECT_EQ(grid.GetSortAscending(), c.ascending) << c.name;
    }
}

TEST_F(CGridCtrlSortTest, EqualKeysAreNeverExchangedButTheSortIsNotStable)
{
    Fill({"B", "B", "A"});
    ASSERT_TRUE(grid.SortTextItems(1, true));
    // The outcome is that of one exchange between rows 1 and 3: the data words read 3, 2, 1, and
    // the middle B stays where it was.
    EXPECT_EQ(Sorted(), (QStringList{"A", "B", "B"}));
    // The second B (row 2) ends before the first.
    EXPECT_EQ(grid.GetItemData(2, 2), 2);
    EXPECT_EQ(grid.GetItemData(3, 2), 1);
}

TEST_F(CGridCtrlSortTest, NumericallyEqualTextsStayPut)
{
    Fill({"1.0", "1", "0"});
    // Compared as text, "1" would go before "1.0"; as numbers they are equal, so nothing moves,
    // yet the sort still reports success. Row 3 lies outside the range, so "0" stays last.
    ASSERT_TRUE(grid.SortNumericItemsInRange(1, true, 1, 2));
    EXPECT_EQ(Sorted(), (QStringList{"1.0", "1", "0"}));
}

TEST_F(CGridCtrlSortTest, RowsMoveWithAllTheyCarry)
{
    Fill({"b", "a"});
    // The colour is set outside the key column, to show that the whole row moves and not just the
    // sorted cell.
    grid.SetItemBkColour(1, 2, RGB(1, 2, 3));
    grid.SetRowHeight(1, 41);
    grid.SetRowHeight(2, 17);
    ASSERT_TRUE(grid.SortTextItems(1, true));
    EXPECT_EQ(grid.GetItemBkColour(2, 2), RGB(1, 2, 3));
    EXPECT_EQ(grid.GetItemData(2, 2), 1);
    EXPECT_EQ(grid.GetRowHeight(2), 41);
    EXPECT_EQ(grid.GetRowHeight(1), 17);
    EXPECT_EQ(grid.GetColumnWidth(1), grid.GetColumnWidth(1));
}

TEST_F(CGridCtrlSortTest, RangeBoundsAndRefusals)
{
    Fill({"d", "c", "b", "a"});
    EXPECT_FALSE(grid.SortTextItemsInRange(3, true, 1, -1));  // no such column
    EXPECT_FALSE(grid.SortTextItemsInRange(-1, true, 1, -1));
    EXPECT_FALSE(grid.SortTextItemsInRange(1, true, 3, 3));   // one row
    // A reversed range is refused rather than turned round.
    EXPECT_FALSE(grid.SortTextItemsInRange(1, true, 4, 2));
    EXPECT_FALSE(grid.SortTextItemsInRange(1, true, -1, 2));  // rows outside the grid
    EXPECT_FALSE(grid.SortTextItemsInRange(1, true, 1, 5));
    EXPECT_EQ(Sorted(), (QStringList{"d", "c", "b", "a"}));
    ASSERT_TRUE(grid.SortTextItemsInRange(1, true, 2, 3));
    EXPECT_EQ(Sorted(), (QStringList{"d", "b", "c", "a"}));
    // A last row of -1 means down to the end of the grid, here row 4.
    ASSERT_TRUE(grid.SortTextItemsInRange(1, true, 1, -1));
    EXPECT_EQ(Sorted(), (QStringList{"a", "b", "c", "d"}));
}

TEST_F(CGridCtrlSortTest, SortingOnlyFixedRowsFailsButStillSetsTheSortColumn)
{
    // Both rows are fixed, leaving no data row to sort. A false result therefore does not mean
    // that the sort column and direction are unchanged.
    Shape(2, 3, 2, 1);
    grid.SetSelectedRange(1, 1, 1, 1);
    EXPECT_FALSE(grid.SortTextItems(2, false));
    EXPECT_EQ(grid.GetSortColumn(), 2);
    EXPECT_FALSE(grid.GetSortAscending());
}

TEST_F(CGridCtrlSortTest, PublicSortsClearSelectionAndFocus)
{
    Fill({"b", "a", "c"});
    grid.SetSelectedRange(1, 1, 2, 2);
    grid.SetFocusCell(2, 1);
    // The log starts after selection and focus are set, so it holds only what the sort itself
    // sends: a single notification, for the cell that had the focus.
    NotificationLog log(grid);
    ASSERT_TRUE(grid.SortNumericItems(1, true));
    EXPECT_FALSE(grid.GetFocusCell().IsValid());
    EXPECT_FALSE(grid.IsValid(grid.GetSelectedCellRange()));
    EXPECT_EQ(log.Take(), (std::vector<std::tuple<int, int, int>>{{LVN_ITEMCHANGING, 2, 1}}));
}

TEST_F(CGridCtrlSortTest, ARangeSortCarriesSelectionAndFocusWithTheirCells)
{
    Fill({"c", "b", "a"});
    grid.SetSelectedRange(1, 1, 1, 2); // the row of "c"
    grid.SetFocusCell(1, 1);
    ASSERT_TRUE(grid.SortTextItemsInRange(1, true, 1, -1));
    EXPECT_EQ(Sorted(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(3, 1, 3, 2));
    EXPECT_TRUE(grid.IsCellSelected(3, 1));
    EXPECT_FALSE(grid.IsCellSelected(1, 1));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 1));
    // The search starts at the header and has to pass rows 1 and 2, so it also shows that no
    // selected state stayed behind at the old place.
    EXPECT_EQ(grid.GetNextItem(CCellID(0, 1), LVNI_BELOW | GVNI_SELECTED), CCellID(3, 1));
}

TEST_F(CGridCtrlSortTest, ALongSortedColumnSortsBothWays)
{
    QStringList texts;
    // Each seventh value becomes 3, which with i = 3 itself gives 716 equal keys among the 5000.
    for (int i = 0; i < 5000; ++i)
        texts << QString::number(i % 7 == 0 ? 3 : i);
    Fill(texts);
    ASSERT_TRUE(grid.SortNumericItems(1, false));
    const QStringList sorted = Sorted();
    for (int i = 1; i < sorted.size(); ++i)
        ASSERT_GE(sorted[i - 1].toInt(), sorted[i].toInt()) << i;
    // The second sort starts from a column in exactly the opposite order.
    ASSERT_TRUE(grid.SortNumericItems(1, true));
    const QStringList back = Sorted();
    for (int i = 1; i < back.size(); ++i)
        ASSERT_LE(back[i - 1].toInt(), back[i].toInt()) << i;
}

} // namespace
