// The focus cell and the selected cells.

#include "ui/grid/CGridCtrl.h"

#include "ui/grid/GridCtrl_p.h"

#include <algorithm>

// Keeps the focus cell and the set of selected cells, and queues repaints for what changes.
// Selecting by mouse mode goes through OnSelecting, which picks a Select method; that method works
// out a rectangle, usually from the anchor d->selectionStart and the current cell, and hands it to
// SetSelectedRange. There d->selected is rewritten and the touched ranges go to RangeChanged,
// which narrows them to the cells on screen. While d->enableSelection is false SetSelectedRange
// does nothing, but the focus cell can still move.
CCellID CGridCtrl::GetFocusCell() const
{
    return d->focusCell;
}

// Returns the cell that had the focus before the call. A row or column of -1 means no focus and is
// stored as given; a cell in the fixed part is moved to the first scrolling row or column, so with
// one fixed row, row 0 becomes row 1.
CCellID CGridCtrl::SetFocusCell(CCellID cell)
{
    if (cell == d->focusCell)
        return cell;

    const CCellID old = d->focusCell;
    if (cell.row != -1 && cell.row < d->fixedRows)
        cell.row = d->fixedRows;
    if (cell.col != -1 && cell.col < d->fixedCols)
        cell.col = d->fixedCols;
    // Stored before the messages go out, so GetFocusCell already gives the new cell while the old
    // one is still being unmarked.
    d->focusCell = cell;

    // The fixed cells of the focus row and column show it; repaint those that change.
    const auto redrawTracks = [this](CCellID at, CCellID other) {
        if (!d->trackFocusCell)
            return;
        // A move from (5, 2) to (7, 2) stays in its column, so the header cells of column 2 are
        // left alone and just the fixed cells of rows 5 and 7 are redrawn.
        if (at.col != other.col) {
            for (int row = 0; row < d->fixedRows; ++row)
                RedrawCell(row, at.col);
        }
        if (at.row != other.row) {
            for (int col = 0; col < d->fixedCols; ++col)
                RedrawCell(at.row, col);
        }
    };

    if (IsValid(old)) {
        SendMessageToParent(old.row, old.col, LVN_ITEMCHANGING);
        SetItemState(old.row, old.col, GetItemState(old.row, old.col) & ~GVIS_FOCUSED);
        redrawTracks(old, cell);
    }
    if (IsValid(cell)) {
        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_FOCUSED);
        redrawTracks(cell, old);
        SendMessageToParent(cell.row, cell.col, LVN_ITEMCHANGED);
    }
    return old;
}

void CGridCtrl::SetSelectedRange(const CCellRange& range, bool forceRepaint, bool selectCells)
{
    SetSelectedRange(range.GetMinRow(), range.GetMinCol(), range.GetMaxRow(), range.GetMaxCol(), forceRepaint, selectCells);
}

// Changed cells are repainted at the next paint whether forced or not: Qt paints only
// from paint events. The selection is kept as ranges: selecting or unselecting a range
// costs what the ranges and the cells on screen cost, whatever the range's size.
void CGridCtrl::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool, bool selectCells)
{
    if (!d->enableSelection)
        return;
    UnmarkCells();

    // Negative bounds pass through unchanged, because they mean "no range" in the allSet test
    // below.
    const auto raise = [](int& index, int fixed) {
        if (index >= 0 && index < fixed)
            index = fixed;
    };
    raise(minRow, d->fixedRows);
    raise(maxRow, d->fixedRows);
    raise(minCol, d->fixedCols);
    raise(maxCol, d->fixedCols);
    if (selectCells) {
        // Every selected cell loses its mark at once.
        d->selected.ForEachRange([this](const CCellRange& range) { RangeChanged(range); });
        d->selected.Clear();
    }

    const bool allSet = minRow >= 0 && minCol >= 0 && maxRow >= 0 && maxCol >= 0;
    // The cells a Ctrl press keeps come back, except where one row is all there may be;
    // cells no longer in the grid stay out.
    if (selectCells && allSet && !GetSingleRowSelection()) {
        d->previousSelected.ForEachRange([this](const CCellRange& range) {
            const CCellRange kept(range.GetMinRow(), range.GetMinCol(), std::min(range.GetMaxRow(), GetRowCount() - 1),
                                  std::min(range.GetMaxCol(), GetColumnCount() - 1));
            d->selected.AddRange(kept);
            RangeChanged(kept);
        });
    }

    // By now the old selection is already gone, so a range outside the grid still clears it. A
    // grid holding nothing but one fixed row ends here on SelectAllCells: the last row, 0, is
    // raised to 1, which is not below the row count of 1.
    if (!allSet || maxRow >= GetRowCount() || maxCol >= GetColumnCount() || minRow > maxRow || minCol > maxCol)
        return;
    const CCellRange range(minRow, minCol, maxRow, maxCol);
    if (selectCells)
        d->selected.AddRange(range);
    else
        d->selected.RemoveRange(range);
    RangeChanged(range);
}

// Marks for repaint the cells of the range that are on screen. A pending full repaint covers them
// anyway, and a hidden grid has nothing to show.
void CGridCtrl::RangeChanged(const CCellRange& range)
{
    if (d->fullRepaintPending || !isVisible())
        return;
    // The cells of the range on screen: those in the fixed rows (columns) and those in
    // the scrolled part.
    const CCellRange shown = GetVisibleNonFixedCellRange();
    // Visits the fixed entries first, then the shown scrolling ones. With one fixed row and rows
    // 200 to 230 shown, a range of rows 0 to 5000 visits row 0 and those 31 rows, not all 5001.
    const auto walk = [](int min, int max, int fixed, int shownMin, int shownMax, auto&& visit) {
        for (int i = min; i <= std::min(max, fixed - 1); ++i)
            visit(i);
        for (int i = std::max(min, shownMin); i <= std::min(max, shownMax); ++i)
            visit(i);
    };
    walk(range.GetMinRow(), range.GetMaxRow(), d->fixedRows, shown.GetMinRow(), shown.GetMaxRow(), [&](int row) {
        walk(range.GetMinCol(), range.GetMaxCol(), d->fixedCols, shown.GetMinCol(), shown.GetMaxCol(),
             [&](int col) { CellChanged(row, col); });
    });
}

void CGridCtrl::ResetSelectedRange()
{
    // The kept ranges go too, or the next SetSelectedRange that selects would bring them back.
    d->previousSelected.Clear();
    SetSelectedRange(-1, -1, -1, -1);
    SetFocusCell(-1, -1);
}

CCellRange CGridCtrl::GetSelectedCellRange() const
{
    return d->selected.Bounds(GetRowCount(), GetColumnCount());
}

std::vector<CCellID> CGridCtrl::GetSelectedCells() const
{
    return d->selected.Cells();
}

// Lists the selected rows from firstRow up to the last row of the grid. For bands 2 to 4 and 8 to
// 20 with firstRow 3 in a grid of 10 rows, it counts 2 + 2 and returns 3, 4, 8, 9.
std::vector<int> CGridCtrl::GetSelectedRowsInOrder(int firstRow) const
{
    // The bands are counted first: a selection of every row of a long list is one
    // allocation, not a chain of growing copies.
    const auto forEachBand = [&](auto take) {
        d->selected.ForEachRowBand([&](int first, int last) {
            first = std::max(first, firstRow);
            last = std::min(last, GetRowCount() - 1);
            if (first <= last)
                take(first, last);
        });
    };
    size_t count = 0;
    forEachBand([&](int first, int last) { count += size_t(last - first) + 1; });
    std::vector<int> rows;
    rows.reserve(count);
    forEachBand([&](int first, int last) {
        for (int row = first; row <= last; ++row)
            rows.push_back(row);
    });
    return rows;
}

void CGridCtrl::SelectAllCells()
{
    if (!d->enableSelection)
        return;
    SetSelectedRange(d->fixedRows, d->fixedCols, GetRowCount() - 1, GetColumnCount() - 1);
}

// Spans the columns between the anchor and the current cell, over all scrolling rows. A current
// cell in a fixed column is ignored.
void CGridCtrl::SelectColumns(CCellID current, bool forceRepaint, bool selectCells)
{
    if (!d->enableSelection || !IsValid(current) || current.col < d->fixedCols)
        return;
    int first = current.col;
    int last = current.col;
    if (!GetSingleColSelection()) {
        // The minimum and maximum let the selection grow to either side of the anchor: from column
        // 6 back to column 3 gives 3 to 6. An anchor of -1 yields a negative bound, which
        // SetSelectedRange treats as no range.
        first = std::min(d->selectionStart.col, current.col);
        last = std::max(d->selectionStart.col, current.col);
    }
    SetSelectedRange(d->fixedRows, first, GetRowCount() - 1, last, forceRepaint, selectCells);
}

void CGridCtrl::SelectRows(CCellID current, bool forceRepaint, bool selectCells)
{
    if (!d->enableSelection || !IsValid(current) || current.row < d->fixedRows)
        return;
    int first = current.row;
    int last = current.row;
    // In single row mode the anchor is ignored, so the selection follows the current row instead
    // of stretching to it.
    if (!GetSingleRowSelection()) {
        first = std::min(d->selectionStart.row, current.row);
        last = std::max(d->selectionStart.row, current.row);
    }
    SetSelectedRange(first, d->fixedCols, last, GetColumnCount() - 1, forceRepaint, selectCells);
}

void CGridCtrl::SelectCells(CCellID current, bool forceRepaint, bool selectCells)
{
    if (!d->enableSelection || !IsValid(current) || current.row < d->fixedRows || current.col < d->fixedCols)
        return;
    const CCellID start = d->selectionStart;
    SetSelectedRange(std::min(start.row, current.row), std::min(start.col, current.col), std::max(start.row, current.row),
                     std::max(start.col, current.col), forceRepaint, selectCells);
}

// Extends the selection to the current cell in the way the present mouse mode asks; in other modes
// it does nothing.
void CGridCtrl::OnSelecting(CCellID current)
{
    switch (d->mouseMode) {
    case GridMouseMode::SelectAll:
        SelectAllCells();
        return;
    case GridMouseMode::SelectColumns:
        SelectColumns(current);
        return;
    case GridMouseMode::SelectRows:
        SelectRows(current);
        return;
    case GridMouseMode::SelectCells:
        SelectCells(current);
        return;
    default:
        return;
    }
}

GridMouseMode CGridCtrl::GetMouseMode() const
{
    return d->mouseMode;
}

void CGridCtrl::EnableSelection(bool enable)
{
    // The reset is needed on both sides of the switch, because SetSelectedRange does nothing while
    // selection is off. When turning it off, this call clears the cells; when turning it on, the
    // one after the switch does.
    ResetSelectedRange();
    d->enableSelection = enable;
    ResetSelectedRange();
}

void CGridCtrl::SetSingleRowSelection(bool single)
{
    d->singleRowSelection = single;
}

// The flag counts in list mode alone, so this can be false right after
// SetSingleRowSelection(true).
bool CGridCtrl::GetSingleRowSelection() const
{
    return d->singleRowSelection && d->listMode;
}

bool CGridCtrl::GetSingleColSelection() const
{
    return d->singleColSelection;
}

bool CGridCtrl::GetFixedRowSelection() const
{
    return d->fixedRowSelection;
}

bool CGridCtrl::GetFixedColumnSelection() const
{
    return d->fixedColSelection;
}
