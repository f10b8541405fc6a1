#include "client/managers/positions/frmMngPositions.h"

#include "client/managers/positions/viewMngPositions.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/frame/CDetachFrame.h"
#include "core/ActionLog.h"

#include <QCloseEvent>

namespace {

class frmMngPositionsDtc : public CDetachFrame
{
public:
    explicit frmMngPositionsDtc(const ScreenDef& def) : m_def(def) {}

    void OnBeforeAttach() override
    {
        if (m_view)
            m_view->Shutdown();
        if (auto* frame = dynamic_cast<frmMngPositions*>(GetMDIFrame()))
            frame->PositionView()->ReloadLayout();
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
        m_view = new viewMngPositions(this);
        SetView(m_view);
        m_view->OnInitialUpdate();
    }

private:
    const ScreenDef& m_def;
    viewMngPositions* m_view = nullptr;
};

} // namespace

frmMngPositions::frmMngPositions(const ScreenDef& def, QMdiArea* mdi)
    : ScreenFrame(def, mdi, new viewMngPositions), m_view(static_cast<viewMngPositions*>(View()))
{
    m_view->OnInitialUpdate();
}

frmMngPositions::~frmMngPositions()
{
    m_view->Shutdown();
}

void frmMngPositions::closeEvent(QCloseEvent* event)
{
    ScreenFrame::closeEvent(event);
    if (event->isAccepted())
        m_view->Shutdown();
}

void frmMngPositions::Detach()
{
    if (IsDetached())
        return;
    if (Def().detachText)
        GetActionLog().Write(0, "%s", Def().detachText);
    CreateDetachFrame<frmMngPositionsDtc>(FrameScreenRect(), Def());
    ShowDetachFrame();
}
