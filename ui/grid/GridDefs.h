#pragma once

#include "ui/ColorRef.h"

#include <cstdint>

// Words shared by the grid, its cells and the screens that drive it.

// State bits of a cell.
inline constexpr uint32_t GVIS_FOCUSED = 0x0001;
inline constexpr uint32_t GVIS_SELECTED = 0x0002;
inline constexpr uint32_t GVIS_DROPHILITED = 0x0004;
inline constexpr uint32_t GVIS_READONLY = 0x0008;
inline constexpr uint32_t GVIS_FIXED = 0x0010;
inline constexpr uint32_t GVIS_FIXEDROW = 0x0020;
inline constexpr uint32_t GVIS_FIXEDCOL = 0x0040;
inline constexpr uint32_t GVIS_MODIFIED = 0x0080;

// Mask bits of a GV_ITEM: which of its fields are meant.
inline constexpr uint32_t GVIF_TEXT = 0x0001;
inline constexpr uint32_t GVIF_IMAGE = 0x0002;
inline constexpr uint32_t GVIF_PARAM = 0x0004;
inline constexpr uint32_t GVIF_STATE = 0x0008;
inline constexpr uint32_t GVIF_BKCLR = 0x0010;
inline constexpr uint32_t GVIF_FGCLR = 0x0020;
inline constexpr uint32_t GVIF_FORMAT = 0x0040;
inline constexpr uint32_t GVIF_FONT = 0x0080;
inline constexpr uint32_t GVIF_MARGIN = 0x0100;

// Flags of CGridCtrl::GetNextItem: the states searched for, then the directions.
inline constexpr int GVNI_FOCUSED = 0x0001;
inline constexpr int GVNI_SELECTED = 0x0002;
inline constexpr int GVNI_DROPHILITED = 0x0004;
inline constexpr int GVNI_READONLY = 0x0008;
inline constexpr int GVNI_FIXED = 0x0010;
inline constexpr int GVNI_MODIFIED = 0x0020;
inline constexpr int LVNI_ABOVE = 0x0100;
inline constexpr int LVNI_BELOW = 0x0200;
inline constexpr int LVNI_TOLEFT = 0x0400;
inline constexpr int LVNI_TORIGHT = 0x0800;

// Text format flags of a cell (the DrawText words the screens and settings use).
inline constexpr uint32_t DT_LEFT = 0x0000;
inline constexpr uint32_t DT_CENTER = 0x0001;
inline constexpr uint32_t DT_RIGHT = 0x0002;
inline constexpr uint32_t DT_VCENTER = 0x0004;
inline constexpr uint32_t DT_BOTTOM = 0x0008;
inline constexpr uint32_t DT_WORDBREAK = 0x0010;
inline constexpr uint32_t DT_SINGLELINE = 0x0020;
inline constexpr uint32_t DT_NOPREFIX = 0x0800;
inline constexpr uint32_t DT_END_ELLIPSIS = 0x8000;
// The format of a figure's cell: right-aligned, vertically centred, one line, no
// prefix, end ellipsis.
inline constexpr uint32_t kRightCellFormat = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;

// A format or margin of this value in a cell means "take the default cell's".
inline constexpr uint32_t GV_UNSET = 0xFFFFFFFFu;

// Notification codes the grid emits with a row and a column ((-1, -1) for no cell).
inline constexpr int NM_CLICK = -2;
inline constexpr int NM_DBLCLK = -3;
inline constexpr int NM_RCLICK = -5;
inline constexpr int NM_KEYDOWN = -15;
inline constexpr int LVN_ITEMCHANGING = -100;
inline constexpr int LVN_ITEMCHANGED = -101;
inline constexpr int LVN_BEGINLABELEDIT = -105;
inline constexpr int LVN_ENDLABELEDIT = -106;
inline constexpr int LVN_BEGINDRAG = -109;

// The command code of a left click released on a grid cell.
inline constexpr int BN_CLICKED = 0;

// Grid-line modes.
inline constexpr int GVL_NONE = 0;
inline constexpr int GVL_HORZ = 1;
inline constexpr int GVL_VERT = 2;
inline constexpr int GVL_BOTH = 3;

// Auto-size styles: which rows a column is fitted to.
inline constexpr int GVS_DEFAULT = 0;
inline constexpr int GVS_HEADER = 1;
inline constexpr int GVS_DATA = 2;
inline constexpr int GVS_BOTH = 3;

// What the mouse is doing on a grid.
enum class GridMouseMode {
    Idle = 0,
    SelectAll = 1,        // pressed on the top-left fixed block
    SelectColumns = 2,    // dragging a column selection started in the fixed rows
    SelectRows = 3,       // dragging a row selection
    SelectCells = 4,      // dragging a cell selection
    ScrollCells = 5,      // never set
    OverRowDivider = 6,   // over a row divider, no button
    SizingRow = 7,        // dragging a row divider
    OverColumnDivider = 8,
    SizingColumn = 9,
    PrepareEdit = 10,     // pressed on the focus cell: the release starts editing
    PrepareDrag = 11,     // pressed on a selected cell, or moved after a press on the focus cell
    Dragging = 12,
};

// The "character" that starts an edit by the mouse or by F2.
inline constexpr uint32_t VK_LBUTTON = 1;

// Control id of the editors the grid opens over its cells.
inline constexpr int kInPlaceEditId = 8;

// Timer id of the auto-scroll that extends a mouse selection (the left-press message's
// value) and its period.
inline constexpr int kAutoScrollTimerId = 513;
inline constexpr int kAutoScrollIntervalMs = 25;
