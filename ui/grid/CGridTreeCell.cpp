/*
 * Opens and closes the text editor of a tree column's cell. The tree column holds the editor
 * pointer, so EndEdit on one of its cells ends whichever editor the column has at that moment.
 */
#include "ui/grid/CGridTreeCell.h"

#include "ui/grid/CGridCtrl.h"
#include "ui/grid/CInPlaceEdit.h"
#include "ui/grid/CTreeColumn.h"

bool CGridTreeCell::Edit(int row, int col, QRect rect, QPoint, int id, uint32_t character)
{
    CGridCtrl* grid = GetGrid();
    if (!m_tree || !grid)
        return false;
    const uint32_t format = GetFormat();
    const Qt::Alignment alignment = format & DT_RIGHT ? Qt::AlignRight : format & DT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
    m_editing = true;
    m_tree->SetEditWnd(new CInPlaceEdit(grid->viewport(), rect, alignment, id, row, col, GetText(), character));
    return true;
}

void CGridTreeCell::EndEdit()
{
    if (!m_tree)
        return;
    if (CInPlaceEdit* editor = m_tree->GetEditWnd())
        editor->EndEdit();
    // The editor schedules its own deletion, so only the pointer is dropped here.
    m_tree->SetEditWnd(nullptr);
}

void CGridTreeCell::OnEndEdit()
{
    EndEdit();
    m_editing = false;
}
