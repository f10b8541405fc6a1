#include "client/shell/MdiPlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

#include <algorithm>
#include <cmath>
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

namespace {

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

// The least size of the window: its minimum size, or what its controls need.
QSize LeastSize(const QMdiSubWindow& sub)
{
    return sub.minimumSize().expandedTo(sub.minimumSizeHint());
}

// `rect` grown to the window's least size and moved back inside `area` (to its top left
// when it is larger than the area).
QRect KeptInside(const QMdiSubWindow& sub, QRect rect, QSize area)
{
    rect.setSize(rect.size().expandedTo(LeastSize(sub)));
    rect.moveLeft(std::max(0, std::min(rect.left(), area.width() - rect.width())));
    rect.moveTop(std::max(0, std::min(rect.top(), area.height() - rect.height())));
    return rect;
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

void TileInside(QMdiArea& area)
{
    std::vector<QMdiSubWindow*> windows = ArrangedWindows(area);
    if (windows.empty())
        return;
    if (QMdiSubWindow* active = area.activeSubWindow()) {
        const auto at = std::find(windows.begin(), windows.end(), active);
        if (at != windows.end())
            std::rotate(windows.begin(), at, at + 1);
    }
    const QSize room = area.viewport()->size();
    const int count = static_cast<int>(windows.size());
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))));
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        const int row = i / columns;
        // The last row shares the whole width among the windows it holds.
        const int inRow = row == rows - 1 ? count - row * columns : columns;
        const int column = i % columns;
        const int left = room.width() * column / inRow, right = room.width() * (column + 1) / inRow;
        const int top = room.height() * row / rows, bottom = room.height() * (row + 1) / rows;
        windows[static_cast<size_t>(i)]->setGeometry(
            KeptInside(*windows[static_cast<size_t>(i)], QRect(left, top, right - left, bottom - top), room));
    }
}

void CascadeAtDefaultSizes(QMdiArea& area, const std::function<QSize(const QMdiSubWindow&)>& defaultSize)
{
    area.cascadeSubWindows();
    const QSize room = area.viewport()->size();
    for (QMdiSubWindow* sub : ArrangedWindows(area)) {
        QRect rect = sub->geometry();
        if (const QSize size = defaultSize(*sub); size.isValid())
            rect.setSize(size.boundedTo(room));
        sub->setGeometry(KeptInside(*sub, rect, room));
    }
}
