/*
 * Drives a grid with simulated mouse and wheel events and checks focus, selection, edits, line
 * sizes, sorting, scrolling and hover state. Positions come from cell centres or from raw pixels
 * that rely on columns 50 and rows 20 wide and high, so changing those sizes in the fixture breaks
 * the pixel cases. A move before a press matters on dividers, because the hover decides the mouse
 * mode which the press then acts on. Commands and wheel scrolling are posted, so those tests run
 * the event loop before they look at the outcome.
 */
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/CGridCell.h"
#include "tests/ui/FakeControlTimers.h"
#include "tests/ui/GridTestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QWheelEvent>

#include <algorithm>

namespace {

using Notes = std::vector<std::tuple<int, int, int>>;
constexpr COLORREF kTint = RGB(206, 219, 239);

class CGridCtrlMouseTest : public GridInputFixture
{
protected:
    // True only if each cell of the row is highlighted, the fixed column included; a single plain
    // cell makes it false.
    bool RowTinted(int row) const
    {
        for (int col = 0; col < grid.GetColumnCount(); ++col) {
            if (!grid.GetCell(row, col)->GetRowHighlight())
                return false;
        }
        return true;
    }
    // Sends a wheel event over cell (3, 2) with only an angle delta, where 120 is one notch and a
    // negative value scrolls down. The event is handled before this returns, but the scrolling it
    // posts is not.
    void Wheel(int delta)
    {
        const QPoint at = Centre(3, 2);
        QWheelEvent event(at, View()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(View(), &event);
    }

    // Lets a test see whether a press started the auto-scroll timer without any real time passing.
    FakeControlTimers timers;
};

TEST_F(CGridCtrlMouseTest, AClickFocusesAndSelectsTheCellAndTellsTheOwner)
{
    Shape(10, 5);
    NotificationLog log(grid);
    QSignalSpy commands(&grid, &CGridCtrl::command);
    Click(Centre(3, 2));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 2));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(3, 2, 3, 2));
    // There is no changing notification, since no cell had the focus before this click and so none
    // is being left.
    EXPECT_EQ(log.Take(), (Notes{{LVN_ITEMCHANGED, 3, 2}, {NM_CLICK, 3, 2}}));
    EXPECT_EQ(commands.count(), 0) << "the command is posted";
    QCoreApplication::processEvents();
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands[0][0].toInt(), 7);
    EXPECT_EQ(commands[0][1].toInt(), BN_CLICKED);
}

TEST_F(CGridCtrlMouseTest, DraggingSelectsTheRectangleAndCtrlAddsToIt)
{
    Shape(10, 5);
    Press(Centre(2, 1));
    Move(Centre(4, 3), Qt::LeftButton);
    Release(Centre(4, 3));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(2, 1, 4, 3));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(4, 3));

    // The cell lies outside the dragged rectangle, so finding both it and (2, 1) selected shows
    // that Ctrl added to the selection instead of replacing it.
    Click(Centre(7, 4), Qt::ControlModifier);
    EXPECT_TRUE(grid.IsCellSelected(7, 4));
    EXPECT_TRUE(grid.IsCellSelected(2, 1));

    // Ctrl on a selected cell takes the cells back to the anchor out and starts nothing.
    Press(Centre(3, 2), Qt::ControlModifier);
    EXPECT_FALSE(timers.IsRunning(kAutoScrollTimerId));
    Release(Centre(3, 2));
    EXPECT_FALSE(grid.IsCellSelected(3, 2));
    EXPECT_TRUE(grid.IsCellSelected(2, 1));
}

TEST_F(CGridCtrlMouseTest, ListModeSelectsRowsAndFixedCellsSelectWholeLines)
{
    Shape(10, 5);
    grid.SetListMode(true);
    Press(Centre(2, 2));
    Move(Centre(4, 2), Qt::LeftButton);
    Release(Centre(4, 2));
    // The mouse stayed in column 2, yet the range covers columns 1 to 4.
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(2, 1, 4, 4));

    Click(Centre(6, 0));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(6, 1, 6, 4)) << "a fixed column selects its row";
    Click(Centre(0, 2));
    // This is still the range from the previous click: the header click neither selects column 2
    // nor clears row 6.
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(6, 1, 6, 4)) << "list mode selects nothing from the header";
}

TEST_F(CGridCtrlMouseTest, AHeaderClickSelectsTheColumnWithFixedRowSelection)
{
    Shape(10, 5);
    Click(Centre(0, 2));
    // The range starts at row 1, so the clicked heading is not part of its own column's selection.
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 2, 9, 2));
    Click(Centre(0, 0));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 9, 4)) << "the corner selects all";
}

TEST_F(CGridCtrlMouseTest, PressAndReleaseOnTheFocusCellEditsButAMoveBetweenDoesNot)
{
    Shape(10, 5);
    Click(Centre(3, 2));
    // The first click only gave the cell the focus; a second press and release on the same cell is
    // what opens the edit.
    Click(Centre(3, 2) + QPoint(4, 3));
    ASSERT_EQ(grid.edits.size(), 1u);
    // The point is relative to the cell: the centre of a 50 by 20 cell is (25, 10), and the click
    // was 4 right and 3 down of it, giving (29, 13).
    EXPECT_EQ(grid.edits[0], (RecordingGrid::Edit{3, 2, QPoint(29, 13), VK_LBUTTON}));

    NotificationLog log(grid);
    Press(Centre(3, 2));
    // Five pixels keep the mouse inside the cell, but any move seen with the button down turns the
    // press into a prepared drag, and the release then opens no edit.
    Move(Centre(3, 2) + QPoint(5, 0), Qt::LeftButton);
    EXPECT_EQ(grid.GetMouseMode(), GridMouseMode::PrepareDrag);
    Release(Centre(3, 2) + QPoint(5, 0));
    EXPECT_EQ(grid.edits.size(), 1u);
    // The last note is a changing one with no changed note after it, because the focus leaves (3,
    // 2) and goes to no cell, as the two checks below confirm.
    EXPECT_EQ(log.Take(), (Notes{{LVN_ENDLABELEDIT, 3, 2}, {NM_CLICK, 3, 2}, {LVN_ITEMCHANGING, 3, 2}})) << "the press ends the open edit";
    EXPECT_FALSE(grid.IsValid(grid.GetFocusCell()));
    EXPECT_FALSE(grid.IsValid(grid.GetSelectedCellRange()));

    grid.SetEditable(false);
    // Two clicks are needed, as the first one just moves the focus and would not edit in an
    // editable grid either.
    Click(Centre(5, 2));
    Click(Centre(5, 2));
    EXPECT_EQ(grid.edits.size(), 1u) << "a read-only grid never edits";
}

// Column 1 starts at x = 50, and its new width is the release position less that start: 140 gives
// 90 whether the press was at 98 or 102, and 70 gives 20. A release at 20 would be negative, so
// the width becomes 0 if columns may be hidden and 1 if not. A release at 500 is held to the
// client edge at 400, giving 350.
TEST_F(CGridCtrlMouseTest, DraggingAColumnDividerSizesTheColumnLeftOfIt)
{
    const struct
    {
        const char* name;
        int pressX;
        int releaseX;
        bool hide;
        int width;
    } cases[] = {
        {"right of the divider", 102, 140, true, 90},
        {"left of the divider", 98, 140, true, 90},
        {"narrower", 101, 70, true, 20},
        {"past the left edge, hiding", 101, 20, true, 0},
        {"past the left edge, not hiding", 101, 20, false, 1},
        {"past the client edge", 101, 500, true, 350},
    };
    for (const auto& c : cases) {
        Shape(10, 5);
        grid.SetColumnHide(c.hide);
        const QPoint press(c.pressX, 10);
        // The hover over the divider sets the mode that the press needs in order to begin sizing.
        Move(press);
        EXPECT_EQ(grid.GetMouseMode(), GridMouseMode::OverColumnDivider) << c.name;
        Press(press);
        EXPECT_EQ(grid.GetMouseMode(), GridMouseMode::SizingColumn) << c.name;
        Move(QPoint(c.releaseX, 10), Qt::LeftButton);
        Release(QPoint(c.releaseX, 10));
        EXPECT_EQ(grid.GetColumnWidth(1), c.width) << c.name;
        // The neighbour keeps its width, so the columns to the right shift instead of giving up
        // space.
        EXPECT_EQ(grid.GetColumnWidth(2), kWidth) << c.name;
        EXPECT_EQ(grid.GetMouseMode(), GridMouseMode::Idle) << c.name;
        // Empties the grid so that the next case starts again from unsized columns.
        grid.SetColumnCount(0);
        grid.SetRowCount(0);
    }
}

TEST_F(CGridCtrlMouseTest, DraggingARowDividerSizesTheRowAboveIt)
{
    Shape(10, 5);
    const QPoint press(20, 61); // just below the divider under row 2
    Move(press);
    EXPECT_EQ(grid.GetMouseMode(), GridMouseMode::OverRowDivider);
    Press(press);
    Move(QPoint(20, 75), Qt::LeftButton);
    Release(QPoint(20, 75));
    // Row 2 starts at y = 40, below two rows of 20, so a release at 75 makes it 35 high.
    EXPECT_EQ(grid.GetRowHeight(2), 35);
    EXPECT_EQ(grid.GetRowHeight(3), kHeight);
}

TEST_F(CGridCtrlMouseTest, DividersAreGrabbedOnlyInTheHeaders)
{
    Shape(10, 5);
    // The same x as a column divider, but y = 50 lies in data row 2, so there is nothing to grab.
    Move(QPoint(101, 50));
    EXPECT_EQ(grid.GetMouseMode(), GridMouseMode::Idle);
    grid.SetColumnResize(false);
    Move(QPoint(101, 10));
    EXPECT_EQ(grid.GetMouseMode(), GridMouseMode::Idle);
}

TEST_F(CGridCtrlMouseTest, DoubleClickOnADividerFitsTheShownColumnLeftOfIt)
{
    Shape(10, 5);
    grid.SetItemText(0, 1, "A much longer header text");
    // With no width, column 2 has its right edge at x = 100 along with column 1, so the divider
    // belongs to both and the shown one has to be picked.
    grid.SetColumnWidth(2, 0);
    const QPoint divider(101, 10); // the right edge of column 1 and of hidden column 2
    Move(divider);
    DoubleClick(divider);
    const int fitted = grid.GetColumnWidth(1);
    EXPECT_GT(fitted, kWidth);
    // Fitting the column again through the direct call must not change it, which shows that the
    // double-click reached the same width.
    ASSERT_TRUE(grid.AutoSizeColumn(1));
    EXPECT_EQ(grid.GetColumnWidth(1), fitted);
    EXPECT_EQ(grid.GetColumnWidth(2), 0);
}

TEST_F(CGridCtrlMouseTest, DoubleClicksEditDataCellsAndTellTheOwner)
{
    Shape(10, 5);
    NotificationLog log(grid);
    DoubleClick(Centre(4, 3));
    ASSERT_FALSE(grid.edits.empty());
    // Looks at the last edit only, as the clicks that make up the double-click may record others
    // before it.
    EXPECT_EQ(grid.edits.back(), (RecordingGrid::Edit{4, 3, QPoint(25, 10), VK_LBUTTON}));
    const Notes notes = log.Take();
    EXPECT_NE(std::find(notes.begin(), notes.end(), std::make_tuple(NM_DBLCLK, 4, 3)), notes.end());

    grid.edits.clear();
    // Past the cells, which end at x = 250 and y = 200. The owner is still told, with -1 for both
    // row and column.
    DoubleClick(QPoint(380, 280));
    EXPECT_TRUE(grid.edits.empty());
    const Notes outside = log.Take();
    EXPECT_NE(std::find(outside.begin(), outside.end(), std::make_tuple(NM_DBLCLK, -1, -1)), outside.end());
}

TEST_F(CGridCtrlMouseTest, ARightReleaseMovesTheFocusOffTheFixedCells)
{
    Shape(10, 5);
    NotificationLog log(grid);
    Send(QEvent::MouseButtonPress, Centre(0, 3), Qt::RightButton);
    Send(QEvent::MouseButtonRelease, Centre(0, 3), Qt::RightButton);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 3));
    // The focus goes to the first data row, but the click notification keeps the heading cell that
    // was really clicked.
    EXPECT_EQ(log.Take(), (Notes{{LVN_ITEMCHANGED, 1, 3}, {NM_RCLICK, 0, 3}}));
    // The position is off the cells, so the focus does not move and the click note stands alone.
    Send(QEvent::MouseButtonRelease, QPoint(380, 280), Qt::RightButton);
    EXPECT_EQ(log.Take(), (Notes{{NM_RCLICK, -1, -1}}));
}

TEST_F(CGridCtrlMouseTest, HeaderClicksSortByTextAndReverse)
{
    Shape(4, 3);
    grid.SetHeaderSort(true);
    const QStringList texts{"b", "c", "a"};
    for (int i = 0; i < 3; ++i) {
        grid.SetItemText(i + 1, 1, texts[i]);
        // Column 2 gets 3, 2, 1 from the top, so its texts start in reverse order.
        grid.SetItemText(i + 1, 2, QString::number(3 - i));
    }
    const auto column = [&](int col) {
        QStringList seen;
        for (int row = 1; row < 4; ++row)
            seen << grid.GetItemText(row, col);
        return seen;
    };
    Click(Centre(0, 1));
    EXPECT_EQ(column(1), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(grid.GetSortColumn(), 1);
    Click(Centre(0, 1));
    EXPECT_EQ(column(1), (QStringList{"c", "b", "a"}));
    // The previous click left column 1 descending; a newly chosen column starts ascending again
    // instead of inheriting that direction.
    Click(Centre(0, 2));
    EXPECT_EQ(column(2), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(grid.GetSortAscending());
}

TEST_F(CGridCtrlMouseTest, WheelNotchesPostLinesOrPages)
{
    Shape(200, 5);
    Wheel(-120);
    EXPECT_EQ(grid.GetTopleftNonFixedCell().row, 1) << "the scroll codes are posted";
    QCoreApplication::processEvents();
    // One notch down moves three lines, from row 1 to row 4.
    EXPECT_EQ(grid.GetTopleftNonFixedCell().row, 4);
    Wheel(120);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.GetTopleftNonFixedCell().row, 1);

    // A line count of -1 switches a notch from lines to a whole page.
    grid.SetMouseScrollLines(-1);
    Wheel(-120);
    QCoreApplication::processEvents();
    // The rows that fit whole beneath the one header row: a viewport 300 high would give (300 -
    // 20) / 20 = 14.
    const int page = (grid.viewport()->height() - kHeight) / kHeight;
    EXPECT_EQ(grid.GetTopleftNonFixedCell().row, 1 + page);
}

TEST_F(CGridCtrlMouseTest, TheRowUnderTheMouseIsTintedButNeverTheHeader)
{
    Shape(10, 5);
    grid.EnableRowHighlight(true, kTint);
    // Selected in advance, so that tinting row 6 also meets a selected cell, which takes the
    // separate highlight colour for selected cells.
    grid.SetItemState(6, 2, grid.GetItemState(6, 2) | GVIS_SELECTED);
    Move(Centre(5, 2));
    EXPECT_TRUE(RowTinted(5));
    EXPECT_EQ(grid.GetCell(5, 3)->GetBackClr(), kTint);
    Move(Centre(6, 3));
    EXPECT_FALSE(RowTinted(5));
    EXPECT_TRUE(RowTinted(6));
    EXPECT_EQ(grid.GetCell(6, 2)->GetBackClr(), grid.GetRowHighlightSelColor()) << "a selected cell of the row";
    Leave();
    EXPECT_FALSE(RowTinted(6));
    EXPECT_EQ(grid.GetHighlightedRow(), -1);
    Move(Centre(0, 2));
    EXPECT_FALSE(grid.GetCell(0, 2)->GetRowHighlight());
}

TEST_F(CGridCtrlMouseTest, OnlyCellsWithTheirOwnHoverColourChangeUnderTheMouse)
{
    Shape(10, 5);
    grid.EnableCellHover(true);
    grid.SetItemHoverColour(3, 3, true, RGB(1, 2, 3));
    Move(Centre(3, 2));
    EXPECT_EQ(grid.GetHoverCell(), CCellID(3, 2));
    // The cell is known as the hovered one but has no hover colour of its own, so its background
    // remains the default.
    EXPECT_EQ(grid.GetCell(3, 2)->GetBackClr(), CLR_DEFAULT);
    Move(Centre(3, 3));
    EXPECT_EQ(grid.GetCell(3, 3)->GetBackClr(), RGB(1, 2, 3));
    EXPECT_FALSE(grid.GetCell(3, 2)->GetMouseOver());
    Move(QPoint(380, 280));
    EXPECT_FALSE(grid.GetHoverCell().IsValid());
    EXPECT_FALSE(grid.GetCell(3, 3)->GetMouseOver());
}

// The hovered cell and tinted row go when the rows under the mouse change.
TEST_F(CGridCtrlMouseTest, HoverAndTintAreForgottenWhenRowsChange)
{
    const struct
    {
        const char* name;
        // A plain function pointer suffices, since the lambdas below capture nothing and get the
        // grid as their argument.
        void (*change)(CGridCtrl&);
    } cases[] = {
        {"row deleted", [](CGridCtrl& g) { g.DeleteRow(5); }},
        {"rows cut", [](CGridCtrl& g) { g.SetRowCount(4); }},
        {"row inserted", [](CGridCtrl& g) { g.InsertRow("x", 2); }},
        {"sorted", [](CGridCtrl& g) { g.SortTextItems(2, false); }},
        {"cell type changed", [](CGridCtrl& g) { g.SetCellType(5, 2, &MakeGridCell<CGridCell>); }},
    };
    for (const auto& c : cases) {
        Shape(10, 5);
        // Gives the sort something to order. With the texts 1 to 9, the 5 ends up on row 5 in
        // either direction, so the tint has to be dropped by the sort itself and not because
        // another text came under the mouse.
        for (int row = 1; row < 10; ++row)
            grid.SetItemText(row, 2, QString::number(row));
        grid.EnableRowHighlight(true, kTint);
        grid.EnableCellHover(true);
        Move(Centre(5, 2));
        // Must hold before the change, or the checks after it would pass without anything having
        // been forgotten.
        ASSERT_EQ(grid.GetHighlightedRow(), 5) << c.name;
        c.change(grid);
        EXPECT_EQ(grid.GetHighlightedRow(), -1) << c.name;
        EXPECT_FALSE(grid.GetHoverCell().IsValid()) << c.name;
        // Searches the whole grid instead of row 5 alone, because an insertion at row 2 pushes the
        // tinted cells to row 6, where a leftover flag would otherwise go unseen.
        for (int row = 0; row < grid.GetRowCount(); ++row) {
            for (int col = 0; col < grid.GetColumnCount(); ++col) {
                EXPECT_FALSE(grid.GetCell(row, col)->GetRowHighlight()) << c.name << " " << row << "," << col;
                EXPECT_FALSE(grid.GetCell(row, col)->GetMouseOver()) << c.name << " " << row << "," << col;
            }
        }
        grid.SetRowCount(0);
        grid.SetColumnCount(0);
    }
}

} // namespace
