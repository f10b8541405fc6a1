#pragma once

#include "ui/grid/CGridCtrl.h"

#include <QString>

// Widens a grid's columns to fill its width, as Fit does, when together they are
// narrower than the grid. A grid narrower than its columns keeps their widths and
// scrolls: Fit would squeeze every column below its title and values.
inline void WidenColumnsToFill(CGridCtrl& grid, bool includeFixed = true)
{
    if (grid.GetVirtualWidth() < grid.viewport()->width())
        grid.ExpandColumnsToFit(includeFixed);
}

// Widens column `col` so that `text` shows whole in its data cells, measured as the
// grid's fit measures a cell (its text, margins and line); never narrows it. Nothing
// while the grid has no data row to measure with.
inline void WidenColumnToText(CGridCtrl& grid, int col, const QString& text)
{
    const int row = grid.GetFixedRowCount();
    if (row >= grid.GetRowCount() || grid.GetColumnWidth(col) <= 0)
        return;
    const int needed = grid.GetTextExtent(row, col, text).width() + 1;
    if (needed > grid.GetColumnWidth(col))
        grid.SetColumnWidth(col, needed);
}
