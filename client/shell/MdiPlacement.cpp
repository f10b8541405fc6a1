#include "client/shell/MdiPlacement.h"

#include "client/shell/frame/FrameWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

QRect FitNewWindow(QRect rect, QSize area, QSize minimum, int index, int step)
{
    if (area.isEmpty() || QRect(QPoint(0, 0), area).contains(rect))
        return rect;
    const QSize size = rect.size().boundedTo(area).expandedTo(minimum);
    const int roomX = std::max(0, area.width() - size.width());
    const int roomY = std::max(0, area.height() - size.height());
    step = std::max(1, step);
    const int steps = std::min(roomX, roomY) / step + 1;
    const int offset = (std::max(0, index) % steps) * step;
    return QRect(QPoint(offset, offset), size);
}

QRect ClearOfCaptions(QRect rect, QSize area, const std::vector<QRect>& captions)
{
    const auto free = [&](QRect place) {
        return std::none_of(captions.begin(), captions.end(), [&](const QRect& caption) { return caption.intersects(place); });
    };
    if (free(rect))
        return rect;
    std::vector<int> lefts{rect.left(), 0};
    std::vector<int> tops{rect.top(), 0};
    for (const QRect& caption : captions) {
        lefts.insert(lefts.end(), {caption.right() + 1, caption.left() - rect.width()});
        tops.insert(tops.end(), {caption.bottom() + 1, caption.top() - rect.height()});
    }
    const QRect inside(QPoint(0, 0), area);
    QRect best = rect;
    int64_t bestDistance = -1;
    for (const int top : tops)
        for (const int left : lefts) {
            const QRect place(QPoint(left, top), rect.size());
            if (!inside.contains(place) || !free(place))
                continue;
            const int64_t dx = left - rect.left();
            const int64_t dy = top - rect.top();
            const int64_t distance = dx * dx + dy * dy;
            if (bestDistance < 0 || distance < bestDistance ||
                (distance == bestDistance && std::pair(top, left) < std::pair(best.top(), best.left()))) {
                best = place;
                bestDistance = distance;
            }
        }
    return best;
}

namespace {

// The step of a cascade of windows without captions.
constexpr int kLeastCascadeStep = 20;

// The windows Tile and Cascade arrange: shown, neither minimized nor maximized (a
// maximized one is shown normal first), in the order they were opened.
std::vector<QMdiSubWindow*> ArrangedWindows(QMdiArea& area)
{
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : area.subWindowList()) {
        if (sub->isHidden() || sub->isMinimized())
            continue;
        if (sub->isMaximized())
            sub->showNormal();
        windows.push_back(sub);
    }
    return windows;
}

// The height of the window's caption band: a screen frame's own, or the title bar the
// area draws on another window; 0 for a window without one.
int CaptionHeight(const QMdiSubWindow& sub)
{
    if (const auto* frame = dynamic_cast<const FrameWindow*>(sub.widget()))
        return frame->IsBare() ? 0 : FrameWindow::kCaptionHeight;
    if (sub.windowFlags() & Qt::FramelessWindowHint)
        return 0;
    return sub.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &sub);
}

// The minimized windows, in the order they were opened.
std::vector<QMdiSubWindow*> Icons(QMdiArea& area)
{
    std::vector<QMdiSubWindow*> icons;
    for (QMdiSubWindow* sub : area.subWindowList(QMdiArea::CreationOrder))
        if (sub->isMinimized() && !sub->isHidden())
            icons.push_back(sub);
    return icons;
}

// The height of `count` icons' rows in a width of `width` pixels.
int IconRowsHeight(size_t count, int width)
{
    const QSize icon = FrameWindow::IconSize();
    const size_t perRow = static_cast<size_t>(std::max(1, width / icon.width()));
    return static_cast<int>((count + perRow - 1) / perRow) * icon.height();
}

// Lays the minimized windows out at their icon size in rows as wide as the area's
// visible part, left to right, the first row lowest: along the bottom of the visible
// part, or below every other window that reaches down there (a maximized one aside, which
// the icons lie over), so that an icon never lies over a screen nor a screen over it.
void LayIcons(QMdiArea& area)
{
    const std::vector<QMdiSubWindow*> icons = Icons(area);
    if (icons.empty())
        return;
    const QSize shown = area.viewport()->size();
    const QSize icon = FrameWindow::IconSize();
    int top = shown.height() - IconRowsHeight(icons.size(), shown.width());
    for (const QMdiSubWindow* sub : area.subWindowList())
        if (sub->isVisible() && !sub->isMinimized() && !sub->isMaximized())
            top = std::max(top, sub->geometry().bottom() + 1);
    const int perRow = std::max(1, shown.width() / icon.width());
    int rowsBelow = (static_cast<int>(icons.size()) - 1) / perRow;
    for (size_t i = 0; i < icons.size(); ++i) {
        const int column = static_cast<int>(i) % perRow;
        if (i > 0 && column == 0)
            --rowsBelow;
        icons[i]->setGeometry(QRect(QPoint(column * icon.width(), top + rowsBelow * icon.height()), icon));
        icons[i]->raise();
    }
}

// The least size of the window: its minimum size, or what its controls need.
QSize LeastSize(const QMdiSubWindow& sub)
{
    return sub.minimumSize().expandedTo(sub.minimumSizeHint());
}

// `total` pixels shared among parts that each need at least `least[i]`: even shares, a
// part that needs more keeps what it needs and the others share the rest. When the needs
// add up to more than `total`, each part gets its need.
std::vector<int> Shares(const std::vector<int>& least, int total)
{
    const size_t count = least.size();
    std::vector<bool> kept(count, false);
    int left = total;
    size_t sharing = count;
    for (bool changed = true; changed && sharing > 0;) {
        changed = false;
        for (size_t i = 0; i < count; ++i) {
            if (!kept[i] && static_cast<int64_t>(least[i]) * static_cast<int64_t>(sharing) > left) {
                kept[i] = true;
                left -= least[i];
                --sharing;
                changed = true;
            }
        }
    }
    std::vector<int> shares(count);
    size_t nth = 0;
    for (size_t i = 0; i < count; ++i) {
        if (kept[i]) {
            shares[i] = least[i];
            continue;
        }
        // Even shares that add up to what is left, to the pixel.
        shares[i] = static_cast<int>((static_cast<int64_t>(left) * static_cast<int64_t>(nth + 1)) / static_cast<int64_t>(sharing) -
                                     (static_cast<int64_t>(left) * static_cast<int64_t>(nth)) / static_cast<int64_t>(sharing));
        ++nth;
    }
    return shares;
}

// Where Tile puts windows of least sizes `least`, in order, in `room`: rows of as many
// columns as the most square grid has, a row ending sooner where its next window would
// need more width than the room has left; each window at least its least size, a row as
// high as its highest window needs. Rows that need more height than the room run past
// its bottom.
std::vector<QRect> Tiles(const std::vector<QSize>& least, QSize room)
{
    const size_t count = least.size();
    const size_t columns = std::max<size_t>(1, static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(count)))));
    std::vector<size_t> rowStarts;
    int rowWidth = 0;
    for (size_t i = 0; i < count; ++i) {
        const bool full = !rowStarts.empty() && (i - rowStarts.back() == columns || rowWidth + least[i].width() > room.width());
        if (rowStarts.empty() || full) {
            rowStarts.push_back(i);
            rowWidth = 0;
        }
        rowWidth += least[i].width();
    }
    rowStarts.push_back(count);
    const size_t rows = rowStarts.size() - 1;
    std::vector<int> rowLeast(rows, 0);
    for (size_t row = 0; row < rows; ++row)
        for (size_t i = rowStarts[row]; i < rowStarts[row + 1]; ++i)
            rowLeast[row] = std::max(rowLeast[row], least[i].height());
    const std::vector<int> heights = Shares(rowLeast, room.height());
    std::vector<QRect> tiles;
    int top = 0;
    for (size_t row = 0; row < rows; ++row) {
        std::vector<int> widthLeast;
        for (size_t i = rowStarts[row]; i < rowStarts[row + 1]; ++i)
            widthLeast.push_back(least[i].width());
        int left = 0;
        for (const int width : Shares(widthLeast, room.width())) {
            tiles.emplace_back(left, top, width, heights[row]);
            left += width;
        }
        top += heights[row];
    }
    return tiles;
}

} // namespace

void KeepNewWindowInside(QMdiSubWindow& sub)
{
    QMdiArea* area = sub.mdiArea();
    if (!area || !area->isVisible() || sub.isMaximized() || sub.isMinimized())
        return;
    const int others = static_cast<int>(area->subWindowList().size()) - 1;
    const int step = sub.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &sub);
    const QRect placed = FitNewWindow(sub.geometry(), area->viewport()->size(), LeastSize(sub), others, step > 0 ? step : 20);
    if (placed != sub.geometry())
        sub.setGeometry(placed);
}

void KeepNewWindowOffCaptions(QMdiSubWindow& sub)
{
    QMdiArea* area = sub.mdiArea();
    if (!area || !area->isVisible() || sub.isMaximized() || sub.isMinimized())
        return;
    std::vector<QRect> captions;
    for (const QMdiSubWindow* other : area->subWindowList())
        if (const int height = CaptionHeight(*other); other != &sub && other->isVisible() && height > 0)
            captions.emplace_back(other->pos(), QSize(other->width(), height));
    const QRect placed = ClearOfCaptions(sub.geometry(), area->viewport()->size(), captions);
    if (placed != sub.geometry())
        sub.setGeometry(placed);
}

void ArrangeIconsInside(QMdiArea& area)
{
    LayIcons(area);
}

void TileInside(QMdiArea& area)
{
    // The tiles start at the area's top left, whatever it was scrolled to.
    area.horizontalScrollBar()->setValue(0);
    area.verticalScrollBar()->setValue(0);
    std::vector<QMdiSubWindow*> windows = ArrangedWindows(area);
    if (QMdiSubWindow* active = area.activeSubWindow()) {
        const auto at = std::find(windows.begin(), windows.end(), active);
        if (at != windows.end())
            std::rotate(windows.begin(), at, at + 1);
    }
    std::vector<QSize> least;
    for (const QMdiSubWindow* sub : windows)
        least.push_back(LeastSize(*sub));
    // The room without scroll bars above the icons' rows, less a bar's room on each side
    // the tiles run past.
    const QSize whole = area.maximumViewportSize() - QSize(0, IconRowsHeight(Icons(area).size(), area.maximumViewportSize().width()));
    const int bar = area.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &area);
    QSize room = whole;
    std::vector<QRect> tiles = Tiles(least, room);
    for (int pass = 0; pass < 2; ++pass) {
        const QRect used = std::accumulate(tiles.begin(), tiles.end(), QRect(), [](QRect all, QRect tile) { return all | tile; });
        room = QSize(used.height() > whole.height() ? whole.width() - bar : whole.width(),
                     used.width() > whole.width() ? whole.height() - bar : whole.height());
        tiles = Tiles(least, room);
    }
    for (size_t i = 0; i < windows.size(); ++i)
        windows[i]->setGeometry(tiles[i]);
    // Below the last row when the rows run past the visible part.
    LayIcons(area);
}

void CascadeAtDefaultSizes(QMdiArea& area, const std::function<QSize(const QMdiSubWindow&)>& defaultSize)
{
    area.horizontalScrollBar()->setValue(0);
    area.verticalScrollBar()->setValue(0);
    std::vector<QMdiSubWindow*> windows = ArrangedWindows(area);
    // The active window in front, on the last step.
    if (QMdiSubWindow* active = area.activeSubWindow()) {
        const auto at = std::find(windows.begin(), windows.end(), active);
        if (at != windows.end())
            std::rotate(at, at + 1, windows.end());
    }
    const QSize whole = area.maximumViewportSize();
    const QSize room = whole - QSize(0, IconRowsHeight(Icons(area).size(), whole.width()));
    // Each step as far down as the tallest caption, so that the window on the next step
    // leaves the caption before it whole.
    int step = kLeastCascadeStep;
    for (const QMdiSubWindow* sub : windows)
        step = std::max(step, CaptionHeight(*sub));
    for (size_t i = 0; i < windows.size(); ++i) {
        QMdiSubWindow& sub = *windows[i];
        const QPoint at(static_cast<int>(i) * step, static_cast<int>(i) * step);
        const QSize size = defaultSize(sub).isValid() ? defaultSize(sub) : sub.size();
        sub.setGeometry(QRect(at, size.boundedTo(room - QSize(at.x(), at.y())).expandedTo(LeastSize(sub))));
        sub.raise();
    }
    // Below the windows that run past the visible part.
    LayIcons(area);
}
