// The mouse: selecting by pressing and dragging, sizing rows and columns by their
// dividers, header clicks, the click that starts editing, the right click and the
// wheel; the hovered cell, the tinted row under the mouse and the title tip.

#include "ui/grid/CGridCtrl.h"

#include "ui/grid/GridCtrl_p.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Qt gives wheel angles in eighths of a degree; one notch of an ordinary wheel is 15 degrees, so
// 120.
constexpr int kWheelNotch = 120;

} // namespace

// Turns a viewport point into one relative to the cell's top-left corner. The result is also (0,
// 0) when the cell has no origin on screen, being invalid or scrolled out of view, so callers
// can't tell that from a hit on the corner.
QPoint CGridCtrl::GetPointClicked(int row, int col, QPoint point) const
{
    QPoint origin;
    if (!GetCellOrigin(row, col, origin))
        return QPoint(0, 0);
    return point - origin;
}

// --- Qt's events, as the handlers below take them

bool CGridCtrl::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave)
        OnMouseLeave();
    return QAbstractScrollArea::viewportEvent(event);
}

// Only the left button acts on the press; the right one acts on its release. The cursor position
// is recorded for any button.
void CGridCtrl::mousePressEvent(QMouseEvent* event)
{
    d->cursorPoint = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->position().toPoint(), event->modifiers());
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    d->cursorPoint = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        OnRButtonUp(event->position().toPoint());
}

// Qt delivers the second press of a double click before the double click itself; the
// grid sees a double click in place of that press, so the press is taken back first:
// its selection timer stops and a divider it grabbed is only hovered again.
void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    d->cursorPoint = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
        return;
    StopAutoScroll();
    d->captured = false;
    d->leftButtonDown = false;
    // OnLButtonDblClk acts only in the Idle and divider modes, so every other mode left by the
    // press is turned into one of these.
    switch (d->mouseMode) {
    case GridMouseMode::SizingColumn:
        // The guide goes before the mode changes: MoveGuide takes the guide's direction from the
        // mode, and in another mode it would repaint a horizontal band and leave the vertical line
        // on screen.
        MoveGuide(-1);
        d->mouseMode = GridMouseMode::OverColumnDivider;
        break;
    case GridMouseMode::SizingRow:
        MoveGuide(-1);
        d->mouseMode = GridMouseMode::OverRowDivider;
        break;
    case GridMouseMode::OverColumnDivider:
    case GridMouseMode::OverRowDivider:
        break;
    default:
        d->mouseMode = GridMouseMode::Idle;
        break;
    }
    OnLButtonDblClk(event->position().toPoint());
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* event)
{
    d->cursorPoint = event->position().toPoint();
    OnMouseMove(event->position().toPoint(), event->modifiers());
}

void CGridCtrl::wheelEvent(QWheelEvent* event)
{
    OnMouseWheel(event->angleDelta().y());
    event->accept();
}

void CGridCtrl::focusOutEvent(QFocusEvent* event)
{
    // Losing the focus while a press is captured ends that press through OnCaptureChanged, since
    // the release may then never reach the grid.
    QAbstractScrollArea::focusOutEvent(event);
    if (d->captured)
        OnCaptureChanged();
}

// --- moves, hover and the title tip

void CGridCtrl::DividerTest(QPoint point)
{
    // Columns are tested first, so where a column and a row divider are both in reach the column
    // wins. Starting from Idle also clears a mode left over from an earlier press.
    GridMouseMode target = GridMouseMode::Idle;
    if (d->allowColResize && MouseOverColumnResizeArea(point))
        target = GridMouseMode::OverColumnDivider;
    else if (d->allowRowResize && MouseOverRowResizeArea(point))
        target = GridMouseMode::OverRowDivider;
    if (target != d->mouseMode) {
        d->mouseMode = target;
        if (target == GridMouseMode::OverColumnDivider)
            viewport()->setCursor(Qt::SizeHorCursor);
        else if (target == GridMouseMode::OverRowDivider)
            viewport()->setCursor(Qt::SizeVerCursor);
        else
            viewport()->setCursor(Qt::ArrowCursor);
    }
    // Away from the dividers the cell under the mouse chooses the cursor.
    if (d->mouseMode == GridMouseMode::Idle) {
        // Runs on every idle move, not just on a mode change, because neighbouring cells may want
        // different cursors.
        const CCellID under = GetCellFromPt(point);
        if (CGridCellBase* cell = GetCell(under.row, under.col))
            cell->OnSetCursor();
    }
}

void CGridCtrl::OnMouseMove(QPoint point, Qt::KeyboardModifiers)
{
    d->leaveTracking = true;
    // Qt keeps sending moves while a button is held, even outside the viewport. They are dropped
    // here, so a guide stays at its last place inside; EndSizing clamps the release point for
    // itself.
    if (d->mouseMode != GridMouseMode::Dragging && !viewport()->rect().contains(point))
        return;

    // A held button with an Idle mode comes from a press that started nothing, such as one on a
    // focus cell that can't be edited; the mouse then hovers as if no button were down.
    if (!d->leftButtonDown || d->mouseMode == GridMouseMode::Idle) {
        DividerTest(point);
        if (d->mouseMode == GridMouseMode::Idle)
            HoverStep(point);
        d->lastMousePoint = point;
        return;
    }

    if (!IsValid(d->clickDownCell)) {
        d->lastMousePoint = point;
        return;
    }
    switch (d->mouseMode) {
    case GridMouseMode::SelectColumns:
    case GridMouseMode::SelectRows:
    case GridMouseMode::SelectCells: {
        const CCellID cell = GetCellFromPt(point);
        if (!IsValid(cell))
            return;
        // The focus cell doubles as the last cell handled, so moves within one cell don't select
        // again.
        if (cell != d->focusCell) {
            OnSelecting(cell);
            // A cell selection dragged onto a fixed row or column still extends, but the focus
            // stays on the scrolling cells. Row and column selections let it follow onto fixed
            // cells too.
            if ((cell.row >= d->fixedRows && cell.col >= d->fixedCols) || d->mouseMode == GridMouseMode::SelectColumns
                || d->mouseMode == GridMouseMode::SelectRows)
                SetFocusCell(cell);
        }
        break;
    }
    case GridMouseMode::SizingRow: {
        const int bottom = viewport()->height();
        // std::clamp needs its lower bound not above its upper one, and the entry may start beyond
        // the viewport: with an origin of 300 and a height of 250 the max gives 300 to 300.
        MoveGuide(std::clamp(point.y(), d->sizingOrigin, std::max(d->sizingOrigin, bottom)));
        break;
    }
    case GridMouseMode::SizingColumn: {
        const int right = viewport()->width();
        MoveGuide(std::clamp(point.x(), d->sizingOrigin, std::max(d->sizingOrigin, right)));
        break;
    }
    case GridMouseMode::PrepareEdit:
    case GridMouseMode::PrepareDrag:
        // A move after a press on the focus cell is a drag, not an edit. Grids here
        // take part in no drag and drop, so no drag starts.
        d->mouseMode = GridMouseMode::PrepareDrag;
        break;
    default:
        break;
    }
    d->lastMousePoint = point;
}

// Moves the tint and the hover mark to the cell under the mouse, then offers the title tip. Over
// no cell it removes both marks and repaints only if there was one.
void CGridCtrl::HoverStep(QPoint point)
{
    const CCellID id = GetCellFromPt(point);
    CGridCellBase* cell = GetCell(id.row, id.col);
    if (!cell) {
        if (ClearHover())
            Refresh();
        return;
    }
    bool changed = false;
    if (d->rowHighlight) {
        // The old row is cleared before the new one is tinted. They are often the same row, and
        // the other order would leave it untinted. The hover mark below depends on the same order.
        if (d->highlightRow != -1)
            SetRowHighlight(d->highlightRow, false);
        SetRowHighlight(id.row, true);
        d->highlightRow = id.row;
        changed = true;
    }
    if (d->cellHover) {
        if (CGridCellBase* old = GetCell(d->hoverCell.row, d->hoverCell.col))
            old->SetMouseOver(false);
        d->hoverCell = id;
        cell->SetMouseOver(true);
        changed = true;
    }
    cell->OnMouseOver();
    if (changed)
        Refresh();
    if (d->titleTips)
        TitleTipStep(id);
}

// Returns whether a mark was removed, so that callers repaint only when there is something to
// repaint.
bool CGridCtrl::ClearHover()
{
    bool changed = false;
    if (d->hoverCell.IsValid()) {
        if (CGridCellBase* cell = GetCell(d->hoverCell.row, d->hoverCell.col))
            cell->SetMouseOver(false);
        d->hoverCell = CCellID();
        changed = true;
    }
    if (d->highlightRow != -1) {
        SetRowHighlight(d->highlightRow, false);
        d->highlightRow = -1;
        changed = true;
    }
    return changed;
}

void CGridCtrl::TitleTipStep(CCellID id)
{
    const CGridCellBase* cell = GetCell(id.row, id.col);
    if (!cell)
        return;
    const QString text = cell->GetTipText();
    QRect textRect;
    QRect cellRect;
    // The order matters: textRect starts as the cell's rectangle and GetTipTextRect then works on
    // it, so the cell's own rectangle is fetched again into cellRect.
    if (text.isEmpty() || cell->IsEditing() || !GetCellRect(id, textRect) || !cell->GetTipTextRect(textRect)
        || !GetCellRect(id, cellRect))
        return;
    // The tip window is made for the first text that needs one and reused afterwards.
    if (!d->titleTip) {
        d->titleTip = std::make_unique<CTitleTip>();
        d->titleTip->Create(viewport());
    }
    d->titleTip->Show(textRect, text, 0, &cellRect, cell->GetFont(), d->titleTipTextColour, d->titleTipBackColour);
}

void CGridCtrl::OnMouseLeave()
{
    d->leaveTracking = false;
    if (ClearHover())
        viewport()->update();
}

// Finds the column of a cell known only by its pointer. Only the highlighted row is searched, one
// column after another, and a cell of any other row gives false. The row is checked against the
// count because rows may have gone since it was highlighted.
bool CGridCtrl::IsTintedCellSelected(const CGridCellBase* cell) const
{
    const int row = d->highlightRow;
    if (!cell || row < 0 || row >= GetRowCount())
        return false;
    const GridRow& cells = d->cells[size_t(row)];
    for (size_t col = 0; col < cells.size(); ++col) {
        if (cells[col].get() == cell)
            return IsCellSelected(row, int(col));
    }
    return false;
}

void CGridCtrl::SetRowHighlight(int row, bool flag)
{
    // Row 0 is never tinted, whatever the number of fixed rows: with two of them, row 1 still is.
    if (!d->rowHighlight || row == 0)
        return;
    for (int col = 0; col < GetColumnCount(); ++col) {
        if (CGridCellBase* cell = GetCell(row, col)) {
            cell->SetRowHighlight(flag);
            cell->SetRowHighlightColour(d->rowHighlightColour);
        }
    }
}

// --- the left button

void CGridCtrl::OnLButtonDown(QPoint point, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    setFocus(Qt::MouseFocusReason);
    d->leftButtonDown = true;
    d->clickDownPoint = point;
    d->clickDownCell = GetCellFromPt(point);
    // An invalid clickDownCell stays recorded; OnMouseMove and OnLButtonUp test it, so such a
    // press neither selects nor sends a command.
    if (!IsValid(d->clickDownCell))
        return;
    const CCellID clicked = d->clickDownCell;

    // The anchor moves to each plain click and stays put under Shift. The fallback to the focus
    // cell has to come before the focus is moved below.
    if (!(modifiers & Qt::ShiftModifier))
        d->selectionStart = clicked;
    else if (!IsValid(d->selectionStart))
        d->selectionStart = d->focusCell;

    EndEditing();
    if (CGridCellBase* cell = GetCell(clicked.row, clicked.col))
        cell->OnClickDown(GetPointClicked(clicked.row, clicked.col, point));

    // A press on the focus cell selects nothing and captures nothing. If the cell can be edited,
    // the release opens the editor, provided the mouse hasn't moved in between.
    if (clicked == d->focusCell) {
        if (IsCellEditable(clicked))
            d->mouseMode = GridMouseMode::PrepareEdit;
        return;
    }
    if (IsCellSelected(clicked)) {
        if (ctrl) {
            // Ctrl on a selected cell takes it (and the cells back to the anchor) out.
            SetFocusCell(clicked);
            if (d->listMode)
                SelectRows(clicked, false, false);
            else
                SelectCells(clicked, false, false);
            return;
        }
        // The selection is kept during the press, as it might be dragged; OnLButtonUp clears it on
        // release.
        if (d->allowDragAndDrop)
            d->mouseMode = GridMouseMode::PrepareDrag;
    } else if (d->mouseMode != GridMouseMode::OverColumnDivider && d->mouseMode != GridMouseMode::OverRowDivider) {
        // The focus lands on a scrolling cell even for a header click: with one fixed row and one
        // fixed column, a press on (0, 3) focuses (1, 3). The counts make sure such a cell exists.
        // A press on a divider leaves the focus alone.
        SetFocusCell(-1, -1);
        if (GetRowCount() > d->fixedRows && GetColumnCount() > d->fixedCols)
            SetFocusCell(std::max(clicked.row, d->fixedRows), std::max(clicked.col, d->fixedCols));
    }

    d->captured = true;
    // A press can come without a move before it, so the divider test is made up here.
    if (d->mouseMode == GridMouseMode::Idle)
        DividerTest(point);

    // Dividers lie in the headers, so they are tested before the header clicks; otherwise grabbing
    // one would sort or select.
    if (d->mouseMode == GridMouseMode::OverColumnDivider || d->mouseMode == GridMouseMode::OverRowDivider) {
        StartSizing(point);
    } else if (d->mouseMode != GridMouseMode::PrepareDrag) {
        // Ctrl keeps a copy of the present selection beside the new one; without it the copy must
        // be empty, or cells of an earlier press would come back.
        d->previousSelected.Clear();
        if (ctrl)
            d->previousSelected = d->selected;
        CCellID cell = d->clickDownCell;
        // Rows are tested first, so the corner where fixed rows and columns meet counts as a fixed
        // row click.
        if (cell.row < d->fixedRows) {
            OnFixedRowClick(cell);
        } else if (cell.col < d->fixedCols) {
            OnFixedColumnClick(cell);
        } else {
            d->mouseMode = d->listMode ? GridMouseMode::SelectRows : GridMouseMode::SelectCells;
            OnSelecting(cell);
            d->autoScrollTimer = kAutoScrollTimerId;
            ControlTimers().SetTimer(*this, kAutoScrollTimerId, kAutoScrollIntervalMs);
        }
    }
    d->lastMousePoint = point;
}

void CGridCtrl::StartSizing(QPoint point)
{
    const bool columns = d->mouseMode == GridMouseMode::OverColumnDivider;
    d->mouseMode = columns ? GridMouseMode::SizingColumn : GridMouseMode::SizingRow;
    const GridAxis& axis = columns ? d->cols : d->rows;
    // A reference into clickDownCell: each change of index below changes the entry that EndSizing
    // will resize.
    int& index = columns ? d->clickDownCell.col : d->clickDownCell.row;
    const int last = axis.Count() - 1;
    const auto coord = [columns](QPoint p) { return columns ? p.x() : p.y(); };
    const auto originOf = [&](int i, QPoint& origin) {
        return columns ? GetCellOrigin(0, i, origin) : GetCellOrigin(i, d->clickDownCell.col, origin);
    };

    // A last entry too thin to hit, perhaps of size 0, can still be grabbed by a press near the
    // far edge of the cells.
    QRect visible;
    GetVisibleNonFixedCellRange(&visible);
    const int edge = columns ? visible.x() + visible.width() : visible.y() + visible.height();
    if (axis.Size(last) < kResizeCaptureRange && std::abs(coord(point) - edge) < kResizeCaptureRange)
        index = last;

    QPoint origin;
    if (!originOf(index, origin))
        return;
    if (!(columns ? d->hiddenColUnhide : d->hiddenRowUnhide)) {
        // Hidden entries may not be grabbed: the divider belongs to a shown one.
        const bool onFarBorder = coord(point) - coord(origin) > kResizeCaptureRange;
        if (!(onFarBorder && index == last)) {
            // Walks back to the nearest shown entry. If column 3 is hidden and the press is on the
            // left border of column 4, i starts at 3, skips it and stops at 2, so column 2 is
            // sized.
            int i = onFarBorder ? index : index - 1;
            while (i >= 0 && axis.Size(i) <= 0)
                --i;
            if (i < 0)
                return;
            index = i;
            if (!originOf(index, origin))
                return;
        }
    }
    MoveGuide(coord(point));

    // A press on the near border sizes the entry before it.
    if (coord(point) - coord(origin) <= kResizeCaptureRange && !(index == last && axis.Size(last) < kResizeCaptureRange)) {
        --index;
        if (index < 0 || !originOf(index, origin))
            return;
    }
    d->sizingOrigin = coord(origin);
}

// Repaints the old and the new place of the two-pixel guide; paintEvent draws it from d->guide. A
// position of -1 takes it away. The mode must still be the sizing one when this is called.
void CGridCtrl::MoveGuide(int position)
{
    const bool columns = d->mouseMode == GridMouseMode::SizingColumn;
    const auto band = [&](int at) {
        return columns ? QRect(at, 0, 2, viewport()->height()) : QRect(0, at, viewport()->width(), 2);
    };
    if (d->guide >= 0)
        viewport()->update(band(d->guide));
    d->guide = position;
    if (position >= 0)
        viewport()->update(band(position));
}

void CGridCtrl::EndSizing(QPoint point)
{
    const bool columns = d->mouseMode == GridMouseMode::SizingColumn;
    MoveGuide(-1);
    // A release where the press was is a click, not a drag, and leaves the size as it is.
    if (point == d->clickDownPoint || point == QPoint(0, 0))
        return;
    QPoint origin;
    if (!GetCellOrigin(d->clickDownCell, origin))
        return;
    // The size stops where the divider could be dragged: from the entry's origin to
    // the client's far edge.
    if (columns) {
        const int x = std::clamp(point.x(), d->sizingOrigin, std::max(d->sizingOrigin, viewport()->width()));
        // With the origin at 100, a release at 90 is clamped to 100 and gives width 0, which hides
        // the column, or 1 where hiding is not allowed.
        SetColumnWidth(d->clickDownCell.col, std::max(x - origin.x(), d->allowColHide ? 0 : 1));
    } else {
        const int y = std::clamp(point.y(), d->sizingOrigin, std::max(d->sizingOrigin, viewport()->height()));
        SetRowHeight(d->clickDownCell.row, std::max(y - origin.y(), d->allowRowHide ? 0 : 1));
    }
    ResetScrollBars();
    Refresh();
}

void CGridCtrl::OnLButtonUp(QPoint point)
{
    d->leftButtonDown = false;
    if (d->captured) {
        d->captured = false;
        StopAutoScroll();
    }
    // The click goes to the focus cell, but the parent's message names the pressed cell. They
    // differ after a header press.
    const CCellID focus = d->focusCell;
    const QPoint relative = GetPointClicked(focus.row, focus.col, point);
    CGridCellBase* focusCell = GetCell(focus.row, focus.col);
    switch (d->mouseMode) {
    case GridMouseMode::PrepareEdit:
        OnEditCell(focus.row, focus.col, relative, VK_LBUTTON);
        break;
    case GridMouseMode::PrepareDrag:
        if (focusCell)
            focusCell->OnClick(relative);
        SendMessageToParent(d->clickDownCell.row, d->clickDownCell.col, NM_CLICK);
        ResetSelectedRange();
        break;
    case GridMouseMode::SizingColumn:
    case GridMouseMode::SizingRow:
        EndSizing(point);
        break;
    default:
        if (focusCell)
            focusCell->OnClick(relative);
        SendMessageToParent(d->clickDownCell.row, d->clickDownCell.col, NM_CLICK);
        break;
    }
    // Reset only after the switch, because EndSizing and MoveGuide still read the mode.
    d->mouseMode = GridMouseMode::Idle;
    viewport()->setCursor(Qt::ArrowCursor);

    if (IsValid(d->clickDownCell)) {
        const int id = d->id;
        // Queued, so receivers run after this handler has returned. The id is copied now, and Qt
        // drops the call if the grid is destroyed first.
        QMetaObject::invokeMethod(this, [this, id] { Q_EMIT command(id, BN_CLICKED); }, Qt::QueuedConnection);
    }
}

void CGridCtrl::OnLButtonDblClk(QPoint point)
{
    const CCellID cell = GetCellFromPt(point);
    if (!IsValid(cell)) {
        SendMessageToParent(-1, -1, NM_DBLCLK);
        return;
    }
    if (d->mouseMode == GridMouseMode::OverColumnDivider || d->mouseMode == GridMouseMode::OverRowDivider) {
        // Fits the nearest shown column (row) left of (above) the divider.
        const bool columns = d->mouseMode == GridMouseMode::OverColumnDivider;
        QPoint origin;
        if (!(columns ? GetCellOrigin(0, cell.col, origin) : GetCellOrigin(cell.row, cell.col, origin)))
            return;
        int i = columns ? cell.col : cell.row;
        // Near the left or top border the divider belongs to the entry before; hidden entries are
        // then skipped, as in StartSizing.
        if ((columns ? point.x() - origin.x() : point.y() - origin.y()) <= kResizeCaptureRange)
            --i;
        const GridAxis& axis = columns ? d->cols : d->rows;
        while (i >= 0 && axis.Size(i) <= 0)
            --i;
        if (i < 0)
            return;
        if (columns)
            AutoSizeColumn(i, GVS_DEFAULT, true);
        else
            AutoSizeRow(i, true);
        Refresh();
        return;
    }
    if (d->mouseMode != GridMouseMode::Idle)
        return;
    const QPoint relative = GetPointClicked(cell.row, cell.col, point);
    const bool dataCell = cell.row >= d->fixedRows && cell.col >= d->fixedCols;
    // Editing needs a valid first press. In list mode the fixed columns of the scrolling rows can
    // be edited by a double click as well.
    if (dataCell && IsValid(d->clickDownCell))
        OnEditCell(cell.row, cell.col, relative, VK_LBUTTON);
    else if (d->listMode && cell.row >= d->fixedRows && cell.col < d->fixedCols)
        OnEditCell(cell.row, cell.col, relative, VK_LBUTTON);
    if (CGridCellBase* object = GetCell(cell.row, cell.col))
        object->OnDblClick(relative);
    SendMessageToParent(cell.row, cell.col, NM_DBLCLK);
}

void CGridCtrl::OnFixedRowClick(CCellID& cell)
{
    if (!IsValid(cell))
        return;
    if (d->headerSort) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // A click on the column already sorted by reverses the order; any other column starts
        // ascending.
        if (cell.col == GetSortColumn())
            SortTextItems(cell.col, !GetSortAscending());
        else
            SortTextItems(cell.col, true);
        QApplication::restoreOverrideCursor();
        Refresh();
    }
    if (d->fixedRowSelection) {
        // Sorting and selecting are separate switches, and one click can do both. A click above
        // the fixed columns selects everything.
        d->mouseMode = cell.col >= d->fixedCols ? GridMouseMode::SelectColumns : GridMouseMode::SelectAll;
        OnSelecting(cell);
    }
}

void CGridCtrl::OnFixedColumnClick(CCellID& cell)
{
    if (!IsValid(cell) || !d->fixedColSelection)
        return;
    d->mouseMode = cell.row < d->fixedRows ? GridMouseMode::SelectAll : GridMouseMode::SelectRows;
    OnSelecting(cell);
}

// --- the right button and the wheel

void CGridCtrl::OnRButtonUp(QPoint point)
{
    const CCellID cell = GetCellFromPt(point);
    EndEditing();
    if (!IsValid(cell)) {
        SendMessageToParent(-1, -1, NM_RCLICK);
        return;
    }
    SetFocusCell(-1, -1);
    SetFocusCell(std::max(cell.row, d->fixedRows), std::max(cell.col, d->fixedCols));
    // Unlike the left button's release, this reaches the clicked cell itself, even a fixed one,
    // while the focus goes to the nearest scrolling cell.
    if (CGridCellBase* object = GetCell(cell.row, cell.col))
        object->OnRClick(GetPointClicked(cell.row, cell.col, point));
    SendMessageToParent(cell.row, cell.col, NM_RCLICK);
}

// The scroll codes are posted: the grid scrolls after the handler has returned.
void CGridCtrl::OnMouseWheel(int delta)
{
    int code = SB_LINEUP;
    int count = 0;
    // A setting of -1 scrolls by a page for each notch.
    if (d->mouseScrollLines == -1) {
        count = delta / kWheelNotch;
        code = count > 0 ? SB_PAGEUP : SB_PAGEDOWN;
    } else {
        // Multiplying first keeps small steps of fine wheels: a delta of 40 at 3 lines gives 1,
        // where dividing first would give 0. A delta of -240 gives -6, so six SB_LINEDOWN codes.
        count = delta * d->mouseScrollLines / kWheelNotch;
        code = count > 0 ? SB_LINEUP : SB_LINEDOWN;
    }
    for (int i = 0; i < std::abs(count); ++i)
        QMetaObject::invokeMethod(this, [this, code] { OnVScroll(code, 0); }, Qt::QueuedConnection);
}

// --- switches

bool CGridCtrl::GetCellHover() const
{
    return d->cellHover;
}

bool CGridCtrl::GetRowHighlight() const
{
    return d->rowHighlight;
}

int CGridCtrl::GetHighlightedRow() const
{
    // -1 when the mouse is over no row. It can be 0, although row 0 is never tinted.
    return d->highlightRow;
}

CCellID CGridCtrl::GetHoverCell() const
{
    return d->hoverCell;
}

void CGridCtrl::SetMouseScrollLines(int lines)
{
    // -1 means a page for each notch; 0 makes the wheel scroll nothing.
    d->mouseScrollLines = lines;
}

int CGridCtrl::GetMouseScrollLines() const
{
    return d->mouseScrollLines;
}

void CGridCtrl::SetColumnHide(bool allow)
{
    // Decides whether dragging a divider may take a column down to 0 or must stop at 1 pixel.
    d->allowColHide = allow;
}

void CGridCtrl::SetRowHide(bool allow)
{
    d->allowRowHide = allow;
}

void CGridCtrl::SetColumnResize(bool allow)
{
    // Also governs fitting a column by double click, which needs the divider mode that DividerTest
    // sets.
    d->allowColResize = allow;
}

void CGridCtrl::SetRowResize(bool allow)
{
    d->allowRowResize = allow;
}

CTitleTip* CGridCtrl::GetTitleTip() const
{
    // Null until the first tip has been shown. The grid keeps ownership.
    return d->titleTip.get();
}
