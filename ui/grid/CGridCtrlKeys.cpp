// The keyboard: moving the focus cell, keyboard selection, the edit keys, typing into
// a cell, going on after an in-place edit, and the auto-scroll of a mouse selection.

#include "ui/grid/CGridCtrl.h"

#include "ui/grid/GridCtrl_p.h"

#include <QKeyEvent>

namespace {

// The first shown entry from `from` stepping by `step` while it stays within
// [low, high]; `keep` when every entry on the way is hidden.
int SkipHidden(const GridAxis& axis, int from, int step, int low, int high, int keep)
{
    // A start outside the bounds ends the loop at once and gives `keep`, which is how an arrow key
    // at the edge of the grid stays where it is.
    for (int i = from; i >= low && i <= high; i += step) {
        if (axis.Size(i) > 0)
            return i;
    }
    return keep;
}

} // namespace

bool CGridCtrl::GetHandleTabKey() const
{
    return d->handleTabKey;
}

void CGridCtrl::SetHandleTabKey(bool handle)
{
    d->handleTabKey = handle;
}

// QWidget's own event handling would take Tab to move the keyboard focus to another widget, so the
// key is caught here before it gets there. The call is virtual, so a derived keyPressEvent sees
// Tab as well.
bool CGridCtrl::event(QEvent* event)
{
    // Tab moves inside the grid when the grid handles it; Ctrl+Tab leaves it.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && d->handleTabKey
            && !(key->modifiers() & Qt::ControlModifier)) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// Splits one Qt key event into two steps: OnKeyDown for movement and commands, then OnChar for the
// typed character. OnChar runs second and so works on the focus cell as OnKeyDown left it.
void CGridCtrl::keyPressEvent(QKeyEvent* event)
{
    if (d->titleTip)
        d->titleTip->Hide();
    // Escape is the window's: a dialog around the grid closes on it.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    int key = event->key();
    Qt::KeyboardModifiers modifiers = event->modifiers();
    // Qt reports Shift+Tab as a key of its own; from here on it is Tab with Shift, the form
    // OnKeyDown expects.
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        modifiers |= Qt::ShiftModifier;
    }
    OnKeyDown(key, modifiers);
    // The character the key types, as a character message would carry it; Delete
    // types none.
    const QString text = event->text();
    if (key == Qt::Key_Delete)
        return;
    // Only the first UTF-16 unit is passed on. A Tab that arrives without text still sends its
    // character.
    if (!text.isEmpty())
        OnChar(text.at(0).unicode(), modifiers);
    else if (key == Qt::Key_Tab)
        OnChar('\t', modifiers);
}

// Runs the clipboard shortcuts, works out the target cell in `next`, then selects it, gives it the
// focus and scrolls to it. Besides real key presses, OnEndInPlaceEdit uses it to move on after an
// edit and OnTimer to extend a mouse selection.
void CGridCtrl::OnKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (!IsValid(d->focusCell))
        return;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    CCellID next = d->focusCell;
    bool lineChange = false;

    // The letter shortcuts do their work here and then leave through the default branch of the
    // next switch, so they move nothing.
    if (ctrl) {
        switch (key) {
        case Qt::Key_A:
            OnEditSelectAll();
            break;
        case Qt::Key_X:
            OnEditCut();
            break;
        case Qt::Key_C:
        case Qt::Key_Insert:
            OnEditCopy();
            break;
        case Qt::Key_V:
            OnEditPaste();
            break;
        default:
            break;
        }
    }
    if (shift && key == Qt::Key_Insert)
        OnEditPaste();

    const int rows = GetRowCount();
    const int cols = GetColumnCount();
    const int lastRow = rows - 1;
    const int lastCol = cols - 1;
    const bool tab = key == Qt::Key_Tab;
    switch (key) {
    case Qt::Key_Delete:
        // `next` still equals the focus cell afterwards, so the function returns before the
        // selection and scrolling steps.
        if (IsCellEditable(d->focusCell)) {
            const CCellID cell = d->focusCell;
            SendMessageToParent(cell.row, cell.col, LVN_BEGINLABELEDIT);
            SetItemText(cell.row, cell.col, QString());
            SetModified(true, cell.row, cell.col);
            SendMessageToParent(cell.row, cell.col, LVN_ENDLABELEDIT);
            RedrawCell(cell);
        }
        break;
    case Qt::Key_Down:
        next.row = SkipHidden(d->rows, next.row + 1, 1, d->fixedRows, lastRow, next.row);
        break;
    case Qt::Key_Up:
        next.row = SkipHidden(d->rows, next.row - 1, -1, d->fixedRows, lastRow, next.row);
        break;
    case Qt::Key_Right:
    case Qt::Key_Tab:
        if (key == Qt::Key_Right || !shift) {
            int col = next.col + 1;
            // Tab past the last column wraps to the first scrollable column of the next row. With
            // columns up to 4 and one fixed column, Tab at (2,4) gives column 5 and goes to (3,1).
            // In the last row nothing wraps and the focus stays.
            if (tab && col > lastCol && next.row < lastRow) {
                next = CCellID(next.row + 1, d->fixedCols);
                col = next.col;
                lineChange = true;
            }
            // If all columns on the way are hidden, the column falls back to the wrap target after
            // a line change and otherwise to the present one.
            next.col = SkipHidden(d->cols, col, 1, d->fixedCols, lastCol, lineChange ? next.col : d->focusCell.col);
            break;
        }
        // Shift+Tab goes on into the Left case, which handles the backward wrap.
        [[fallthrough]];
    case Qt::Key_Left: {
        int col = next.col - 1;
        // The mirror of the Tab wrap: from the first scrollable column to the last column of the
        // row above, so with the same grid Shift+Tab at (3,1) goes to (2,4).
        if (tab && col == d->fixedCols - 1 && next.row > d->fixedRows) {
            next = CCellID(next.row - 1, lastCol);
            col = next.col;
            lineChange = true;
        }
        next.col = SkipHidden(d->cols, col, -1, d->fixedCols, lastCol, lineChange ? next.col : d->focusCell.col);
        break;
    }
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        const bool down = key == Qt::Key_PageDown;
        // Scrolls first and then moves the focus by as many rows as the top row moved, which keeps
        // it at about the same height on screen: if the top goes from 5 to 15, a focus at 8 goes
        // to 18. If the view could not scroll, the focus jumps to the last or first scrollable
        // row.
        const int before = GetTopleftNonFixedCell().row;
        OnVScroll(down ? SB_PAGEDOWN : SB_PAGEUP, 0);
        const int moved = GetTopleftNonFixedCell().row - before;
        if (down)
            next.row = moved != 0 ? std::min(next.row + moved, lastRow) : lastRow;
        else
            next.row = moved != 0 ? std::max(next.row + moved, d->fixedRows) : d->fixedRows;
        break;
    }
    case Qt::Key_Home:
        if (ctrl) {
            OnVScroll(SB_TOP, 0);
            OnHScroll(SB_LEFT, 0);
            next = CCellID(d->fixedRows, d->fixedCols);
        } else {
            OnHScroll(SB_LEFT, 0);
            next.col = d->fixedCols;
        }
        // If the edge cell is hidden, the search goes inwards to the nearest shown one; End does
        // the same in the other direction.
        next.col = SkipHidden(d->cols, next.col, 1, d->fixedCols, lastCol, next.col);
        next.row = SkipHidden(d->rows, next.row, 1, d->fixedRows, lastRow, next.row);
        break;
    case Qt::Key_End:
        if (ctrl) {
            OnVScroll(SB_BOTTOM, 0);
            OnHScroll(SB_RIGHT, 0);
            next = CCellID(lastRow, lastCol);
        } else {
            OnHScroll(SB_RIGHT, 0);
            next.col = lastCol;
        }
        next.col = SkipHidden(d->cols, next.col, -1, d->fixedCols, lastCol, next.col);
        next.row = SkipHidden(d->rows, next.row, -1, d->fixedRows, lastRow, next.row);
        break;
    case Qt::Key_F2:
        OnEditCell(d->focusCell.row, d->focusCell.col, QPoint(-1, -1), VK_LBUTTON);
        break;
    default:
        return;
    }

    // Covers keys that moved nothing, such as Delete, F2 or an arrow at the edge, and a target
    // outside the grid.
    if (next == d->focusCell || !IsValid(next))
        return;
    // Only a key press in the Idle state selects. During a mouse selection the mode is already
    // set, and OnTimer does the selecting itself.
    if (d->mouseMode == GridMouseMode::Idle) {
        d->previousSelected.Clear();
        d->mouseMode = d->listMode ? GridMouseMode::SelectRows : GridMouseMode::SelectCells;
        // Without Shift the selection starts anew at the target cell. With Shift the old start
        // stays and the range grows from it. Tab counts as unshifted here, because its Shift only
        // gives the direction.
        if (!shift || tab)
            d->selectionStart = next;
        OnSelecting(next);
        d->mouseMode = GridMouseMode::Idle;
    }
    SetFocusCell(next);

    // Scrolls by one line in the direction of the key; EnsureVisible then covers whatever a single
    // line does not reach.
    if (!IsCellVisible(next)) {
        switch (key) {
        case Qt::Key_Right:
            OnHScroll(SB_LINERIGHT, 0);
            break;
        case Qt::Key_Left:
            OnHScroll(SB_LINELEFT, 0);
            break;
        case Qt::Key_Down:
            OnVScroll(SB_LINEDOWN, 0);
            break;
        case Qt::Key_Up:
            OnVScroll(SB_LINEUP, 0);
            break;
        case Qt::Key_Tab:
            // After a backward wrap the target is the last column of the row above, so the view
            // goes one line up and fully to the right. A forward wrap does the opposite.
            if (shift && lineChange) {
                OnVScroll(SB_LINEUP, 0);
                SetScrollPos32(SB_HORZ, d->hScrollMax);
            } else if (shift) {
                OnHScroll(SB_LINELEFT, 0);
            } else if (lineChange) {
                OnVScroll(SB_LINEDOWN, 0);
                SetScrollPos32(SB_HORZ, 0);
            } else {
                OnHScroll(SB_LINERIGHT, 0);
            }
            break;
        default:
            break;
        }
        EnsureVisible(next);
        Refresh();
    }
    EnsureVisible(next);
}

// Typing opens the editor on the focus cell with that character. Characters typed with Ctrl,
// Escape (0x1B) and input during a mouse action do not, nor does a Tab that the grid uses for
// moving.
void CGridCtrl::OnChar(uint32_t character, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ControlModifier || d->mouseMode != GridMouseMode::Idle || character == 0x1B)
        return;
    if (character == '\t' && d->handleTabKey)
        return;
    OnEditCell(d->focusCell.row, d->focusCell.col, QPoint(-1, -1), character);
}

// The order matters: the text is stored first, then the parent is told, and only then does the
// focus move, so the parent can read the new text from the cell. item.lParam holds the key that
// ended the edit. A navigation key moves the focus and opens the editor on the cell reached; with
// any other value the focus stays.
void CGridCtrl::OnEndInPlaceEdit(const GV_ITEM& item)
{
    OnEndEditCell(item.row, item.col, item.strText);
    SendMessageToParent(item.row, item.col, LVN_ENDLABELEDIT);
    switch (item.lParam) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: {
        // The same translation of Backtab into Tab with Shift as in keyPressEvent.
        const bool backTab = item.lParam == Qt::Key_Backtab;
        const int key = backTab ? int(Qt::Key_Tab) : int(item.lParam);
        OnKeyDown(key, backTab ? Qt::ShiftModifier : Qt::NoModifier);
        // d->focusCell is read after OnKeyDown, so this is the new cell. If the focus could not
        // move, the same cell is opened again.
        OnEditCell(d->focusCell.row, d->focusCell.col, QPoint(-1, -1), uint32_t(item.lParam));
        return;
    }
    default:
        return;
    }
}

void CGridCtrl::OnEditCell(int row, int col, QPoint point, uint32_t character)
{
    if (d->titleTip)
        d->titleTip->Hide();
    if (!IsValid(row, col) || !IsCellEditable(row, col))
        return;
    // Scrolling has to come before GetCellRect, because it shifts the rectangle the editor is
    // placed in.
    EnsureVisible(row, col);
    QRect rect;
    if (!IsCellVisible(row, col) || !GetCellRect(row, col, rect))
        return;
    // Opens the pair that LVN_ENDLABELEDIT closes in OnEndInPlaceEdit. It goes out only after all
    // checks have passed, so a refused edit sends no message.
    SendMessageToParent(row, col, LVN_BEGINLABELEDIT);
    if (CGridCellBase* cell = GetCell(row, col))
        cell->Edit(row, col, rect, point, kInPlaceEditId, character);
}

// Ends the edit of the focus cell; without a valid focus there is nothing to do.
void CGridCtrl::EndEditing()
{
    if (!IsValid(d->focusCell))
        return;
    if (CGridCellBase* cell = GetCell(d->focusCell.row, d->focusCell.col))
        cell->EndEdit();
}

void CGridCtrl::OnEndEditCell(int row, int col, const QString& text)
{
    // Leaving the editor with the same text does not mark the cell modified and does not disturb
    // the sort. The cell's OnEndEdit runs in either case.
    if (GetItemText(row, col) != text) {
        SetModified(true, row, col);
        SetItemText(row, col, text);
    }
    if (CGridCellBase* cell = GetCell(row, col))
        cell->OnEndEdit();
}

// Extends a mouse selection while the mouse is held outside the cells: the keys move
// the focus and scroll; the mode is not Idle, so they do not restart the selection.
void CGridCtrl::OnTimer(int id)
{
    // Ignores other timers, and does nothing while no cursor position is stored.
    if (id != kAutoScrollTimerId || !d->cursorPoint)
        return;
    const QPoint point = *d->cursorPoint;
    const QRect client = viewport()->rect();
    const int fixedHeight = GetFixedRowHeight();
    const int fixedWidth = GetFixedColumnWidth();
    // One past the last pixel column, since QRect::right() would give left + width - 1; bottom is
    // worked out the same way.
    const int right = client.left() + client.width();
    const int bottom = client.top() + client.height();

    // The vertical and horizontal tests are separate, so a mouse held beyond a corner scrolls both
    // ways in one tick. The point is pulled back to the edge of the view before the cell under it
    // is looked up, because the real position lies outside the cells.
    if (point.y() > bottom) {
        OnKeyDown(Qt::Key_Down, Qt::NoModifier);
        OnSelecting(GetCellFromPt(QPoint(std::clamp(point.x(), client.left(), right), bottom)));
    } else if (point.y() < fixedHeight) {
        OnKeyDown(Qt::Key_Up, Qt::NoModifier);
        // One pixel beyond the fixed rows, to hit the first scrolled row and not the header: with
        // a fixed height of 20 and the mouse at y = 5, the cell at y = 21 is taken.
        OnSelecting(GetCellFromPt(QPoint(std::clamp(point.x(), client.left(), right), fixedHeight + 1)));
    }
    if (point.x() > right) {
        OnKeyDown(Qt::Key_Right, Qt::NoModifier);
        OnSelecting(GetCellFromPt(QPoint(right, std::clamp(point.y(), client.top(), bottom))));
    } else if (point.x() < fixedWidth) {
        OnKeyDown(Qt::Key_Left, Qt::NoModifier);
        OnSelecting(GetCellFromPt(QPoint(fixedWidth + 1, std::clamp(point.y(), client.top(), bottom))));
    }
}

void CGridCtrl::OnCaptureChanged()
{
    StopAutoScroll();
    d->captured = false;
    // Only a drag is ended here; a selection mode is left as it is.
    if (d->mouseMode == GridMouseMode::Dragging)
        d->mouseMode = GridMouseMode::Idle;
}

void CGridCtrl::StopAutoScroll()
{
    // An id of 0 means that no timer runs. It is set back to 0 after the kill, so a second call
    // does nothing.
    if (d->autoScrollTimer == 0)
        return;
    ControlTimers().KillTimer(*this, d->autoScrollTimer);
    d->autoScrollTimer = 0;
}
