// Geometry, scrolling and painting. Only the cells inside the repainted region are
// painted; the row and column ranges come from the axes by binary search.

#include "ui/grid/CGridCtrl.h"

#include "ui/GdiQt.h"
#include "ui/grid/GridCtrl_p.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <mutex>

namespace {

// One visible row or column: its index and first pixel.
struct Line
{
    int index;
    int start;
};

// The visible entries of one axis that meet the pixels [from, to]: the fixed ones
// first, then the scrolling ones from `scrolledFirst` (shown from `fixedSize` on) to
// `scrolledLast`. Hidden entries are left out.
std::vector<Line> LinesIn(const GridAxis& axis, int fixedCount, int scrolledFirst, int scrolledLast, int from, int to)
{
    std::vector<Line> lines;
    for (int i = 0; i < fixedCount; ++i) {
        const int start = int(axis.Offset(i));
        const int size = axis.Size(i);
        if (size > 0 && start <= to && start + size > from)
            lines.push_back({i, start});
    }
    const int fixedSize = int(axis.Offset(fixedCount));
    const int64_t origin = axis.Offset(scrolledFirst) - fixedSize;
    int i = scrolledFirst;
    if (from > fixedSize) {
        const int at = axis.IndexAt(origin + from);
        if (at < 0)
            return lines;
        i = std::max(i, at);
    }
    for (; i <= scrolledLast; ++i) {
        const int64_t start = axis.Offset(i) - origin;
        if (start > to)
            break;
        if (axis.Size(i) > 0)
            lines.push_back({i, int(start)});
    }
    return lines;
}

// The part of `band` beside `cover`, a bar over its right or bottom edge: a bar as wide
// as the band (the horizontal one) takes its bottom, any other at its right edge takes
// its right.
QRect BesideCover(QRect band, const QRect& cover)
{
    const bool acrossTheWidth = cover.left() == band.left() && cover.right() == band.right();
    if (!acrossTheWidth && cover.right() == band.right())
        band.setRight(cover.left() - 1);
    else if (cover.bottom() == band.bottom())
        band.setBottom(cover.top() - 1);
    return band;
}

} // namespace

void CGridCtrl::ForgetTopLeft()
{
    d->topLeft = CCellID();
}

CCellID CGridCtrl::GetTopleftNonFixedCell() const
{
    if (d->topLeft.IsValid())
        return d->topLeft;
    const auto first = [](const GridAxis& axis, int fixed, int position) {
        if (fixed >= axis.Count() - 1)
            return fixed;
        return axis.FirstReaching(fixed, axis.Count() - 1, axis.Offset(fixed) + position);
    };
    d->topLeft = CCellID(first(d->rows, d->fixedRows, GetScrollPos32(SB_VERT)), first(d->cols, d->fixedCols, GetScrollPos32(SB_HORZ)));
    return d->topLeft;
}

CCellRange CGridCtrl::GetVisibleNonFixedCellRange(QRect* rect) const
{
    const CCellID topLeft = GetTopleftNonFixedCell();
    const QSize client = viewport()->size();
    // The last entry from `first` on that reaches the client's edge, and the edge.
    const auto last = [](const GridAxis& axis, int fixed, int first, int clientSize, int& edge) {
        const int count = axis.Count();
        const int64_t fixedSize = axis.Offset(fixed);
        const int64_t target = axis.Offset(first) + clientSize - fixedSize;
        const int end = axis.FirstReaching(first + 1, count + 1, target);
        if (end <= count) {
            edge = clientSize;
            return end - 1;
        }
        edge = int(std::min<int64_t>(fixedSize + axis.Span(first, count), INT_MAX));
        return count - 1;
    };
    int right = 0;
    int bottom = 0;
    const int lastRow = last(d->rows, d->fixedRows, topLeft.row, client.height(), bottom);
    const int lastCol = last(d->cols, d->fixedCols, topLeft.col, client.width(), right);
    if (rect)
        *rect = QRect(0, 0, right, bottom);
    return CCellRange(topLeft.row, topLeft.col, lastRow, lastCol);
}

bool CGridCtrl::GetCellOrigin(int row, int col, QPoint& origin) const
{
    if (!IsValid(row, col))
        return false;
    const CCellID topLeft = GetTopleftNonFixedCell();
    if ((row >= d->fixedRows && row < topLeft.row) || (col >= d->fixedCols && col < topLeft.col))
        return false;
    const int64_t x = col < d->fixedCols ? d->cols.Offset(col) : d->cols.Offset(d->fixedCols) + d->cols.Span(topLeft.col, col);
    const int64_t y = row < d->fixedRows ? d->rows.Offset(row) : d->rows.Offset(d->fixedRows) + d->rows.Span(topLeft.row, row);
    if (x > INT_MAX || y > INT_MAX)
        return false;
    origin = QPoint(int(x), int(y));
    return true;
}

bool CGridCtrl::GetCellRect(int row, int col, QRect& rect) const
{
    QPoint origin;
    if (!GetCellOrigin(row, col, origin))
        return false;
    rect = QRect(origin, QSize(d->cols.Size(col), d->rows.Size(row)));
    return true;
}

void CGridCtrl::Refresh()
{
    d->fullRepaintPending = true;
    if (!d->repaintsHeld)
        d->pacer->AddAll(viewport()->rect());
}

void CGridCtrl::HoldRepaints(bool hold)
{
    d->repaintsHeld = hold;
}

// The scroll bars take the new row count here; while they keep their positions the
// rows above `row` stay where they are on screen. After a quiet frame the rows below
// move on screen at once; within a frame of the last paint they move with its end, all
// the frame's inserts and removes together. Either way only the strips uncovered are
// painted.
void CGridCtrl::RowsShifted(int row, int dy)
{
    const bool waits = d->pacer->ChangesWait();
    if (waits)
        HoldBarPaints();
    const int hBefore = GetScrollPos32(SB_HORZ);
    const int vBefore = GetScrollPos32(SB_VERT);
    d->keepPixelsOnBarReset = true;
    ResetScrollBars();
    d->keepPixelsOnBarReset = false;
    if (GetScrollPos32(SB_HORZ) != hBefore || GetScrollPos32(SB_VERT) != vBefore) {
        Refresh();
        return;
    }
    if (dy == 0 || d->repaintsHeld || d->fullRepaintPending || !isVisible() || !updatesEnabled())
        return;
    const CCellID topLeft = GetTopleftNonFixedCell();
    // A row above the shown ones moves every shown row.
    if (row < topLeft.row) {
        Refresh();
        return;
    }
    const int64_t top = d->rows.Offset(d->fixedRows) + d->rows.Span(topLeft.row, row);
    const QRect client = viewport()->rect();
    if (top >= client.height())
        return;
    QRect band(0, int(top), client.width(), client.height() - int(top));
    // The custom scroll bars lie over the viewport, and Qt moves no pixels of a rectangle
    // another widget covers (it repaints all of it instead): the pixels move beside the
    // bars, and what lies under a bar is painted.
    for (const QWidget* bar : {static_cast<QWidget*>(d->customVBar.get()), static_cast<QWidget*>(d->customHBar.get()),
                               static_cast<QWidget*>(d->corner.get())}) {
        if (!bar || !bar->isVisible())
            continue;
        const QRect cover = QRect(viewport()->mapFrom(this, bar->geometry().topLeft()), bar->size()) & band;
        if (cover.isEmpty())
            continue;
        d->pacer->Add(cover);
        band = BesideCover(band, cover);
    }
    if (waits) {
        d->pacer->ScrollAtFrameEnd(band, dy);
    } else {
        // What was asked for and not painted yet moves with the pixels (Qt moves it).
        MoveBand(band, dy);
        d->pacer->Scrolled(band, dy);
    }
    // The strip uncovered is asked for through the pacer too: the frame it opens takes
    // the rows inserted or removed next.
    d->pacer->Add(dy > 0 ? QRect(band.left(), band.top(), band.width(), dy)
                         : QRect(band.left(), band.bottom() + 1 + dy, band.width(), -dy));
}

void CGridCtrl::MoveBand(const QRect& band, int dy)
{
    for (const QObject* child : viewport()->children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (widget && !widget->isWindow() && widget->isVisible() && widget->geometry().intersects(band)) {
            viewport()->update(band);
            return;
        }
    }
    viewport()->scroll(0, dy, band);
}

void CGridCtrl::HoldBarPaints()
{
    // The grid's own bars: another widget's bars, which the grid may drive, paint as they go.
    for (QWidget* bar : {static_cast<QWidget*>(horizontalScrollBar()), static_cast<QWidget*>(verticalScrollBar()),
                         static_cast<QWidget*>(d->customHBar.get()), static_cast<QWidget*>(d->customVBar.get())}) {
        if (!bar || !bar->isVisible() || !bar->updatesEnabled())
            continue;
        bar->setUpdatesEnabled(false);
        d->heldBars.emplace_back(bar);
    }
}

// Runs at the end of every paced frame. What it asked for is painted here, not behind
// the next socket read: Qt posts its paints behind every other event.
void CGridCtrl::FrameEnded()
{
    for (const QPointer<QWidget>& bar : d->heldBars)
        if (bar)
            bar->setUpdatesEnabled(true);
    d->heldBars.clear();
    Q_EMIT frameEnding();
    if (isVisible())
        QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
}

CCellID CGridCtrl::GetCellFromPt(QPoint point, bool allowFixed) const
{
    const CCellID topLeft = GetTopleftNonFixedCell();
    // One coordinate: a fixed entry by its own offset, a scrolling one counted from the
    // top-left cell after the fixed ones.
    const auto find = [&](const GridAxis& axis, int fixed, int first, int pixel) {
        const int fixedSize = int(axis.Offset(fixed));
        if (pixel < 0 || (pixel < fixedSize && !allowFixed))
            return -1;
        if (pixel < fixedSize)
            return axis.IndexAt(pixel);
        if (first >= axis.Count())
            return -1;
        return axis.IndexAt(axis.Offset(first) + (pixel - fixedSize));
    };
    return CCellID(find(d->rows, d->fixedRows, topLeft.row, point.y()), find(d->cols, d->fixedCols, topLeft.col, point.x()));
}

bool CGridCtrl::MouseOverRowResizeArea(QPoint point) const
{
    if (point.x() >= GetFixedColumnWidth())
        return false;
    const CCellID cell = GetCellFromPt(point);
    QPoint origin;
    if (!GetCellOrigin(cell, origin))
        return false;
    if (point.y() - origin.y() <= kResizeCaptureRange && cell.row != 0)
        return true;
    return origin.y() + d->rows.Size(cell.row) - point.y() <= kResizeCaptureRange;
}

bool CGridCtrl::MouseOverColumnResizeArea(QPoint point) const
{
    if (point.y() >= GetFixedRowHeight())
        return false;
    const CCellID cell = GetCellFromPt(point);
    QPoint origin;
    if (!GetCellOrigin(cell, origin))
        return false;
    if (point.x() - origin.x() <= kResizeCaptureRange && cell.col != 0)
        return true;
    return origin.x() + d->cols.Size(cell.col) - point.x() <= kResizeCaptureRange;
}

bool CGridCtrl::RedrawCell(int row, int col)
{
    // A cell is redrawn after its text changed behind the grid's back: a kept sort
    // must look at it again.
    d->keptSort.Written(row, col);
    return InvalidateCellRect(row, col);
}

bool CGridCtrl::RedrawRow(int row)
{
    bool all = true;
    for (int col = 0; col < GetColumnCount(); ++col)
        all = RedrawCell(row, col) && all;
    return all;
}

void CGridCtrl::CellChanged(int row, int col)
{
    if (d->repaintsHeld) {
        d->fullRepaintPending = true;
        return;
    }
    if (d->fullRepaintPending || !isVisible() || !IsCellVisible(row, col))
        return;
    if (++d->pendingCellRepaints > kCellRepaintBurst) {
        Refresh();
        return;
    }
    InvalidateCellRect(row, col);
}

void CGridCtrl::paintEvent(QPaintEvent* event)
{
    d->pendingCellRepaints = 0;
    d->fullRepaintPending = false;
    d->pacer->Painted();
    QPainter painter(viewport());
    for (const QRect& clip : event->region()) {
        painter.setClipRect(clip);
        OnDraw(painter, clip);
    }
    // The guide line of a divider being dragged, inverted over the cells.
    if (d->guide >= 0) {
        painter.setClipping(false);
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        const QRect band = d->mouseMode == GridMouseMode::SizingColumn ? QRect(d->guide, 0, 2, viewport()->height())
                                                                        : QRect(0, d->guide, viewport()->width(), 2);
        painter.fillRect(band, Qt::white);
    }
}

void CGridCtrl::EraseBkgnd(QPainter& painter, const QRect& clip)
{
    QRect visible;
    GetVisibleNonFixedCellRange(&visible);
    const int fixedWidth = GetFixedColumnWidth();
    const int fixedHeight = GetFixedRowHeight();
    const int right = visible.width();
    const int bottom = visible.height();
    const auto fill = [&](const QRect& area, COLORREF colour) {
        const QRect part = area.intersected(clip);
        if (!part.isEmpty())
            painter.fillRect(part, ToQColor(colour));
    };
    const auto background = [&](bool fixedRow, bool fixedCol) { return d->Default(fixedRow, fixedCol).GetBackClr(); };
    fill(QRect(0, 0, fixedWidth, fixedHeight), background(true, true));
    fill(QRect(0, fixedHeight, fixedWidth, bottom - fixedHeight), background(false, true));
    fill(QRect(fixedWidth, 0, right - fixedWidth, fixedHeight), background(true, false));
    fill(QRect(fixedWidth, fixedHeight, right - fixedWidth, bottom - fixedHeight), background(false, false));
    // Beyond the last column and below the last row.
    fill(QRect(right, clip.top(), std::max(0, clip.right() + 1 - right), clip.height()), d->gridBkColour);
    fill(QRect(clip.left(), bottom, std::max(0, right - clip.left()), std::max(0, clip.bottom() + 1 - bottom)), d->gridBkColour);
}

void CGridCtrl::OnDraw(QPainter& painter, const QRect& clip)
{
    if (!updatesEnabled())
        return;
    EraseBkgnd(painter, clip);
    std::lock_guard lock(d->drawLock);
    QRect visible;
    const CCellRange range = GetVisibleNonFixedCellRange(&visible);
    const std::vector<Line> rows = LinesIn(d->rows, d->fixedRows, range.GetMinRow(), range.GetMaxRow(), clip.top(), clip.bottom());
    const std::vector<Line> cols = LinesIn(d->cols, d->fixedCols, range.GetMinCol(), range.GetMaxCol(), clip.left(), clip.right());
    // The fixed entries come first in each list.
    const auto firstScrolled = [](const std::vector<Line>& lines, int fixed) {
        return std::find_if(lines.begin(), lines.end(), [fixed](const Line& line) { return line.index >= fixed; });
    };
    const auto rowSplit = firstScrolled(rows, d->fixedRows);
    const auto colSplit = firstScrolled(cols, d->fixedCols);
    using Span = std::pair<std::vector<Line>::const_iterator, std::vector<Line>::const_iterator>;
    const auto drawBlock = [&](Span rowSpan, Span colSpan) {
        for (auto row = rowSpan.first; row != rowSpan.second; ++row) {
            for (auto col = colSpan.first; col != colSpan.second; ++col) {
                CGridCellBase* cell = GetCell(row->index, col->index);
                if (!cell)
                    continue;
                const QRect rect(col->start, row->start, d->cols.Size(col->index), d->rows.Size(row->index));
                cell->Draw(painter, row->index, col->index, rect, false);
            }
        }
    };
    // The top-left block, the fixed columns, the fixed rows, then the scrolling cells.
    const Span fixedRows{rows.begin(), rowSplit};
    const Span scrolledRows{rowSplit, rows.end()};
    const Span fixedCols{cols.begin(), colSplit};
    const Span scrolledCols{colSplit, cols.end()};
    drawBlock(fixedRows, fixedCols);
    drawBlock(scrolledRows, fixedCols);
    drawBlock(fixedRows, scrolledCols);
    drawBlock(scrolledRows, scrolledCols);

    // Grid lines on the scrolling cells; fixed cells draw their own borders.
    const int fixedWidth = GetFixedColumnWidth();
    const int fixedHeight = GetFixedRowHeight();
    painter.setPen(QPen(ToQColor(d->gridLineColour), 0));
    if (d->gridLines & GVL_VERT) {
        for (auto col = colSplit; col != cols.end(); ++col) {
            const int x = col->start + d->cols.Size(col->index) - 1;
            painter.drawLine(x, fixedHeight, x, visible.height() - 1);
        }
    }
    if (d->gridLines & GVL_HORZ) {
        for (auto row = rowSplit; row != rows.end(); ++row) {
            const int y = row->start + d->rows.Size(row->index) - 1;
            painter.drawLine(fixedWidth, y, visible.width() - 1, y);
        }
    }
    painter.setPen(Qt::NoPen);
}
