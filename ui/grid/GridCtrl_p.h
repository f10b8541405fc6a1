#pragma once

#include "ui/grid/CCellID.h"
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridDefaultCell.h"
#include "ui/grid/GridAxis.h"
#include "ui/grid/GridSelection.h"

#include <array>
#include <memory>
#include <vector>

// One row of the grid: a cell per column.
using GridRow = std::vector<std::unique_ptr<CGridCellBase>>;

// Cell changes repainted one rectangle at a time before the next paint; past this the
// whole grid is repainted once.
inline constexpr int kCellRepaintBurst = 64;

struct CGridCtrlPrivate
{
    enum DefaultCell { Normal, FixedCol, FixedRow, FixedRowCol };

    GridAxis rows; // heights
    GridAxis cols; // widths
    std::vector<GridRow> cells;
    int fixedRows = 0;
    int fixedCols = 0;
    std::array<CGridDefaultCell, 4> defaults;

    GridSelection selected;
    CCellID focusCell;
    mutable CCellID topLeft; // cached; forgotten on every scroll and layout change

    int id = 0;
    COLORREF gridBkColour = 0;
    COLORREF gridLineColour = RGB(192, 192, 192);
    // System colours as they were, to recognise defaults when the palette changes.
    COLORREF sysWindowText = 0;
    COLORREF sysWindow = 0;
    COLORREF sys3DFace = 0;
    COLORREF sys3DShadow = 0;
    COLORREF selectionBkColour = 0;
    COLORREF selectionTextColour = 0;
    COLORREF rowHighlightColour = 0;

    int gridLines = GVL_BOTH;
    int autoSizeStyle = GVS_BOTH;
    int sortColumn = -1;
    bool sortAscending = true;
    bool headerSort = false;
    bool editable = true;
    bool modified = false;
    bool listMode = false;
    bool singleRowSelection = false;
    bool singleColSelection = false;
    bool enableSelection = true;
    bool fixedRowSelection = true; // a press in the fixed rows selects columns
    bool titleTips = true;
    bool trackFocusCell = true;
    bool frameFocusCell = true;
    bool cellHover = false;
    bool rowHighlight = false;

    int pendingCellRepaints = 0;
    bool fullRepaintPending = false;

    CGridDefaultCell& Default(bool fixedRow, bool fixedCol)
    {
        return defaults[fixedRow ? (fixedCol ? FixedRowCol : FixedRow) : (fixedCol ? FixedCol : Normal)];
    }
};
