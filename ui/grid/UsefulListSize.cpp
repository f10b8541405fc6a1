#include "ui/grid/UsefulListSize.h"

#include "ui/grid/CGridCtrl.h"

#include <QFontMetrics>
#include <QStyle>

#include <algorithm>

QSize UsefulListSize(const QFontMetrics& metrics)
{
    return {30 * metrics.averageCharWidth(), 8 * metrics.height()};
}

QSize UsefulListSize(const CGridCtrl& grid)
{
    constexpr int kColumns = 3;
    int columns = 0;
    int width = 0;
    for (int col = 0; col < grid.GetColumnCount() && columns < kColumns; ++col) {
        const int column = grid.GetColumnWidth(col);
        if (column > 0) {
            width += column;
            ++columns;
        }
    }
    width += 2 * grid.frameWidth() + grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
    const QSize font = UsefulListSize(grid.fontMetrics());
    return {std::max(font.width(), width), font.height()};
}
