/*
 * Drives the text editor that opens inside a grid cell, from the key or click that starts it to
 * the moment its text is stored. An edit begins through OnEditCell or a key sent to the grid; the
 * character that opened it decides the initial text, the selection and whether plain arrows leave
 * the cell. Ending it stores the text, reports to the owner and, after a navigation key, moves the
 * focus on. The tests check the cell, the focus and the order of notifications after each ending.
 */
#include "ui/grid/CGridCell.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/CInPlaceEdit.h"
#include "tests/ui/GridTestSupport.h"

#include <QTest>

namespace {

using Notes = std::vector<std::tuple<int, int, int>>;

class CInPlaceEditTest : public GridInputFixture
{
protected:
    void SetUp() override
    {
        GridInputFixture::SetUp();
        Shape(10, 5);
        for (int row = 1; row < 10; ++row) {
            for (int col = 1; col < 5; ++col)
                grid.SetItemText(row, col, "abc");
        }
        // Filling the cells counts as a change, so the flags are cleared here; the tests can then
        // tell which edits mark a cell as modified.
        grid.SetModified(false);
    }

    // Returns null if the cell is missing or of another type, and also if no edit has been opened
    // in it, so callers assert the result before using it.
    CInPlaceEdit* Editor(int row, int col) const
    {
        auto* cell = dynamic_cast<CGridCell*>(grid.GetCell(row, col));
        return cell ? cell->GetEditWnd() : nullptr;
    }
};

TEST_F(CInPlaceEditTest, TheFirstCharacterDecidesTextAndCaret)
{
    const struct
    {
        const char* name;
        uint32_t first;
        QString text;
        QString selected;
        bool exitOnArrows;
    } cases[] = {
        {"mouse or F2 keeps the text, caret at its end", VK_LBUTTON, "abc", "", false},
        {"Enter keeps the text", '\r', "abc", "", true},
        {"Backspace deletes the last character", '\b', "ab", "", true},
        {"a typed character replaces the text", 'q', "q", "", true},
        {"space selects the whole text", ' ', "abc", "abc", true},
        {"Tab from the previous cell selects the whole text", uint32_t(Qt::Key_Tab), "abc", "abc", true},
        {"an arrow from the previous cell selects the whole text", uint32_t(Qt::Key_Down), "abc", "abc", true},
    };
    for (const auto& c : cases) {
        grid.OnEditCell(2, 2, QPoint(-1, -1), c.first);
        CInPlaceEdit* editor = Editor(2, 2);
        ASSERT_TRUE(editor) << c.name;
        EXPECT_EQ(editor->text(), c.text) << c.name;
        EXPECT_EQ(editor->selectedText(), c.selected) << c.name;
        // Without a selection the caret must stand behind the last character: at 3 for "abc", at 2
        // after Backspace has left "ab". With everything selected its position is not checked.
        if (c.selected.isEmpty()) {
            EXPECT_EQ(editor->cursorPosition(), c.text.size()) << c.name;
        }
        EXPECT_EQ(editor->GetExitOnArrows(), c.exitOnArrows) << c.name;
        EXPECT_EQ(editor->GetId(), 8);
        EXPECT_TRUE(grid.IsItemEditing(2, 2));
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_FALSE(grid.IsItemEditing(2, 2)) << c.name;
        EXPECT_EQ(grid.GetItemText(2, 2), "abc") << c.name << ": Escape puts the text back";
    }
}

TEST_F(CInPlaceEditTest, TypeThenTabStoresMovesOnAndEditsTheNextCellInOrder)
{
    grid.SetFocusCell(2, 2);
    NotificationLog log(grid);
    QTest::keyClick(&grid, Qt::Key_Q);
    CInPlaceEdit* first = Editor(2, 2);
    ASSERT_TRUE(first);
    QTest::keyClicks(first, "rs");
    EXPECT_EQ(first->text(), "qrs");
    QTest::keyClick(first, Qt::Key_Tab);

    EXPECT_EQ(grid.GetItemText(2, 2), "qrs");
    EXPECT_TRUE(grid.GetItemState(2, 2) & GVIS_MODIFIED);
    EXPECT_FALSE(grid.IsItemEditing(2, 2));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 3));
    // The order matters to an owner that reacts to these: the edit ends in the old cell before the
    // focus leaves it, and the next edit begins only after the focus has arrived.
    EXPECT_EQ(log.Take(), (Notes{{LVN_BEGINLABELEDIT, 2, 2},
                                 {LVN_ENDLABELEDIT, 2, 2},
                                 {LVN_ITEMCHANGING, 2, 2},
                                 {LVN_ITEMCHANGED, 2, 3},
                                 {LVN_BEGINLABELEDIT, 2, 3}}));
    CInPlaceEdit* next = Editor(2, 3);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->selectedText(), "abc");
    // The Tab that led here belongs to the previous editor; the new one has not yet seen a key of
    // its own.
    EXPECT_EQ(next->GetLastChar(), 0);

    QTest::keyClick(next, Qt::Key_Right);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 4)) << "an edit started by a key leaves on an arrow";
    EXPECT_FALSE(grid.GetItemState(2, 3) & GVIS_MODIFIED) << "an unchanged text marks nothing";
}

TEST_F(CInPlaceEditTest, EscapeRestoresTheTextButTheOwnerStillHearsTheEnd)
{
    grid.SetFocusCell(3, 1);
    NotificationLog log(grid);
    grid.OnEditCell(3, 1, QPoint(-1, -1), 'z');
    CInPlaceEdit* editor = Editor(3, 1);
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_Escape);
    // The editor is still read after Escape has closed the edit, so it may not be destroyed while
    // the key is being handled.
    EXPECT_EQ(editor->GetLastChar(), int(Qt::Key_Escape));
    EXPECT_EQ(grid.GetItemText(3, 1), "abc");
    EXPECT_FALSE(grid.GetItemState(3, 1) & GVIS_MODIFIED);
    EXPECT_EQ(log.Take(), (Notes{{LVN_BEGINLABELEDIT, 3, 1}, {LVN_ENDLABELEDIT, 3, 1}}));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 1));
}

TEST_F(CInPlaceEditTest, ArrowsMoveTheCaretInAMouseEditAndCtrlArrowLeaves)
{
    grid.SetFocusCell(4, 2);
    QTest::keyClick(&grid, Qt::Key_F2);
    CInPlaceEdit* editor = Editor(4, 2);
    ASSERT_TRUE(editor);
    // F2 opens the edit with the caret behind "abc", at 3, and without exit on arrows. Left
    // therefore only moves it to 2; leaving the cell takes Ctrl with the arrow.
    QTest::keyClick(editor, Qt::Key_Left);
    EXPECT_EQ(editor->cursorPosition(), 2);
    EXPECT_TRUE(grid.IsItemEditing(4, 2));
    QTest::keyClick(editor, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_FALSE(grid.IsItemEditing(4, 2));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(5, 2));
    EXPECT_TRUE(grid.IsItemEditing(5, 2)) << "a navigation key edits the next cell";
}

TEST_F(CInPlaceEditTest, TypingGrowsTheEditorUpToTheClientEdge)
{
    grid.SetFocusCell(1, 3);
    grid.OnEditCell(1, 3, QPoint(-1, -1), VK_LBUTTON);
    CInPlaceEdit* editor = Editor(1, 3);
    ASSERT_TRUE(editor);
    const int left = editor->geometry().left();
    EXPECT_EQ(editor->width(), kWidth);
    QTest::keyClicks(editor, "wwwwwwww");
    EXPECT_GT(editor->width(), kWidth);
    // Far more text than fits. The left edge must stay on the cell and the right edge stop exactly
    // at the viewport's.
    QTest::keyClicks(editor, QString(200, 'w'));
    EXPECT_EQ(editor->geometry().left(), left);
    EXPECT_EQ(editor->geometry().left() + editor->width(), grid.viewport()->width());
}

TEST_F(CInPlaceEditTest, EndEditingReportsOnceAndRefusalsSendNothing)
{
    grid.SetFocusCell(2, 1);
    NotificationLog log(grid);
    grid.OnEditCell(2, 1, QPoint(-1, -1), 'x');
    CInPlaceEdit* editor = Editor(2, 1);
    ASSERT_TRUE(editor);
    grid.EndEditing();
    // The edit is already over, so this second end must neither store nor report again.
    editor->EndEdit();
    EXPECT_EQ(grid.GetItemText(2, 1), "x");
    EXPECT_FALSE(grid.IsItemEditing(2, 1));
    EXPECT_EQ(log.Take(), (Notes{{LVN_BEGINLABELEDIT, 2, 1}, {LVN_ENDLABELEDIT, 2, 1}}));

    // The read-only bit is added to the existing state so that the other bits survive. This cell
    // is refused while the grid as a whole is still editable; the later attempts meet a grid that
    // is not.
    grid.SetItemState(2, 2, grid.GetItemState(2, 2) | GVIS_READONLY);
    grid.OnEditCell(2, 2, QPoint(-1, -1), 'x');
    grid.SetEditable(false);
    grid.OnEditCell(2, 3, QPoint(-1, -1), 'x');
    grid.OnEditCell(0, 3, QPoint(-1, -1), 'x');
    EXPECT_EQ(log.Take(), Notes{});
    EXPECT_FALSE(Editor(2, 2) || Editor(2, 3));
}

TEST_F(CInPlaceEditTest, AScrollOrAResizeEndsTheEdit)
{
    // With 200 rows the content is taller than the viewport, so a line down has somewhere to
    // scroll.
    Shape(200, 5);
    for (const char* how : {"scroll", "resize"}) {
        grid.SetFocusCell(1, 1);
        grid.OnEditCell(1, 1, QPoint(-1, -1), 'k');
        ASSERT_TRUE(grid.IsItemEditing(1, 1)) << how;
        if (QByteArray(how) == "scroll")
            grid.OnVScroll(SB_LINEDOWN, 0);
        else
            grid.resize(grid.width() - 10, grid.height());
        EXPECT_FALSE(grid.IsItemEditing(1, 1)) << how;
        EXPECT_EQ(grid.GetItemText(1, 1), "k") << how;
    }
}

} // namespace
