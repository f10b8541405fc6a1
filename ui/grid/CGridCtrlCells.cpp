// Reading and writing cell attributes, and the modified marks.

#include "ui/grid/CGridCtrl.h"

#include "ui/grid/GridCtrl_p.h"
#include "ui/grid/GridText.h"

#include <cstdarg>

// Copies into the cell just the fields whose GVIF bit is set in item->mask, so a mask of GVIF_TEXT
// | GVIF_BKCLR changes text and background and ignores everything else in the item. A null item or
// a position without a cell returns false before anything is touched.
bool CGridCtrl::SetItem(const GV_ITEM* item)
{
    if (!item)
        return false;
    CGridCellBase* cell = GetCell(item->row, item->col);
    if (!cell)
        return false;
    // Marking comes before the fields are written, and even an empty mask marks the cell. With
    // GVIF_STATE the state write further down replaces the word, so the modified bit then ends up
    // as item->nState has it.
    SetModified(true, item->row, item->col);
    if (item->mask & GVIF_TEXT) {
        cell->SetText(item->strText);
        d->keptSort.Written(item->row, item->col);
    }
    // m_rowsStamp moves on a real change of the data word and not on a rewrite of the same value;
    // SetItemData keeps the same rule.
    if ((item->mask & GVIF_PARAM) && cell->GetData() != item->lParam) {
        cell->SetData(item->lParam);
        ++m_rowsStamp;
    }
    if (item->mask & GVIF_IMAGE)
        cell->SetImage(item->iImage);
    if (item->mask & GVIF_STATE)
        StoreState(item->row, item->col, cell, item->nState);
    if (item->mask & GVIF_FORMAT)
        cell->SetFormat(item->nFormat);
    if (item->mask & GVIF_BKCLR)
        cell->SetBackClr(item->crBkClr);
    if (item->mask & GVIF_FGCLR)
        cell->SetTextClr(item->crFgClr);
    if (item->mask & GVIF_FONT)
        cell->SetFont(&item->lfFont);
    if (item->mask & GVIF_MARGIN)
        cell->SetMargin(item->nMargin);
    CellChanged(item->row, item->col);
    return true;
}

// Fields outside the mask keep what the caller put there, so a caller that sets several bits
// should fill in defaults first where it needs them.
bool CGridCtrl::GetItem(GV_ITEM* item) const
{
    if (!item)
        return false;
    const CGridCellBase* cell = GetCell(item->row, item->col);
    if (!cell)
        return false;
    if (item->mask & GVIF_TEXT)
        item->strText = GetItemText(item->row, item->col);
    if (item->mask & GVIF_PARAM)
        item->lParam = cell->GetData();
    if (item->mask & GVIF_IMAGE)
        item->iImage = cell->GetImage();
    if (item->mask & GVIF_STATE)
        item->nState = cell->GetState();
    if (item->mask & GVIF_FORMAT)
        item->nFormat = cell->GetFormat();
    if (item->mask & GVIF_BKCLR)
        item->crBkClr = cell->GetBackClr();
    if (item->mask & GVIF_FGCLR)
        item->crFgClr = cell->GetTextClr();
    if (item->mask & GVIF_FONT) {
        // A cell may return no font; lfFont then stays as the caller passed it.
        if (const LogFont* font = cell->GetFont())
            item->lfFont = *font;
    }
    if (item->mask & GVIF_MARGIN)
        item->nMargin = cell->GetMargin();
    return true;
}

// The one body behind SetItemText and ChangeItemText. Being a template, it hands a Latin-1 literal
// to the cell as it is, without building a QString first. With unlessShown an equal text ends the
// call early: no modified mark, no change report. False therefore means either no cell or nothing
// to change.
template <class Text>
bool CGridCtrl::WriteItemText(int row, int col, const Text& text, bool unlessShown)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell || (unlessShown && cell->TextEquals(text)))
        return false;
    cell->SetText(text);
    d->keptSort.Written(row, col);
    MarkModified(true, row, col, cell);
    CellChanged(row, col);
    return true;
}

bool CGridCtrl::SetItemText(int row, int col, const QString& text)
{
    return WriteItemText(row, col, text, false);
}

bool CGridCtrl::SetItemText(int row, int col, QLatin1StringView text)
{
    return WriteItemText(row, col, text, false);
}

bool CGridCtrl::ChangeItemText(int row, int col, const QString& text)
{
    return WriteItemText(row, col, text, true);
}

bool CGridCtrl::ChangeItemText(int row, int col, QLatin1StringView text)
{
    return WriteItemText(row, col, text, true);
}

bool CGridCtrl::SetItemTextFmt(int row, int col, const char* format, ...)
{
    // Checked before formatting, so a bad position costs no formatting work.
    if (!GetCell(row, col))
        return false;
    va_list args;
    va_start(args, format);
    const QString text = QString::vasprintf(format, args);
    va_end(args);
    return SetItemText(row, col, text);
}

// Reading a cell not made yet gives what the blank cell would, without making it.
QString CGridCtrl::GetItemText(int row, int col) const
{
    // An invalid position and a cell not made yet both give an empty string, so the result does
    // not tell them apart.
    const CGridCellBase* cell = IsValid(row, col) ? MadeCell(row, col) : nullptr;
    return cell ? cell->GetText() : QString();
}

int CGridCtrl::GetItemInt(int row, int col) const
{
    return CellTextInt(GetItemText(row, col));
}

bool CGridCtrl::SetItemInt(int row, int col, int value)
{
    return SetItemText(row, col, QString::number(value));
}

// Marks the cell modified even when the value is the same, but reports no CellChanged, unlike the
// text and image setters.
bool CGridCtrl::SetItemData(int row, int col, int32_t data)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return false;
    if (cell->GetData() != data) {
        cell->SetData(data);
        ++m_rowsStamp;
    }
    MarkModified(true, row, col, cell);
    return true;
}

int32_t CGridCtrl::GetItemData(int row, int col) const
{
    // 0 comes back for an invalid position, for a cell not made yet and for a stored 0 alike.
    const CGridCellBase* cell = IsValid(row, col) ? MadeCell(row, col) : nullptr;
    return cell ? cell->GetData() : 0;
}

bool CGridCtrl::SetItemImage(int row, int col, int image)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->SetImage(image);
    MarkModified(true, row, col, cell);
    CellChanged(row, col);
    return true;
}

// The selected mark lives in the selection's ranges, not in the cell. A cell keeps a
// mark it holds (GetCell's) while it stays selected.
void CGridCtrl::StoreState(int row, int col, CGridCellBase* cell, uint32_t state)
{
    const CCellID id(row, col);
    const bool wasSelected = d->selected.Contains(id);
    const bool selected = state & GVIS_SELECTED;
    if (wasSelected != selected) {
        UnmarkCells();
        if (selected)
            d->selected.Add(id);
        else
            d->selected.Remove(id);
        // The selected bit is kept out of the cell here, because d->selected has just been brought
        // up to date and GetItemState adds the bit from there.
        cell->SetState(state & ~GVIS_SELECTED);
        return;
    }
    // Selection is unchanged, so the selected bit is taken from the cell and not from the
    // argument. Writing GVIS_SELECTED | GVIS_READONLY to a selected cell that holds no mark itself
    // stores GVIS_READONLY alone.
    cell->SetState((state & ~GVIS_SELECTED) | (selected ? cell->GetState() & GVIS_SELECTED : 0));
}

// Replaces the whole state word. To change one bit, start from GetItemState and mask it, as
// PasteTextToGrid does to drop GVIS_SELECTED. The grid's modified flag is not touched.
bool CGridCtrl::SetItemState(int row, int col, uint32_t state)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return false;
    StoreState(row, col, cell, state);
    CellChanged(row, col);
    return true;
}

uint32_t CGridCtrl::GetItemState(int row, int col) const
{
    if (!IsValid(row, col))
        return 0;
    const CGridCellBase* cell = MadeCell(row, col);
    // KindBits stands in for the state of a cell not made yet, so asking for a state does not make
    // the cell.
    const uint32_t state = cell ? cell->GetState() : KindBits(row, col);
    return state | (d->selected.Contains(CCellID(row, col)) ? GVIS_SELECTED : 0);
}

// Format, colours and font count as looks: these setters skip MarkModified, so they leave the
// modified flag and the sort column alone.
bool CGridCtrl::SetItemFormat(int row, int col, uint32_t format)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->SetFormat(format);
    CellChanged(row, col);
    return true;
}

bool CGridCtrl::SetItemBkColour(int row, int col, COLORREF colour)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->SetBackClr(colour);
    CellChanged(row, col);
    return true;
}

COLORREF CGridCtrl::GetItemBkColour(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    // 0 is also the COLORREF for black, so it does not prove that the cell is missing.
    return cell ? cell->GetBackClr() : 0;
}

bool CGridCtrl::SetItemFgColour(int row, int col, COLORREF colour)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->SetTextClr(colour);
    CellChanged(row, col);
    return true;
}

// The row is checked once, then each of its cells is written, and the change is reported as one
// range instead of cell by cell.
bool CGridCtrl::SetRowColours(int row, COLORREF text, COLORREF back)
{
    if (row < 0 || row >= GetRowCount())
        return false;
    for (int col = 0; col < GetColumnCount(); ++col) {
        CGridCellBase* cell = CellAt(row, col);
        cell->SetTextClr(text);
        cell->SetBackClr(back);
    }
    // Without columns the range would end at column -1.
    if (GetColumnCount() > 0)
        RangeChanged(CCellRange(row, 0, row, GetColumnCount() - 1));
    return true;
}

bool CGridCtrl::SetItemFont(int row, int col, const LogFont& font)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->SetFont(&font);
    CellChanged(row, col);
    return true;
}

bool CGridCtrl::SetItemHoverColour(int row, int col, bool on, COLORREF colour)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->SetHoverColour(on, colour);
    return true;
}

bool CGridCtrl::IsItemEditing(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell && cell->IsEditing();
}

void CGridCtrl::SetModified(bool modified, int row, int col)
{
    // The test keeps GetCell away from negative indices, which stand for the whole grid, and from
    // row 0 and column 0, which take no cell mark.
    MarkModified(modified, row, col, row > 0 && col > 0 ? GetCell(row, col) : nullptr);
}

// Keeps two levels in step: the bit in each cell and d->modified for the grid. Marking a cell sets
// both. Unmarking one clears just its own bit, as other cells may still be modified. A row or
// column of 0 or below sets d->modified directly, so a false there clears the whole grid.
void CGridCtrl::MarkModified(bool modified, int row, int col, CGridCellBase* cell)
{
    // A write to the sorted column, or to the whole grid, may break the row order, so the grid
    // stops claiming to be sorted.
    if (col < 0 || col == d->sortColumn)
        SetSortColumn(-1);

    // Row 0 and column 0 never carry a cell mark.
    if (row > 0 && col > 0) {
        if (modified) {
            if (cell)
                cell->SetState(cell->GetState() | GVIS_MODIFIED);
            d->modified = true;
        } else if (cell) {
            cell->SetState(cell->GetState() & ~GVIS_MODIFIED);
        }
    } else {
        d->modified = modified;
    }

    // With the grid flag down no cell may keep its bit, so the loop below clears them all; empty
    // entries are cells not made yet.
    if (d->modified)
        return;
    for (GridRow& cells : d->cells) {
        for (auto& cell : cells) {
            if (cell)
                cell->SetState(cell->GetState() & ~GVIS_MODIFIED);
        }
    }
}

bool CGridCtrl::GetModified() const
{
    return d->modified;
}

// An invalid position has state 0 and so follows the grid's own switch; callers check IsValid
// themselves.
bool CGridCtrl::IsCellEditable(int row, int col) const
{
    return d->editable && !(GetItemState(row, col) & GVIS_READONLY);
}

bool CGridCtrl::IsSelectable() const
{
    return d->enableSelection;
}

// With selection switched off this is false even for cells that d->selected still contains.
bool CGridCtrl::IsCellSelected(int row, int col) const
{
    return d->enableSelection && (GetItemState(row, col) & GVIS_SELECTED);
}
