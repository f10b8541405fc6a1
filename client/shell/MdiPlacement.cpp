#include "client/shell/MdiPlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

#include <algorithm>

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

void KeepNewWindowInside(QMdiSubWindow& sub)
{
    QMdiArea* area = sub.mdiArea();
    if (!area || !area->isVisible() || sub.isMaximized() || sub.isMinimized())
        return;
    const int others = static_cast<int>(area->subWindowList().size()) - 1;
    const int step = sub.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &sub);
    const QRect placed =
        FitNewWindow(sub.geometry(), area->viewport()->size(), sub.minimumSize(), others, step > 0 ? step : 20);
    if (placed != sub.geometry())
        sub.setGeometry(placed);
}

void KeepLeastSizes(QMdiArea& area)
{
    for (QMdiSubWindow* sub : area.subWindowList()) {
        if (sub->isMaximized() || sub->isMinimized())
            continue;
        const QSize least = sub->size().expandedTo(sub->minimumSizeHint());
        if (least != sub->size())
            sub->resize(least);
    }
}
