/*
 * Checks sorting, totals, bounds-checked access and key notifications of the extended grid on
 * small tables of named records. Column 0 holds a name that travels with its row, so a test can
 * tell which record moved where. The sort type of a column is kept in the item data of its header
 * cell, and the sort start row marks a totals row that stays in place while the rows below it are
 * sorted. The last test compares repeated resorting after random writes with a standard stable
 * sort.
 */
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridText.h"
#include "tests/ui/GridTestSupport.h"

#include <QMimeData>
#include <QTest>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <utility>
#include <vector>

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
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on with whatever shape the grid has.
        ASSERT_TRUE(grid.SetColumnCount(3));
        ASSERT_TRUE(grid.SetRowCount(1 + int(texts.size())));
        ASSERT_TRUE(grid.SetFixedRowCount(fixedRows));
        for (int i = 0; i < texts.size(); ++i) {
            grid.SetItemText(i + 1, 0, QStringLiteral("r%1").arg(i + 1));
            grid.SetItemText(i + 1, 1, texts[i]);
        }
        grid.SetModified(false);
    }

    // The default start skips the header row; a larger one also skips a totals row.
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
        // Setting GRID_SORT_TEXT leaves the header data as it is, so without this reset the text
        // case would still sort by the type of the case before it.
        grid.SetItemData(0, 1, 0);
        grid.SetColumnSortType(1, c.type);
        // With column 0 as the current sort column, the first click on column 1 is a change of
        // column and keeps the direction; only the second click reverses it.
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

// The flag 0x100 stands for data that shares the header value with the type. Setting a type
// replaces the low bits and keeps the flag: 0x102 becomes 0x101 when decimal gives way to integer.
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
        // A cell counts with its leading number, or zero if it has none: "1.5x", "" and "-4" add
        // up to -2.5. A decimal sum of zero is shown as "0.00". The sum 4000000000 does not fit a
        // signed 32-bit integer, so an integer total needs a wider type.
        QString total;
    } cases[] = {
        {GRID_SORT_DECIMAL, {"0.1", "-0.1"}, "0.00"},
        {GRID_SORT_DECIMAL, {"0.00", "0.00"}, "0.00"},
        {GRID_SORT_DECIMAL, {"1.5", "2.25"}, "3.75"},
        {GRID_SORT_DECIMAL, {"1.5x", "", "-4"}, "-2.5"},
        {GRID_SORT_INTEGER, {"3", "4", "abc"}, "7"},
        {GRID_SORT_INTEGER, {"2000000000", "2000000000"}, "4000000000"},
    };
    for (const auto& c : cases) {
        // The extra first text makes row 1 the totals row, and the values to add start in row 2.
        Fill(QStringList{"total"} + c.rows);
        grid.SetItemText(1, 1, "old");
        grid.SetItemText(1, 2, "untouched");
        // The writes above may mark cells as modified; clearing the flags makes the check below
        // speak for UpdateTotals alone.
        grid.SetModified(false);
        grid.SetItemData(0, 1, 0);
        grid.SetColumnSortType(1, c.type);
        grid.SetSortStartRow(1);
        grid.UpdateTotals();
        EXPECT_EQ(grid.GetItemText(1, 1), c.total) << c.rows.join(' ').toStdString();
        EXPECT_EQ(grid.GetItemText(1, 2), "untouched") << "a text column has no total";
        EXPECT_FALSE(grid.GetItemState(1, 1) & GVIS_MODIFIED) << "a total is no edit";
    }
    // A start row of -1 means that there is no totals row, so the text in row 1 must survive.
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
    // Ascending order puts r5 (5), r3 (10), r4 (20) and r2 (30) in rows 2 to 5. The selected
    // records r2 and r3 therefore end up in rows 5 and 3, and the total above them is 65.
    grid.Resort();
    grid.UpdateTotals();

    EXPECT_EQ(Column(0), (QStringList{"r1", "r5", "r3", "r4", "r2"}));
    EXPECT_EQ(Column(1), (QStringList{"65", "5", "10", "20", "30"}));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(5, 1)) << "the focus follows r2";
    std::vector<int> rows;
    grid.GetSelectedRows(rows);
    // Sorted first, so the check does not depend on the order in which the rows are reported.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<int>{3, 5}));

    grid.SetSortAscending(false);
    grid.Resort();
    EXPECT_EQ(Column(0), (QStringList{"r1", "r2", "r4", "r3", "r5"}));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 1));
    // Row 4 is already in the list and is also selected now, since r3 stands there.
    // GetSelectedRows must add row 2 without clearing the list or entering 4 twice.
    rows = {4};
    grid.GetSelectedRows(rows);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<int>{2, 4})) << "each row once, earlier entries kept";
    // The caller owns the returned data. Row 3 lies between the two selected rows and is not
    // selected, so it yields only tabs; the empty column 2 explains the tab at the end of the
    // other lines.
    std::unique_ptr<QMimeData> copy(grid.CopyTextFromGrid());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->text(), "r2\t30\t\r\n\t\t\r\nr3\t10\t") << "the copy names the records that are selected";
}

TEST_F(CGridCtrlExTest, SafeAccessorsRefuseNegativeIndices)
{
    // Two texts give rows 0 to 2 and columns 0 to 2, so row 9 and column 3 are past the end.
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
    // The formatted setter does not mark the cell as modified, unlike SetItemTextSafe above.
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
        // The log must hand out only what came in since the last call, or notes of earlier keys
        // would count for this one.
        for (const auto& [code, row, col] : log.Take()) {
            if (code == NM_KEYDOWN) {
                EXPECT_FALSE(sent);
                sent = true;
                // The note has to carry the cell the focus has reached, not the one it left, and a
                // key may send it only once.
                EXPECT_EQ(CCellID(row, col), grid.GetFocusCell()) << c.key;
            }
        }
        EXPECT_EQ(sent, c.notifies) << c.key;
    }
}

} // namespace

namespace {

// Passes of a few writes (none, one, a handful, many) to the sort column, with many
// equal keys, the direction switched now and then: after every Resort the records
// stand in the order a full stable sort of the order before it gives, and the focus
// and the selection stay on their records.
TEST_F(CGridCtrlExTest, ResortEqualsAFullStableSortAfterEveryPassOfWrites)
{
    const struct
    {
        int type;
        int totalsRow;
    } cases[] = {{GRID_SORT_DECIMAL, -1}, {GRID_SORT_INTEGER, 1}, {GRID_SORT_TEXT, -1}};
    for (const auto& c : cases) {
        constexpr int kRecords = 300;
        // The fixed seed lets a failing pass be repeated.
        std::mt19937 random(3);
        // At most 24 different texts for 300 records, so ties are frequent and an unstable sort
        // would show.
        const auto value = [&random] { return QString::number(int(random() % 12)) + (random() % 2 ? ".5" : ""); };
        QStringList texts;
        for (int i = 0; i < kRecords; ++i)
            texts << value();
        Fill(texts);
        grid.SetColumnSortType(1, c.type);
        grid.SetSortStartRow(c.totalsRow);
        grid.SetSortColumnEx(1);
        grid.SetSortAscending(true);
        // With a totals row in row 1 the records start at row 2, otherwise right below the header.
        const int first = c.totalsRow > 0 ? c.totalsRow + 1 : 1;
        // Both numeric types are compared as doubles, so an integer column too must put "3" before
        // "3.5".
        const auto key = [&](const QString& text) { return c.type == GRID_SORT_TEXT ? 0.0 : CellTextDouble(text); };
        // Descending swaps the operands instead of negating the result. Equal keys are then less
        // in neither direction, which std::stable_sort requires and which keeps tied records in
        // their previous order.
        const auto less = [&](const QString& a, const QString& b, bool ascending) {
            if (c.type == GRID_SORT_TEXT)
                return ascending ? a < b : b < a;
            return ascending ? key(a) < key(b) : key(b) < key(a);
        };

        for (int pass = 0; pass < 80; ++pass) {
            const int writes = std::array<int, 5>{0, 1, 4, 25, 120}[size_t(pass % 5)];
            for (int w = 0; w < writes; ++w) {
                const int row = first + int(random() % unsigned(grid.GetRowCount() - first));
                // Every third write takes the formatted setter, so Resort has to notice changes
                // made through either way of writing.
                if (w % 3 == 2)
                    grid.SetItemTextFmtSafe(row, 1, "%s", qPrintable(value()));
                else
                    grid.SetItemText(row, 1, value());
            }
            // Switches after passes 16, 33, 50 and 67; pass 50 has no writes, so there the
            // direction alone changes the order.
            if (pass % 17 == 16)
                grid.SetSortAscending(!grid.GetSortAscending());
            const int focusRow = first + int(random() % unsigned(grid.GetRowCount() - first));
            grid.SetFocusCell(focusRow, 1);
            grid.SetSelectedRange(focusRow, 0, focusRow, 2);
            const QString focused = grid.GetItemText(focusRow, 0);

            // The records and their keys as they stand, stably sorted.
            std::vector<std::pair<QString, QString>> records;
            // Taken before Resort, because ties must keep the order the rows have at this moment,
            // not the one they were filled in.
            for (int row = first; row < grid.GetRowCount(); ++row)
                records.emplace_back(grid.GetItemText(row, 0), grid.GetItemText(row, 1));
            const bool ascending = grid.GetSortAscending();
            std::stable_sort(records.begin(), records.end(),
                             [&](const auto& a, const auto& b) { return less(a.second, b.second, ascending); });
            QStringList expected;
            for (const auto& record : records)
                expected << record.first;

            grid.Resort();
            // Stops at the first difference, since each pass starts from the order the last one
            // left.
            ASSERT_EQ(Column(0, first), expected) << c.type << " pass " << pass;
            ASSERT_EQ(grid.GetItemText(grid.GetFocusCell().row, 0), focused) << pass;
            std::vector<int> rows;
            grid.GetSelectedRows(rows);
            ASSERT_EQ(rows, std::vector<int>{grid.GetFocusCell().row}) << pass;
        }
        // Removes the header row as well, and with it the sort type in its data, which the text
        // case would not overwrite.
        grid.SetRowCount(0);
        grid.SetSortAscending(true);
    }
}

} // namespace
