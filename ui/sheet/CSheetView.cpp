/*
 * Supplies the default behaviour of a hosted view: scroll actions go to the grid that ScrolledGrid
 * names, while tab changes and commands are left unhandled until a subclass overrides them.
 */
#include "ui/sheet/CSheetView.h"

#include "ui/grid/CGridCtrl.h"
#include "ui/sheet/CSheetFrame.h"

CSheetView::CSheetView(QWidget* parent) : QWidget(parent)
{
}

CSheetFrame* CSheetView::GetSheetFrame() const
{
    // Null also when the parent is some other kind of widget.
    return qobject_cast<CSheetFrame*>(parentWidget());
}

QScrollBar* CSheetView::GetScrollBarCtrl(Qt::Orientation orientation) const
{
    const CSheetFrame* frame = GetSheetFrame();
    return frame ? frame->GetScrollBar(orientation) : nullptr;
}

void CSheetView::OnChangedTab(int)
{
}

bool CSheetView::OnCommand(int)
{
    return false;
}

void CSheetView::OnScroll(Qt::Orientation orientation, int code, int position, QScrollBar*)
{
    CGridCtrl* grid = ScrolledGrid();
    if (!grid)
        return;
    if (orientation == Qt::Horizontal)
        grid->OnHScroll(code, position);
    else
        grid->OnVScroll(code, position);
}

CGridCtrl* CSheetView::ScrolledGrid() const
{
    return nullptr;
}
