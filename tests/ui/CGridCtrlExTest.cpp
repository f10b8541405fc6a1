#include "ui/grid/CGridCtrlEx.h"
#include "tests/ui/GridTestSupport.h"

#include <QMimeData>
#include <QTest>

#include <memory>

namespace {

class CGridCtrlExTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid.setFrameShape(QFrame::NoFrame);
        grid.Create(QRect(0, 0, 400, 300), nullptr, 7);
        grid.show();
    }

    // A header row, then one row per text in column 1 (column 0 names the record).
    void Fill(const QStringList& texts, int fixedRows = 1)
    {
        ASSERT_TRUE(grid.SetColumnCount(3));
        ASSERT_TRUE(grid.SetRowCount(1 + int(texts.size())));
        ASSERT_TRUE(grid.SetFixedRowCount(fixedRows));
        for (int i = 0; i < texts.size(); ++i) {
            grid.SetItemText(i + 1, 0, QStringLiteral("r%1").arg(i + 1));
            grid.SetItemText(i + 1, 1, texts[i]);
        }
        grid.SetModified(false);
    }

    QStringList Column(int col, int from = 1) const
    {
        QStringList texts;
        for (int row = from; row < grid.GetRowCount(); ++row)
            texts << grid.GetItemText(row, col);
        return texts;
    }

    CGridCtrlEx grid;
};

TEST_F(CGridCtrlExTest, HeaderClicksSortByTheColumnTypeAndASecondClickReverses)
{
    const struct
    {
        int type;
        QStringList first;
        QStringList second;
    } cases[] = {
        {GRID_SORT_DECIMAL, {"9", "10.5", "100"}, {"100", "10.5", "9"}},
        {3, {"9", "10.5", "100"}, {"100", "10.5", "9"}},
        {GRID_SORT_INTEGER, {"9", "10.5", "100"}, {"100", "10.5", "9"}},
        {GRID_SORT_TEXT, {"10.5", "100", "9"}, {"9", "100", "10.5"}},
    };
    for (const auto& c : cases) {
        Fill({"10.5", "9", "100"});
        grid.SetItemData(0, 1, 0);
        grid.SetColumnSortType(1, c.type);
        grid.SetSortColumnEx(0);
        grid.SetSortAscending(true);
        grid.SortByColumn(1);
        EXPECT_EQ(Column(1), c.first) << c.type;
        EXPECT_EQ(grid.GetSortColumn(), 1);
        EXPECT_TRUE(grid.GetSortAscending()) << "another column keeps the direction";
        grid.SortByColumn(1);
        EXPECT_EQ(Column(1), c.second) << c.type;
        EXPECT_FALSE(grid.GetSortAscending());
        EXPECT_EQ(grid.GetItemText(0, 1), "") << "the header stays";
    }

    // After a descending sort another column sorts descending too.
    grid.SortByColumn(0);
    EXPECT_EQ(Column(0), (QStringList{"r3", "r2", "r1"}));
    EXPECT_EQ(grid.GetSortColumn(), 0);
}

TEST_F(CGridCtrlExTest, TheSortTypeLivesInTheLowBitsOfTheHeaderData)
{
    Fill({"1"});
    grid.SetItemData(0, 1, 0x100);
    grid.SetColumnSortType(1, GRID_SORT_DECIMAL);
    EXPECT_EQ(grid.GetItemData(0, 1), 0x102);
    grid.SetColumnSortType(1, GRID_SORT_TEXT);
    EXPECT_EQ(grid.GetItemData(0, 1), 0x102) << "type 0 changes nothing";
    grid.SetColumnSortType(1, GRID_SORT_INTEGER);
    EXPECT_EQ(grid.GetItemData(0, 1), 0x101);
    EXPECT_EQ(grid.GetColumnSortType(1), GRID_SORT_INTEGER);
}

TEST_F(CGridCtrlExTest, TotalsUseTheColumnTypeAndItsNumberFormat)
{
    const struct
    {
        int type;
        QStringList rows;
        QString total;
    } cases[] = {
        {GRID_SORT_DECIMAL, {"0.1", "-0.1"}, "0.000000"},
        {GRID_SORT_DECIMAL, {"1.5", "2.25"}, "3.75"},
        {GRID_SORT_DECIMAL, {"1.5x", "", "-4"}, "-2.5"},
        {GRID_SORT_INTEGER, {"3", "4", "abc"}, "7"},
        {GRID_SORT_INTEGER, {"2000000000", "2000000000"}, "4000000000"},
    };
    for (const auto& c : cases) {
        Fill(QStringList{"total"} + c.rows);
        grid.SetItemText(1, 1, "old");
        grid.SetItemText(1, 2, "untouched");
        grid.SetModified(false);
        grid.SetItemData(0, 1, 0);
        grid.SetColumnSortType(1, c.type);
        grid.SetSortStartRow(1);
        grid.UpdateTotals();
        EXPECT_EQ(grid.GetItemText(1, 1), c.total) << c.rows.join(' ').toStdString();
        EXPECT_EQ(grid.GetItemText(1, 2), "untouched") << "a text column has no total";
        EXPECT_FALSE(grid.GetItemState(1, 1) & GVIS_MODIFIED) << "a total is no edit";
    }
    grid.SetSortStartRow(-1);
    grid.SetItemText(1, 1, "kept");
    grid.UpdateTotals();
    EXPECT_EQ(grid.GetItemText(1, 1), "kept") << "no totals row, no totals";
}

TEST_F(CGridCtrlExTest, ResortKeepsHeaderAndTotalsAndTheSelectionOnItsRecords)
{
    Fill({"total", "30", "10", "20", "5"});
    grid.SetColumnSortType(1, GRID_SORT_INTEGER);
    grid.SetSortStartRow(1);
    grid.SetSortColumnEx(1);
    grid.SetSortAscending(true);
    grid.SetListMode(true);
    grid.SetFocusCell(2, 1);           // r2 holds 30
    grid.SetSelectedRange(2, 0, 3, 2); // r2 and r3 (10)
    grid.Resort();
    grid.UpdateTotals();

    EXPECT_EQ(Column(0), (QStringList{"r1", "r5", "r3", "r4", "r2"}));
    EXPECT_EQ(Column(1), (QStringList{"65", "5", "10", "20", "30"}));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(5, 1)) << "the focus follows r2";
    std::vector<int> rows;
    grid.GetSelectedRows(rows);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<int>{3, 5}));

    grid.SetSortAscending(false);
    grid.Resort();
    EXPECT_EQ(Column(0), (QStringList{"r1", "r2", "r4", "r3", "r5"}));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 1));
    rows = {4};
    grid.GetSelectedRows(rows);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<int>{2, 4})) << "each row once, earlier entries kept";
    std::unique_ptr<QMimeData> copy(grid.CopyTextFromGrid());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->text(), "r2\t30\t\r\n\t\t\r\nr3\t10\t") << "the copy names the records that are selected";
}

TEST_F(CGridCtrlExTest, SafeAccessorsRefuseNegativeIndices)
{
    Fill({"a", "b"});
    EXPECT_EQ(grid.GetItemTextSafe(-1, 1), "");
    EXPECT_EQ(grid.GetItemTextSafe(9, 1), "");
    EXPECT_EQ(grid.GetItemTextSafe(1, 1), "a");
    EXPECT_FALSE(grid.SetItemTextSafe(-1, 1, "x"));
    EXPECT_FALSE(grid.SetItemTextSafe(1, -1, "x"));
    EXPECT_TRUE(grid.SetItemTextSafe(1, 1, "x"));
    EXPECT_TRUE(grid.GetItemState(1, 1) & GVIS_MODIFIED);
    EXPECT_FALSE(grid.SetItemTextFmtSafe(-1, 1, "%d", 5));
    EXPECT_FALSE(grid.SetItemTextFmtSafe(9, 1, "%d", 5));
    EXPECT_TRUE(grid.SetItemTextFmtSafe(2, 1, "%d lots", 5));
    EXPECT_EQ(grid.GetItemText(2, 1), "5 lots");
    EXPECT_FALSE(grid.GetItemState(2, 1) & GVIS_MODIFIED);
    EXPECT_FALSE(grid.SetItemBkColourSafe(-1, 0, RGB(1, 2, 3)));
    EXPECT_TRUE(grid.SetItemBkColourSafe(1, 0, RGB(1, 2, 3)));
    EXPECT_EQ(grid.GetItemBkColour(1, 0), RGB(1, 2, 3));
    EXPECT_FALSE(grid.SetItemFgColourSafe(0, -2, RGB(1, 2, 3)));
    EXPECT_FALSE(grid.SetColumnWidthSafe(3, 40));
    EXPECT_FALSE(grid.SetColumnWidthSafe(1, -1));
    EXPECT_TRUE(grid.SetColumnWidthSafe(1, 40));
    EXPECT_EQ(grid.GetColumnWidth(1), 40);
}

TEST_F(CGridCtrlExTest, TabAndArrowsTellTheOwnerWhereTheFocusWent)
{
    Fill({"a", "b", "c", "d"});
    grid.SetFocusCell(2, 1);
    NotificationLog log(grid);
    const struct
    {
        Qt::Key key;
        bool notifies;
    } cases[] = {
        {Qt::Key_Down, true}, {Qt::Key_Right, true}, {Qt::Key_Tab, true}, {Qt::Key_Up, true},
        {Qt::Key_Left, true}, {Qt::Key_PageDown, false}, {Qt::Key_Home, false}, {Qt::Key_A, false},
    };
    for (const auto& c : cases) {
        QTest::keyClick(&grid, c.key);
        bool sent = false;
        for (const auto& [code, row, col] : log.Take()) {
            if (code == NM_KEYDOWN) {
                EXPECT_FALSE(sent);
                sent = true;
                EXPECT_EQ(CCellID(row, col), grid.GetFocusCell()) << c.key;
            }
        }
        EXPECT_EQ(sent, c.notifies) << c.key;
    }
}

} // namespace
