/*
 * Hosts one viewDeal, has it fill itself as soon as the frame is built, and writes the opening and
 * closing of the screen to the action log.
 */
#include "client/backoffice/deals/frmDealEdit.h"

#include "client/backoffice/deals/viewDeal.h"
#include "core/ActionLog.h"

frmDealEdit::frmDealEdit(const ScreenDef& def, QMdiArea* mdi) : ScreenFrame(def, mdi, new viewDeal)
{
    GetActionLog().Write(0, "Open deal edit..");
    m_view = static_cast<viewDeal*>(ScreenFrame::View());
    m_view->OnInitialUpdate();
}

frmDealEdit::~frmDealEdit()
{
    GetActionLog().Write(0, "Close deal edit..");
}

CGridCtrl* frmDealEdit::PrintableGrid() const
{
    return &m_view->Grid();
}
