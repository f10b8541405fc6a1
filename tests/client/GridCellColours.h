#pragma once

// The colours a grid gives one of its cells, as the screen tests read them back.
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrl.h"

// The cell's text colour; CLR_DEFAULT when there is no such cell.
inline COLORREF CellTextColour(const CGridCtrl& grid, int row, int col)
{
    const CGridCellBase* cell = grid.GetCell(row, col);
    return cell ? cell->GetTextClr() : CLR_DEFAULT;
}

// The cell's background colour; CLR_DEFAULT when there is no such cell.
inline COLORREF CellBackColour(const CGridCtrl& grid, int row, int col)
{
    const CGridCellBase* cell = grid.GetCell(row, col);
    return cell ? cell->GetBackClr() : CLR_DEFAULT;
}
