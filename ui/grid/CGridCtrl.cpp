/*
 * Keeps the grid's table and settings: counts, sizes, cells, selection and colours, nearly all of
 * it in the private struct behind d. Cells are made on demand: a row starts as an empty list,
 * CellAt fills a place on first use, and MadeCell looks without making. Changes to the table drop
 * what depends on the old one, such as the kept sort and the marks that point at cells, then
 * change sizes and cells, with CountsChanged copying the new counts to the members. Four default
 * cells, one for each mix of fixed row and fixed column, supply formats, sizes and colours.
 */
#include "ui/grid/CGridCtrl.h"

#include "ui/GdiQt.h"
#include "ui/controls/CtrlResizer.h"
#include "ui/grid/CGridCell.h"
#include "ui/grid/GridCtrl_p.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QScrollBar>

#include <algorithm>
#include <mutex>

namespace {

struct SystemColours
{
    COLORREF windowText;
    COLORREF window;
    COLORREF face;
    COLORREF shadow;
    COLORREF highlight;
    COLORREF highlightText;
};

// The palette roles that carry the system colours the grid starts from: window text
// and window for data cells, button face for fixed cells, and the button shadow (Qt's
// Dark; Mid is a blend Qt makes of its own) for the area beyond the cells.
SystemColours ReadSystemColours(const QPalette& palette)
{
    return {ToColorRef(palette.color(QPalette::Text)),      ToColorRef(palette.color(QPalette::Base)),
            ToColorRef(palette.color(QPalette::Button)),    ToColorRef(palette.color(QPalette::Dark)),
            ToColorRef(palette.color(QPalette::Highlight)), ToColorRef(palette.color(QPalette::HighlightedText))};
}

// A fixed cell carries the general bit and one bit for each direction it is fixed in. A cell in
// the corner can thus lose one direction and still be fixed by the other.
constexpr uint32_t kFixedRowBits = GVIS_FIXED | GVIS_FIXEDROW;
constexpr uint32_t kFixedColBits = GVIS_FIXED | GVIS_FIXEDCOL;

} // namespace

CGridCtrl::CGridCtrl(int rows, int cols, int fixedRows, int fixedCols, QWidget* parent)
    : QAbstractScrollArea(parent), d(std::make_unique<CGridCtrlPrivate>())
{
    // Every pixel of the viewport is painted by the grid.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    d->pacer = std::make_unique<GridRepaintPacer>(
        [this](const QRegion& region) { viewport()->update(region); }, [this] { return isVisible(); },
        [this] { FrameEnded(); }, [this](const QRect& band, int dy) { MoveBand(band, dy); });
    // Every move reaches the grid, for the dividers' cursors and the hover.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    d->mouseScrollLines = QApplication::wheelScrollLines();
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnBarAction(SB_HORZ, horizontalScrollBar(), action); });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnBarAction(SB_VERT, verticalScrollBar(), action); });

    // The order matters from here: the default cells need the system colours, and SetRowCount and
    // SetColumnCount take their sizes from the default cells.
    const SystemColours sys = ReadSystemColours(palette());
    d->sysWindowText = sys.windowText;
    d->sysWindow = sys.window;
    d->sys3DFace = sys.face;
    d->sys3DShadow = sys.shadow;
    SetupDefaultCells();
    d->gridBkColour = sys.shadow;

    // The totals come before the fixed counts, which raise them if they are too small: 0 rows with
    // 2 fixed rows gives a grid of 2 rows.
    SetRowCount(rows);
    SetColumnCount(cols);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);

    d->selectionBkColour = sys.highlight;
    d->selectionTextColour = sys.highlightText;
}

// Defined here, where CGridCtrlPrivate is a complete type, as the unique_ptr needs it to delete
// the object.
CGridCtrl::~CGridCtrl() = default;

// Gives a constructed grid its place, id and starting sizes. Every row and column gets the size of
// the Normal default cell, which replaces any size set earlier, and title tips are switched off,
// so EnableTitleTips has to be called afterwards.
bool CGridCtrl::Create(const QRect& rect, QWidget* parent, int id)
{
    if (parent)
        setParent(parent);
    setGeometry(rect);
    d->id = id;
    setProperty(kControlIdProperty, id);
    const CGridDefaultCell& def = d->defaults[CGridCtrlPrivate::Normal];
    for (int row = 0; row < GetRowCount(); ++row)
        d->rows.SetSize(row, def.GetHeight());
    for (int col = 0; col < GetColumnCount(); ++col)
        d->cols.SetSize(col, def.GetWidth());
    if (d->customScrollBars && !d->customVBar)
        CreateCustomScrollBars();
    ResetScrollBars();
    d->titleTips = false;
    if (parent)
        show();
    return true;
}

int CGridCtrl::GetDlgCtrlID() const
{
    return d->id;
}

void CGridCtrl::SetupDefaultCells()
{
    for (CGridDefaultCell& def : d->defaults) {
        def.SetGrid(this);
        def.SetTextClr(d->sysWindowText);
        def.SetBackClr(d->sys3DFace);
    }
    // The loop gave all four the button face; only data cells use the window colour.
    d->defaults[CGridCtrlPrivate::Normal].SetBackClr(d->sysWindow);
}

// --- counts and storage

void CGridCtrl::CountsChanged()
{
    m_rowCount = d->rows.Count();
    m_colCount = d->cols.Count();
    // The stamp moves on when the table's storage changes, here and in FreeRowCells and SetCell.
    // New code that replaces or frees cells has to advance it too.
    ++m_rowsStamp;
}

int CGridCtrl::GetFixedRowCount() const
{
    return d->fixedRows;
}

int CGridCtrl::GetFixedColumnCount() const
{
    return d->fixedCols;
}

// Adds rows at the bottom or cuts them from there; a negative count is refused and an equal one
// does nothing. What refers to rows about to go, such as hover, focus, selection and marks, is
// cleared while those rows still exist.
bool CGridCtrl::SetRowCount(int rows)
{
    const int oldRows = GetRowCount();
    if (rows < 0)
        return false;
    if (rows == oldRows)
        return true;
    d->keptSort.Forget();

    ForgetTopLeft();
    if (rows < oldRows)
        ClearHover();
    // Fixed rows cannot outnumber the rows: a grid with 2 fixed rows cut to 1 row keeps 1 fixed
    // row.
    d->fixedRows = std::min(d->fixedRows, rows);
    if (d->focusCell.row >= rows)
        SetFocusCell(-1, -1);

    if (rows < oldRows) {
        // The rows going leave the selection at once rather than cell by cell.
        d->selected.RemoveRange(CCellRange(rows, 0, oldRows - 1, std::max(GetColumnCount() - 1, 0)));
        // The marks are raw cell pointers, so they are taken off before the resize below destroys
        // the cells.
        UnmarkCells();
        d->cells.resize(size_t(rows));
        d->rows.Resize(rows, 0);
        CountsChanged();
    } else {
        // New rows get the height of a data cell and an empty cell list, so a large count costs no
        // cells until they are asked for.
        const int height = d->defaults[CGridCtrlPrivate::Normal].GetHeight();
        d->rows.Resize(rows, height);
        CountsChanged();
        d->cells.resize(size_t(rows));
    }

    SetModified(true, -1, -1);
    ResetScrollBars();
    Refresh();
    return true;
}

// Works as SetRowCount does, but across each row's own cell list.
bool CGridCtrl::SetColumnCount(int cols)
{
    const int oldCols = GetColumnCount();
    if (cols < 0)
        return false;
    if (cols == oldCols)
        return true;
    d->keptSort.Forget();

    ForgetTopLeft();
    if (cols < oldCols)
        ClearHover();
    d->fixedCols = std::min(d->fixedCols, cols);
    if (d->focusCell.col >= cols)
        SetFocusCell(-1, -1);

    if (cols < oldCols) {
        // The max keeps the range from ending at row -1 when the grid has no rows.
        d->selected.RemoveRange(CCellRange(0, cols, std::max(GetRowCount() - 1, 0), oldCols - 1));
        UnmarkCells();
    }
    // Added columns start with the width of the fixed-column default, even where they hold data;
    // Create later sets the Normal width.
    d->cols.Resize(cols, d->defaults[CGridCtrlPrivate::FixedCol].GetWidth());
    CountsChanged();
    // A row with no list yet stays empty, and CellAt gives it the new width on first use.
    for (GridRow& cells : d->cells)
        if (!cells.empty())
            cells.resize(size_t(cols));

    SetModified(true, -1, -1);
    ResetScrollBars();
    Refresh();
    return true;
}

// Changes the kind of the made cells in the rows between the two counts. From 1 to 3 fixed rows,
// rows 1 and 2 gain the bits; from 3 to 1, the same two rows lose them.
void CGridCtrl::MarkFixedRows(int oldCount, int newCount)
{
    // Cells not made yet take their kind from the counts when they are made.
    const int end = std::min(std::max(oldCount, newCount), GetRowCount());
    for (int row = std::min(oldCount, newCount); row < end; ++row) {
        for (int col = 0; col < GetColumnCount(); ++col) {
            CGridCellBase* cell = MadeCell(row, col);
            if (!cell)
                continue;
            if (newCount > oldCount) {
                cell->SetState(cell->GetState() | kFixedRowBits);
            } else if (col < d->fixedCols) {
                // The cell still lies in a fixed column, so it keeps GVIS_FIXED and its colours
                // and loses only the row bit.
                cell->SetState(cell->GetState() & ~GVIS_FIXEDROW);
                continue;
            } else {
                cell->SetState(cell->GetState() & ~kFixedRowBits);
            }
            // Colours set for the former kind are dropped, so that a cell does not look like a
            // header among data or the reverse.
            cell->SetBackClr(CLR_DEFAULT);
            cell->SetTextClr(CLR_DEFAULT);
        }
    }
}

// The counterpart of MarkFixedRows for columns. A cell that is also in a fixed row stays fixed
// when its column stops being so.
void CGridCtrl::MarkFixedColumns(int oldCount, int newCount)
{
    const int end = std::min(std::max(oldCount, newCount), GetColumnCount());
    for (int row = 0; row < GetRowCount(); ++row) {
        for (int col = std::min(oldCount, newCount); col < end; ++col) {
            CGridCellBase* cell = MadeCell(row, col);
            if (!cell)
                continue;
            if (newCount > oldCount) {
                cell->SetState(cell->GetState() | kFixedColBits);
            } else if (row < d->fixedRows) {
                cell->SetState(cell->GetState() & ~GVIS_FIXEDCOL);
                continue;
            } else {
                cell->SetState(cell->GetState() & ~kFixedColBits);
            }
            cell->SetBackClr(CLR_DEFAULT);
            cell->SetTextClr(CLR_DEFAULT);
        }
    }
}

// Sets how many rows at the top are headers. The selection is reset first, since rows change
// between data and header.
bool CGridCtrl::SetFixedRowCount(int fixedRows)
{
    if (fixedRows < 0)
        return false;
    if (fixedRows == d->fixedRows)
        return true;
    ResetSelectedRange();
    ForgetTopLeft();
    // More fixed rows than rows makes the grid grow: 3 fixed rows in a grid of 2 first raises the
    // row count to 3.
    if (fixedRows > GetRowCount() && !SetRowCount(fixedRows))
        return false;
    // The marking needs the old count as well as the new one, so the field is updated only after
    // it.
    MarkFixedRows(d->fixedRows, fixedRows);
    d->fixedRows = fixedRows;
    Refresh();
    return true;
}

// Same steps as SetFixedRowCount, growing the columns if there are too few.
bool CGridCtrl::SetFixedColumnCount(int fixedCols)
{
    if (fixedCols < 0)
        return false;
    if (fixedCols == d->fixedCols)
        return true;
    ResetSelectedRange();
    ForgetTopLeft();
    if (fixedCols > GetColumnCount() && !SetColumnCount(fixedCols))
        return false;
    MarkFixedColumns(d->fixedCols, fixedCols);
    d->fixedCols = fixedCols;
    Refresh();
    return true;
}

// Inserts a row before `row`, or at the end for -1, and returns its index. A place among the fixed
// rows or past the last row gives -1 and no change, so appending works only through -1.
int CGridCtrl::InsertRow(const QString& heading, int row)
{
    if (row != -1 && (row < d->fixedRows || row >= GetRowCount()))
        return -1;

    d->keptSort.Forget();
    ForgetTopLeft();
    ResetSelectedRange();
    ClearHover();
    // The heading goes into column 0, so a grid without columns gets one first.
    if (GetColumnCount() == 0)
        SetColumnCount(1);

    if (row == -1)
        row = GetRowCount();
    // The row goes in with height 0 because its final height may depend on the heading, which can
    // be measured only once the row has a cell.
    d->rows.Insert(row, 0);
    CountsChanged();
    d->cells.emplace(d->cells.begin() + row);

    if (!heading.isEmpty())
        SetItemText(row, 0, heading);
    // A row with a heading is as high as that text in its first cell; one without takes the
    // fixed-row default.
    const int height = heading.isEmpty() ? d->defaults[CGridCtrlPrivate::FixedRow].GetHeight()
                                         : CellAt(row, 0)->GetTextHeight(heading);
    d->rows.SetSize(row, height);

    RowsShifted(row, height);
    SetModified(true, -1, -1);
    return row;
}

// Drops a row's cells but keeps the row, its height and the counts. The places read as blank, and
// CellAt makes new cells when they are next asked for.
void CGridCtrl::FreeRowCells(int row)
{
    if (row < 0 || row >= GetRowCount())
        return;
    // A kept sort read the row's key text, and the marks point at cells.
    d->keptSort.Forget();
    UnmarkCells();
    d->cells[size_t(row)] = GridRow();
    ++m_rowsStamp;
}

// Removes one row, fixed or not, under the draw lock; returns false for an index outside the grid.
bool CGridCtrl::DeleteRow(int row)
{
    if (row < 0 || row >= GetRowCount())
        return false;
    std::lock_guard lock(d->drawLock);
    d->keptSort.Forget();
    ResetSelectedRange();
    ClearHover();
    UnmarkCells();
    // Height and kind are read before the removal, after which the index means the next row.
    const int height = d->rows.Size(row);
    const bool fixed = row < d->fixedRows;
    d->cells.erase(d->cells.begin() + row);
    d->rows.Remove(row);
    CountsChanged();
    // Losing a header row changes the fixed area, so the scroll bars are set up anew; for a data
    // row RowsShifted gets the height lost, as a negative number.
    if (fixed) {
        --d->fixedRows;
        ResetScrollBars();
    } else {
        RowsShifted(row, -height);
    }
    SetModified(true, -1, -1);
    return true;
}

// Removes several data rows in one go and returns how many went. Fixed rows, rows outside the grid
// and repeats are dropped from the list first and not counted.
int CGridCtrl::DeleteRows(std::vector<int> rows)
{
    std::erase_if(rows, [this](int row) { return row < d->fixedRows || row >= GetRowCount(); });
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // None or one needs no reordering; DeleteRow takes the draw lock itself, so this comes before
    // the lock here.
    if (rows.size() <= 1)
        return rows.empty() ? 0 : int(DeleteRow(rows.front()));
    // The rows kept move up in their order and the rows going gather at the bottom,
    // where one cut takes them all.
    std::lock_guard lock(d->drawLock);
    ResetSelectedRange();
    const int low = rows.front();
    // Entries are offsets from the lowest row going. In a grid of 10 rows, deleting 5, 3 and 3
    // gives low 3 and the order 1, 3, 4, 5, 6, 0, 2: old rows 4, 6, 7, 8 and 9 move up to rows 3
    // to 7, and SetRowCount(8) cuts off old rows 3 and 5.
    std::vector<int> order;
    order.reserve(size_t(GetRowCount() - low));
    auto going = rows.begin();
    for (int row = low; row < GetRowCount(); ++row) {
        if (going != rows.end() && *going == row)
            ++going;
        else
            order.push_back(row - low);
    }
    for (int row : rows)
        order.push_back(row - low);
    ReorderRows(low, order);
    SetRowCount(GetRowCount() - int(rows.size()));
    return int(rows.size());
}

void CGridCtrl::DeleteNonFixedRows()
{
    ResetSelectedRange();
    // Goes from the bottom up, so each deletion leaves the indexes still to come unchanged.
    for (int row = GetRowCount() - 1; row >= d->fixedRows; --row)
        DeleteRow(row);
}

// Empties the grid of rows, columns and headers alike. Unlike DeleteNonFixedRows it leaves no
// columns, so both counts must be set again before cells can be used.
bool CGridCtrl::DeleteAllItems()
{
    d->keptSort.Forget();
    std::lock_guard lock(d->drawLock);
    ResetSelectedRange();
    ClearHover();
    UnmarkCells();
    d->cells.clear();
    d->rows.Clear();
    d->cols.Clear();
    CountsChanged();
    d->focusCell = CCellID();
    d->fixedRows = 0;
    d->fixedCols = 0;
    ResetScrollBars();
    SetModified(true, -1, -1);
    return true;
}

std::unique_ptr<CGridCellBase> CGridCtrl::CreateCell(int row, int col)
{
    // The cell's kind and its default cell are taken from the grid here rather than
    // asked of the new cell.
    const bool fixedRow = row < d->fixedRows;
    const bool fixedCol = col < d->fixedCols;
    return std::make_unique<CGridCell>(this, KindBits(row, col), d->Default(fixedRow, fixedCol).GetFormat());
}

// Derives the kind from the current fixed counts. With 1 fixed row and 1 fixed column, cell (0, 0)
// gets both direction bits, (0, 5) only the row's, and (5, 5) gets 0.
uint32_t CGridCtrl::KindBits(int row, int col) const
{
    return (row < d->fixedRows ? kFixedRowBits : 0) | (col < d->fixedCols ? kFixedColBits : 0);
}

// Never makes a cell: null means either that the row has no list yet or that this place is empty.
// The row must be valid, as it is not checked.
CGridCellBase* CGridCtrl::MadeCell(int row, int col) const
{
    const GridRow& cells = d->cells[size_t(row)];
    return size_t(col) < cells.size() ? cells[size_t(col)].get() : nullptr;
}

// Returns the cell and makes it if needed. Row and column must be in range; GetCell is the checked
// way in.
CGridCellBase* CGridCtrl::CellAt(int row, int col) const
{
    GridRow& cells = d->cells[size_t(row)];
    if (cells.empty())
        cells.resize(size_t(GetColumnCount()));
    std::unique_ptr<CGridCellBase>& place = cells[size_t(col)];
    // Making a cell changes nothing the grid shows: an empty place reads as the blank
    // cell made here.
    if (!place)
        place = const_cast<CGridCtrl*>(this)->CreateCell(row, col);
    return place.get();
}

// The selection is kept by place, not in the cells; a selected cell handed out gets
// the selected mark for as long as the selection stays as it is, so that the caller's
// own test of the cell (IsSelected) answers as the grid does.
CGridCellBase* CGridCtrl::GetCell(int row, int col) const
{
    if (!IsValid(row, col))
        return nullptr;
    CGridCellBase* cell = CellAt(row, col);
    // The IsSelected test keeps a cell from being listed twice. The list holds plain pointers, so
    // code that frees or hands out cells has to call UnmarkCells first.
    if (cell && !d->selected.Empty() && !cell->IsSelected() && d->selected.Contains(CCellID(row, col))) {
        cell->SetState(cell->GetState() | GVIS_SELECTED);
        d->markedCells.push_back(cell);
    }
    return cell;
}

// Takes back only the marks GetCell gave out; the selection itself, kept in d->selected, is
// untouched.
void CGridCtrl::UnmarkCells() const
{
    for (CGridCellBase* cell : d->markedCells)
        cell->SetState(cell->GetState() & ~GVIS_SELECTED);
    d->markedCells.clear();
}

// Swaps the cell in, so on success the caller's pointer owns the old one. Passing null leaves the
// place empty, and CellAt fills it with a blank cell on the next use.
bool CGridCtrl::SetCell(int row, int col, std::unique_ptr<CGridCellBase>& cell)
{
    d->keptSort.Forget();
    if (!IsValid(row, col))
        return false;
    UnmarkCells();
    if (cell)
        cell->SetCoords(row, col);
    CellAt(row, col); // the cell handed back, even one not asked for before
    d->cells[size_t(row)][size_t(col)].swap(cell);
    ++m_rowsStamp;
    return true;
}

// Replaces a cell by one from the factory and copies the old cell's contents into it. Returns
// false, with the grid's cell kept, for a place outside the grid or a factory that is empty or
// returns null.
bool CGridCtrl::SetCellType(int row, int col, GridCellFactory factory)
{
    CGridCellBase* old = GetCell(row, col);
    if (!old || !factory)
        return false;
    std::unique_ptr<CGridCellBase> cell = factory();
    if (!cell)
        return false;
    // The new cell does not carry the hover and tint switches: forget them.
    ClearHover();
    // GetCell may have marked the old cell just above; without this the copy would carry a
    // selected bit that no list would ever take off.
    UnmarkCells();
    *cell = *old;
    // After the swap the local pointer holds the old cell, which is destroyed on return.
    SetCell(row, col, cell);
    return true;
}

CGridDefaultCell* CGridCtrl::GetDefaultCell(bool fixedRow, bool fixedCol) const
{
    return &d->Default(fixedRow, fixedCol);
}

bool CGridCtrl::IsValid(const CCellRange& range) const
{
    return range.GetMinRow() >= 0 && range.GetMinCol() >= 0 && range.GetMaxRow() >= 0 && range.GetMaxCol() >= 0
        && range.GetMaxRow() < GetRowCount() && range.GetMaxCol() < GetColumnCount()
        && range.GetMinRow() <= range.GetMaxRow() && range.GetMinCol() <= range.GetMaxCol();
}

// Searches from `start` for a cell with one of the wanted states, in the direction given by the
// LVNI flags. Without a state flag or a direction nothing matches, and the result is a default
// CCellID.
CCellID CGridCtrl::GetNextItem(CCellID start, int flags) const
{
    // The GetNextItem state flags are the state bits, except "modified".
    uint32_t wanted = uint32_t(flags) & (GVIS_FOCUSED | GVIS_SELECTED | GVIS_DROPHILITED | GVIS_READONLY | GVIS_FIXED);
    if (flags & GVNI_MODIFIED)
        wanted |= GVIS_MODIFIED;
    // One of the wanted bits is enough; a cell need not have them all.
    const auto matches = [&](int row, int col) { return (GetItemState(row, col) & wanted) != 0; };
    const int rows = GetRowCount();
    const int cols = GetColumnCount();

    // The combined directions are tested before the single ones, whose bits they contain. All
    // three together read on like text: from (2, 3) the search starts at (2, 4) and goes on in row
    // 3 at the first data column.
    if ((flags & (LVNI_BELOW | LVNI_TOLEFT | LVNI_TORIGHT)) == (LVNI_BELOW | LVNI_TOLEFT | LVNI_TORIGHT)) {
        int col = start.col + 1 <= 0 ? d->fixedCols : start.col + 1;
        for (int row = start.row <= 0 ? d->fixedRows : start.row; row < rows; ++row, col = d->fixedCols) {
            for (; col < cols; ++col) {
                if (matches(row, col))
                    return CCellID(row, col);
            }
        }
    } else if ((flags & (LVNI_BELOW | LVNI_TORIGHT)) == (LVNI_BELOW | LVNI_TORIGHT)) {
        // Below and right searches a block: from (2, 3) it covers columns 4 onwards in row 2 and
        // in each row under it.
        const int firstCol = start.col < 0 ? d->fixedCols : start.col + 1;
        for (int row = start.row <= 0 ? d->fixedRows : start.row; row < rows; ++row) {
            for (int col = firstCol; col < cols; ++col) {
                if (matches(row, col))
                    return CCellID(row, col);
            }
        }
    } else if (flags & LVNI_ABOVE) {
        // Upward and leftward searches stop short of the fixed cells, and a start beyond the grid
        // is pulled back to the last row or column.
        for (int row = std::min(start.row - 1, rows - 1); row >= d->fixedRows; --row) {
            if (matches(row, start.col))
                return CCellID(row, start.col);
        }
    } else if (flags & LVNI_BELOW) {
        for (int row = std::max(start.row + 1, 0); row < rows; ++row) {
            if (matches(row, start.col))
                return CCellID(row, start.col);
        }
    } else if (flags & LVNI_TOLEFT) {
        for (int col = std::min(start.col - 1, cols - 1); col >= d->fixedCols; --col) {
            if (matches(start.row, col))
                return CCellID(start.row, col);
        }
    } else if (flags & LVNI_TORIGHT) {
        for (int col = std::max(start.col + 1, 0); col < cols; ++col) {
            if (matches(start.row, col))
                return CCellID(start.row, col);
        }
    }
    return CCellID();
}

void CGridCtrl::SendMessageToParent(int row, int col, int code)
{
    Q_EMIT notification(code, row, col);
}

// --- switches and colours

void CGridCtrl::SetEditable(bool editable)
{
    d->editable = editable;
}

bool CGridCtrl::IsEditable() const
{
    return d->editable;
}

void CGridCtrl::EnableTitleTips(bool on)
{
    d->titleTips = on;
}

void CGridCtrl::SetTitleTipBackClr(COLORREF colour)
{
    d->titleTipBackColour = colour;
}

void CGridCtrl::SetTitleTipTextClr(COLORREF colour)
{
    d->titleTipTextColour = colour;
}

COLORREF CGridCtrl::GetTitleTipBackClr() const
{
    return d->titleTipBackColour;
}

COLORREF CGridCtrl::GetTitleTipTextClr() const
{
    return d->titleTipTextColour;
}

void CGridCtrl::SetImageList(const CImageList* images)
{
    // Only the pointer is kept, so the list must outlive its use by the grid.
    d->imageList = images;
}

const CImageList* CGridCtrl::GetImageList() const
{
    return d->imageList;
}

void CGridCtrl::SetFrameFocusCell(bool frame)
{
    d->frameFocusCell = frame;
}

bool CGridCtrl::GetFrameFocusCell() const
{
    return d->frameFocusCell;
}

void CGridCtrl::SetTrackFocusCell(bool track)
{
    d->trackFocusCell = track;
}

bool CGridCtrl::GetTrackFocusCell() const
{
    return d->trackFocusCell;
}

void CGridCtrl::SetGridLineColor(COLORREF colour)
{
    // Only stores the colour and asks for no repaint.
    d->gridLineColour = colour;
}

COLORREF CGridCtrl::GetGridLineColor() const
{
    return d->gridLineColour;
}

void CGridCtrl::SetGridBkColor(COLORREF colour)
{
    d->gridBkColour = colour;
}

COLORREF CGridCtrl::GetGridBkColor() const
{
    return d->gridBkColour;
}

void CGridCtrl::SetFixedTextColor(COLORREF colour)
{
    // The three header defaults change together; the Normal one for data cells is left as it is.
    for (int i : {CGridCtrlPrivate::FixedCol, CGridCtrlPrivate::FixedRow, CGridCtrlPrivate::FixedRowCol})
        d->defaults[size_t(i)].SetTextClr(colour);
}

void CGridCtrl::SetFixedBkColor(COLORREF colour)
{
    for (int i : {CGridCtrlPrivate::FixedCol, CGridCtrlPrivate::FixedRow, CGridCtrlPrivate::FixedRowCol})
        d->defaults[size_t(i)].SetBackClr(colour);
}

void CGridCtrl::SetDefCellMargin(uint32_t margin)
{
    for (CGridDefaultCell& def : d->defaults)
        def.SetMargin(margin);
}

void CGridCtrl::EnableRowHighlight(bool on, COLORREF colour)
{
    d->rowHighlight = on;
    // The colour is stored even when the highlight is being switched off.
    d->rowHighlightColour = colour;
}

void CGridCtrl::EnableCellHover(bool on)
{
    d->cellHover = on;
}

void CGridCtrl::SetRowHighlightColor(COLORREF colour)
{
    d->rowHighlightColour = colour;
}

void CGridCtrl::SetRowHighlightSelColor(COLORREF colour)
{
    // This is the selection's background, which starts as the palette's highlight; the row
    // highlight has its own colour in rowHighlightColour.
    d->selectionBkColour = colour;
}

COLORREF CGridCtrl::GetRowHighlightSelColor() const
{
    return d->selectionBkColour;
}

COLORREF CGridCtrl::GetSelectionTextColor() const
{
    return d->selectionTextColour;
}

void CGridCtrl::SetHeaderSort(bool on)
{
    d->headerSort = on;
}

bool CGridCtrl::GetHeaderSort() const
{
    return d->headerSort;
}

void CGridCtrl::SetSortAscending(bool ascending)
{
    d->sortAscending = ascending;
}

bool CGridCtrl::GetSortAscending() const
{
    return d->sortAscending;
}

// --- system colours and font

void CGridCtrl::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // Reset for both events before OnSetFont refreshes the grid below, so no extent from the old
    // style or font is used.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        d->barExtent = -1;
    if (event->type() == QEvent::PaletteChange)
        OnSysColorChange();
    else if (event->type() == QEvent::FontChange)
        OnSetFont();
    else if (event->type() == QEvent::ActivationChange && !isActiveWindow() && d->titleTip)
        d->titleTip->Hide(); // never over an application in the background
}

// Lets the grid follow a new palette without losing colours chosen by the program. A default
// cell's colour is replaced only if it equals the old system colour: one that had the old window
// colour takes the new one, while one set to red stays red.
void CGridCtrl::OnSysColorChange()
{
    const SystemColours sys = ReadSystemColours(palette());
    for (int i : {CGridCtrlPrivate::Normal, CGridCtrlPrivate::FixedRow, CGridCtrlPrivate::FixedCol, CGridCtrlPrivate::FixedRowCol}) {
        CGridDefaultCell& def = d->defaults[size_t(i)];
        if (def.GetTextClr() == d->sysWindowText)
            def.SetTextClr(sys.windowText);
        if (def.GetBackClr() == d->sysWindow)
            def.SetBackClr(sys.window);
    }
    if (d->gridBkColour == d->sys3DShadow)
        d->gridBkColour = sys.shadow;
    // Stored last, since the comparisons above need the old values; the next palette change
    // compares with these.
    d->sysWindowText = sys.windowText;
    d->sysWindow = sys.window;
    d->sys3DFace = sys.face;
    d->sys3DShadow = sys.shadow;
}

void CGridCtrl::OnSetFont()
{
    // Data cells take the font as given, header cells the same face extra bold.
    LogFont font = ToLogFont(this->font());
    d->defaults[CGridCtrlPrivate::Normal].SetFont(&font);
    // The same struct serves both steps, so the data cells' default takes it before the weight is
    // raised.
    font.weight = 800;
    for (int i : {CGridCtrlPrivate::FixedCol, CGridCtrlPrivate::FixedRow, CGridCtrlPrivate::FixedRowCol})
        d->defaults[size_t(i)].SetFont(&font);
    Refresh();
}
