/*
 * Gives the detached window a sheet built by the frame class's own BuildSheet, and on attaching
 * stops this view before the frame's view takes the records again.
 */
#include "client/managers/trade/frmOrdersDtc.h"

#include "client/managers/trade/ViewOrders.h"
#include "client/managers/trade/frmOrders.h"
#include "client/shell/ScreenDef.h"
#include "core/ActionLog.h"
#include "ui/sheet/CSheetFrame.h"

frmOrdersDtc::frmOrdersDtc(const ScreenDef& def) : m_def(def) {}

void frmOrdersDtc::OnCreateClient()
{
    m_sheet = new CSheetFrame(this);
    m_sheet->setObjectName(QStringLiteral("sheet"));
    m_view = frmOrders::BuildSheet(*m_sheet, this);
    SetView(m_sheet);
}

void frmOrdersDtc::OnBeforeAttach()
{
    // The view is null until OnCreateClient has run.
    if (m_view)
        m_view->SetReceiving(false);
    if (auto* frame = dynamic_cast<frmOrders*>(GetMDIFrame()))
        frame->OnTwinAttaching();
}

void frmOrdersDtc::AttachBack()
{
    if (m_def.attachText)
        GetActionLog().Write(0, "%s", m_def.attachText);
    CDetachFrame::AttachBack();
}
