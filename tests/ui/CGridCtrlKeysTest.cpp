/*
 * Drives a grid with simulated key clicks and compares the focus cell, the selection, the owner
 * notifications and the recorded edits with what each key should give. A test shapes the grid,
 * places the focus, and only then starts a log, so that the log holds just what the keys cause.
 * Row 0 and column 0 are fixed, so in a grid shaped 10 by 5 the focus runs from (1, 1) to (9, 4).
 * The auto-scroll tests advance fake timers instead of waiting. The last tests put the grid in a
 * dialog, where the two share the keys and the dialog owns the grid.
 */
#include "ui/grid/CGridCtrl.h"
#include "tests/ui/FakeControlTimers.h"
#include "tests/ui/GridTestSupport.h"

#include <QDialog>
#include <QTest>

#include <memory>

namespace {

using Notes = std::vector<std::tuple<int, int, int>>;

class CGridCtrlKeysTest : public GridInputFixture
{
protected:
    // Takes a plain int so that the case table can store its keys as numbers; the cast turns it
    // back for QTest, which sends the press and the release before it returns.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(&grid, Qt::Key(key), modifiers); }

    // Scans row by row and then by column, so a result can be compared with a literal list in that
    // order. The fixed cells are scanned too, so a heading selected by mistake would show up in
    // the list.
    std::vector<CCellID> Selected() const
    {
        std::vector<CCellID> cells;
        for (int row = 0; row < grid.GetRowCount(); ++row) {
            for (int col = 0; col < grid.GetColumnCount(); ++col) {
                if (grid.IsCellSelected(row, col))
                    cells.emplace_back(row, col);
            }
        }
        return cells;
    }
};

// Each case hides its lines, sets the focus, sends one key and compares the cell reached. Hidden
// lines are stepped over: from row 2 with rows 3 and 4 hidden, Down lands on row 5. With row 9 and
// column 4 hidden, Ctrl+End lands on (8, 3). When no shown cell lies in the key's direction, the
// focus stays where it was.
TEST_F(CGridCtrlKeysTest, NavigationKeysMoveTheFocus)
{
    const struct
    {
        const char* name;
        CCellID from;
        int key;
        Qt::KeyboardModifiers modifiers;
        // Lines given a size of zero before the key is sent, which is how the grid hides them.
        std::vector<int> hiddenRows;
        std::vector<int> hiddenCols;
        CCellID to;
    } cases[] = {
        {"down", {1, 1}, Qt::Key_Down, {}, {}, {}, {2, 1}},
        {"down on the last row", {9, 1}, Qt::Key_Down, {}, {}, {}, {9, 1}},
        {"down over hidden rows", {2, 1}, Qt::Key_Down, {}, {3, 4}, {}, {5, 1}},
        {"down with every row below hidden", {7, 1}, Qt::Key_Down, {}, {8, 9}, {}, {7, 1}},
        {"up on the first data row", {1, 2}, Qt::Key_Up, {}, {}, {}, {1, 2}},
        {"up over a hidden row", {3, 2}, Qt::Key_Up, {}, {2}, {}, {1, 2}},
        {"right over a hidden column", {1, 1}, Qt::Key_Right, {}, {}, {2}, {1, 3}},
        {"right on the last column", {1, 4}, Qt::Key_Right, {}, {}, {}, {1, 4}},
        {"left on the first data column", {1, 1}, Qt::Key_Left, {}, {}, {}, {1, 1}},
        {"tab", {1, 1}, Qt::Key_Tab, {}, {}, {}, {1, 2}},
        {"tab wraps to the next row", {1, 4}, Qt::Key_Tab, {}, {}, {}, {2, 1}},
        {"tab on the last cell stays", {9, 4}, Qt::Key_Tab, {}, {}, {}, {9, 4}},
        {"shift tab on the first cell stays", {1, 1}, Qt::Key_Tab, Qt::ShiftModifier, {}, {}, {1, 1}},
        {"shift tab wraps to the previous row", {3, 1}, Qt::Key_Tab, Qt::ShiftModifier, {}, {}, {2, 4}},
        {"backtab", {3, 1}, Qt::Key_Backtab, Qt::ShiftModifier, {}, {}, {2, 4}},
        {"home", {4, 3}, Qt::Key_Home, {}, {}, {}, {4, 1}},
        {"home past a hidden column", {4, 3}, Qt::Key_Home, {}, {}, {1}, {4, 2}},
        {"end", {4, 2}, Qt::Key_End, {}, {}, {}, {4, 4}},
        {"ctrl home", {4, 3}, Qt::Key_Home, Qt::ControlModifier, {}, {}, {1, 1}},
        {"ctrl end", {4, 2}, Qt::Key_End, Qt::ControlModifier, {}, {}, {9, 4}},
        {"ctrl end before hidden ends", {4, 2}, Qt::Key_End, Qt::ControlModifier, {9}, {4}, {8, 3}},
        {"page down on the only page", {2, 2}, Qt::Key_PageDown, {}, {}, {}, {9, 2}},
        {"page up on the only page", {5, 2}, Qt::Key_PageUp, {}, {}, {}, {1, 2}},
    };
    for (const auto& c : cases) {
        Shape(10, 5);
        for (int row : c.hiddenRows)
            grid.SetRowHeight(row, 0);
        for (int col : c.hiddenCols)
            grid.SetColumnWidth(col, 0);
        // Set after the hiding, so the key is the first thing to move the focus in the final
        // layout.
        grid.SetFocusCell(c.from);
        Key(c.key, c.modifiers);
        EXPECT_EQ(grid.GetFocusCell(), c.to) << c.name;
        // Empties the grid so that the sizes one case set to zero do not reach the next case.
        grid.SetRowCount(0);
        grid.SetColumnCount(0);
    }
}

TEST_F(CGridCtrlKeysTest, AMoveTellsTheOwnerBeforeAndAfterAndAStayTellsNothing)
{
    Shape(10, 5);
    grid.SetFocusCell(8, 1);
    // Created after the focus is placed, so the move to (8, 1) is not in it.
    NotificationLog log(grid);
    Key(Qt::Key_Down);
    // The changing notification names the cell being left and the changed one the cell reached.
    EXPECT_EQ(log.Take(), (Notes{{LVN_ITEMCHANGING, 8, 1}, {LVN_ITEMCHANGED, 9, 1}}));
    // Row 9 is the last of ten, so this key has nowhere to go. Take has emptied the log, so
    // anything found now would come from this key.
    Key(Qt::Key_Down);
    EXPECT_TRUE(log.Take().empty());
}

// Row and column are corrected separately: (0, 3) keeps its column and becomes (1, 3), while (4,
// 0) keeps its row and becomes (4, 1).
TEST_F(CGridCtrlKeysTest, SetFocusCellOnAFixedCellFocusesTheFirstDataCell)
{
    Shape(10, 5);
    grid.SetFocusCell(0, 3);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 3));
    grid.SetFocusCell(4, 0);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(4, 1));
}

TEST_F(CGridCtrlKeysTest, ArrowsSelectTheNewCellAndShiftExtendsFromTheStart)
{
    Shape(10, 5);
    grid.SetFocusCell(2, 2);
    Key(Qt::Key_Down);
    EXPECT_EQ(Selected(), (std::vector<CCellID>{{3, 2}}));
    // The plain Down left (3, 2) as the start of the selection. Shift keeps that start while the
    // focus goes to (4, 2) and then (4, 3), which spans two rows by two columns, four cells.
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(3, 2, 4, 3));
    EXPECT_EQ(Selected().size(), 4u);
    // Without Shift the selection collapses to the new focus cell. The focus was at (4, 3), not at
    // the start, so Up gives (3, 3).
    Key(Qt::Key_Up);
    EXPECT_EQ(Selected(), (std::vector<CCellID>{{3, 3}}));
}

TEST_F(CGridCtrlKeysTest, ListModeSelectsRowsAndSingleRowSelectionKeepsOne)
{
    Shape(10, 5);
    grid.SetListMode(true);
    grid.SetFocusCell(2, 2);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    // The focus never left column 2, yet the range runs over columns 1 to 4, since list mode
    // widens it to whole data rows.
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(3, 1, 4, 4));

    // The same Shift+Down that would have made rows 3 to 5 now replaces the selection with row 5
    // alone.
    grid.SetSingleRowSelection(true);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(5, 1, 5, 4));
}

TEST_F(CGridCtrlKeysTest, EditShortcutsRunTheirCommandsWithoutMovingTheFocus)
{
    Shape(10, 5);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(grid.copies, 0) << "no focus cell: the keys are ignored";

    grid.SetFocusCell(3, 3);
    // Each command is reached by more than one key, apart from cut: Ctrl+C and Ctrl+Insert copy,
    // Shift+Insert and Ctrl+V paste, and Ctrl+X cuts, hence the counts 2, 2 and 1.
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_Insert, Qt::ControlModifier);
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(grid.copies, 2);
    EXPECT_EQ(grid.pastes, 2);
    EXPECT_EQ(grid.cuts, 1);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 3));
    EXPECT_TRUE(grid.edits.empty()) << "control characters start no edit";

    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 9, 4));
    // Nine data rows by four data columns. As Selected also looks at the fixed cells, a count of
    // exactly 36 shows that no heading was taken in.
    EXPECT_EQ(Selected().size(), 36u);
}

TEST_F(CGridCtrlKeysTest, DeleteEmptiesAnEditableCellBetweenTheLabelEditNotifications)
{
    Shape(10, 5);
    grid.SetItemText(2, 2, "abc");
    grid.SetItemText(3, 2, "ro");
    // Adds the flag to the state already there, so the cell's other state bits are kept.
    grid.SetItemState(3, 2, grid.GetItemState(3, 2) | GVIS_READONLY);
    // Clears the modified marks after the setup, so the mark checked below comes from the Delete
    // key.
    grid.SetModified(false);
    grid.SetFocusCell(2, 2);

    // A value the cell never holds, so the later comparison with an empty text proves both that
    // the end notification came and that the cell was already empty when it did.
    QString textAtEnd = "unset";
    QObject::connect(&grid, &CGridCtrl::notification, [&](int code, int row, int col) {
        if (code == LVN_ENDLABELEDIT)
            textAtEnd = grid.GetItemText(row, col);
    });
    NotificationLog log(grid);
    Key(Qt::Key_Delete);
    EXPECT_EQ(log.Take(), (Notes{{LVN_BEGINLABELEDIT, 2, 2}, {LVN_ENDLABELEDIT, 2, 2}}));
    EXPECT_EQ(textAtEnd, "");
    EXPECT_TRUE(grid.edits.empty()) << "Delete types no character";
    EXPECT_TRUE(grid.GetItemState(2, 2) & GVIS_MODIFIED);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 2));

    grid.SetFocusCell(3, 2);
    // Throws away what the focus move itself reported; the following check is about the key alone.
    log.Take();
    Key(Qt::Key_Delete);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(grid.GetItemText(3, 2), "ro");

    // Here the cell carries no read-only flag; the grid as a whole refuses the edit, and again
    // neither the text changes nor a notification goes out.
    grid.SetEditable(false);
    grid.SetFocusCell(2, 3);
    grid.SetItemText(2, 3, "x");
    log.Take();
    Key(Qt::Key_Delete);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(grid.GetItemText(2, 3), "x");
}

// Both ways of starting an edit pass the point (-1, -1), as no mouse position is involved. A typed
// letter is handed on as the edit's first character, while F2 passes VK_LBUTTON, the same value a
// click passes. The Escape between them adds no edit.
TEST_F(CGridCtrlKeysTest, TypingAndF2StartAnEditOfTheFocusCell)
{
    Shape(10, 5);
    grid.SetFocusCell(4, 2);
    QTest::keyClick(&grid, 'q');
    Key(Qt::Key_Escape);
    Key(Qt::Key_F2);
    const QPoint none(-1, -1);
    EXPECT_EQ(grid.edits, (std::vector<RecordingGrid::Edit>{{4, 2, none, 'q'}, {4, 2, none, VK_LBUTTON}}));
}

TEST_F(CGridCtrlKeysTest, AnEditEndedWithTabEditsTheNextCellAndWithEnterStays)
{
    Shape(10, 5);
    grid.SetFocusCell(2, 4);
    NotificationLog log(grid);
    GV_ITEM item;
    item.row = 2;
    item.col = 4;
    item.strText = "new";
    // The key that ended the edit travels in lParam, and the grid decides from it whether to move
    // on.
    item.lParam = Qt::Key_Tab;
    grid.OnEndInPlaceEdit(item);
    EXPECT_EQ(grid.GetItemText(2, 4), "new");
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 1));
    // The order matters to an owner: the old edit ends before the focus leaves (2, 4), and the
    // next edit begins only once the focus is on (3, 1). Column 4 is the last, so Tab wraps to the
    // next row.
    EXPECT_EQ(log.Take(), (Notes{{LVN_ENDLABELEDIT, 2, 4}, {LVN_ITEMCHANGING, 2, 4}, {LVN_ITEMCHANGED, 3, 1}, {LVN_BEGINLABELEDIT, 3, 1}}));
    ASSERT_EQ(grid.edits.size(), 1u);
    EXPECT_EQ(grid.edits[0], (RecordingGrid::Edit{3, 1, QPoint(-1, -1), uint32_t(Qt::Key_Tab)}));

    item.row = 3;
    item.col = 1;
    item.lParam = Qt::Key_Return;
    grid.SetModified(false);
    // Hands back the text the cell already has. The end is still notified, but no modified mark is
    // set, and Return leaves the focus in place and opens no further edit.
    item.strText = grid.GetItemText(3, 1);
    grid.OnEndInPlaceEdit(item);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 1));
    EXPECT_EQ(grid.edits.size(), 1u);
    EXPECT_FALSE(grid.GetItemState(3, 1) & GVIS_MODIFIED) << "an unchanged text marks nothing";
    EXPECT_EQ(log.Take(), (Notes{{LVN_ENDLABELEDIT, 3, 1}}));
}

TEST_F(CGridCtrlKeysTest, PagingMovesTheFocusByTheRowsScrolled)
{
    Shape(200, 5);
    grid.SetFocusCell(1, 1);
    Key(Qt::Key_PageDown);
    const int top = grid.GetTopleftNonFixedCell().row;
    EXPECT_GT(top, 1);
    // The focus moves by as many rows as the view scrolled: starting on row 1 with row 1 at the
    // top, it ends on whichever row is now the top one. The page size is not written down here, so
    // the check holds for different view heights.
    EXPECT_EQ(grid.GetFocusCell(), CCellID(top, 1));
    EXPECT_TRUE(grid.IsCellVisible(grid.GetFocusCell()));
    Key(Qt::Key_PageUp);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 1));

    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(199, 4));
    Key(Qt::Key_PageDown);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(199, 4)) << "page down on the last page";
    EXPECT_TRUE(grid.IsCellVisible(199, 4));
}

TEST_F(CGridCtrlKeysTest, TabAtTheEndOfAWideRowScrollsBackToTheLeft)
{
    Shape(40, 20);
    grid.SetFocusCell(1, 18);
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 19));
    EXPECT_GT(grid.GetScrollPos32(SB_HORZ), 0);
    // Column 19 is the last of twenty, so this Tab wraps to (2, 1), and the view has to scroll
    // fully back for that cell to show.
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 1));
    EXPECT_EQ(grid.GetScrollPos32(SB_HORZ), 0);
    EXPECT_TRUE(grid.IsCellVisible(2, 1));
}

TEST_F(CGridCtrlKeysTest, AutoScrollExtendsAMouseSelectionHeldBelowTheCells)
{
    FakeControlTimers timers;
    Shape(200, 5);
    Press(Centre(3, 2));
    EXPECT_TRUE(timers.IsRunning(kAutoScrollTimerId));
    // Only y leaves the cells; x stays within column 2, which is why the range keeps to that one
    // column.
    Move(QPoint(Centre(3, 2).x(), 400), Qt::LeftButton);
    // Each tick moves the focus a row; past the last shown row it scrolls.
    timers.AdvanceMs(kAutoScrollIntervalMs * 20);
    EXPECT_GT(grid.GetScrollPos32(SB_VERT), 0);
    const CCellRange range = grid.GetSelectedCellRange();
    EXPECT_EQ(range.GetMinRow(), 3);
    // At a row a tick, twenty intervals from row 3 lead to about row 23, so the bound leaves some
    // slack.
    EXPECT_GT(range.GetMaxRow(), 14);
    EXPECT_EQ(range.GetMinCol(), 2);
    EXPECT_EQ(range.GetMaxCol(), 2);

    Release(QPoint(Centre(3, 2).x(), 400));
    EXPECT_FALSE(timers.IsRunning(kAutoScrollTimerId));
    EXPECT_EQ(grid.GetMouseMode(), GridMouseMode::Idle);
}

TEST_F(CGridCtrlKeysTest, LosingTheMouseStopsTheAutoScroll)
{
    FakeControlTimers timers;
    Shape(200, 5);
    Press(Centre(3, 2));
    // Called directly, with no release before it: losing the capture alone must end the scrolling,
    // because the release may then never arrive.
    grid.OnCaptureChanged();
    EXPECT_FALSE(timers.IsRunning(kAutoScrollTimerId));
}

// A grid in a dialog, as the pickers and the configuration dialogs hold one.
class GridInDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialog = std::make_unique<QDialog>();
        // The dialog is the grid's Qt parent and deletes it, so the pointer kept here does not own
        // it and must not be used once the dialog is gone.
        grid = new CGridCtrl(10, 5, 1, 1, dialog.get());
        grid->Create(QRect(0, 0, 400, 300), dialog.get(), 7);
        dialog->resize(400, 300);
        dialog->show();
        grid->setFocus();
        grid->SetFocusCell(2, 2);
    }

    QPoint CellCentre(int row, int col) const
    {
        QRect rect;
        EXPECT_TRUE(grid->GetCellRect(row, col, rect));
        return rect.center();
    }

    std::unique_ptr<QDialog> dialog;
    CGridCtrl* grid = nullptr;
};

// The dialog goes while the button is still down on its grid (a picker chooses on the
// press): the grid's destruction stops its drag-scroll timer, so no tick reaches it.
TEST_F(GridInDialog, AGridDestroyedWhileTheButtonIsDownGetsNoTick)
{
    FakeControlTimers timers;
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, CellCentre(3, 2));
    ASSERT_TRUE(timers.IsRunning(kAutoScrollTimerId));
    dialog.reset();
    EXPECT_FALSE(timers.IsRunning(kAutoScrollTimerId));
    // Runs the clock over several intervals after the grid is deleted; a timer left behind would
    // call into the deleted grid here.
    timers.AdvanceMs(kAutoScrollIntervalMs * 4);
}

// Escape is the dialog's: it closes it, while the keys the grid uses stay with the grid.
TEST_F(GridInDialog, EscapeClosesTheDialogTheGridsKeysStayWithTheGrid)
{
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(3, 2));
    EXPECT_TRUE(dialog->isVisible());
    // Sent to the grid like the Down before it. The grid leaves Escape unhandled, so Qt passes it
    // to the parent dialog, which rejects and hides itself. The fixture still holds the dialog, so
    // its result can be read afterwards.
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

} // namespace
