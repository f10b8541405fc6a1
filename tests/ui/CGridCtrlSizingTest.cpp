#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrl.h"
#include "tests/ui/GridTestSupport.h"
#include "tests/ui/GridTextCuts.h"
#include "ui/grid/CGridDefaultCell.h"

#include <QFontDatabase>
#include <QScrollBar>

namespace {

using CGridCtrlSizingTest = GridFixture;

TEST_F(CGridCtrlSizingTest, ExpandColumnsToFitSpreadsTheRemainderFromTheFirstColumn)
{
    const struct
    {
        int client;
        bool includeFixed;
        int fixedCols;
        std::vector<int> before;
        std::vector<int> after;
    } cases[] = {
        {320, true, 0, {100, 100, 100}, {107, 107, 106}},
        {290, true, 0, {100, 100, 100}, {96, 97, 97}},
        {300, false, 1, {40, 100, 100}, {40, 130, 130}},
        {300, true, 0, {100, 100, 100}, {100, 100, 100}},
        {100, true, 0, {10, 190}, {0, 140}}, // a column never goes below nothing
    };
    for (const auto& c : cases) {
        grid.resize(c.client, 200);
        ASSERT_EQ(grid.viewport()->width(), c.client);
        grid.SetRowCount(0);
        grid.SetColumnCount(0);
        Shape(2, int(c.before.size()), 0, c.fixedCols);
        for (size_t col = 0; col < c.before.size(); ++col)
            grid.SetColumnWidth(int(col), c.before[col]);
        grid.ExpandColumnsToFit(c.includeFixed);
        std::vector<int> widths;
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            widths.push_back(grid.GetColumnWidth(col));
        EXPECT_EQ(widths, c.after) << c.client;
    }
}

TEST_F(CGridCtrlSizingTest, ExpandColumnsToFitWithoutColumnsToSpreadOverChangesNothing)
{
    grid.ExpandColumnsToFit();
    Shape(2, 2, 0, 2);
    grid.SetColumnWidth(0, 10);
    grid.ExpandColumnsToFit(false);
    EXPECT_EQ(grid.GetColumnWidth(0), 10);
}

TEST_F(CGridCtrlSizingTest, HeightsAndWidthsOutsideTheGrid)
{
    Shape(3, 3);
    EXPECT_EQ(grid.GetRowHeight(-1), -1);
    EXPECT_EQ(grid.GetRowHeight(3), -1);
    EXPECT_EQ(grid.GetColumnWidth(3), -1);
    ASSERT_TRUE(grid.SetRowHeight(1, 33));
    EXPECT_FALSE(grid.SetRowHeight(1, -2));
    EXPECT_EQ(grid.GetRowHeight(1), 33);
    EXPECT_FALSE(grid.SetColumnWidth(5, 10));
    ASSERT_TRUE(grid.SetColumnWidth(0, 0)); // hidden
    EXPECT_EQ(grid.GetColumnWidth(0), 0);
}

TEST_F(CGridCtrlSizingTest, SumsOfSizes)
{
    Shape(4, 3, 1, 1);
    for (int row = 0; row < 4; ++row)
        grid.SetRowHeight(row, 10 + row);
    for (int col = 0; col < 3; ++col)
        grid.SetColumnWidth(col, 50 * (col + 1));
    EXPECT_EQ(grid.GetVirtualHeight(), 10 + 11 + 12 + 13);
    EXPECT_EQ(grid.GetVirtualWidth(), 300);
    EXPECT_EQ(grid.GetFixedRowHeight(), 10);
    EXPECT_EQ(grid.GetFixedColumnWidth(), 50);
}

TEST_F(CGridCtrlSizingTest, AutoSizeColumnByStyle)
{
    Shape(3, 2, 1);
    grid.SetItemText(0, 1, "A much longer header text");
    grid.SetItemText(1, 1, "x");
    grid.SetItemText(2, 1, "yy");
    const int header = grid.GetCell(0, 1)->GetCellExtent().width();
    const int data = grid.GetCell(2, 1)->GetCellExtent().width();
    ASSERT_TRUE(grid.AutoSizeColumn(1, GVS_HEADER));
    EXPECT_EQ(grid.GetColumnWidth(1), header);
    ASSERT_TRUE(grid.AutoSizeColumn(1, GVS_DATA));
    EXPECT_EQ(grid.GetColumnWidth(1), data);
    ASSERT_TRUE(grid.AutoSizeColumn(1));
    EXPECT_EQ(grid.GetColumnWidth(1), header);
    EXPECT_FALSE(grid.AutoSizeColumn(2));
}

TEST_F(CGridCtrlSizingTest, AutoSizeLeavesHiddenColumnsAndRowsHidden)
{
    Shape(3, 3, 1);
    grid.SetItemText(1, 1, "text");
    grid.SetColumnWidth(1, 0);
    grid.SetRowHeight(2, 0);
    grid.AutoSizeColumns();
    EXPECT_EQ(grid.GetColumnWidth(1), 0);
    EXPECT_FALSE(grid.AutoSizeColumn(1));
    grid.AutoSizeRows();
    EXPECT_EQ(grid.GetRowHeight(2), 0);
    EXPECT_FALSE(grid.AutoSizeRow(2));
    grid.AutoSize();
    EXPECT_EQ(grid.GetColumnWidth(1), 0);
    EXPECT_EQ(grid.GetRowHeight(2), 0);
}

TEST_F(CGridCtrlSizingTest, AutoSizeShrinksTallRowsToTheirContents)
{
    Shape(3, 2, 1);
    grid.SetItemText(1, 1, "IBM");
    grid.SetRowHeight(1, 200);
    grid.AutoSize();
    const int expected = std::max(grid.GetCell(1, 0)->GetCellExtent().height(), grid.GetCell(1, 1)->GetCellExtent().height());
    EXPECT_EQ(grid.GetRowHeight(1), expected);
    EXPECT_LT(grid.GetRowHeight(1), 200);
    EXPECT_EQ(grid.GetColumnWidth(1), std::max(grid.GetCell(0, 1)->GetCellExtent().width(), grid.GetCell(1, 1)->GetCellExtent().width()));
}

TEST_F(CGridCtrlSizingTest, AutoSizeRowTakesTheTallestCell)
{
    Shape(2, 2);
    const LogFont big{"DejaVu Sans", -40, 0, 400, 0, 0};
    grid.SetItemFont(1, 1, big);
    grid.SetItemText(1, 1, "Big");
    ASSERT_TRUE(grid.AutoSizeRow(1));
    EXPECT_EQ(grid.GetRowHeight(1), grid.GetCell(1, 1)->GetCellExtent().height());
    EXPECT_GT(grid.GetRowHeight(1), 40);
}

TEST_F(CGridCtrlSizingTest, VisibilityFollowsScrollingAndTheClientArea)
{
    Shape(100, 3, 1, 1);
    for (int row = 0; row < 100; ++row)
        grid.SetRowHeight(row, 20);
    for (int col = 0; col < 3; ++col)
        grid.SetColumnWidth(col, 100);
    EXPECT_TRUE(grid.IsCellVisible(1, 1));
    EXPECT_TRUE(grid.IsCellVisible(0, 2));
    EXPECT_FALSE(grid.IsCellVisible(50, 1));
    EXPECT_FALSE(grid.IsCellVisible(100, 1));

    grid.verticalScrollBar()->setValue(20 * 40); // row 41 becomes the first data row shown
    EXPECT_EQ(grid.GetTopleftNonFixedCell(), CCellID(41, 1));
    EXPECT_FALSE(grid.IsCellVisible(5, 1));
    EXPECT_FALSE(grid.InvalidateCellRect(5, 1));
    EXPECT_TRUE(grid.IsCellVisible(45, 1));
    EXPECT_TRUE(grid.IsCellVisible(0, 1)); // the header stays
    EXPECT_TRUE(grid.InvalidateCellRect(45, 1));
    QRect rect;
    ASSERT_TRUE(grid.GetCellRect(45, 1, rect));
    EXPECT_EQ(rect, QRect(100, 20 + 4 * 20, 100, 20));
}

TEST_F(CGridCtrlSizingTest, TheVisibleRangeEndsAtTheClientEdge)
{
    grid.resize(250, 95);
    Shape(50, 10, 1, 1);
    for (int row = 0; row < 50; ++row)
        grid.SetRowHeight(row, 20);
    for (int col = 0; col < 10; ++col)
        grid.SetColumnWidth(col, 60);
    QRect rect;
    const CCellRange range = grid.GetVisibleNonFixedCellRange(&rect);
    const QSize client = grid.viewport()->size();
    // Rows 1.. from y 20: the first row reaching the client bottom is the last visible.
    EXPECT_EQ(range.GetMinRow(), 1);
    EXPECT_EQ(range.GetMaxRow(), (client.height() - 20 + 19) / 20);
    EXPECT_EQ(range.GetMaxCol(), (client.width() - 60 + 59) / 60);
    EXPECT_EQ(rect, QRect(0, 0, client.width(), client.height()));
}

TEST_F(CGridCtrlSizingTest, GridLinesAndListMode)
{
    Shape(5, 3, 1, 1);
    grid.SetGridLines(GVL_HORZ);
    EXPECT_EQ(grid.GetGridLines(), GVL_HORZ);
    grid.SetSelectedRange(1, 1, 2, 2);
    grid.SetFocusCell(1, 1);
    grid.SetSortColumn(1);
    EXPECT_TRUE(grid.GetFixedRowSelection());
    grid.SetListMode(false); // the flag does not change; selection, sort and header selection still go
    EXPECT_FALSE(grid.IsValid(grid.GetSelectedCellRange()));
    EXPECT_FALSE(grid.GetFocusCell().IsValid());
    EXPECT_EQ(grid.GetSortColumn(), -1);
    EXPECT_FALSE(grid.GetFixedRowSelection());
    grid.SetListMode(true);
    EXPECT_TRUE(grid.GetListMode());
}

TEST_F(CGridCtrlSizingTest, TextExtentOfAMissingCellIsEmpty)
{
    Shape(2, 2);
    EXPECT_EQ(grid.GetTextExtent(5, 0, "abc"), QSize(0, 0));
    const QSize small = grid.GetTextExtent(1, 1, "a");
    const QSize large = grid.GetTextExtent(1, 1, "a much longer text");
    EXPECT_GT(large.width(), small.width());
    EXPECT_EQ(large.height(), small.height());
}

} // namespace

// Widths are fitted, never followed: no write to a cell (text, image, font, a new row's
// heading) changes its column's width, however wide, and a text wider than its column
// shows cut until the columns are fitted again.
TEST_F(CGridCtrlSizingTest, WritingACellNeverChangesItsColumnsWidth)
{
    const QString wide = QStringLiteral("a text far wider than its column");
    const struct
    {
        const char* name;
        void (*write)(CGridCtrl&, const QString&);
    } writes[] = {
        {"text", [](CGridCtrl& g, const QString& text) { g.SetItemText(1, 1, text); }},
        {"changed text", [](CGridCtrl& g, const QString& text) { g.ChangeItemText(1, 1, text); }},
        {"header text", [](CGridCtrl& g, const QString& text) { g.SetItemText(0, 1, text); }},
        {"row heading", [](CGridCtrl& g, const QString& text) { g.InsertRow(text); }},
        {"larger font",
         [](CGridCtrl& g, const QString& text) {
             g.SetItemText(1, 1, text.left(3));
             LogFont big = *g.GetDefaultCell(false, false)->GetFont();
             big.height *= 4;
             g.SetItemFont(1, 1, big);
         }},
    };
    for (const auto& w : writes) {
        Shape(3, 3, 1);
        for (int col = 0; col < 3; ++col)
            grid.SetColumnWidth(col, 20);
        w.write(grid, wide);
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(grid.GetColumnWidth(col), 20) << w.name << ", column " << col;
        EXPECT_FALSE(CutCells(grid).isEmpty()) << w.name << ": shown cut";
        grid.AutoSizeColumns();
        EXPECT_TRUE(CutCells(grid).isEmpty()) << w.name << ": " << CutCells(grid).join(u'\n').toStdString();
        grid.SetColumnCount(0);
        grid.SetRowCount(0);
    }
}

TEST_F(CGridCtrlSizingTest, FittingAndWideningMakeRoomForTheHeadersSortMark)
{
    Shape(3, 2, 1);
    grid.SetItemText(0, 1, "Status");
    grid.SetItemText(1, 1, "ab");
    ASSERT_TRUE(grid.SortTextItems(1, true));
    ASSERT_EQ(grid.GetSortColumn(), 1);
    grid.AutoSizeColumns();
    EXPECT_TRUE(CutCells(grid).isEmpty()) << CutCells(grid).join(u'\n').toStdString();

    grid.SetColumnWidth(1, 10);
    EXPECT_TRUE(grid.WidenColumnsToRows(0, 0));
    EXPECT_TRUE(CutCells(grid).isEmpty()) << CutCells(grid).join(u'\n').toStdString();
    EXPECT_FALSE(grid.WidenColumnsToRows(0, grid.GetRowCount() - 1)) << "the data fits already";
}

TEST_F(CGridCtrlSizingTest, WidenColumnsToRowsTakesOnlyTheRowsAskedFor)
{
    Shape(4, 2, 1);
    grid.SetColumnWidth(0, 40);
    grid.SetColumnWidth(1, 5);
    grid.SetItemText(1, 1, "the first data row");
    grid.SetItemText(3, 1, "the last data row, the widest of all");
    grid.SetRowHeight(2, 0);
    grid.SetItemText(2, 1, "a hidden row, wider than every shown one by far");
    EXPECT_TRUE(grid.WidenColumnsToRows(1, 1));
    const int first = grid.GetColumnWidth(1);
    EXPECT_EQ(first, grid.GetCell(1, 1)->GetCellExtent().width());
    EXPECT_EQ(grid.GetColumnWidth(0), 40) << "empty cells need no more than it has";
    EXPECT_TRUE(grid.WidenColumnsToRows(0, 99));
    EXPECT_EQ(grid.GetColumnWidth(1), grid.GetCell(3, 1)->GetCellExtent().width());
}

// Fitting measures only a column's few widest texts by their characters' advances: the
// widths must still be those of the widest cell, measured whole, in every column, also
// where many texts are longer in characters but narrower in pixels, where the widest
// text comes last, and where a cell has its own font or the column holds only blanks.
TEST_F(CGridCtrlSizingTest, FittedWidthsAreThoseOfEachColumnsWidestCell)
{
    constexpr int kRows = 400;
    Shape(kRows, 6, 1, 1);
    const QStringList titles = {"Id", "Narrow", "Digits", "Mixed", "Own font", "Blank"};
    for (int col = 0; col < titles.size(); ++col)
        grid.SetItemText(0, col, titles[col]);
    for (int row = 1; row < kRows; ++row) {
        grid.SetItemText(row, 0, QString::number(row));
        // Many long texts of narrow letters, one short text of wide ones at the end.
        grid.SetItemText(row, 1, row == kRows - 1 ? QStringLiteral("WWWWMM") : QStringLiteral("iiiiiiiiiiii"));
        grid.SetItemText(row, 2, QString::number(row * 7919 % 100003));
        grid.SetItemText(row, 3, QString(QChar(u'a' + row % 26)).repeated(1 + row % 9) + QStringLiteral("W.l,1"));
        if (row % 50 == 0)
            grid.SetItemText(row, 4, QStringLiteral("x"));
    }
    LogFont big;
    big.height = -40;
    grid.SetItemFont(7, 4, big);
    grid.SetItemText(7, 4, QStringLiteral("x"));
    std::vector<int> widest(6, 0);
    for (int col = 0; col < 6; ++col) {
        for (int row = 0; row < kRows; ++row) {
            if (!grid.HasCell(row, col))
                continue;
            widest[size_t(col)] = std::max(widest[size_t(col)], grid.GetCell(row, col)->GetCellExtent().width());
        }
    }
    // The blank column is as wide as the blank cell the grid would make in it.
    ASSERT_FALSE(grid.HasCell(1, 5));
    widest[5] = std::max(widest[5], grid.GetCell(1, 5)->GetCellExtent().width());
    grid.SetItemText(1, 5, QString());
    grid.FreeRowCells(kRows - 2);
    ASSERT_FALSE(grid.HasCell(kRows - 2, 1));
    grid.SetItemText(kRows - 2, 1, QStringLiteral("iiiiiiiiiiii"));
    for (int col = 0; col < 6; ++col)
        grid.SetColumnWidth(col, 5);
    grid.AutoSizeColumns();
    for (int col = 0; col < 6; ++col)
        EXPECT_EQ(grid.GetColumnWidth(col), widest[size_t(col)]) << titles[col].toStdString();
    EXPECT_GT(widest[4], widest[1] / 4) << "the cell in its own large font counts";
}

// Texts of one length and the same characters can differ in width by their pairs:
// Arial's faces kern "11", so "11:11:11" lays out narrower than "10:20:30" though
// their characters' advances add up the same. Whether the rows are written (fitted
// cell by cell) or wait unwritten (ranked by the texts they would show), many narrow
// times ahead of the one widest must not hide it.
TEST_F(CGridCtrlSizingTest, TextsOfOneLengthAreFittedToTheWidestAsLaidOut)
{
    // The pairs kern only in the face itself: without it the texts are drawn in another
    // face, and the test would fail on that face's widths rather than on the fit.
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("Liberation Sans")))
        << "the face Liberation Sans is not installed (Debian's fonts-liberation2, tools/install-deps.sh)";
    LogFont arial;
    arial.faceName = "Liberation Sans";
    arial.height = -13;
    grid.GetDefaultCell(false, false)->SetFont(&arial);
    constexpr int kRows = 60;
    Shape(kRows, 2, 1);
    const auto time = [](int row) {
        // Kerned times first ("11:11:11", "11:11:12", ...), the widest last.
        return row == kRows - 1 ? QStringLiteral("10:20:30")
                                : QStringLiteral("11:11:%1").arg(10 + row % 50, 2, 10, QLatin1Char('0'));
    };
    const auto measured = [&](const QString& text) {
        grid.SetItemText(1, 0, text);
        const int width = grid.GetCell(1, 0)->GetCellExtent().width();
        grid.FreeRowCells(1);
        return width;
    };
    int widest = 0;
    for (int row = 1; row < kRows; ++row)
        widest = std::max(widest, measured(time(row)));
    ASSERT_GT(measured(time(kRows - 1)), measured(time(1))) << "this face kerns \"11\"";
    ASSERT_EQ(widest, measured(time(kRows - 1)));

    // Written rows.
    for (int row = 1; row < kRows; ++row)
        grid.SetItemText(row, 0, time(row));
    grid.SetColumnWidth(0, 5);
    grid.AutoSizeColumns();
    EXPECT_EQ(grid.GetColumnWidth(0), widest) << "written";

    // Rows that wait: ranked by their texts, only the kept ones written and measured.
    for (int row = 1; row < kRows; ++row)
        grid.FreeRowCells(row);
    grid.SetColumnWidth(0, 5);
    CGridCtrl::ColumnFit fit(grid, 0, 0);
    for (int row = 1; row < kRows; ++row)
        fit.RankRow(row, 0, time(row));
    for (int row : fit.KeyedRows()) {
        grid.SetItemText(row, 0, time(row));
        fit.TakeRow(row);
    }
    EXPECT_EQ(fit.Width(0), widest) << "ranked";
}

// A fit reads the places never written as blank cells without making them.
TEST_F(CGridCtrlSizingTest, FittingMakesNoCellsForPlacesNeverWritten)
{
    Shape(1000, 4, 1);
    grid.SetItemText(0, 1, "Header");
    grid.SetItemText(500, 2, "one text");
    grid.AutoSizeColumns();
    grid.AutoSizeColumn(3);
    int made = 0;
    for (int row = 1; row < grid.GetRowCount(); ++row)
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            made += grid.HasCell(row, col) ? 1 : 0;
    EXPECT_EQ(made, 1);
    EXPECT_GT(grid.GetColumnWidth(2), grid.GetColumnWidth(3));
}

// The rows of a selection of several ranges, each row once, top to bottom, from the
// first row asked for.
TEST_F(CGridCtrlSizingTest, SelectedRowsAreTheRowsOfTheSelectionInOrder)
{
    Shape(30, 5, 1, 1);
    grid.SetSelectedRange(20, 1, 25, 2);
    EXPECT_EQ(grid.GetSelectedRowsInOrder(), (std::vector<int>{20, 21, 22, 23, 24, 25}));
    // Everything, then rows 10..14 unselected again: two bands.
    grid.SelectAllCells();
    grid.SetSelectedRange(10, 1, 14, 4, false, false);
    std::vector<int> expected;
    for (int row = 1; row < 30; ++row)
        if (row < 10 || row > 14)
            expected.push_back(row);
    EXPECT_EQ(grid.GetSelectedRowsInOrder(1), expected);
    // Part of a row's cells is enough.
    grid.SetSelectedRange(12, 2, 12, 2, false, true);
    EXPECT_EQ(grid.GetSelectedRowsInOrder(), (std::vector<int>{12}));
    expected.erase(expected.begin(), expected.begin() + 9);
    grid.SelectAllCells();
    grid.SetSelectedRange(10, 1, 14, 4, false, false);
    EXPECT_EQ(grid.GetSelectedRowsInOrder(15), expected);
    grid.ResetSelectedRange();
    EXPECT_TRUE(grid.GetSelectedRowsInOrder().empty());
}
