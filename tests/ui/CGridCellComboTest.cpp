/*
 * Checks a grid cell that is edited through a drop-down list. OnEditCell() opens the list over the
 * cell, keys or a choice in it end the edit, and the text then goes back into the grid, which
 * reports the begin and the end of the edit once each. The fixture turns cell (2, 2) of a 6 by 4
 * grid into such a cell, with four options. The list exists only from an edit on, so a test must
 * open one before it asks for the list.
 */
#include "ui/grid/CGridCellCombo.h"
#include "ui/grid/CGridComboEdit.h"
#include "ui/grid/CGridComboList.h"
#include "ui/grid/CGridCtrl.h"
#include "tests/ui/GridTestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

using Notes = std::vector<std::tuple<int, int, int>>;

class CGridCellComboTest : public GridInputFixture
{
protected:
    void SetUp() override
    {
        GridInputFixture::SetUp();
        Shape(6, 4);
        for (int row = 1; row < 6; ++row) {
            for (int col = 1; col < 4; ++col)
                grid.SetItemText(row, col, "Limit");
        }
        // The cell had its text before its type changes, and the tests rely on that text, "Limit",
        // outliving the change.
        ASSERT_TRUE(grid.SetCellType(2, 2, &MakeGridCell<CGridCellCombo>));
        Combo()->SetOptions({"Market", "Limit", "Stop", "Stop limit"});
        // Filling the grid has marked its cells. The marks are cleared here so that a later
        // GVIS_MODIFIED can only come from the edit.
        grid.SetModified(false);
    }

    // Null when the cell is of another type, which List() passes on as a null list.
    CGridCellCombo* Combo() const { return dynamic_cast<CGridCellCombo*>(grid.GetCell(2, 2)); }
    CGridComboList* List() const { return Combo() ? Combo()->GetComboList() : nullptr; }
};

TEST_F(CGridCellComboTest, TheListOpensOnTheCellTextAndEndsOnceWithTheChosenText)
{
    grid.SetFocusCell(2, 2);
    NotificationLog log(grid);
    // VK_LBUTTON opens the list with the text kept, while a character in its place would count as
    // typed and replace the text.
    grid.OnEditCell(2, 2, QPoint(-1, -1), VK_LBUTTON);
    CGridComboList* list = List();
    ASSERT_TRUE(list);
    EXPECT_TRUE(grid.IsItemEditing(2, 2));
    EXPECT_EQ(list->GetId(), 8);
    EXPECT_EQ(list->count(), 4);
    // "Limit" is the second option, so the list opens on index 1. One Down then moves to index 2,
    // "Stop".
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(list->maxVisibleItems(), 4);
    ASSERT_TRUE(Combo()->GetEditControl());
    EXPECT_EQ(Combo()->GetEditControl(), list->GetEdit());

    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_TRUE(grid.IsItemEditing(2, 2)) << "an arrow without Ctrl moves within the list";
    EXPECT_EQ(list->currentText(), "Stop");
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(grid.IsItemEditing(2, 2));
    EXPECT_EQ(grid.GetItemText(2, 2), "Stop");
    EXPECT_TRUE(grid.GetItemState(2, 2) & GVIS_MODIFIED);
    EXPECT_EQ(list->GetLastChar(), int(Qt::Key_Return));
    // The edit has already ended with Return. Asking again must not send a second
    // LVN_ENDLABELEDIT.
    list->EndEdit();
    EXPECT_EQ(log.Take(), (Notes{{LVN_BEGINLABELEDIT, 2, 2}, {LVN_ENDLABELEDIT, 2, 2}})) << "one end, however often asked";
}

TEST_F(CGridCellComboTest, FirstCharactersAndKeysThatLeave)
{
    // Each row opens the edit with one first character, checks the text of the edit part and
    // leaves with one key. With Backspace, "Limit" opens as "Limi", and Ctrl+Right stores that and
    // moves the focus from (2, 2) to (2, 3).
    const struct
    {
        const char* name;
        uint32_t first;
        QString editText;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString stored;
        CCellID focusAfter;
    } cases[] = {
        {"a typed character replaces the text; Escape puts it back", 'x', "x", Qt::Key_Escape, Qt::NoModifier, "Limit", {2, 2}},
        {"space is typed too", ' ', " ", Qt::Key_Tab, Qt::NoModifier, " ", {2, 3}},
        {"Backspace keeps the text but its last character", '\b', "Limi", Qt::Key_Right, Qt::ControlModifier, "Limi", {2, 3}},
        {"F2 keeps the text; Ctrl+Down leaves downwards", VK_LBUTTON, "Limit", Qt::Key_Down, Qt::ControlModifier, "Limit", {3, 2}},
    };
    for (const auto& c : cases) {
        // The case before may have stored another text and moved the focus, so both are set again.
        grid.SetItemText(2, 2, "Limit");
        grid.SetFocusCell(2, 2);
        grid.OnEditCell(2, 2, QPoint(-1, -1), c.first);
        CGridComboList* list = List();
        ASSERT_TRUE(list) << c.name;
        ASSERT_TRUE(list->GetEdit()) << c.name;
        EXPECT_EQ(list->GetEdit()->text(), c.editText) << c.name;
        QTest::keyClick(list->GetEdit(), Qt::Key(c.key), c.modifiers);
        EXPECT_FALSE(grid.IsItemEditing(2, 2)) << c.name;
        EXPECT_EQ(grid.GetItemText(2, 2), c.stored) << c.name;
        EXPECT_EQ(grid.GetFocusCell(), c.focusAfter) << c.name;
        grid.EndEditing();
        // Objects given to deleteLater() go only when this event is delivered, and no event loop
        // runs here. Delivering it by hand keeps the lists of past cases from piling up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CGridCellComboTest, APickOnlyListEndsOnAChoiceButNotOnLeaving)
{
    // This style has no edit part, so the first character cannot become text and the list offers
    // its options only.
    Combo()->SetStyle(CBS_DROPDOWNLIST);
    // A text that is not among the options leaves the list without a current entry, hence the
    // index -1 below.
    grid.SetItemText(2, 2, "none of them");
    grid.SetFocusCell(2, 2);
    NotificationLog log(grid);
    grid.OnEditCell(2, 2, QPoint(-1, -1), VK_LBUTTON);
    CGridComboList* list = List();
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->GetEdit());
    EXPECT_FALSE(Combo()->GetEditControl());
    EXPECT_EQ(list->currentIndex(), -1);

    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(list, &out);
    EXPECT_TRUE(grid.IsItemEditing(2, 2)) << "losing the focus does not end a pick-only list";

    // A change of index made from code counts as a choice too: it stores the text and ends the
    // edit.
    list->setCurrentIndex(3);
    EXPECT_FALSE(grid.IsItemEditing(2, 2));
    EXPECT_EQ(grid.GetItemText(2, 2), "Stop limit");
    EXPECT_EQ(log.Take(), (Notes{{LVN_BEGINLABELEDIT, 2, 2}, {LVN_ENDLABELEDIT, 2, 2}}));
}

TEST_F(CGridCellComboTest, AnEditableListEndsWhenItsEditPartLosesTheFocus)
{
    // The typed character replaces the text, and "S" is stored as it stands although it is not an
    // option.
    grid.OnEditCell(2, 2, QPoint(-1, -1), 'S');
    CGridComboList* list = List();
    ASSERT_TRUE(list);
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    // The event goes to the edit part and not to the list, because in an editable list it is the
    // edit part that holds the focus.
    QCoreApplication::sendEvent(list->GetEdit(), &out);
    EXPECT_FALSE(grid.IsItemEditing(2, 2));
    EXPECT_EQ(grid.GetItemText(2, 2), "S");
}

TEST_F(CGridCellComboTest, SetCurSelAndTheDropWidth)
{
    // Four options have the indices 0 to 3. 4 and -1 are refused with -1 and leave the text as it
    // was.
    EXPECT_EQ(Combo()->SetCurSel(4), -1);
    EXPECT_EQ(Combo()->SetCurSel(-1), -1);
    EXPECT_EQ(grid.GetItemText(2, 2), "Limit");
    EXPECT_EQ(Combo()->SetCurSel(2), 2);
    EXPECT_EQ(grid.GetItemText(2, 2), "Stop");

    // 400 wide letters need more room than the limit, so the list must be cut to kMaxDropWidth.
    Combo()->SetOptions({"a", QString(400, 'W')});
    grid.OnEditCell(2, 2, QPoint(-1, -1), VK_LBUTTON);
    ASSERT_TRUE(List());
    EXPECT_EQ(List()->GetDroppedWidth(), CGridComboList::kMaxDropWidth);
    // With the list open the choice shows in the edit part at once. The cell is checked after
    // EndEditing(), when the edit has been taken over.
    EXPECT_EQ(Combo()->SetCurSel(0), 0);
    EXPECT_EQ(List()->GetEdit()->text(), "a") << "the open edit part follows";
    grid.EndEditing();
    EXPECT_EQ(grid.GetItemText(2, 2), "a");
}

// Pixels of the cell's right end: the drop-down button shows only on an editable cell
// that is not being edited, and the text is blanked while the list covers it.
TEST_F(CGridCellComboTest, TheButtonAndTheBlankedText)
{
    grid.SetColumnWidth(2, 120);
    // Draws the cell alone into a 120 by 20 image, after opening the edit if asked. The edit is
    // left open for the caller to end.
    const auto paint = [this](bool editing) {
        QImage image(120, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        if (editing) {
            grid.OnEditCell(2, 2, QPoint(-1, -1), VK_LBUTTON);
            EXPECT_TRUE(Combo()->IsEditing());
        }
        Combo()->Draw(painter, 2, 2, QRect(0, 0, 120, 20));
        return image;
    };
    // Compares the columns from "from" up to but not including "to", over the full height.
    const auto differs = [](const QImage& a, const QImage& b, int from, int to) {
        for (int x = from; x < to; ++x)
            for (int y = 0; y < a.height(); ++y)
                if (a.pixel(x, y) != b.pixel(x, y))
                    return true;
        return false;
    };
    const QImage withButton = paint(false);
    // Only the right to edit changes between the two pictures, so a difference in the last 20
    // columns must be the button.
    grid.SetEditable(false);
    const QImage readOnly = paint(false);
    EXPECT_TRUE(differs(withButton, readOnly, 100, 120)) << "no button on a cell that cannot be edited";
    // The cell has to be editable again, or the edit that the next picture needs would not open.
    grid.SetEditable(true);
    grid.SetFocusCell(2, 2);
    const QImage editing = paint(true);
    grid.EndEditing();
    EXPECT_EQ(grid.GetItemText(2, 2), "Limit") << "the text is back after the edit";
    // An empty text in a read-only grid shows neither text nor button. That picture must equal the
    // one taken during the edit, pixel for pixel.
    grid.SetItemText(2, 2, QString());
    grid.SetEditable(false);
    const QImage blank = paint(false);
    EXPECT_FALSE(differs(editing, blank, 0, 120)) << "the text is left out while the list is open";
}

} // namespace
