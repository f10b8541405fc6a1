/*
 * Checks how CGridCtrl keeps rows, columns, the fixed area, cells, focus and selection consistent
 * while callers reshape the grid. Tests work on the fixture's `grid`, sized by Shape with rows,
 * columns and optional fixed rows and fixed columns; some build a second CGridCtrl for comparison.
 * NotificationLog collects what the grid reports as (code, row, column), and Take hands the list
 * over and empties it, so a log made after the setup shows only the step under test. Several
 * table-driven tests empty the shared grid between cases, because setting an unchanged count
 * leaves old rows in place.
 */
#include "ui/GdiQt.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/CGridCell.h"
#include "ui/grid/CGridDefaultCell.h"
#include "tests/ui/GridTestSupport.h"

#include <QFont>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

using Notes = std::vector<std::tuple<int, int, int>>;
using CGridCtrlTest = GridFixture;

// The columns exist before there is a row, so SetFixedRowCount(1) has to add the row itself and
// mark all five of its cells as fixed. No Create call is needed for this.
TEST_F(CGridCtrlTest, AnEmptyGridGivenColumnsAndAHeaderRowHasOneFixedRow)
{
    CGridCtrl fresh;
    ASSERT_TRUE(fresh.SetColumnCount(5));
    ASSERT_TRUE(fresh.SetFixedRowCount(1));
    EXPECT_EQ(fresh.GetRowCount(), 1);
    // GetDefaultCell takes fixed row, then fixed column. The width therefore comes from the
    // fixed-column default cell, although no column of this grid is fixed.
    const int fixedColWidth = fresh.GetDefaultCell(false, true)->GetWidth();
    for (int col = 0; col < 5; ++col) {
        EXPECT_EQ(fresh.GetItemState(0, col) & (GVIS_FIXED | GVIS_FIXEDROW), GVIS_FIXED | GVIS_FIXEDROW);
        EXPECT_EQ(fresh.GetColumnWidth(col), fixedColWidth);
    }
}

TEST_F(CGridCtrlTest, CreateSizesRowsAndColumnsFromTheNormalDefaultCell)
{
    // The constructor takes rows, columns, fixed rows and fixed columns. Row 0 is fixed here, yet
    // its height is still expected from the normal default cell, so Create sizes rows without
    // regard to the fixed area.
    CGridCtrl grid2(3, 2, 1, 0);
    grid2.Create(QRect(0, 0, 100, 100), nullptr, 12);
    const CGridDefaultCell* def = grid2.GetDefaultCell(false, false);
    EXPECT_EQ(grid2.GetDlgCtrlID(), 12);
    EXPECT_EQ(grid2.GetRowHeight(0), def->GetHeight());
    EXPECT_EQ(grid2.GetColumnWidth(1), def->GetWidth());
}

TEST_F(CGridCtrlTest, InsertRowBounds)
{
    const struct
    {
        int row;
        int result;
        int rowCount;
    } cases[] = {
        {-1, 5, 6},  // append
        {5, -1, 5},  // at the row count: refused (append is -1)
        {9, -1, 5},  // past the end
        {0, -1, 5},  // inside the fixed rows
        {1, 1, 6},   // before the first data row
        {3, 3, 6},   // in the middle
        {-2, -1, 5}, // no such row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // A refused insert leaves five rows behind, and asking for five again would keep them with
        // their texts. Going through 0 gives each case new rows.
        grid.SetRowCount(0);
        Shape(5, 3, 1);
        for (int row = 0; row < 5; ++row)
            grid.SetItemText(row, 1, QString::number(row));
        EXPECT_EQ(grid.InsertRow("new", c.row), c.result);
        EXPECT_EQ(grid.GetRowCount(), c.rowCount);
        // A refused insert has no new row to look at; the unchanged row count above is its whole
        // check.
        if (c.result < 0)
            continue;
        EXPECT_EQ(grid.GetItemText(c.result, 0), "new");
        EXPECT_TRUE(grid.GetItemText(c.result, 1).isEmpty());
        EXPECT_GT(grid.GetRowHeight(c.result), 0);
        // Column 1 holds each row's old number, so the row pushed down must carry the number of
        // the place it left. Inserting at 3 leaves "3" in row 4. An appended row has nothing below
        // it.
        if (c.result + 1 < grid.GetRowCount()) {
            EXPECT_EQ(grid.GetItemText(c.result + 1, 1), QString::number(c.result));
        }
    }
}

// The text needs a cell to go into, so the first insert creates column 0 as well as row 0. Its
// height is measured from the text; an empty text has no useful extent, so the second row takes
// the height of the fixed-row default cell instead.
TEST_F(CGridCtrlTest, InsertRowIntoAGridWithoutColumnsMakesOne)
{
    EXPECT_EQ(grid.InsertRow("A"), 0);
    EXPECT_EQ(grid.GetColumnCount(), 1);
    EXPECT_EQ(grid.GetItemText(0, 0), "A");
    EXPECT_EQ(grid.GetRowHeight(0), grid.GetTextExtent(0, 0, "A").height());
    EXPECT_EQ(grid.InsertRow(""), 1);
    EXPECT_EQ(grid.GetRowHeight(1), grid.GetDefaultCell(true, false)->GetHeight());
}

TEST_F(CGridCtrlTest, DeleteRowBounds)
{
    Shape(4, 2, 2);
    grid.SetItemText(3, 1, "last");
    EXPECT_FALSE(grid.DeleteRow(-1));
    EXPECT_FALSE(grid.DeleteRow(4));
    EXPECT_EQ(grid.GetRowCount(), 4);
    // Rows 0 and 1 are fixed, so 2 is the first data row. Removing it moves "last" from row 3 to
    // row 2 and leaves the fixed count alone.
    EXPECT_TRUE(grid.DeleteRow(2));
    EXPECT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetItemText(2, 1), "last");
    // Deleting a fixed row shrinks the fixed area with it.
    EXPECT_TRUE(grid.DeleteRow(0));
    EXPECT_EQ(grid.GetFixedRowCount(), 1);
    EXPECT_EQ(grid.GetRowCount(), 2);
}

// Many rows go at once, as the same rows deleted one by one would: the rows kept keep
// their order, texts, data and heights; fixed rows, repeats and rows past the end stay out.
TEST_F(CGridCtrlTest, DeleteRowsTakesTheRowsAsDeletingThemOneByOneWould)
{
    const struct
    {
        std::vector<int> rows;
        int deleted;
    } cases[] = {
        {{}, 0},
        {{5}, 1},
        {{9, 2, 5, 5, 3}, 4}, // any order, a repeat
        {{0, 1, 12, -3, 11}, 2}, // a fixed row and rows past the end stay out
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleted);
        grid.SetRowCount(0);
        Shape(12, 2, 1);
        // The reference grid gets the same counts, texts, data and heights as `grid`, but loses
        // its rows through single DeleteRow calls. Whatever those calls leave is the expected
        // result.
        CGridCtrl oneByOne;
        oneByOne.SetColumnCount(2);
        oneByOne.SetRowCount(12);
        oneByOne.SetFixedRowCount(1);
        for (int row = 1; row < 12; ++row)
            for (CGridCtrl* g : {&grid, &oneByOne}) {
                g->SetItemText(row, 1, QString::number(row));
                g->SetItemData(row, 0, row * 10);
                // Heights run from 11 to 21, a different one for each data row, so a height that
                // stays behind when its row moves shows up in the comparison.
                g->SetRowHeight(row, 10 + row);
            }
        // The selection exists so that its clearing can be observed. The empty list deletes
        // nothing, and the check at the end of the loop is skipped for it.
        grid.SetSelectedRange(3, 0, 6, 1);
        EXPECT_EQ(grid.DeleteRows(c.rows), c.deleted);
        std::vector<int> going = c.rows;
        // Deleting from the highest row down keeps the remaining numbers valid, since a delete
        // shifts only the rows below it. Sorting also puts repeats side by side for std::unique:
        // {9, 2, 5, 5, 3} becomes 9, 5, 3, 2.
        std::sort(going.begin(), going.end(), std::greater<>());
        going.erase(std::unique(going.begin(), going.end()), going.end());
        // DeleteRow accepts a fixed row while DeleteRows ignores it, so rows under 1 are filtered
        // out here. Rows past the end need no filter because DeleteRow refuses them: from {0, 1,
        // 12, -3, 11} only 11 and 1 go.
        for (int row : going)
            if (row >= 1)
                oneByOne.DeleteRow(row);
        ASSERT_EQ(grid.GetRowCount(), oneByOne.GetRowCount());
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            EXPECT_EQ(grid.GetItemText(row, 1), oneByOne.GetItemText(row, 1)) << row;
            EXPECT_EQ(grid.GetItemData(row, 0), oneByOne.GetItemData(row, 0)) << row;
            EXPECT_EQ(grid.GetRowHeight(row), oneByOne.GetRowHeight(row)) << row;
        }
        if (c.deleted > 0) {
            EXPECT_TRUE(grid.GetSelectedCells().empty()); // as a row deleted leaves it
        }
    }
}

// Rows come and go at the top, in the middle and at the bottom, as a list of live orders
// does: every row keeps its own cells (the same objects), texts, data and height, and
// whether a cell is on screen agrees with where its rectangle lies.
TEST_F(CGridCtrlTest, RowsKeepTheirCellsWhileRowsComeAndGoAnywhere)
{
    // One entry of the model the grid is compared with. The cell pointer is kept for its address
    // only; the grid owns the cell.
    struct Row
    {
        int32_t id;
        const CGridCellBase* cell;
        int height;
    };
    Shape(1, 3, 1);
    std::vector<Row> expected; // the data rows, top to bottom
    int32_t next = 1;
    // Adds a row to the grid and to the model in step. InsertRow refuses a row equal to the row
    // count, so that position is passed on as -1, the append value. The model has no entry for the
    // fixed row 0, which is why grid row `at` goes to index `at - 1`.
    const auto insert = [&](int row) {
        const int at = grid.InsertRow("X", row < grid.GetRowCount() ? row : -1);
        ASSERT_EQ(at, row);
        grid.SetItemData(at, 1, next);
        grid.SetItemText(at, 2, QString::number(next));
        // Gives heights from 10 to 16 that differ between consecutive ids, so neighbouring rows
        // cannot swap heights unnoticed.
        const int height = 10 + next % 7;
        grid.SetRowHeight(at, height);
        expected.insert(expected.begin() + (at - 1), Row{next, grid.GetCell(at, 1), height});
        ++next;
    };
    for (int i = 0; i < 40; ++i)
        insert(grid.GetRowCount());

    // The cases build on each other and the grid is not emptied between them. The first four add
    // and remove 25 rows each and stay at 40 data rows, the fifth grows to 65 and the last goes
    // back to 40.
    const struct
    {
        const char* name;
        int add;    // where a row goes: 1 the top, -1 the bottom, 0 the middle
        int remove; // where one leaves, the same way; 2: none
    } cases[] = {
        {"new on top, oldest dropped", 1, -1},
        {"new on top, top one filled", 1, 1},
        {"new on top, middle one filled", 1, 0},
        {"added at the bottom, top one gone", -1, 1},
        {"added in the middle", 0, 2},
        {"middle one gone", 2, 0},
    };
    // The fixed seed makes the same rows come and go on each run, so a failure can be repeated.
    std::mt19937 random(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int step = 0; step < 25; ++step) {
            // Turns a code into a row using the count at the moment of the call, which the insert
            // has just changed when a row is to be removed. For the bottom it returns the row
            // count, the place of an append. The middle is any data row: with 41 rows, 1 + random
            // % 40 gives 1 to 40.
            const auto place = [&](int where) {
                const int rows = grid.GetRowCount();
                if (where == 1)
                    return 1;
                if (where == -1)
                    return rows;
                return 1 + int(random() % uint32_t(rows - 1));
            };
            if (c.add != 2)
                insert(place(c.add));
            // At least one data row has to stay, otherwise `rows - 1` in `place` would become 0
            // and the remainder would divide by zero.
            if (c.remove != 2 && grid.GetRowCount() > 2) {
                // For the bottom, `place` returns one past the last row, which suits an insert but
                // not a delete, so it is capped to the last row.
                const int row = std::min(place(c.remove), grid.GetRowCount() - 1);
                ASSERT_TRUE(grid.DeleteRow(row));
                expected.erase(expected.begin() + (row - 1));
            }
        }
        ASSERT_EQ(grid.GetRowCount(), int(expected.size()) + 1);
        for (size_t i = 0; i < expected.size(); ++i) {
            const int row = int(i) + 1;
            // The id is asserted first: once it differs, the rows are out of step and the
            // remaining comparisons would only repeat that.
            ASSERT_EQ(grid.GetItemData(row, 1), expected[i].id) << row;
            EXPECT_EQ(grid.GetCell(row, 1), expected[i].cell) << row;
            EXPECT_EQ(grid.GetItemText(row, 2), QString::number(expected[i].id)) << row;
            EXPECT_EQ(grid.GetRowHeight(row), expected[i].height) << row;
            EXPECT_EQ(grid.GetItemText(row, 0), "X") << row;
        }
        // Scrolled somewhere, every row's visibility matches its rectangle.
        grid.SetScrollPos32(SB_VERT, int(random() % 200));
        const int client = grid.viewport()->height();
        for (int row = 0; row < grid.GetRowCount(); ++row) {
            QRect rect;
            const bool placed = grid.GetCellRect(row, 1, rect);
            // A cell counts as visible if GetCellRect can place it and its top lies above the
            // lower edge of the viewport. A row cut off by that edge is still visible; one that
            // starts exactly on it is not.
            EXPECT_EQ(grid.IsCellVisible(row, 1), placed && rect.top() < client) << row;
        }
    }
}

// The counts every cell look-up checks follow each change of the axes: a cell is valid,
// and found, exactly up to them.
TEST_F(CGridCtrlTest, TheCountsFollowEveryChangeOfTheAxes)
{
    // Checks both sides of each limit: the count itself and -1 are invalid and yield no cell,
    // while the last row and column are valid and do. With either count at 0 there is no cell to
    // find, so the second half is skipped. A failed assertion leaves only this lambda, and the
    // later steps still run.
    const auto expect = [this](int rows, int cols, const char* step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(grid.GetRowCount(), rows);
        ASSERT_EQ(grid.GetColumnCount(), cols);
        EXPECT_FALSE(grid.IsValid(rows, 0));
        EXPECT_FALSE(grid.IsValid(0, cols));
        EXPECT_FALSE(grid.IsValid(-1, 0));
        EXPECT_EQ(grid.GetCell(rows, 0), nullptr);
        EXPECT_EQ(grid.GetCell(0, cols), nullptr);
        if (rows > 0 && cols > 0) {
            EXPECT_TRUE(grid.IsValid(rows - 1, cols - 1));
            EXPECT_NE(grid.GetCell(rows - 1, cols - 1), nullptr);
            EXPECT_NE(grid.GetCell(0, 0), nullptr);
        }
    };
    // The constructor alone must set the counts and provide cells, without a Create call.
    CGridCtrl made(4, 3, 1, 0);
    EXPECT_EQ(made.GetRowCount(), 4);
    EXPECT_EQ(made.GetColumnCount(), 3);
    EXPECT_NE(made.GetCell(3, 2), nullptr);

    expect(0, 0, "a created grid without counts");
    // The column count has to be remembered while there are no rows, as the rows added next take
    // their width from it.
    grid.SetColumnCount(5);
    expect(0, 5, "columns first");
    grid.SetRowCount(6);
    expect(6, 5, "rows grown");
    grid.InsertRow("X", 1);
    expect(7, 5, "a row inserted");
    grid.InsertRow("X");
    expect(8, 5, "a row appended");
    grid.DeleteRow(0);
    expect(7, 5, "the top row deleted");
    grid.SetRowCount(2);
    expect(2, 5, "rows cut");
    grid.SetColumnCount(2);
    expect(2, 2, "columns cut");
    grid.SetColumnCount(4);
    expect(2, 4, "columns grown");
    // No row was ever fixed in this grid, so deleting the non-fixed rows deletes all of them. The
    // four columns stay, whereas DeleteAllItems below removes the columns too.
    grid.DeleteNonFixedRows();
    expect(0, 4, "every row deleted");
    grid.SetRowCount(3);
    grid.DeleteAllItems();
    expect(0, 0, "the grid emptied");
    grid.InsertRow("X");
    expect(1, 1, "a row into a grid without columns");
}

// Growing adds ordinary rows below the fixed ones. Shrinking below the fixed count pulls that
// count down as well: two fixed rows cut to one row leave one fixed row, never more fixed rows
// than rows. A negative count is refused and changes nothing.
TEST_F(CGridCtrlTest, SetRowCountGrowsAndShrinksAroundTheFixedRows)
{
    Shape(3, 2, 2);
    ASSERT_TRUE(grid.SetRowCount(6));
    EXPECT_EQ(grid.GetFixedRowCount(), 2);
    EXPECT_EQ(grid.GetItemState(5, 1) & GVIS_FIXED, 0u);
    EXPECT_EQ(grid.GetRowHeight(5), grid.GetDefaultCell(false, false)->GetHeight());
    ASSERT_TRUE(grid.SetRowCount(1));
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(grid.GetFixedRowCount(), 1);
    EXPECT_EQ(grid.GetCell(1, 0), nullptr);
    EXPECT_FALSE(grid.SetRowCount(-1));
    EXPECT_EQ(grid.GetRowCount(), 1);
}

TEST_F(CGridCtrlTest, SettingTheSameRowCountChangesNothing)
{
    Shape(3, 2, 1);
    // Clearing the flag and creating the log after Shape ensures that anything seen afterwards
    // comes from the repeated SetRowCount call.
    grid.SetModified(false);
    NotificationLog log(grid);
    EXPECT_TRUE(grid.SetRowCount(3));
    EXPECT_FALSE(grid.GetModified());
    EXPECT_TRUE(log.Take().empty());
}

// Cutting rows is gentler than inserting or deleting one: the focus is dropped only if its row
// disappears, and a selection in the surviving rows is kept. A lost focus is reported with
// LVN_ITEMCHANGING for the old cell alone, since no new cell receives it.
TEST_F(CGridCtrlTest, CuttingRowsBelowTheFocusClearsOnlyTheFocus)
{
    Shape(10, 3, 1, 1);
    grid.SetFocusCell(8, 2);
    grid.SetSelectedRange(2, 1, 2, 2);
    NotificationLog log(grid);
    ASSERT_TRUE(grid.SetRowCount(5));
    EXPECT_EQ(log.Take(), (Notes{{LVN_ITEMCHANGING, 8, 2}}));
    EXPECT_FALSE(grid.GetFocusCell().IsValid());
    EXPECT_TRUE(grid.IsCellSelected(2, 1));

    // With four rows left, row 3 is the last one, so the focus is right at the edge and must
    // survive the cut.
    grid.SetFocusCell(3, 1);
    ASSERT_TRUE(grid.SetRowCount(4));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 1));
    EXPECT_TRUE(log.Take().size() == 1); // the LVN_ITEMCHANGED of the move only
}

// The insert happens at row 4, below the focus in row 2, and a selected cell in row 2 does not
// move either. Both are cleared all the same, so callers must set them again after adding or
// deleting a row.
TEST_F(CGridCtrlTest, RowChangesClearSelectionAndFocusWithNotification)
{
    Shape(6, 3, 1, 1);
    grid.SetFocusCell(2, 2);
    grid.SetSelectedRange(2, 1, 3, 2);
    NotificationLog log(grid);
    EXPECT_EQ(grid.InsertRow("x", 4), 4);
    EXPECT_EQ(log.Take(), (Notes{{LVN_ITEMCHANGING, 2, 2}}));
    EXPECT_FALSE(grid.GetFocusCell().IsValid());
    EXPECT_FALSE(grid.IsValid(grid.GetSelectedCellRange()));
    EXPECT_FALSE(grid.IsCellSelected(2, 1));

    grid.SetSelectedRange(1, 1, 1, 1);
    EXPECT_TRUE(grid.DeleteRow(5));
    EXPECT_FALSE(grid.IsCellSelected(1, 1));
    EXPECT_TRUE(log.Take().empty()); // no focus cell, no notification
}

// The boundary moves by one row or column in either direction, and cell (3, 3) stays an ordinary
// cell each time. Focus and selection are thus dropped because the fixed count changed, not
// because their cells became fixed.
TEST_F(CGridCtrlTest, FixedCountChangesClearSelectionAndFocusWithNotification)
{
    const struct
    {
        const char* name;
        // Both setters have the same signature, so a member pointer lets one loop drive rows and
        // columns.
        bool (CGridCtrl::*set)(int);
        int count;
    } cases[] = {
        {"more fixed rows", &CGridCtrl::SetFixedRowCount, 2},
        {"fewer fixed rows", &CGridCtrl::SetFixedRowCount, 0},
        {"more fixed columns", &CGridCtrl::SetFixedColumnCount, 2},
        {"fewer fixed columns", &CGridCtrl::SetFixedColumnCount, 0},
    };
    for (const auto& c : cases) {
        grid.SetRowCount(0);
        grid.SetColumnCount(0);
        Shape(6, 5, 1, 1);
        grid.SetSelectedRange(3, 3, 4, 4);
        grid.SetFocusCell(3, 3);
        NotificationLog log(grid);
        ASSERT_TRUE((grid.*c.set)(c.count)) << c.name;
        EXPECT_EQ(log.Take(), (Notes{{LVN_ITEMCHANGING, 3, 3}})) << c.name;
        EXPECT_FALSE(grid.GetFocusCell().IsValid()) << c.name;
        EXPECT_FALSE(grid.IsValid(grid.GetSelectedCellRange())) << c.name;
        EXPECT_FALSE(grid.IsCellSelected(4, 4)) << c.name;
    }
}

// The column counterpart of the row cut: columns 0 to 3 remain, so the focus in column 5 is lost
// although its row stays, while the selection in columns 1 and 2 is kept.
TEST_F(CGridCtrlTest, CuttingColumnsBelowTheFocusClearsOnlyTheFocus)
{
    Shape(5, 6, 1, 1);
    grid.SetSelectedRange(2, 1, 2, 2);
    grid.SetFocusCell(3, 5);
    NotificationLog log(grid);
    ASSERT_TRUE(grid.SetColumnCount(4));
    EXPECT_EQ(log.Take(), (Notes{{LVN_ITEMCHANGING, 3, 5}}));
    EXPECT_FALSE(grid.GetFocusCell().IsValid());
    EXPECT_TRUE(grid.IsCellSelected(2, 2));
}

TEST_F(CGridCtrlTest, FixedCountsMarkAndReleaseCells)
{
    Shape(4, 4);
    // A colour of its own lets the test see that a cell taken into the fixed area is reset: the
    // background of (1, 2) reads CLR_DEFAULT once row 1 is fixed.
    grid.SetItemBkColour(1, 2, RGB(1, 1, 1));
    ASSERT_TRUE(grid.SetFixedColumnCount(1));
    ASSERT_TRUE(grid.SetFixedRowCount(2));
    EXPECT_EQ(grid.GetItemState(1, 2) & (GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL), GVIS_FIXED | GVIS_FIXEDROW);
    EXPECT_EQ(grid.GetItemBkColour(1, 2), CLR_DEFAULT);
    EXPECT_EQ(grid.GetItemState(1, 0) & (GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL), GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL);

    // GVIS_FIXED must stay as long as either reason holds. Row 1 is released, so (1, 2) loses its
    // fixed bits, but (1, 0) is still in the fixed column and gives up only GVIS_FIXEDROW.
    ASSERT_TRUE(grid.SetFixedRowCount(1));
    EXPECT_EQ(grid.GetItemState(1, 2) & (GVIS_FIXED | GVIS_FIXEDROW), 0u);
    EXPECT_EQ(grid.GetItemState(1, 0) & (GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL), GVIS_FIXED | GVIS_FIXEDCOL);

    // A fixed count beyond the rows adds the rows.
    ASSERT_TRUE(grid.SetFixedRowCount(6));
    EXPECT_EQ(grid.GetRowCount(), 6);
    EXPECT_NE(grid.GetItemState(5, 3) & GVIS_FIXEDROW, 0u);
}

// Cells are made when first asked for: one never asked for before the fixed counts
// changed reads, and is made, as the kind of its place is now.
TEST_F(CGridCtrlTest, ACellFirstAskedForAfterTheFixedCountsChangedIsOfItsPlacesKind)
{
    constexpr uint32_t kKind = GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL;
    Shape(5, 4);
    // No cell is asked for between these calls. Row 1 is fixed for a while and then released, so
    // (1, 2) must come out as an ordinary cell, with no trace of the earlier count.
    ASSERT_TRUE(grid.SetFixedRowCount(2));
    ASSERT_TRUE(grid.SetFixedColumnCount(1));
    ASSERT_TRUE(grid.SetFixedRowCount(1));
    const struct
    {
        int row, col;
        uint32_t kind;
    } cases[] = {
        {0, 0, kKind}, {0, 2, GVIS_FIXED | GVIS_FIXEDROW}, {1, 2, 0}, {3, 0, GVIS_FIXED | GVIS_FIXEDCOL}, {4, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        // The state is read before GetCell has been called for this place, then from the cell
        // itself, then through the grid again. All three must agree, so making a cell may not
        // change what the grid reported without it.
        EXPECT_EQ(grid.GetItemState(c.row, c.col) & kKind, c.kind);
        EXPECT_EQ(grid.GetCell(c.row, c.col)->GetState() & kKind, c.kind);
        EXPECT_EQ(grid.GetItemState(c.row, c.col) & kKind, c.kind);
        EXPECT_EQ(grid.GetCell(c.row, c.col)->GetFormat(), grid.GetDefaultCell(c.row < 1, c.col < 1)->GetFormat());
    }
    // A place never asked for hands back a blank cell of its kind.
    std::unique_ptr<CGridCellBase> cell = std::make_unique<CGridCell>();
    // SetCell swaps through the reference, so afterwards `cell` holds what belonged at (2, 0).
    // That place was not read before, and the caller still gets a real cell with the fixed-column
    // bits rather than null.
    ASSERT_TRUE(grid.SetCell(2, 0, cell));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetState() & kKind, GVIS_FIXED | GVIS_FIXEDCOL);
    EXPECT_TRUE(cell->GetText().isEmpty());
}

TEST_F(CGridCtrlTest, SetColumnCountCutsAndAddsCellsInEveryRow)
{
    Shape(3, 4, 1, 1);
    grid.SetItemText(2, 1, "keep");
    grid.SetItemText(2, 3, "gone");
    ASSERT_TRUE(grid.SetColumnCount(2));
    EXPECT_EQ(grid.GetItemText(2, 1), "keep");
    EXPECT_EQ(grid.GetCell(2, 3), nullptr);
    // Columns that come back are new: "gone" must not reappear in (2, 3), and the header cell of
    // an added column has to be marked as fixed again.
    ASSERT_TRUE(grid.SetColumnCount(4));
    EXPECT_TRUE(grid.GetItemText(2, 3).isEmpty());
    EXPECT_EQ(grid.GetItemState(0, 3) & GVIS_FIXEDROW, GVIS_FIXEDROW);
}

TEST_F(CGridCtrlTest, GetNextItemWalksByDirectionAndState)
{
    Shape(6, 4, 1, 1);
    grid.SetItemState(3, 2, GVIS_SELECTED);
    grid.SetItemState(5, 2, GVIS_SELECTED);
    grid.SetItemState(2, 3, GVIS_READONLY);
    grid.SetItemState(4, 1, GVIS_READONLY);
    grid.SetModified(true, 4, 3);
    grid.SetItemState(5, 3, GVIS_DROPHILITED);
    grid.SetFocusCell(1, 3);
    // The start cell is not a match for itself: from the selected (3, 2), going down finds (5, 2).
    // Down or up alone stays in the start column; adding left or right widens the search to those
    // columns, nearest row first. From (0, 0) down and right, (2, 3) therefore wins over (4, 1). A
    // start far past the last row is allowed and searches up from the end.
    const struct
    {
        CCellID start;
        int flags;
        CCellID found;
    } cases[] = {
        {{0, 2}, LVNI_BELOW | GVNI_SELECTED, {3, 2}},
        {{3, 2}, LVNI_BELOW | GVNI_SELECTED, {5, 2}},
        {{5, 2}, LVNI_BELOW | GVNI_SELECTED, {}},
        {{5, 2}, LVNI_ABOVE | GVNI_SELECTED, {3, 2}},
        {{0, 0}, LVNI_BELOW | LVNI_TORIGHT | GVNI_READONLY, {2, 3}},
        {{2, 3}, LVNI_BELOW | LVNI_TORIGHT | GVNI_READONLY, {}}, // only columns right of the start
        {{2, 3}, LVNI_BELOW | LVNI_TOLEFT | LVNI_TORIGHT | GVNI_READONLY, {4, 1}},
        {{-1, -1}, LVNI_BELOW | LVNI_TOLEFT | LVNI_TORIGHT | GVNI_MODIFIED, {4, 3}},
        {{4, 3}, LVNI_TOLEFT | GVNI_READONLY, {4, 1}},
        {{4, 0}, LVNI_TORIGHT | GVNI_MODIFIED, {4, 3}},
        {{0, 2}, LVNI_BELOW | GVNI_FIXED, {}},
        {{0, 2}, GVNI_SELECTED, {}}, // no direction
        {{1000000, 2}, LVNI_ABOVE | GVNI_SELECTED, {5, 2}},
        {{0, 3}, LVNI_BELOW | GVNI_FOCUSED, {1, 3}},
        {{1, 3}, LVNI_BELOW | GVNI_DROPHILITED, {5, 3}},
        {{0, 3}, LVNI_BELOW | GVNI_FOCUSED | GVNI_READONLY, {1, 3}}, // any one state matches
        {{1, 3}, LVNI_BELOW | 0x0080, {}},                            // 0x80 is no state flag
    };
    for (const auto& c : cases) {
        const CCellID found = grid.GetNextItem(c.start, c.flags);
        EXPECT_EQ(found, c.found) << c.start.row << "," << c.start.col << " flags " << std::hex << c.flags;
    }
}

TEST_F(CGridCtrlTest, GetNextItemBelowSearchesFixedRowsUnderTheStart)
{
    Shape(4, 2, 2);
    // SetState writes the whole state word, so the fixed bits are repeated along with the selected
    // bit. Row 1 is the second fixed row, and a search down from row 0 must not jump over it.
    grid.GetCell(1, 1)->SetState(GVIS_FIXED | GVIS_FIXEDROW | GVIS_SELECTED);
    EXPECT_EQ(grid.GetNextItem(CCellID(0, 1), LVNI_BELOW | GVNI_SELECTED), CCellID(1, 1));
}

// SetFocusCell returns the previous focus cell, or an invalid one at first. A move reports
// LVN_ITEMCHANGING for the cell left and then LVN_ITEMCHANGED for the cell entered; the first move
// has nothing to leave and sends only the second. Setting the same cell again sends nothing.
TEST_F(CGridCtrlTest, FocusMovesNotifyOldAndNewCell)
{
    Shape(5, 5, 1, 1);
    NotificationLog log(grid);
    EXPECT_EQ(grid.SetFocusCell(2, 3), CCellID());
    EXPECT_EQ(grid.SetFocusCell(0, 4), CCellID(2, 3)); // a fixed row is raised to the first data row
    EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 4));
    EXPECT_EQ(log.Take(), (Notes{{LVN_ITEMCHANGED, 2, 3}, {LVN_ITEMCHANGING, 2, 3}, {LVN_ITEMCHANGED, 1, 4}}));
    EXPECT_TRUE(grid.GetCell(1, 4)->IsFocused());
    EXPECT_FALSE(grid.GetCell(2, 3)->IsFocused());
    grid.SetFocusCell(1, 4);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(CGridCtrlTest, SetCellTypeKeepsTheAttributesInANewCell)
{
    Shape(3, 3, 1);
    grid.SetItemText(1, 1, "old");
    grid.SetItemData(1, 1, 44);
    // Kept to compare addresses only. SetCellType puts another object in the place, so a pointer
    // held across the call must not be used to reach the cell.
    CGridCellBase* before = grid.GetCell(1, 1);
    ASSERT_TRUE(grid.SetCellType(1, 1, &MakeGridCell<CGridCell>));
    EXPECT_NE(grid.GetCell(1, 1), before);
    EXPECT_EQ(grid.GetItemText(1, 1), "old");
    EXPECT_EQ(grid.GetItemData(1, 1), 44);
    EXPECT_FALSE(grid.SetCellType(3, 1, &MakeGridCell<CGridCell>));
    EXPECT_FALSE(grid.SetCellType(1, 1, nullptr));
}

// The cell is passed by reference and swapped: on success the grid owns the new one and the
// caller's pointer owns the old one. On refusal, here row 2 of a two-row grid, the caller keeps
// what it passed in.
TEST_F(CGridCtrlTest, SetCellHandsBackThePreviousCell)
{
    Shape(2, 2);
    CGridCellBase* old = grid.GetCell(1, 1);
    std::unique_ptr<CGridCellBase> cell = std::make_unique<CGridCell>();
    CGridCellBase* fresh = cell.get();
    ASSERT_TRUE(grid.SetCell(1, 1, cell));
    EXPECT_EQ(grid.GetCell(1, 1), fresh);
    EXPECT_EQ(cell.get(), old);
    EXPECT_FALSE(grid.SetCell(2, 0, cell));
    EXPECT_EQ(cell.get(), old);
}

TEST_F(CGridCtrlTest, AGridFontMakesHeadersExtraBold)
{
    Shape(2, 2, 1);
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    font.setWeight(QFont::Normal);
    grid.setFont(font);
    // The pixel size of 13 is stored as the negative height -13, and the normal weight as 400. The
    // header ignores the weight of the grid font and uses 800.
    EXPECT_EQ(grid.GetCell(1, 1)->GetFont()->weight, 400);
    EXPECT_EQ(grid.GetCell(1, 1)->GetFont()->height, -13);
    EXPECT_EQ(grid.GetCell(0, 1)->GetFont()->weight, 800);
    EXPECT_EQ(grid.GetCell(0, 1)->GetFontObject().weight(), QFont::ExtraBold);
}

TEST_F(CGridCtrlTest, SwitchesStartAsTheScreensExpect)
{
    EXPECT_TRUE(grid.IsEditable());
    EXPECT_EQ(grid.GetGridLines(), GVL_BOTH);
    EXPECT_EQ(grid.GetSortColumn(), -1);
    EXPECT_TRUE(grid.GetSortAscending());
    EXPECT_EQ(grid.GetGridLineColor(), RGB(192, 192, 192));
}

TEST_F(CGridCtrlTest, PaletteChangesFollowDefaultColoursOnly)
{
    Shape(2, 2, 1);
    // Set before the palette changes, so this colour counts as chosen. The new Button colour must
    // not overwrite it, while the normal default cell, which was left alone, follows Base.
    grid.SetFixedBkColor(RGB(10, 20, 30));
    QPalette palette = grid.palette();
    palette.setColor(QPalette::Base, QColor(1, 2, 3));
    palette.setColor(QPalette::Button, QColor(4, 5, 6));
    grid.setPalette(palette);
    EXPECT_EQ(grid.GetDefaultCell(false, false)->GetBackClr(), RGB(1, 2, 3));
    EXPECT_EQ(grid.GetDefaultCell(true, false)->GetBackClr(), RGB(10, 20, 30));
}

TEST_F(CGridCtrlTest, TheGridBackgroundStartsAsTheButtonShadowAndFollowsItUnlessSet)
{
    const COLORREF shadow = ToColorRef(grid.palette().color(QPalette::Dark));
    EXPECT_EQ(grid.GetGridBkColor(), shadow);
    // Holds the default to the Dark role: Mid is a similar shade and has to differ from it for the
    // check above to mean anything.
    EXPECT_NE(grid.GetGridBkColor(), ToColorRef(grid.palette().color(QPalette::Mid)));

    QPalette palette = grid.palette();
    palette.setColor(QPalette::Dark, QColor(70, 80, 90));
    grid.setPalette(palette);
    EXPECT_EQ(grid.GetGridBkColor(), RGB(70, 80, 90));

    // From here on the background is an explicit choice, and the next change of Dark must leave it
    // alone.
    grid.SetBkColor(RGB(1, 1, 1));
    palette.setColor(QPalette::Dark, QColor(11, 12, 13));
    grid.setPalette(palette);
    EXPECT_EQ(grid.GetGridBkColor(), RGB(1, 1, 1));
}

// Text cells are recycled from a pool: a row dropped with everything a screen can put
// on its cells, then new rows in its place (top, bottom, middle) get blank cells - no
// text, colour, font, format, margin, data, image or state of the old row - and at least
// one of them is a recycled cell, so the reuse is what is tested.
TEST_F(CGridCtrlTest, RecycledCellsComeBackBlank)
{
    Shape(6, 5, 1, 1);
    const CGridCell blank;
    LogFont font{"Courier New", 17, 0, 700, 1, 0};
    // With six rows these are the first data row, the last row and one in the middle. Row 2 is
    // never filled or dropped, so it can serve below as the example of an untouched row.
    for (const int at : {1, 5, 3}) {
        // Addresses of the dropped cells, used only to recognise a recycled one and never
        // followed.
        std::vector<const void*> freed;
        for (int col = 0; col < grid.GetColumnCount(); ++col) {
            grid.SetItemText(at, col, QStringLiteral("a text longer than sixteen letters %1").arg(col));
            grid.SetItemFgColour(at, col, RGB(1, 2, 3));
            grid.SetItemBkColour(at, col, RGB(4, 5, 6));
            grid.SetItemFont(at, col, font);
            grid.SetItemFormat(at, col, DT_RIGHT);
            grid.SetItemData(at, col, 99);
            grid.SetItemImage(at, col, 4);
            grid.SetItemState(at, col, GVIS_READONLY | GVIS_DROPHILITED);
            grid.GetCell(at, col)->SetMargin(9);
            grid.GetCell(at, col)->SetHoverColour(true, RGB(7, 8, 9));
            grid.GetCell(at, col)->SetRowHighlight(true);
            freed.push_back(grid.GetCell(at, col));
        }
        grid.SetSelectedRange(at, 1, at, 2);
        ASSERT_TRUE(grid.DeleteRow(at));
        // After the delete there are five rows, and InsertRow refuses a row equal to the count, so
        // the last place is refilled by an append.
        const int row = at == 5 ? grid.InsertRow(QString()) : grid.InsertRow(QString(), at);
        ASSERT_EQ(row, at);
        int reused = 0;
        for (int col = 0; col < grid.GetColumnCount(); ++col) {
            const CGridCellBase* cell = grid.GetCell(row, col);
            ASSERT_NE(cell, nullptr);
            reused += std::count(freed.begin(), freed.end(), static_cast<const void*>(cell)) > 0;
            SCOPED_TRACE(testing::Message() << "row " << row << " col " << col);
            EXPECT_EQ(cell->GetText(), QString());
            EXPECT_EQ(cell->GetTextClr(), CLR_DEFAULT);
            EXPECT_EQ(cell->GetBackClr(), CLR_DEFAULT);
            EXPECT_TRUE(cell->IsDefaultFont());
            // Format and margin are compared with row 2 of the same column, because column 0 is
            // fixed and may have other defaults than the rest.
            EXPECT_EQ(cell->GetFormat(), grid.GetCell(2, col)->GetFormat());
            EXPECT_EQ(cell->GetMargin(), grid.GetCell(2, col)->GetMargin());
            EXPECT_EQ(cell->GetData(), 0);
            EXPECT_EQ(cell->GetImage(), -1);
            EXPECT_FALSE(cell->GetHoverColourOn());
            EXPECT_EQ(cell->GetRowHighlight(), blank.GetRowHighlight());
            EXPECT_EQ(cell->GetState() & (GVIS_READONLY | GVIS_DROPHILITED | GVIS_SELECTED | GVIS_MODIFIED), 0u);
            EXPECT_EQ(cell->IsFixedCol(), col < 1);
            EXPECT_FALSE(cell->IsFixedRow());
        }
        // One recycled cell is enough. Which cells come back, and in which order, is left to the
        // pool.
        EXPECT_GT(reused, 0) << "no cell of the dropped row was used again";
    }
}

// A whole row's colours at once, as a cell at a time would leave them.
TEST_F(CGridCtrlTest, RowColoursColourEveryCellOfTheRowOnly)
{
    Shape(4, 3, 1, 0);
    ASSERT_TRUE(grid.SetRowColours(2, RGB(10, 20, 30), RGB(40, 50, 60)));
    for (int row = 0; row < grid.GetRowCount(); ++row) {
        for (int col = 0; col < grid.GetColumnCount(); ++col) {
            EXPECT_EQ(grid.GetCell(row, col)->GetTextClr(), row == 2 ? RGB(10, 20, 30) : CLR_DEFAULT);
            EXPECT_EQ(grid.GetItemBkColour(row, col), row == 2 ? RGB(40, 50, 60) : CLR_DEFAULT);
        }
    }
    // Row 4 is the row count, so both limits are refused: one past the end and one before the
    // start.
    EXPECT_FALSE(grid.SetRowColours(4, 0, 0));
    EXPECT_FALSE(grid.SetRowColours(-1, 0, 0));
}

// The rows stamp moves with every change that can put other data at a row (rows added,
// removed, sorted, a new count, a data word or a whole cell replaced) and stays through
// everything that leaves each row's data where it was.
TEST_F(CGridCtrlTest, TheRowsStampMovesWhenARowsDataMayChange)
{
    // Each change runs on a newly filled grid. Only whether the stamp differs is compared, so its
    // size and direction are left open.
    const struct
    {
        const char* change;
        std::function<void(CGridCtrl&)> apply;
        bool moves;
    } cases[] = {
        {"insert", [](CGridCtrl& g) { g.InsertRow(QStringLiteral("x"), 2); }, true},
        {"append", [](CGridCtrl& g) { g.InsertRow(QStringLiteral("x")); }, true},
        {"delete", [](CGridCtrl& g) { g.DeleteRow(3); }, true},
        {"fewer rows", [](CGridCtrl& g) { g.SetRowCount(4); }, true},
        {"more rows", [](CGridCtrl& g) { g.SetRowCount(9); }, true},
        {"all deleted", [](CGridCtrl& g) { g.DeleteAllItems(); }, true},
        {"sort", [](CGridCtrl& g) { g.SortTextItems(1, true); }, true},
        {"range sort", [](CGridCtrl& g) { g.SortTextItemsInRange(1, false, 2, 5); }, true},
        {"data word", [](CGridCtrl& g) { g.SetItemData(2, 0, 99); }, true},
        {"data word written as it was", [](CGridCtrl& g) { g.SetItemData(2, 0, 2); }, false},
        {"data word by item", [](CGridCtrl& g) {
             GV_ITEM item;
             // The mask limits SetItem to the data word, which makes this the same change as
             // SetItemData by another route.
             item.mask = GVIF_PARAM;
             item.row = 2;
             item.col = 0;
             item.lParam = 99;
             g.SetItem(&item);
         }, true},
        {"cell replaced", [](CGridCtrl& g) {
             std::unique_ptr<CGridCellBase> cell = std::make_unique<CGridCell>();
             g.SetCell(2, 0, cell);
         }, true},
        {"texts", [](CGridCtrl& g) {
             g.SetItemText(2, 1, QStringLiteral("new"));
             g.ChangeItemText(3, 1, QStringLiteral("newer"));
         }, false},
        {"colours and format", [](CGridCtrl& g) {
             g.SetRowColours(2, RGB(1, 2, 3), RGB(4, 5, 6));
             g.SetItemFormat(3, 1, DT_RIGHT);
         }, false},
        {"row height", [](CGridCtrl& g) { g.SetRowHeight(2, 40); }, false},
        {"scrolled", [](CGridCtrl& g) { g.OnVScroll(SB_LINEDOWN, 0); }, false},
        {"selection", [](CGridCtrl& g) { g.SetSelectedRange(1, 1, 3, 2); }, false},
    };
    for (const auto& c : cases) {
        Shape(8, 3, 1, 1);
        for (int row = 1; row < 8; ++row) {
            grid.SetItemData(row, 0, row);
            // The texts run from "7" in row 1 down to "1" in row 7, so putting them in ascending
            // order really has to move rows.
            grid.SetItemText(row, 1, QString::number(8 - row));
        }
        // Read after the filling, because the data words written there move the stamp too.
        const uint64_t before = grid.RowsStamp();
        c.apply(grid);
        EXPECT_EQ(grid.RowsStamp() != before, c.moves) << c.change;
        // Empties the grid so that the next Shape builds new rows. It must also succeed when the
        // case itself has already deleted everything.
        ASSERT_TRUE(grid.DeleteAllItems());
    }
}

} // namespace
