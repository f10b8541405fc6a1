// Row heights and column widths: reading, setting, fitting to contents, visibility.

#include "ui/grid/CGridCtrl.h"

#include "ui/grid/GridCtrl_p.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

int ClampToInt(int64_t value)
{
    return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

} // namespace

int CGridCtrl::GetRowHeight(int row) const
{
    if (row < 0 || row >= GetRowCount())
        return -1;
    return d->rows.Size(row);
}

int CGridCtrl::GetColumnWidth(int col) const
{
    if (col < 0 || col >= GetColumnCount())
        return -1;
    return d->cols.Size(col);
}

bool CGridCtrl::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= GetRowCount() || height < 0)
        return false;
    d->rows.SetSize(row, height);
    ResetScrollBars();
    return true;
}

bool CGridCtrl::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= GetColumnCount() || width < 0)
        return false;
    d->cols.SetSize(col, width);
    ResetScrollBars();
    return true;
}

int CGridCtrl::GetVirtualWidth() const
{
    return ClampToInt(d->cols.Total());
}

int CGridCtrl::GetVirtualHeight() const
{
    return ClampToInt(d->rows.Total());
}

int CGridCtrl::GetFixedRowHeight() const
{
    return ClampToInt(d->rows.Offset(d->fixedRows));
}

int CGridCtrl::GetFixedColumnWidth() const
{
    return ClampToInt(d->cols.Offset(d->fixedCols));
}

int CGridCtrl::GetAutoSizeStyle() const
{
    return d->autoSizeStyle;
}

bool CGridCtrl::AutoSizeColumn(int col, int style, bool resetScroll)
{
    if (GetColumnWidth(col) <= 0)
        return false;
    if (style == GVS_DEFAULT)
        style = d->autoSizeStyle;
    const int first = (style & GVS_HEADER) ? 0 : d->fixedRows;
    const int last = (style & GVS_DATA) ? GetRowCount() - 1 : d->fixedRows - 1;

    int width = 0;
    for (int row = first; row <= last; ++row) {
        if (const CGridCellBase* cell = GetCell(row, col))
            width = std::max(width, NeededColumnWidth(row, col, *cell));
    }
    d->cols.SetSize(col, width);
    if (resetScroll)
        ResetScrollBars();
    return true;
}

void CGridCtrl::AutoSizeColumns(int style)
{
    for (int col = 0; col < GetColumnCount(); ++col) {
        if (GetColumnWidth(col) > 0)
            AutoSizeColumn(col, style, false);
    }
    ResetScrollBars();
}

bool CGridCtrl::AutoSizeRow(int row, bool resetScroll)
{
    if (GetRowHeight(row) <= 0)
        return false;
    int height = 0;
    for (int col = 0; col < GetColumnCount(); ++col) {
        if (const CGridCellBase* cell = GetCell(row, col))
            height = std::max(height, cell->GetCellExtent().height());
    }
    d->rows.SetSize(row, height);
    if (resetScroll)
        ResetScrollBars();
    return true;
}

void CGridCtrl::AutoSizeRows()
{
    for (int row = 0; row < GetRowCount(); ++row) {
        if (GetRowHeight(row) > 0)
            AutoSizeRow(row, false);
    }
    ResetScrollBars();
}

void CGridCtrl::AutoSize(int style)
{
    if (style == GVS_DEFAULT)
        style = d->autoSizeStyle;
    const int first = (style & GVS_HEADER) ? 0 : d->fixedRows;
    const int last = (style & GVS_DATA) ? GetRowCount() - 1 : d->fixedRows - 1;

    // Measured rows start again from 1 pixel, so rows taller than their contents shrink.
    for (int row = first; row <= last; ++row) {
        if (d->rows.Size(row) > 0)
            d->rows.SetSize(row, 1);
    }
    for (int col = 0; col < GetColumnCount(); ++col) {
        if (d->cols.Size(col) <= 0)
            continue;
        d->cols.SetSize(col, 0);
        for (int row = first; row <= last; ++row) {
            if (d->rows.Size(row) <= 0)
                continue;
            const CGridCellBase* cell = GetCell(row, col);
            if (!cell)
                continue;
            const QSize extent = cell->GetCellExtent();
            d->cols.SetSize(col, std::max(d->cols.Size(col), extent.width()));
            d->rows.SetSize(row, std::max(d->rows.Size(row), extent.height()));
        }
    }
    ResetScrollBars();
    Refresh();
}

void CGridCtrl::ExpandColumnsToFit(bool includeFixed)
{
    const int cols = GetColumnCount();
    if (cols == 0)
        return;
    const int first = includeFixed ? 0 : d->fixedCols;
    const int count = cols - first;
    if (count <= 0)
        return;

    const int64_t difference = int64_t(viewport()->width()) - d->cols.Total();
    const int64_t share = difference / count;
    const int64_t remainder = std::llabs(difference) % count;
    for (int col = first; col < cols; ++col) {
        int64_t width = d->cols.Size(col) + share;
        if (col - first < remainder)
            width += difference > 0 ? 1 : -1;
        // A column cannot be narrower than nothing: it is hidden instead.
        d->cols.SetSize(col, ClampToInt(std::max<int64_t>(width, 0)));
    }
    Refresh();
    ResetScrollBars();
}

void CGridCtrl::SizeColumns(ColumnSizing sizing, bool includeFixed)
{
    if (sizing == ColumnSizing::Fit) {
        ExpandColumnsToFit(includeFixed);
        return;
    }
    AutoSizeColumns();
    Refresh();
}

int CGridCtrl::NeededColumnWidth(int row, int col, const CGridCellBase& cell) const
{
    int width = cell.GetCellExtent().width();
    // The sort mark narrows the header's text by about a line's height.
    if (row == 0 && col == d->sortColumn && QGuiApplication::instance())
        width += std::max(QFontMetrics(cell.GetFontObject()).height() - 4, 0);
    return width;
}

bool CGridCtrl::WidenColumnsToRows(int firstRow, int lastRow)
{
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, GetRowCount() - 1);
    bool widened = false;
    for (int col = 0; col < GetColumnCount(); ++col) {
        const int width = d->cols.Size(col);
        if (width <= 0)
            continue;
        int needed = width;
        for (int row = firstRow; row <= lastRow; ++row) {
            if (d->rows.Size(row) <= 0)
                continue;
            // A cell never made is blank: nothing to fit, and nothing to make.
            if (const CGridCellBase* cell = MadeCell(row, col))
                needed = std::max(needed, NeededColumnWidth(row, col, *cell));
        }
        if (needed > width) {
            d->cols.SetSize(col, needed);
            widened = true;
        }
    }
    if (widened) {
        ResetScrollBars();
        Refresh();
    }
    return widened;
}

QSize CGridCtrl::GetTextExtent(int row, int col, const QString& text) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetTextExtent(text) : QSize(0, 0);
}

bool CGridCtrl::IsCellVisible(int row, int col) const
{
    if (!IsValid(row, col))
        return false;
    const CCellID topLeft = GetTopleftNonFixedCell();
    if ((col >= d->fixedCols && col < topLeft.col) || (row >= d->fixedRows && row < topLeft.row))
        return false;

    // Whether the entry starts inside the client: a fixed one by its own offset, a
    // scrolling one counted from the first shown. The search stops at the client's
    // edge, so a far entry costs no more than the shown ones.
    const auto startsInside = [](const GridAxis& axis, int fixed, int first, int index, int clientSize) {
        if (index < fixed)
            return axis.Offset(index) < clientSize;
        const int64_t edge = axis.Offset(first) + clientSize - axis.Offset(fixed);
        return axis.FirstReaching(first, index + 1, edge) > index;
    };
    const QSize client = viewport()->size();
    return startsInside(d->cols, d->fixedCols, topLeft.col, col, client.width()) &&
           startsInside(d->rows, d->fixedRows, topLeft.row, row, client.height());
}

bool CGridCtrl::InvalidateCellRect(int row, int col)
{
    if (!updatesEnabled() || !IsCellVisible(row, col))
        return false;
    QRect rect;
    if (!GetCellRect(row, col, rect))
        return false;
    d->pacer->Add(rect.adjusted(0, 0, 1, 1));
    return true;
}

void CGridCtrl::SetGridLines(int mode)
{
    d->gridLines = mode;
    Refresh();
}

int CGridCtrl::GetGridLines() const
{
    return d->gridLines;
}

void CGridCtrl::SetListMode(bool listMode)
{
    ResetSelectedRange();
    SetSortColumn(-1);
    d->listMode = listMode;
    d->fixedRowSelection = false;
    Refresh();
}

bool CGridCtrl::GetListMode() const
{
    return d->listMode;
}
