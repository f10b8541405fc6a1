/*
 * Adds typed sorting, column sums and guarded accessors to the base grid. The sort type sits in
 * the data word of the row 0 cell, and both the sort and the totals read it from there, so types
 * and totals row have to be set before either runs. m_sortColumn is the column wanted by the
 * screen and outlives the base grid's own sort column, which is reset to -1 when that column is
 * written to. Resort and UpdateTotals therefore hand it back to the base when they finish.
 */
#include "ui/grid/CGridCtrlEx.h"

#include "ui/grid/CGridCellBase.h"
#include "ui/grid/GridText.h"

#include <QKeyEvent>

#include <cstdarg>
#include <unordered_set>

CGridCtrlEx::CGridCtrlEx(QWidget* parent) : CGridCtrl(0, 0, 0, 0, parent)
{
}

void CGridCtrlEx::SetColumnSortType(int col, int type)
{
    if (type == GRID_SORT_TEXT)
        return;
    // Clears the low two bits, then puts the type in: a data word of 0x15 with type 2 becomes 0x14
    // | 2 = 0x16.
    SetItemData(0, col, (GetItemData(0, col) & ~3) | (type & 3));
}

int CGridCtrlEx::GetColumnSortType(int col) const
{
    return GetItemData(0, col) & 3;
}

void CGridCtrlEx::SortByColumn(int col)
{
    const int previous = m_sortColumn;
    const bool ascending = GetSortAscending();
    m_sortColumn = col;
    // The direction has to be flipped before Resort, which reads it from the base grid.
    if (col == previous)
        SetSortAscending(!ascending);
    Resort();
}

void CGridCtrlEx::Resort()
{
    // Sorting starts below the totals row, so the sums stay in place: a totals row of 1 gives 2.
    // Without one it starts after the fixed rows.
    const int first = m_totalsRow > 0 ? m_totalsRow + 1 : GetFixedRowCount();
    ResortRange(m_sortColumn, GetSortAscending(), GetColumnSortType(m_sortColumn) != GRID_SORT_TEXT, first);
    SetSortColumn(m_sortColumn);
}

void CGridCtrlEx::UpdateTotals()
{
    if (m_totalsRow < 0)
        return;
    const int rows = GetRowCount();
    for (int col = 0; col < GetColumnCount(); ++col) {
        const int type = GetColumnSortType(col);
        if (type == GRID_SORT_TEXT)
            continue;
        // Tests the bit and not the value, so a type of 3 is summed as decimal too.
        if (type & GRID_SORT_DECIMAL) {
            double sum = 0;
            for (int row = m_totalsRow + 1; row < rows; ++row)
                sum += CellTextDouble(GetItemTextSafe(row, col));
            // A zero total reads "0.00" as the money figures above it do (never "-0.00").
            const bool zero = sum <= 1e-7 && sum >= -1e-7;
            SetItemTextFmtSafe(m_totalsRow, col, zero ? "%.2f" : "%.10g", zero ? 0.0 : sum);
        } else {
            // Summed wide: a column of large quantities must not wrap around.
            long long sum = 0;
            for (int row = m_totalsRow + 1; row < rows; ++row)
                sum += CellTextInt(GetItemTextSafe(row, col));
            SetItemTextFmtSafe(m_totalsRow, col, "%lld", sum);
        }
    }
    SetSortColumn(m_sortColumn);
}

bool CGridCtrlEx::SetItemTextSafe(int row, int col, const QString& text)
{
    return row >= 0 && col >= 0 && SetItemText(row, col, text);
}

// Writes to the cell directly instead of through SetItemText, so MarkModified does not run and the
// sort column survives a totals update.
bool CGridCtrlEx::SetItemTextFmtSafe(int row, int col, const char* format, ...)
{
    if (row < 0 || col < 0)
        return false;
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return false;
    va_list args;
    va_start(args, format);
    const QString text = QString::vasprintf(format, args);
    va_end(args);
    cell->SetText(text);
    RedrawCell(row, col);
    return true;
}

QString CGridCtrlEx::GetItemTextSafe(int row, int col) const
{
    return row < 0 || col < 0 ? QString() : GetItemText(row, col);
}

bool CGridCtrlEx::SetItemBkColourSafe(int row, int col, COLORREF colour)
{
    return row >= 0 && col >= 0 && SetItemBkColour(row, col, colour);
}

bool CGridCtrlEx::SetItemFgColourSafe(int row, int col, COLORREF colour)
{
    return row >= 0 && col >= 0 && SetItemFgColour(row, col, colour);
}

bool CGridCtrlEx::SetColumnWidthSafe(int col, int width)
{
    return col >= 0 && col < GetColumnCount() && width >= 0 && SetColumnWidth(col, width);
}

void CGridCtrlEx::AutoSizeAllColumns(int style)
{
    for (int col = 0; col < GetColumnCount(); ++col)
        AutoSizeColumn(col, style, false);
    // Done once after the last column rather than for each one.
    ResetScrollBars();
}

void CGridCtrlEx::GetSelectedRows(std::vector<int>& rows) const
{
    // Seeded with the caller's rows, so a row already in the list is not added a second time.
    std::unordered_set<int> listed(rows.begin(), rows.end());
    for (int row : GetSelectedRowsInOrder()) {
        if (listed.insert(row).second)
            rows.push_back(row);
    }
}

void CGridCtrlEx::keyPressEvent(QKeyEvent* event)
{
    // The base class moves the focus first, so the message below carries the cell the key led to,
    // not the one it left.
    CGridCtrl::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: {
        const CCellID focus = GetFocusCell();
        SendMessageToParent(focus.row, focus.col, NM_KEYDOWN);
        break;
    }
    default:
        break;
    }
}
