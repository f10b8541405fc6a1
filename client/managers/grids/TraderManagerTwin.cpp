/*
 * Gives the detached frame a view of its own and, on the way back, quiets that view before telling
 * the owning frame to resume with its own.
 */
#include "client/managers/grids/TraderManagerTwin.h"

#include "client/managers/grids/TraderManagerFrame.h"
#include "client/managers/grids/TraderManagerView.h"
#include "client/shell/ScreenDef.h"
#include "core/ActionLog.h"

TraderManagerTwin::TraderManagerTwin(const ScreenDef& def, std::function<TraderManagerView*()> makeView)
    : m_def(def), m_makeView(std::move(makeView))
{
}

void TraderManagerTwin::OnCreateClient()
{
    m_view = m_makeView();
    m_view->setParent(this);
    SetView(m_view);
    m_view->OnInitialUpdate();
}

void TraderManagerTwin::OnBeforeAttach()
{
    // Receiving and the batched fill stop first, so this view adds no more rows while the frame's
    // view refills.
    if (m_view) {
        m_view->SetReceiving(false);
        m_view->StopFill();
    }
    if (auto* frame = dynamic_cast<TraderManagerFrame*>(GetMDIFrame()))
        frame->OnTwinAttaching();
}

void TraderManagerTwin::AttachBack()
{
    if (m_def.attachText)
        GetActionLog().Write(0, "%s", m_def.attachText);
    CDetachFrame::AttachBack();
}
