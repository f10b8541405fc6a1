/*
 * Runs a market minder window and its detached twin, each wrapped around a pane that does the real
 * work. The section number ties them together: whichever window takes over calls Init() on its own
 * pane with the same section. On detaching, the docked pane saves its columns and symbols before
 * the twin is set up; on attaching, the twin saves first and the docked pane is initialised again.
 * The layout block holds the frame's own part followed by the detach part.
 */
#include "client/market/frmMKTMinderNew.h"

#include "client/market/MarketStandIns.h"
#include "client/shell/CClientApp.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/frame/LayoutBytes.h"
#include "core/ActionLog.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

namespace {
// The frame's own part of the layout: 16 bytes of rectangle, 4 of window serial and 4 of link id.
// SaveLayout() and LoadLayout() must both change with it.
constexpr int kViewPart = 24;
}

frmMKTMinderNew::frmMKTMinderNew(const ScreenDef& def, QMdiArea* mdi) : frmMKTMinderNew(def, mdi, MarketMinderPanes::Create(nullptr)) {}

frmMKTMinderNew::frmMKTMinderNew(const ScreenDef& def, QMdiArea* mdi, IMarketMinderPane* pane)
    : ScreenFrame(def, mdi, pane->Widget()), m_pane(pane)
{
}

void frmMKTMinderNew::SetSection(int section)
{
    ScreenFrame::SetSection(section);
    GetActionLog().Write(0, "Open market minder %d ..", section);
    m_pane->Init(section);
}

void frmMKTMinderNew::AddChartSymbols(const std::vector<std::string>& symbols)
{
    m_pane->AddChartSymbols(symbols);
}

void frmMKTMinderNew::ReapplySettings()
{
    // A live twin is initialised first, then the docked pane, both for this frame's section.
    if (auto* twin = dynamic_cast<frmMKTMinderNewDtc*>(GetDetachFrame()))
        twin->Pane().Init(Section());
    m_pane->Init(Section());
}

void frmMKTMinderNew::Detach()
{
    if (IsDetached())
        return;
    m_pane->SaveColumns();
    m_pane->SaveSymbols();
    GetActionLog().Write(0, "Detach market minder %d ..", Section());
    auto* twin = CreateDetachFrame<frmMKTMinderNewDtc>(FrameScreenRect());
    twin->Pane().Init(Section());
    ShowDetachFrame();
}

int frmMKTMinderNew::SaveLayout(uint8_t* b, int)
{
    PutRectLE(b, FrameRect());
    PutInt32LE(b + 16, GetWindowSerial());
    PutInt32LE(b + 20, GetLinkID());
    return kViewPart + SaveDetachLayout(b + kViewPart);
}

int frmMKTMinderNew::LoadLayout(const uint8_t* b, int length)
{
    if (length < kViewPart)
        return 0;
    const QRect rect = GetRectLE(b);
    // An implausible rectangle leaves the window where it is, while the serial, link and detach
    // part are still read.
    if (IsPlausibleFrameRect(rect))
        SubWindow()->setGeometry(rect);
    SetWindowSerial(GetInt32LE(b + 16));
    if (ScreenManager* screens = theApp.Screens())
        screens->SeenWindowSerial(GetWindowSerial());
    SetLinkID(GetInt32LE(b + 20));
    return kViewPart + LoadDetachLayout(b + kViewPart, kViewPart, length);
}

void frmMKTMinderNew::closeEvent(QCloseEvent* event)
{
    ScreenFrame::closeEvent(event);
    // A refused close, or one already recorded, ends here, so the log gets one closing line per
    // window.
    if (!event->isAccepted() || m_closed)
        return;
    m_closed = true;
    GetActionLog().Write(0, "Close market minder %d ..", Section());
}

// --- the twin ---

void frmMKTMinderNewDtc::OnCreateClient()
{
    m_pane = MarketMinderPanes::Create(this);
    m_pane->SetDetached(true);
    SetView(m_pane->Widget());
}

void frmMKTMinderNewDtc::OnBeforeAttach()
{
    m_pane->SaveColumns();
    m_pane->SaveSymbols();
    GetActionLog().Write(0, "Attach market minder %d ..", m_pane->Section());
}

void frmMKTMinderNewDtc::AttachBack()
{
    // The frame is fetched before the base call, so the step after it does not depend on what
    // GetMDIFrame() returns once attached.
    auto* frame = dynamic_cast<frmMKTMinderNew*>(GetMDIFrame());
    CDetachFrame::AttachBack();
    if (frame)
        frame->Pane().Init(frame->Section());
}
