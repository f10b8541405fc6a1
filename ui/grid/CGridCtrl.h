#pragma once

#include "ui/ColorRef.h"
#include "core/text/LogFont.h"
#include "ui/grid/CCellID.h"
#include "ui/grid/CCellRange.h"
#include "ui/grid/GV_ITEM.h"
#include "ui/grid/GridDefs.h"
#include "ui/controls/IControlTimers.h"
#include "ui/controls/IScrollBarHost.h"

#include <QAbstractScrollArea>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CGridCellBase;
class CGridDefaultCell;
class CImageList;
class QMimeData;
class QPixmap;
class QScrollBar;
class CTitleTip;
class QPainter;
struct CGridCtrlPrivate;
struct CPrintInfo;

// Makes a cell of some class; the grid uses it to turn cells into other kinds.
using GridCellFactory = std::unique_ptr<CGridCellBase> (*)();

template <class Cell>
std::unique_ptr<CGridCellBase> MakeGridCell()
{
    return std::make_unique<Cell>();
}

// The grid every list screen shows: a table of cell objects with fixed (header) rows
// at the top and fixed columns at the left, one height per row and one width per
// column, a focus cell, a selection and four default cells that supply what a cell
// leaves unset. Only the non-fixed cells scroll. Painted by itself, visible cells only.
//
// Screens drive it by direct calls and learn of user actions from `notification`,
// which carries the list-view codes of GridDefs.h with the row and column concerned.
//
// Scroll positions are pixel offsets into the non-fixed area. The grid scrolls through
// its own bars, through scroll-bar controls of another window (`HideScrollBars`) or
// through skinned bars laid over its edges (`SetCustomScrollBars`); all of them reach
// it as the scroll codes of `OnHScroll` and `OnVScroll`.
class CGridCtrl : public QAbstractScrollArea, public IScrollBarHost, public ITimerClient
{
    Q_OBJECT

public:
    explicit CGridCtrl(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0, QWidget* parent = nullptr);
    ~CGridCtrl() override;

    // Places the grid in its parent with its control id and sets every row height and
    // column width to the normal default cell's size.
    bool Create(const QRect& rect, QWidget* parent, int id);
    int GetDlgCtrlID() const;

    // --- rows, columns and cells
    int GetRowCount() const { return m_rowCount; }
    // Changes whenever rows change places (insert, delete, sort, a new row count) or a
    // cell's data word changes or a whole cell is replaced through the grid: a list that finds
    // its rows by their data through an index of its own trusts the index while the
    // stamp stays the one it last indexed at.
    uint64_t RowsStamp() const { return m_rowsStamp; }
    int GetColumnCount() const { return m_colCount; }
    int GetFixedRowCount() const;
    int GetFixedColumnCount() const;
    bool SetRowCount(int rows);
    bool SetColumnCount(int cols);
    bool SetFixedRowCount(int fixedRows);
    bool SetFixedColumnCount(int fixedCols);
    // Inserts a row before `row` (-1 appends) with `heading` in column 0; the new row
    // or -1 when refused (inside the fixed rows, or at or past the row count). An empty
    // heading makes no cell: the row's places stay empty until written.
    int InsertRow(const QString& heading, int row = -1);
    bool DeleteRow(int row);
    // Deletes the data rows `rows` (any order; fixed rows, repeats and rows past the end
    // are left out) in one pass over the rows below the first of them, however many go.
    // Returns how many went.
    int DeleteRows(std::vector<int> rows);
    // Frees every cell of the row: its places read as blank cells again, and the row
    // keeps its place and height.
    void FreeRowCells(int row);
    // Whether a cell was made at (row, col) (written, or asked for).
    bool HasCell(int row, int col) const { return IsValid(row, col) && MadeCell(row, col); }
    void DeleteNonFixedRows();
    // Empties the grid: no cells, no sizes, all four counts 0.
    bool DeleteAllItems();

    // The cell at (row, col), made when it is first asked for; null outside the grid.
    CGridCellBase* GetCell(int row, int col) const;
    // Puts `cell` at (row, col); on success `cell` holds the cell that was there.
    bool SetCell(int row, int col, std::unique_ptr<CGridCellBase>& cell);
    // Replaces a cell by a new one from `factory` with the old cell's attributes.
    bool SetCellType(int row, int col, GridCellFactory factory);
    CGridDefaultCell* GetDefaultCell(bool fixedRow, bool fixedCol) const;

    bool IsValid(int row, int col) const { return row >= 0 && row < m_rowCount && col >= 0 && col < m_colCount; }
    bool IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
    bool IsValid(const CCellRange& range) const;

    // The first cell from `start`, in the direction of the LVNI_ bits, whose state has
    // one of the GVNI_ state bits; (-1, -1) when none.
    CCellID GetNextItem(CCellID start, int flags) const;

    // --- cell attributes
    bool SetItem(const GV_ITEM* item);
    bool GetItem(GV_ITEM* item) const;
    bool SetItemText(int row, int col, const QString& text);
    // The same for Latin-1 text the caller formatted into its own buffer.
    bool SetItemText(int row, int col, QLatin1StringView text);
    // SetItemText unless the cell shows the text already, when nothing changes (no
    // modified mark, no repaint): a list that rewrites its rows from records repeating
    // most fields. Whether it wrote.
    bool ChangeItemText(int row, int col, const QString& text);
    bool ChangeItemText(int row, int col, QLatin1StringView text);
    bool SetItemTextFmt(int row, int col, const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(4, 5);
    QString GetItemText(int row, int col) const;
    int GetItemInt(int row, int col) const;
    bool SetItemInt(int row, int col, int value);
    bool SetItemData(int row, int col, int32_t data);
    int32_t GetItemData(int row, int col) const;
    bool SetItemImage(int row, int col, int image);
    bool SetItemState(int row, int col, uint32_t state);
    uint32_t GetItemState(int row, int col) const;
    bool SetItemFormat(int row, int col, uint32_t format);
    bool SetItemBkColour(int row, int col, COLORREF colour);
    COLORREF GetItemBkColour(int row, int col) const;
    bool SetItemFgColour(int row, int col, COLORREF colour);
    // Text and background colours of every cell of the row at once (a list that
    // colours each new row by its kind); repaints as SetItemFgColour does per cell.
    bool SetRowColours(int row, COLORREF text, COLORREF back);
    bool SetItemFont(int row, int col, const LogFont& font);
    bool SetItemHoverColour(int row, int col, bool on, COLORREF colour);
    bool IsItemEditing(int row, int col) const;

    // Marks one cell (row and column above 0) or the whole grid. Marking the sort
    // column, or the grid as a whole, ends the sorted state; clearing the grid clears
    // every cell's mark.
    void SetModified(bool modified = true, int row = -1, int col = -1);
    bool GetModified() const;

    bool IsCellEditable(int row, int col) const;
    bool IsCellEditable(const CCellID& cell) const { return IsCellEditable(cell.row, cell.col); }
    bool IsSelectable() const;
    bool IsCellSelected(int row, int col) const;
    bool IsCellSelected(const CCellID& cell) const { return IsCellSelected(cell.row, cell.col); }

    // --- sizes
    int GetRowHeight(int row) const;
    int GetColumnWidth(int col) const;
    bool SetRowHeight(int row, int height);
    bool SetColumnWidth(int col, int width);
    int GetVirtualWidth() const;
    int GetVirtualHeight() const;
    int GetFixedRowHeight() const;
    int GetFixedColumnWidth() const;
    int GetAutoSizeStyle() const;
    // Each column to its widest cell of the header rows, the data rows or both (the
    // style's GVS_ bits). A place never written is a blank cell and makes no cell.
    bool AutoSizeColumn(int col, int style = GVS_DEFAULT, bool resetScroll = true);
    void AutoSizeColumns(int style = GVS_DEFAULT);

    // The widest cell of each shown column over the rows handed to it, found without
    // measuring every text: a plain text cell (the font, margin and format of its kind,
    // no image) is ranked by the sum of its characters' advances and its pairs'
    // kerning in its kind's font, and only a column's few widest by that sum are
    // measured whole; other cells are
    // measured whole. A list that writes its rows only when they are shown ranks the
    // rows it does not hold by the texts they would show (RankRow), without writing
    // them; then writes the few rows KeyedRows() names, hands each to TakeRow, and frees
    // its cells again.
    class ColumnFit
    {
    public:
        explicit ColumnFit(CGridCtrl& grid, int firstCol = 0, int lastCol = -1);
        ~ColumnFit();
        ColumnFit(const ColumnFit&) = delete;
        ColumnFit& operator=(const ColumnFit&) = delete;
        // The cells of `row` in the columns as they stand now.
        void TakeRow(int row);
        // A data row not written, ranked for `col` by the text it would show there in a
        // plain cell of the column's kind: the column keeps the rows of its few largest
        // advance sums, one row for each sum.
        void RankRow(int row, int col, QLatin1StringView text);
        void RankRow(int row, int col, const QString& text);
        // Whether a row not written repeats in `col` one of the last few keys the
        // column was ranked by. A key is a value (a record field) that alone decides
        // the column's text, so a row repeating one shows a text ranked already and
        // need not make it. A key not repeated is taken as the column's newest (the
        // caller ranks its text); a column not fitted repeats every key.
        bool RepeatsKey(int col, uint64_t key);
        // The rows the columns kept from RankRow, top to bottom, each once.
        std::vector<int> KeyedRows() const;
        // The width a shown column needs for the rows taken; -1 for a column not fitted.
        int Width(int col) const;
        // Gives every fitted column its width.
        void Apply(bool resetScroll = true);

    private:
        struct Column;
        struct Advances;
        const Advances& AdvancesOf(bool fixedCol);
        // The fitted column `col`; null when it is not fitted here.
        Column* Fitted(int col);
        static void Keep(Column& column, int row, qreal sum);
        template <class SumOf>
        static void Rank(Column* column, int row, SumOf sumOf);
        CGridCtrl& m_grid;
        int m_first;
        std::vector<Column> m_columns;
        std::unique_ptr<Advances> m_advances[2];
    };
    bool AutoSizeRow(int row, bool resetScroll = true);
    void AutoSizeRows();
    void AutoSize(int style = GVS_DEFAULT);
    // Spreads the difference between the client width and the columns' total over the
    // columns (all, or the non-fixed ones), the remainder a pixel each from the first.
    void ExpandColumnsToFit(bool includeFixed = true);
    // The screens' Expand and Fit column commands, repainted: Expand sizes each shown
    // column to its contents, Fit is ExpandColumnsToFit(includeFixed).
    enum class ColumnSizing { Expand, Fit };
    void SizeColumns(ColumnSizing sizing, bool includeFixed = true);
    QSize GetTextExtent(int row, int col, const QString& text) const;
    // Widens the shown columns to every cell of rows first..last (the header rows
    // among them) without narrowing any; whether a column widened.
    bool WidenColumnsToRows(int firstRow, int lastRow);
    bool IsCellVisible(int row, int col) const;
    bool IsCellVisible(const CCellID& cell) const { return IsCellVisible(cell.row, cell.col); }
    bool InvalidateCellRect(int row, int col);
    bool InvalidateCellRect(const CCellID& cell) { return InvalidateCellRect(cell.row, cell.col); }
    void SetGridLines(int mode);
    int GetGridLines() const;
    // Clears selection and sort column, stores the flag and switches fixed-row
    // selection off, whatever the flag.
    void SetListMode(bool listMode);
    bool GetListMode() const;

    // --- sorting
    bool SortTextItems(int col, bool ascending);
    bool SortTextItemsInRange(int col, bool ascending, int low, int high);
    bool SortNumericItems(int col, bool ascending);
    bool SortNumericItemsInRange(int col, bool ascending, int low, int high);
    // Sorts the rows below the fixed ones as SortTextItems (SortNumericItems when
    // `numeric`) does, by the text `textOf` gives for each row in place of the column's
    // cell: a list whose rows are written on demand sorts by what they would show. The
    // order taken: the row fixed + k is the one that was at fixed + order[k]; empty when
    // there was nothing to sort.
    std::vector<int> SortItemsByTexts(int col, bool ascending, bool numeric,
                                      const std::function<QString(int row)>& textOf);
    void SetSortColumn(int col);
    int GetSortColumn() const;
    void SetSortAscending(bool ascending);
    bool GetSortAscending() const;
    void SetHeaderSort(bool on);
    bool GetHeaderSort() const;

    // --- focus and selection
    CCellID GetFocusCell() const;
    // Moves the focus (a fixed row or column is raised to the first non-fixed one);
    // returns the old focus cell.
    CCellID SetFocusCell(CCellID cell);
    CCellID SetFocusCell(int row, int col) { return SetFocusCell(CCellID(row, col)); }
    void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint = false, bool selectCells = true);
    void SetSelectedRange(const CCellRange& range, bool forceRepaint = false, bool selectCells = true);
    // Unselects every cell and clears the focus cell.
    void ResetSelectedRange();
    CCellRange GetSelectedCellRange() const;
    // Every selected cell, in no particular order.
    std::vector<CCellID> GetSelectedCells() const;
    // The distinct rows from `firstRow` on that hold a selected cell, top to bottom: a
    // walk over the selection's row bands, so a whole grid selected costs its rows,
    // not its cells.
    std::vector<int> GetSelectedRowsInOrder(int firstRow = 0) const;
    // Selection shapes: every data cell; the columns (rows, cells) from the selection
    // start cell to `current`.
    void SelectAllCells();
    void SelectColumns(CCellID current, bool forceRepaint = false, bool selectCells = true);
    void SelectRows(CCellID current, bool forceRepaint = false, bool selectCells = true);
    void SelectCells(CCellID current, bool forceRepaint = false, bool selectCells = true);
    // Extends the selection to `current` in the shape of the mouse mode.
    void OnSelecting(CCellID current);
    GridMouseMode GetMouseMode() const;
    void EnableSelection(bool enable);
    void SetSingleRowSelection(bool single);
    bool GetSingleRowSelection() const;
    bool GetSingleColSelection() const;
    bool GetFixedRowSelection() const;
    bool GetFixedColumnSelection() const;

    // --- editing and the clipboard
    // Copy puts the selection's bounding range on the clipboard as text: a tab after
    // every shown column but the range's last, CR LF between shown rows; hidden rows
    // and columns are left out, unselected cells give empty fields. Cut copies, then
    // empties the editable selected cells. Paste writes the clipboard's lines (split on
    // tabs and commas, trimmed) from the focus cell on, over hidden rows and columns.
    virtual void OnEditCut();
    virtual void OnEditCopy();
    virtual void OnEditPaste();
    virtual void OnEditSelectAll();
    // Whether each command can run now.
    bool OnUpdateEditCopy() const;
    bool OnUpdateEditCut() const;
    bool OnUpdateEditPaste() const;
    bool OnUpdateEditSelectAll() const;
    // The selection as clipboard data, null when nothing is selected; the caller owns it.
    virtual QMimeData* CopyTextFromGrid() const;
    virtual void CutSelectedText();
    // Pastes the text of `data` from `start` on; false when nothing could be pasted there.
    virtual bool PasteTextToGrid(CCellID start, const QMimeData* data);
    // Opens an editor on the cell. `point` is relative to the cell, (-1, -1) when the
    // keyboard started it; `character` is VK_LBUTTON (mouse, F2), a typed character,
    // or the Qt key that ended the previous edit (Tab, the arrows, paging, Home, End).
    virtual void OnEditCell(int row, int col, QPoint point, uint32_t character);
    // Ends the edit of the focus cell.
    virtual void EndEditing();
    // Stores the text an editor returned; an unchanged text changes nothing.
    virtual void OnEndEditCell(int row, int col, const QString& text);
    // The report of an editor that closed: row, column, text, and in lParam the Qt key
    // that ended it. Tab and the navigation keys move on and edit the next cell.
    void OnEndInPlaceEdit(const GV_ITEM& item);

    // --- keyboard: the key as Qt names it, with the modifiers held
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void OnChar(uint32_t character, Qt::KeyboardModifiers modifiers);
    bool GetHandleTabKey() const;
    void SetHandleTabKey(bool handle);

    // --- mouse
    // The point relative to the cell's top-left corner; (0, 0) when the cell has none.
    QPoint GetPointClicked(int row, int col, QPoint point) const;
    // Tints (or un-tints) every cell of the row; never the header row 0.
    void SetRowHighlight(int row, bool flag);
    bool GetCellHover() const;
    bool GetRowHighlight() const;
    // The row tinted under the mouse, -1 when none.
    int GetHighlightedRow() const;
    // Whether `cell`, one of the tinted row's cells, is selected. A cell knows its grid
    // but not its place, and the selection is kept by place; the tinted row's cells
    // ask to choose their colour. False for a cell not in that row.
    bool IsTintedCellSelected(const CGridCellBase* cell) const;
    // The cell under the mouse while cell hover is on; (-1, -1) when none.
    CCellID GetHoverCell() const;
    // Rows a wheel notch scrolls; -1 scrolls a page. The system's setting by default.
    void SetMouseScrollLines(int lines);
    int GetMouseScrollLines() const;
    // Whether a dragged divider may make a column (row) 0 wide (high).
    void SetColumnHide(bool allow);
    void SetRowHide(bool allow);
    void SetColumnResize(bool allow);
    void SetRowResize(bool allow);
    CTitleTip* GetTitleTip() const;
    // The mouse capture went to another window: stops the auto-scroll and any drag.
    void OnCaptureChanged();
    void OnTimer(int id) override;

    // --- geometry and painting
    bool GetCellOrigin(int row, int col, QPoint& origin) const;
    bool GetCellOrigin(const CCellID& cell, QPoint& origin) const { return GetCellOrigin(cell.row, cell.col, origin); }
    // The cell's pixels in viewport coordinates (right and bottom are its last pixels).
    bool GetCellRect(int row, int col, QRect& rect) const;
    bool GetCellRect(const CCellID& cell, QRect& rect) const { return GetCellRect(cell.row, cell.col, rect); }
    CCellID GetTopleftNonFixedCell() const;
    CCellRange GetVisibleNonFixedCellRange(QRect* rect = nullptr) const;
    // The cell under a viewport point; -1 for a coordinate outside the cells (or inside
    // the fixed ones when they are not allowed), each coordinate on its own.
    CCellID GetCellFromPt(QPoint point, bool allowFixed = true) const;
    // Near a row's top or bottom edge inside the fixed columns (near a column's edge
    // inside the fixed rows), where dragging resizes it.
    bool MouseOverRowResizeArea(QPoint point) const;
    bool MouseOverColumnResizeArea(QPoint point) const;
    void EnsureVisible(int row, int col);
    void EnsureVisible(const CCellID& cell) { EnsureVisible(cell.row, cell.col); }

    // --- scroll bars (bar SB_HORZ, SB_VERT or SB_BOTH)
    int GetScrollPos32(int bar, bool track = false) const;
    bool SetScrollPos32(int bar, int position, bool redraw = true);
    void EnableScrollBars(int bar, bool enable = true);
    bool IsVisibleHScroll() const;
    bool IsVisibleVScroll() const;
    // Works out which bars are needed, their ranges and pages, and puts the positions
    // last set back on them.
    void ResetScrollBars();
    // The viewport's largest size, as the scroll area's maximumViewportSize gives it,
    // without asking the style for the bars' size hints unless a bar is always on (the
    // grid asks on every row added or removed).
    QSize ViewportRoom() const;
    // Shows the ranges and positions on scroll-bar controls of another window (either
    // may be null) in place of the grid's own bars.
    void HideScrollBars(QScrollBar* horizontal, QScrollBar* vertical);
    // Skinned bars over the right and bottom edges; takes effect when the grid is
    // created, so screens call it before `Create`.
    void SetCustomScrollBars(bool on, const QPixmap* skin);
    void LayoutScrollBars();
    // The scroll codes of a bar: SB_LINEDOWN, SB_PAGEUP, SB_THUMBTRACK with its position, ...
    virtual void OnHScroll(int code, int position);
    virtual void OnVScroll(int code, int position);

    // The scroll state as a custom bar reads it.
    bool GetScrollInfo(int bar, SCROLLINFO& info) const override;
    void SetScrollInfo(int bar, const SCROLLINFO& info, bool redraw) override;
    void OnScrollBarCode(int bar, int code, int position) override;
    QWidget* ScrollHostWidget() override { return this; }

    bool RedrawCell(int row, int col);
    bool RedrawCell(const CCellID& cell) { return RedrawCell(cell.row, cell.col); }
    virtual bool RedrawRow(int row);
    // Repaints the whole grid.
    virtual void Refresh();
    // While held, changes only mark the grid for a repaint and ask for no paint (a
    // screen that repaints on its own timer); the owner shows them with Refresh.
    void HoldRepaints(bool hold);

    // --- switches and colours
    void SetEditable(bool editable);
    bool IsEditable() const;
    void EnableTitleTips(bool on);
    void SetTitleTipBackClr(COLORREF colour);
    void SetTitleTipTextClr(COLORREF colour);
    COLORREF GetTitleTipBackClr() const;
    COLORREF GetTitleTipTextClr() const;
    // The images cells show by index; not owned, null for none.
    void SetImageList(const CImageList* images);
    const CImageList* GetImageList() const;
    // Painting always goes through Qt's backing store, which buffers it.
    void SetDoubleBuffering(bool) {}
    void SetFrameFocusCell(bool frame);
    bool GetFrameFocusCell() const;
    void SetTrackFocusCell(bool track);
    bool GetTrackFocusCell() const;
    void SetGridColor(COLORREF colour) { SetGridLineColor(colour); }
    void SetGridLineColor(COLORREF colour);
    COLORREF GetGridLineColor() const;
    void SetBkColor(COLORREF colour) { SetGridBkColor(colour); }
    void SetGridBkColor(COLORREF colour);
    COLORREF GetGridBkColor() const;
    void SetFixedTextColor(COLORREF colour);
    void SetFixedBkColor(COLORREF colour);
    void SetDefCellMargin(uint32_t margin);
    void EnableRowHighlight(bool on, COLORREF colour);
    void EnableCellHover(bool on);
    void SetRowHighlightColor(COLORREF colour);
    void SetRowHighlightSelColor(COLORREF colour);
    COLORREF GetRowHighlightSelColor() const;
    COLORREF GetSelectionTextColor() const;

    // --- printing
    // Asks for a printer through the print dialog service and prints the whole grid on
    // as many pages as its rows need, scaled so that every column fits the paper width.
    // `ready` runs once the printer is chosen, just before the pages are laid out: the
    // dialog ran the event loop, so a grid whose rows are written on demand writes them
    // there, from the records as they are then.
    void Print(const std::function<void()>& ready = {});
    // Header and footer heights, left and right margins, top and bottom margins and the
    // gap between header and headings (heights in character heights, margins in
    // character widths); a negative value keeps the present one.
    void SetPrintMarginInfo(int header, int footer, int left, int right, int top, int bottom, int gap);

Q_SIGNALS:
    // A list-view notification code (NM_CLICK, LVN_ITEMCHANGED, ...) about a cell,
    // (-1, -1) when it is about none.
    void notification(int code, int row, int col);
    // Posted after every left click released on a cell: the grid's control id and
    // BN_CLICKED, as a button's command.
    void command(int id, int code);
    // A paced frame ends and its paint follows at once: an owner that writes its
    // changes on a later turn writes them now, and this paint shows them.
    void frameEnding();

protected:
    // Makes the cell for (row, col) with its grid, kind bits and the default format;
    // the grid calls it when the cell is first asked for, not when its row is added.
    virtual std::unique_ptr<CGridCellBase> CreateCell(int row, int col);
    // Paints the part of the grid inside `clip` (viewport coordinates).
    virtual void OnDraw(QPainter& painter, const QRect& clip);
    void EraseBkgnd(QPainter& painter, const QRect& clip);

    void SendMessageToParent(int row, int col, int code);

    // Sorts rows low .. the last row by column `col` (as numbers or as texts), stably:
    // rows with equal keys keep their present order. Where the previous call sorted the
    // same rows the same way and nothing but cell texts changed since, only the rows
    // whose key cell was written move, each put back in its place by binary search;
    // the order is the same as a full stable sort's. Focus and selection move with
    // their rows. False when there is nothing to sort.
    bool ResortRange(int col, bool ascending, bool numeric, int low);

    // The steps of a print job, each on the printer's painter. Beginning measures the
    // pages and sets the page count; each page prints header, headings, row buttons,
    // data rows and footer; the end frees the printer font.
    virtual void OnBeginPrinting(QPainter* dc, CPrintInfo* info);
    virtual void OnPrint(QPainter* dc, CPrintInfo* info);
    virtual void OnEndPrinting(QPainter* dc, CPrintInfo* info);
    virtual void PrintColumnHeadings(QPainter* dc, CPrintInfo* info);
    virtual void PrintHeader(QPainter* dc, CPrintInfo* info);
    virtual void PrintFooter(QPainter* dc, CPrintInfo* info);
    virtual void PrintRowButtons(QPainter* dc, CPrintInfo* info);

    // A press in the fixed rows (columns): the header sort, then column (row) selection.
    virtual void OnFixedRowClick(CCellID& cell);
    virtual void OnFixedColumnClick(CCellID& cell);

    // The mouse handlers, with viewport points.
    void OnMouseMove(QPoint point, Qt::KeyboardModifiers modifiers);
    void OnMouseLeave();
    void OnLButtonDown(QPoint point, Qt::KeyboardModifiers modifiers);
    void OnLButtonUp(QPoint point);
    void OnLButtonDblClk(QPoint point);
    void OnRButtonUp(QPoint point);
    void OnMouseWheel(int delta);

    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetupDefaultCells();
    // Un-tints the highlighted row and clears the hovered cell; true when anything was set.
    bool ClearHover();
    void HoverStep(QPoint point);
    void TitleTipStep(CCellID cell);
    // The mode the cursor asks for over `point`: a divider, or Idle.
    void DividerTest(QPoint point);
    void StartSizing(QPoint point);
    void EndSizing(QPoint point);
    // The sizing guide: a 2-pixel band at x (column) or y (row), -1 for none.
    void MoveGuide(int position);
    void StopAutoScroll();
    void OnSysColorChange();
    void OnSetFont();
    // Repaints a changed cell: its rectangle when it is on screen, the whole grid once
    // a burst of changes passes a threshold before the next paint.
    void CellChanged(int row, int col);
    // The width the cell at (row, col) needs to be painted whole: its extent, and the
    // header's sort mark where it shows.
    int NeededColumnWidth(int row, int col, const CGridCellBase& cell) const;
    // Repaints the cells of a range that are on screen, as CellChanged does for one.
    void RangeChanged(const CCellRange& range);
    // Row `row` and the rows below it moved by dy pixels (a row inserted there, dy > 0,
    // or removed, dy < 0): their pixels on screen move, and only the strip uncovered
    // is painted.
    void RowsShifted(int row, int dy);
    // Moves the pixels of a band of the viewport by dy, or paints the band where a widget
    // open on the viewport (a cell editor) lies in it: its pixels would move with the
    // band and the widget would not paint itself again.
    void MoveBand(const QRect& band, int dy);
    // While a frame is open the scroll bars take new ranges without painting them; the
    // frame's end paints them and what the frame asked for.
    void HoldBarPaints();
    void FrameEnded();
    // Takes the selected mark back from the cells GetCell marked; called before the
    // selection changes and before a cell is destroyed or replaced.
    void UnmarkCells() const;
    // The state bits of the kind of cell at (row, col): fixed row, fixed column.
    uint32_t KindBits(int row, int col) const;
    // The cell at a valid (row, col), made there if its place is still empty.
    CGridCellBase* CellAt(int row, int col) const;
    // The cell at a valid (row, col) if it was made, else null.
    CGridCellBase* MadeCell(int row, int col) const;
    // Stores a cell's state, keeping the selected-cell set in step.
    void StoreState(int row, int col, CGridCellBase* cell, uint32_t state);
    void ForgetTopLeft();
    QScrollBar* ScrollBarOf(int bar) const;
    QScrollBar* ExternalBar(int bar) const;
    // A Qt scroll-bar action on one of the grid's bars, as the scroll code it stands for.
    void OnBarAction(int bar, QScrollBar* source, int action);
    void Scroll(int bar, int code, int position);
    void CreateCustomScrollBars();
    // Gives the cells of rows (columns) entering or leaving the fixed area their kind bits.
    void MarkFixedRows(int oldCount, int newCount);
    void MarkFixedColumns(int oldCount, int newCount);
    // The keys are the column's texts, or those `textOf` gives; `sorted` takes the order.
    template <class Key>
    bool SortRange(int col, bool ascending, int low, int high, const std::function<QString(int row)>& textOf = {},
                   std::vector<int>* sorted = nullptr);
    template <class Key>
    bool ResortRangeBy(int col, bool ascending, int low);
    // Puts rows low .. low + order.size() - 1 in a new order (row low + k becomes the
    // row that was at low + order[k]); focus and selection move with their cells.
    void ReorderRows(int low, const std::vector<int>& order);

    // Writes a cell's text (unless `unlessShown` and the cell shows it): the kept sort
    // and the modified mark learn of it, and the cell is repainted.
    template <class Text>
    bool WriteItemText(int row, int col, const Text& text, bool unlessShown);
    // SetModified for a cell already looked up: `cell` is the cell at (row, col).
    void MarkModified(bool modified, int row, int col, CGridCellBase* cell);
    // Takes the axes' entry counts after one of them changed size (rows move: a new
    // rows stamp).
    void CountsChanged();
    // The scroll bars' width, kept: asked of the style again after a style or font change.
    int BarExtent() const;

    std::unique_ptr<CGridCtrlPrivate> d;
    // The axes' entry counts, kept beside them so that every cell look-up checks its
    // place without a call.
    int m_rowCount = 0;
    int m_colCount = 0;
    uint64_t m_rowsStamp = 0;
};
