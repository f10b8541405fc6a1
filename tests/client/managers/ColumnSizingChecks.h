#pragma once

#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrl.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <algorithm>

// What the screens' Fit and Expand column commands leave in a grid. SetShownWidths
// first gives every shown column `width`.
inline void SetShownWidths(CGridCtrl& grid, int width)
{
    for (int col = 0; col < grid.GetColumnCount(); ++col)
        if (grid.GetColumnWidth(col) > 0)
            grid.SetColumnWidth(col, width);
}

// Fit: the columns fill the grid's width; the fixed ones keep `fixedWidth` unless
// Fit widens them too (`fixedWidth` < 0).
inline void ExpectFitted(const CGridCtrl& grid, int fixedWidth)
{
    int total = 0;
    for (int col = 0; col < grid.GetColumnCount(); ++col) {
        total += grid.GetColumnWidth(col);
        if (fixedWidth >= 0 && col < grid.GetFixedColumnCount()) {
            EXPECT_EQ(grid.GetColumnWidth(col), fixedWidth) << col;
        }
    }
    EXPECT_EQ(total, grid.viewport()->width());
}

// What the header's sort mark adds to its cell: about a line's height.
inline int SortMarkWidth(const CGridCtrl& grid, int row, int col, const CGridCellBase& cell)
{
    if (row != 0 || col != grid.GetSortColumn())
        return 0;
    return std::max(QFontMetrics(cell.GetFontObject()).height() - 4, 0);
}

// Expand: each shown column is as wide as its widest cell (with the sort mark).
inline void ExpectExpanded(const CGridCtrl& grid)
{
    for (int col = 0; col < grid.GetColumnCount(); ++col) {
        if (grid.GetColumnWidth(col) == 0)
            continue;
        int widest = 0;
        for (int row = 0; row < grid.GetRowCount(); ++row)
            if (const CGridCellBase* cell = grid.GetCell(row, col))
                widest = std::max(widest, cell->GetCellExtent().width() + SortMarkWidth(grid, row, col, *cell));
        EXPECT_EQ(grid.GetColumnWidth(col), widest) << col;
    }
}
