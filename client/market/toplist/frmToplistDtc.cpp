/*
 * Shows the top lists in a detached window with a grid and a market-wide subscription of its own.
 * Picked symbols travel through the MDI frame to its link group, and arriving lists are drawn only
 * when their band is the level on show. Attaching back saves the settings before the frame is
 * told, so that the frame can read them.
 */
#include "client/market/toplist/frmToplistDtc.h"

#include "client/market/toplist/TopListGrid.h"
#include "client/market/toplist/frmToplist.h"
#include "client/shell/frame/dlgNoLinkHint.h"
#include "core/ActionLog.h"
#include "core/Globalization.h"
#include "net/quote/CSocketQuoteServer.h"

frmToplistDtc::~frmToplistDtc()
{
    // AttachBack clears this flag after unsubscribing, so the subscription is given back once
    // whichever way the window ends.
    if (m_subscribed)
        g_QuoteServer.UnsubscribeMarket(frmToplist::kMarketKind);
}

frmToplist* frmToplistDtc::Frame() const
{
    return dynamic_cast<frmToplist*>(GetMDIFrame());
}

void frmToplistDtc::OnCreateClient()
{
    m_grid = new TopListGrid(this, true);
    SetView(m_grid);
    m_grid->onSymbolClicked = [this](const QString& symbol) {
        frmTemplet* frame = GetMDIFrame();
        if (!frame)
            return;
        // A click with link group 0 brings up the hint and still passes the symbol on; the key
        // handler below stays silent in that case.
        if (frame->GetLinkID() == 0)
            dlgNoLinkHint::Show(this);
        frame->LinkSymbol(symbol);
    };
    m_grid->onSymbolKey = [this](const QString& symbol) {
        if (frmTemplet* frame = GetMDIFrame(); frame && frame->GetLinkID() != 0)
            frame->LinkSymbol(symbol);
    };
    m_grid->onMenu = [this](QPoint point) {
        frmToplist::ShowTop20Menu(this, point, [this](int id) {
            if (id == frmToplist::kFitInScreen) {
                m_grid->FitInScreen();
            } else if (id == frmToplist::kConfig && RunToplistConfig(this, *m_grid)) {
                m_grid->ApplySettings();
                // The level is read again here because the dialog may have changed it.
                UpdateList(m_grid->settings.level);
            }
        });
    };
    m_subscribed = g_QuoteServer.SubscribeMarket(frmToplist::kMarketKind) == 1;
    UpdateList(m_grid->settings.level);
}

void frmToplistDtc::UpdateList(int band)
{
    if (!m_grid || band != m_grid->settings.level)
        return;
    const QString caption = TopListGrid::Caption(band);
    const std::string text = GetLangText("top_20");
    SetCaption(text.empty() ? caption : QString::fromStdString(text));
    SetFrameTitle(caption);
    m_grid->FillLists(band);
}

void frmToplistDtc::AttachBack()
{
    GetActionLog().Write(0, "Attach toplists..");
    if (m_grid)
        m_grid->SaveSettings();
    if (m_subscribed) {
        g_QuoteServer.UnsubscribeMarket(frmToplist::kMarketKind);
        m_subscribed = false;
    }
    if (frmToplist* frame = Frame())
        frame->OnAttachedBack();
    CDetachFrame::AttachBack();
}
