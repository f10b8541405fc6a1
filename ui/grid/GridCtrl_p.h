#pragma once

#include "ui/grid/CCellID.h"
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridDefaultCell.h"
#include "ui/grid/CTitleTip.h"
#include "ui/grid/GridAxis.h"
#include "ui/grid/GridPrint_p.h"
#include "ui/grid/GridRepaintPacer.h"
#include "ui/grid/GridSelection.h"
#include "core/mem/ReentrantLock.h"
#include "ui/controls/CScrollBarCorner.h"
#include "ui/controls/CScrollBarST.h"

#include <QPointer>
#include <QScrollBar>
#include <QString>

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

// One row of the grid: a place per column, made when the row's first cell is asked for
// (a new row costs no allocation; most rows of a long list never have a cell made, or
// have theirs freed again). A place stays empty until its cell is first asked for, and
// a missing or empty place reads as a blank cell of its kind.
using GridRow = std::vector<std::unique_ptr<CGridCellBase>>;
// The rows, top to bottom. A row added or removed moves only the row headers on its
// shorter side (a deque), so a list that takes new rows at the top, or drops rows
// anywhere near either end, costs the same at 100 rows as at 100,000; the cells
// themselves never move.
using GridRows = std::deque<GridRow>;

// Pixels either side of a row or column edge where a press starts resizing it.
inline constexpr int kResizeCaptureRange = 3;

// Scroll-bar state bits: which bars are needed.
inline constexpr int kHorzBarShown = 1;
inline constexpr int kVertBarShown = 2;

// Cell changes repainted one rectangle at a time before the next paint; past this the
// whole grid is repainted once.
inline constexpr int kCellRepaintBurst = 64;

// What the last re-sort left, so that the next one moves only the rows whose key
// changed: the sort it made, each sorted row's key in row order, and the rows whose
// key cell was written since (repeats allowed). Any other change of rows forgets it.
struct GridKeptSort
{
    bool valid = false;
    int col = -1;
    int low = 0;
    int rowCount = 0;
    bool ascending = true;
    bool numeric = false;
    std::vector<double> numbers;
    std::vector<QString> texts;
    std::vector<int> changed;

    void Forget()
    {
        valid = false;
        std::vector<double>().swap(numbers);
        std::vector<QString>().swap(texts);
        std::vector<int>().swap(changed);
    }
    // A write to a cell: a key cell of a sorted row is noted; past a quarter of the
    // rows a full sort costs no more, and the record is dropped.
    void Written(int row, int column)
    {
        if (!valid || column != col || row < low || row >= rowCount)
            return;
        changed.push_back(row);
        if (changed.size() > size_t(rowCount - low) / 4 + 16)
            Forget();
    }
};

struct CGridCtrlPrivate
{
    enum DefaultCell { Normal, FixedCol, FixedRow, FixedRowCol };

    GridAxis rows; // heights
    GridAxis cols; // widths
    GridRows cells;
    int fixedRows = 0;
    int fixedCols = 0;
    std::array<CGridDefaultCell, 4> defaults;

    GridSelection selected;
    // Cells handed out by GetCell while selected, which were given the selected mark
    // so that a caller's own test of the cell answers right. The marks are taken back
    // before the selection changes or a cell goes.
    std::vector<CGridCellBase*> markedCells;
    GridKeptSort keptSort;
    // Cells a new mouse selection keeps (a Ctrl press adds to the old selection).
    GridSelection previousSelected;
    CCellID focusCell;
    CCellID selectionStart; // anchor of drag and Shift selections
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
    bool fixedColSelection = true; // a press in the fixed columns selects rows
    bool handleTabKey = true;

    // The mouse: the gesture running, where it started and where it was last.
    GridMouseMode mouseMode = GridMouseMode::Idle;
    bool leftButtonDown = false; // kept by hand: a move can arrive after the release
    bool captured = false;       // a press holds the mouse until its release
    QPoint clickDownPoint;
    QPoint lastMousePoint;
    std::optional<QPoint> cursorPoint; // the cursor as the latest mouse event gave it
    CCellID clickDownCell;
    int autoScrollTimer = 0;
    bool allowRowResize = true;
    bool allowColResize = true;
    bool allowRowHide = true;
    bool allowColHide = true;
    bool hiddenRowUnhide = true;
    bool hiddenColUnhide = true;
    bool allowDragAndDrop = false;
    int mouseScrollLines = 3;
    bool leaveTracking = false;
    // The size a divider drag may not go below: the sized entry's origin.
    int sizingOrigin = 0;
    int guide = -1; // the sizing guide's x (columns) or y (rows), -1 none

    // Hover: the cell under the mouse (by address, never by pointer) and the tinted row.
    CCellID hoverCell;
    int highlightRow = -1;
    std::unique_ptr<CTitleTip> titleTip;

    // Scrolling: the largest scroll units of each axis (0 when nothing scrolls), the
    // bars needed, the positions last set, and the bars that show them.
    int hScrollMax = 0;
    int vScrollMax = 0;
    int barState = 0;
    int barExtent = -1; // the bars' width as the style gives it; -1: ask it again
    int lastHPos = 0;
    int lastVPos = 0;
    bool resettingBars = false;
    QPointer<QScrollBar> externalHBar;
    QPointer<QScrollBar> externalVBar;
    bool customScrollBars = false;
    const QPixmap* scrollBarSkin = nullptr;
    std::unique_ptr<CScrollBarST> customVBar;
    std::unique_ptr<CScrollBarST> customHBar;
    std::unique_ptr<CScrollBarCorner> corner;

    const CImageList* imageList = nullptr;
    COLORREF titleTipBackColour = CLR_DEFAULT;
    COLORREF titleTipTextColour = CLR_DEFAULT;
    ReentrantLock drawLock;

    int pendingCellRepaints = 0;
    bool fullRepaintPending = false;
    bool repaintsHeld = false; // changes wait for the owner's Refresh
    std::unique_ptr<GridRepaintPacer> pacer; // at most one repaint a frame
    bool keepPixelsOnBarReset = false;       // a row insert or removal moves the pixels itself
    std::vector<QPointer<QWidget>> heldBars; // scroll bars painted at the frame's end

    GridPrintState print;

    CGridDefaultCell& Default(bool fixedRow, bool fixedCol)
    {
        return defaults[fixedRow ? (fixedCol ? FixedRowCol : FixedRow) : (fixedCol ? FixedCol : Normal)];
    }
};
