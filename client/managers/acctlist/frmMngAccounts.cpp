#include "client/managers/acctlist/frmMngAccounts.h"

#include "client/managers/acctlist/viewMngAccount.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/frame/CDetachFrame.h"
#include "core/ActionLog.h"

#include <QCloseEvent>

namespace {

class frmMngAccountsDtc : public CDetachFrame
{
public:
    explicit frmMngAccountsDtc(const ScreenDef& def) : m_def(def) {}

    void OnBeforeAttach() override
    {
        if (m_view)
            m_view->Shutdown();
        if (auto* frame = dynamic_cast<frmMngAccounts*>(GetMDIFrame()))
            frame->AccountView()->ReloadLayout();
    }

    void AttachBack() override
    {
        if (m_def.attachText)
            GetActionLog().Write(0, "%s", m_def.attachText);
        CDetachFrame::AttachBack();
    }

protected:
    void OnCreateClient() override
    {
        m_view = new viewMngAccount(this);
        SetView(m_view);
        m_view->OnInitialUpdate();
    }

private:
    const ScreenDef& m_def;
    viewMngAccount* m_view = nullptr;
};

} // namespace

frmMngAccounts::frmMngAccounts(const ScreenDef& def, QMdiArea* mdi)
    : ScreenFrame(def, mdi, new viewMngAccount), m_view(static_cast<viewMngAccount*>(View()))
{
    m_view->OnInitialUpdate();
}

frmMngAccounts::~frmMngAccounts()
{
    m_view->Shutdown();
}

void frmMngAccounts::closeEvent(QCloseEvent* event)
{
    ScreenFrame::closeEvent(event);
    if (event->isAccepted())
        m_view->Shutdown();
}

void frmMngAccounts::Detach()
{
    if (IsDetached())
        return;
    if (Def().detachText)
        GetActionLog().Write(0, "%s", Def().detachText);
    CreateDetachFrame<frmMngAccountsDtc>(FrameScreenRect(), Def());
    ShowDetachFrame();
}
