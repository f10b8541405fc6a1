/*
 * Hosts a market-watch view in an MDI frame and in a detached twin. Each frame has its own view,
 * and the settings carry the list between them: the side giving up the list saves its columns and
 * symbols and releases its rows, and the other side's view is initialised with the same section.
 * While detached, reloads go to the twin's view.
 */
#include "client/market/minder/frmMKTMinderNew.h"

#include "client/market/FrameHead.h"
#include "client/market/MarketPanes.h"
#include "core/ActionLog.h"

#include <QCloseEvent>

// Creates the view before delegating, because the private constructor needs it twice: its widget
// for the base class and the pane itself for m_pane.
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
    // Picks the view the user sees. The cast relies on the detach frame being the type that Detach
    // creates.
    IMarketMinderPane& shown = IsDetached() ? dynamic_cast<frmMKTMinderNewDtc*>(GetDetachFrame())->Pane() : *m_pane;
    shown.Reload();
    shown.InsertRowIfEmpty();
}

void frmMKTMinderNew::ReapplyColumns()
{
    IMarketMinderPane& shown = IsDetached() ? dynamic_cast<frmMKTMinderNewDtc*>(GetDetachFrame())->Pane() : *m_pane;
    shown.ReloadColumns();
}

int frmMKTMinderNew::OnLinkSymbolMessage(const QString& symbol, int64_t param)
{
    // Both values must be 0 for the base class to handle the message. With link id 0 and a
    // non-zero param the symbol is still passed to LinkSymbol.
    if (GetLinkID() == 0 && param == 0)
        return ScreenFrame::OnLinkSymbolMessage(symbol, param);
    LinkSymbol(symbol);
    return 0;
}

void frmMKTMinderNew::Detach()
{
    if (IsDetached())
        return;
    // The order matters: this view saves first, because the twin's Init reads the list from the
    // settings, and it gives up its rows only after the twin has been initialised.
    m_pane->SaveColumns();
    m_pane->SaveSymbols();
    GetActionLog().Write(0, "Detach market minder %d ..", Section());
    auto* twin = CreateDetachFrame<frmMKTMinderNewDtc>(FrameScreenRect());
    twin->Pane().Init(Section());
    // The twin's view holds the list's requests now.
    m_pane->ReleaseRows();
    ShowDetachFrame();
}

int frmMKTMinderNew::SaveLayout(uint8_t* b, int)
{
    SaveFrameHead(*this, b);
    // The detach part starts right behind the head, and the sum returned is the total number of
    // bytes written. LoadLayout reads the parts in the same order and returns 0 if the head cannot
    // be loaded.
    return kFrameHeadBytes + SaveDetachLayout(b + kFrameHeadBytes);
}

int frmMKTMinderNew::LoadLayout(const uint8_t* b, int length)
{
    if (!LoadFrameHead(*this, b, length))
        return 0;
    return kFrameHeadBytes + LoadDetachLayout(b + kFrameHeadBytes, kFrameHeadBytes, length);
}

void frmMKTMinderNew::closeEvent(QCloseEvent* event)
{
    ScreenFrame::closeEvent(event);
    // A refused close must not be logged, and m_closed keeps a repeated close event from logging
    // twice.
    if (!event->isAccepted() || m_closed)
        return;
    m_closed = true;
    GetActionLog().Write(0, "Close market minder %d ..", Section());
}

// --- the twin ---

void frmMKTMinderNewDtc::OnCreateClient()
{
    // Pane() is null until this has run, so the twin's view may be used only afterwards.
    m_pane = MarketMinderPanes::Create(this);
    m_pane->SetDetached(true);
    SetView(m_pane->Widget());
}

void frmMKTMinderNewDtc::OnBeforeAttach()
{
    m_pane->SaveColumns();
    m_pane->SaveSymbols();
    m_pane->ReleaseRows();
    GetActionLog().Write(0, "Attach market minder %d ..", m_pane->Section());
}

int frmMKTMinderNewDtc::OnLinkSymbolMessage(const QString& symbol, int64_t param)
{
    // The link id is taken from the MDI frame, so the section keeps its link while detached.
    // Without such a frame the symbol is dropped and 0 returned.
    frmTemplet* frame = GetMDIFrame();
    if (frame && frame->GetLinkID() == 0 && param == 0)
        return CDetachFrame::OnLinkSymbolMessage(symbol, param);
    if (frame)
        frame->LinkSymbol(symbol);
    return 0;
}

void frmMKTMinderNewDtc::AttachBack()
{
    auto* frame = dynamic_cast<frmMKTMinderNew*>(GetMDIFrame());
    CDetachFrame::AttachBack();
    // Detach released the rows of the MDI frame's view, so it has to be initialised again before
    // it can show the list.
    if (frame)
        frame->Pane().Init(frame->Section());
}
