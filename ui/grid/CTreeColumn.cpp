/*
 * Keeps an outline in the level bytes of one grid column's cells. `TreeSetup` binds grid, column
 * and cell factory and has to come first; inserting and removing branches then moves `m_rowCount`
 * along with the grid's rows. Expanding, collapsing and choosing an outline level only flip the
 * shown bits of cells, and `RefreshRowHeights` turns those bits into row heights. A branch is
 * nowhere stored: it is a row plus the deeper rows directly after it, so the methods find its end
 * by scanning down to the first level that is not deeper.
 */
#include "ui/grid/CTreeColumn.h"

#include "ui/GdiQt.h"
#include "ui/grid/CGridDefaultCell.h"
#include "ui/grid/CGridTreeCell.h"
#include "ui/grid/CInPlaceEdit.h"

#include <QGuiApplication>
#include <QPalette>

CTreeColumn::CTreeColumn()
    : m_format(DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS),
      m_lineColour(ToColorRef(QGuiApplication::palette().color(QPalette::Dark)))
{
}

CTreeColumn::~CTreeColumn() = default;

// Copies the font. An existing copy is overwritten in place, so a pointer handed out by `GetFont`
// stays valid until the font is reset with null.
void CTreeColumn::SetFont(const LogFont* font)
{
    if (!font) {
        m_font.reset();
        return;
    }
    if (!m_font)
        m_font = std::make_unique<LogFont>(*font);
    else
        *m_font = *font;
}

const LogFont* CTreeColumn::GetFont() const
{
    if (m_font)
        return m_font.get();
    return m_grid ? m_grid->GetDefaultCell(false, false)->GetFont() : nullptr;
}

void CTreeColumn::SetEditWnd(CInPlaceEdit* editor)
{
    m_editWnd = editor;
}

CInPlaceEdit* CTreeColumn::GetEditWnd() const
{
    return m_editWnd;
}

// Null also when the cell is of another type, because the cast then fails. The row loops here take
// that as the end of the tree.
CGridTreeCellBase* CTreeColumn::TreeCell(int row) const
{
    if (!m_grid)
        return nullptr;
    return dynamic_cast<CGridTreeCellBase*>(m_grid->GetCell(row, m_treeColumn));
}

uint8_t CTreeColumn::GetTreeLevel(int row) const
{
    const CGridTreeCellBase* cell = TreeCell(row);
    return cell ? uint8_t(cell->GetLevel()) : 0;
}

// The local cell is only a channel: it is bound to this column, so what it is assigned ends up in
// the shared attributes and outlives it.
void CTreeColumn::RefreshSharedAttributes(int fromRow)
{
    CGridTreeCell shared;
    shared.SetTreeColumn(this);
    if (const CGridCellBase* source = m_grid->GetCell(fromRow, m_treeColumn))
        shared.AssignFrom(*source);
}

bool CTreeColumn::MakeTreeCell(int row, uint8_t level)
{
    if (!m_grid->SetCellType(row, m_treeColumn, m_cellFactory))
        return false;
    // Fetched only after the type change, since before it the position may hold a cell that is no
    // tree cell.
    CGridTreeCellBase* cell = TreeCell(row);
    if (!cell)
        return false;
    cell->SetTreeColumn(this);
    cell->SetLevelByte(level);
    return true;
}

void CTreeColumn::RenumberFrom(int row)
{
    for (int r = row; r < m_grid->GetRowCount(); ++r) {
        for (int col = 0; col < m_grid->GetColumnCount(); ++col) {
            if (CGridCellBase* cell = m_grid->GetCell(r, col))
                cell->SetCoords(r, col);
        }
    }
}

bool CTreeColumn::TreeSetup(CGridCtrl* grid, int column, int treeRows, int fixedRows, const uint8_t* levels, bool treeLines,
                            bool useImages, GridCellFactory cellFactory)
{
    if (!grid || column < 0 || column >= grid->GetColumnCount() || treeRows < 0 || fixedRows < 0)
        return false;
    const GridCellFactory factory = cellFactory ? cellFactory : &MakeGridCell<CGridTreeCell>;
    // One trial cell is made and dropped, so a factory of the wrong type is turned down before the
    // grid or this object has changed.
    if (!dynamic_cast<CGridTreeCellBase*>(factory().get()))
        return false;
    m_cellFactory = factory;
    m_grid = grid;
    m_allowDraw = false;
    bool result = true;
    m_fixedRows = fixedRows;
    m_rowCount = treeRows + fixedRows;
    m_treeColumn = column;

    grid->SetFixedRowCount(fixedRows);
    grid->SetRowCount(treeRows + fixedRows);

    if (treeRows > 0 && levels) {
        // Row 0 serves as the pattern: a header row if there are fixed rows, otherwise the first
        // tree row before its conversion.
        RefreshSharedAttributes(0);
        for (int i = 0; i < treeRows; ++i) {
            // `levels` counts from the first tree row: with 1 fixed row, `levels[0]` goes to grid
            // row 1.
            if (!MakeTreeCell(fixedRows + i, levels[i])) {
                result = false;
                break;
            }
        }
        SetTreeUsesImages(useImages);
        SetTreeLines(treeLines);
    }
    m_allowDraw = true;
    grid->Refresh();
    return result;
}

int CTreeColumn::InsertTreeBranch(const uint8_t* levels, int count, int before, bool redraw)
{
    if (!levels || before < -1 || !m_grid || m_fixedRows < 0 || !m_cellFactory || count <= 0)
        return -1;
    // With 1 fixed row and 5 rows in all, a `before` of 0 is moved down to row 1, 3 stays 3, and
    // -1 or 5 appends at row 5.
    const bool append = before == -1 || m_rowCount <= m_fixedRows || before >= m_rowCount;
    int row = append ? m_rowCount : std::max(before, m_fixedRows);
    const int first = row;

    m_allowDraw = false;
    RefreshSharedAttributes(m_rowCount - 1);
    int result = first;
    for (int i = 0; i < count; ++i, ++row) {
        // When appending, the grid picks the position itself and `row` merely predicts it. That
        // holds only while `m_rowCount` equals the grid's row count.
        if (m_grid->InsertRow(QString(), append ? -1 : row) < 0 || !MakeTreeCell(row, levels[i] | kShownBit)) {
            result = -1;
            break;
        }
        ++m_rowCount;
    }
    if (result > 0)
        RenumberFrom(row);
    m_allowDraw = true;
    RefreshRowHeights();
    if (redraw)
        m_grid->Refresh();
    return result;
}

int CTreeColumn::RemoveTreeBranch(int row, bool redraw)
{
    if (!m_grid || row < m_fixedRows || row >= m_rowCount)
        return 0;
    m_allowDraw = false;
    int deleted = 0;
    if (const CGridTreeCellBase* top = TreeCell(row)) {
        // Read before the deletion, which takes the cell away.
        const int level = top->GetLevel();
        if (m_grid->DeleteRow(row)) {
            ++deleted;
            --m_rowCount;
        }
        // `row` stays put because each deletion moves the next row up into its place. With levels
        // 1, 2, 3, 2, 1, removing the first row deletes four and stops at the last 1. If the grid
        // refuses to delete the top row, the loop meets that same row, finds it no deeper, and
        // stops too.
        while (row < m_rowCount) {
            const CGridTreeCellBase* cell = TreeCell(row);
            if (!cell || cell->GetLevel() <= level || !m_grid->DeleteRow(row))
                break;
            ++deleted;
            --m_rowCount;
        }
    }
    if (deleted > 0)
        RenumberFrom(row);
    m_allowDraw = true;
    RefreshRowHeights();
    if (redraw)
        m_grid->Refresh();
    return deleted;
}

void CTreeColumn::TreeDisplayOutline(int level)
{
    if (!m_grid || m_treeColumn < 0 || level <= 0)
        return;
    if (m_rowCount > m_fixedRows)
        ShowLevelsUpTo(level, 0, m_rowCount - m_fixedRows);
    RefreshRowHeights();
}

// `index` counts from the first row below the fixed ones. Only the bits change, so the caller has
// to run `RefreshRowHeights` afterwards. Level 2 shows levels 0 to 2 and hides 3 and deeper.
void CTreeColumn::ShowLevelsUpTo(int level, int index, int count)
{
    for (int row = m_fixedRows + index; row < m_fixedRows + index + count; ++row) {
        CGridTreeCellBase* cell = TreeCell(row);
        if (!cell)
            return;
        cell->SetShown(level >= kShownBit || cell->GetLevel() <= level);
    }
}

// Shows direct children and hides everything deeper, so a grandchild left open earlier is closed
// again: below a level 1 row, levels 2, 3, 2 become shown, hidden, shown. Row heights are left to
// the caller.
void CTreeColumn::ExpandOneLevel(int row)
{
    CGridTreeCellBase* top = TreeCell(row);
    if (!top || top->GetLevel() <= 0)
        return;
    const int level = top->GetLevel();
    top->SetShown(true);
    for (int r = row + 1; r < m_rowCount; ++r) {
        CGridTreeCellBase* cell = TreeCell(r);
        if (!cell || cell->GetLevel() <= level)
            return;
        cell->SetShown(cell->GetLevel() == level + 1);
    }
}

// Hides all descendants, not just the children; the row itself stays shown. Row heights are left
// to the caller, as in `ExpandOneLevel`.
void CTreeColumn::CollapseBranch(int row)
{
    CGridTreeCellBase* top = TreeCell(row);
    if (!top || top->GetLevel() <= 0)
        return;
    const int level = top->GetLevel();
    top->SetShown(true);
    for (int r = row + 1; r < m_rowCount; ++r) {
        CGridTreeCellBase* cell = TreeCell(r);
        if (!cell || cell->GetLevel() <= level)
            return;
        cell->SetShown(false);
    }
}

void CTreeColumn::ToggleBranch(int row)
{
    if (!m_grid || m_treeColumn < 0 || row < m_fixedRows || row >= m_rowCount - 1)
        return;
    // The next row is enough to decide by, as a first child directly follows its parent. On a leaf
    // the next row is no descendant, and either call stops there without touching it.
    const CGridTreeCellBase* next = TreeCell(row + 1);
    if (next && next->IsShown())
        CollapseBranch(row);
    else
        ExpandOneLevel(row);
    RefreshRowHeights();
}

bool CTreeColumn::GetBranchState(int row, bool& plus, bool& minus, bool& lastLeaf) const
{
    plus = false;
    minus = false;
    lastLeaf = false;
    const CGridTreeCellBase* top = TreeCell(row);
    if (!top || top->GetLevel() == 0)
        return false;
    const int level = top->GetLevel();
    const CGridTreeCellBase* ending = nullptr;
    bool hasDescendant = false;
    // The scan goes on after a hidden child is found, because `lastLeaf` needs the row that ends
    // the branch. With levels 1, 2, 3, 2, 1 and only the 3 hidden, the first row gets `minus`,
    // since the hidden row is no direct child, and the second 2 is a last leaf, since its branch
    // ends at a shallower row.
    for (int r = row + 1; r < m_rowCount; ++r) {
        const CGridTreeCellBase* cell = TreeCell(r);
        if (!cell)
            break;
        if (cell->GetLevel() <= level) {
            ending = cell;
            break;
        }
        if (r == row + 1)
            hasDescendant = true;
        if (!cell->IsShown() && cell->GetLevel() == level + 1)
            plus = true;
    }
    minus = hasDescendant && !plus;
    lastLeaf = !ending || !ending->IsShown() || ending->GetLevel() < level;
    return plus || minus;
}

void CTreeColumn::RefreshRowHeights()
{
    if (!m_grid)
        return;
    const int height = m_grid->GetDefaultCell(false, false)->GetHeight();
    for (int row = m_fixedRows; row < m_rowCount; ++row) {
        const CGridTreeCellBase* cell = TreeCell(row);
        if (!cell)
            return;
        const int now = m_grid->GetRowHeight(row);
        // A shown row is only ever raised, so one made taller keeps its height. Hiding loses it:
        // with a default of 20, a row of 35 goes to 0 and comes back as 20.
        if (cell->IsShown() && now < height)
            m_grid->SetRowHeight(row, height);
        else if (!cell->IsShown() && now > 0)
            m_grid->SetRowHeight(row, 0);
    }
    if (m_allowDraw)
        m_grid->Refresh();
}

void CTreeColumn::SetTreeUsesImages(bool on)
{
    // Switching off clears just the flag; image numbers already set in the cells remain.
    m_useImages = on;
    if (!on || !m_grid)
        return;
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row)
        m_grid->SetItemImage(row, m_treeColumn, 0);
}
