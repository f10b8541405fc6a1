/*
 * Runs the top-list screen: it subscribes to the market lists, refills the grid when the model
 * reports a changed band, and links symbols picked in the grid. While detached, the frame drops
 * its own subscription and passes band changes on to the twin. Detach saves the settings before it
 * creates the twin, and OnAttachedBack reloads them from the store before subscribing again.
 */
#include "client/market/toplist/frmToplist.h"

#include "client/market/toplist/DlgToplistConfig.h"
#include "client/market/toplist/TopListGrid.h"
#include "client/market/toplist/TopListLayout.h"
#include "client/market/toplist/frmToplistDtc.h"
#include "client/shell/frame/FrameMenus.h"
#include "client/shell/frame/dlgNoLinkHint.h"
#include "client/shell/MainMenuTable.h"
#include "client/shell/ScreenManager.h"
#include "core/ActionLog.h"
#include "core/Globalization.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/ReferenceDecoders.h"

#include <QMdiSubWindow>
#include <QMenu>

frmToplist::frmToplist(const ScreenDef& def, QMdiArea* mdi) : ScreenFrame(def, mdi, new TopListGrid(nullptr, false))
{
    GetActionLog().Write(0, "Open toplists..");
    m_grid = static_cast<TopListGrid*>(View());
    m_grid->onSymbolClicked = [this](const QString& symbol) {
        // A click without a link group shows the hint and still calls LinkSymbol; a key in the
        // same state does nothing.
        if (GetLinkID() == 0)
            dlgNoLinkHint::Show(this);
        LinkSymbol(symbol);
    };
    m_grid->onSymbolKey = [this](const QString& symbol) {
        if (GetLinkID() != 0)
            LinkSymbol(symbol);
    };
    m_grid->onMenu = [this](QPoint point) { ShowTop20Menu(this, point, [this](int id) { OnTopListCommand(id); }); };
    SubscribeLists(true);
    m_listener = TopListChanged().Add([this](int band) { UpdateList(band); });
    // The listener only hears later changes, so lists already in the model are shown here.
    UpdateList(m_grid->settings.level);
}

frmToplist::~frmToplist()
{
    // The listener captures `this`, so it must go before the frame does.
    TopListChanged().Remove(m_listener);
    GetActionLog().Write(0, "Close toplists..");
    SubscribeLists(false);
}

frmToplistDtc* frmToplist::Twin() const
{
    return dynamic_cast<frmToplistDtc*>(GetDetachFrame());
}

void frmToplist::SubscribeLists(bool on)
{
    // Repeated calls send nothing: once Detach has unsubscribed, a further call with false returns
    // here.
    if (on == m_subscribed)
        return;
    m_subscribed = on;
    if (on)
        g_QuoteServer.SubscribeMarket(kMarketKind);
    else
        g_QuoteServer.UnsubscribeMarket(kMarketKind);
}

void frmToplist::UpdateList(int band)
{
    // The twin gets the band before the level test below, which concerns this frame's own grid
    // alone.
    if (frmToplistDtc* twin = IsDetached() ? Twin() : nullptr)
        twin->UpdateList(band);
    if (band != m_grid->settings.level)
        return;
    const QString caption = TopListGrid::Caption(band);
    const std::string text = GetLangText("top_20");
    // The translated text, when there is one, replaces the caption here, while the frame title
    // keeps the price band.
    SetFrameText(text.empty() ? caption : QString::fromStdString(text), true);
    SetFrameTitle(caption, true);
    m_grid->FillLists(band);
}

void frmToplist::LoadSettings()
{
    m_grid->LoadSettings();
}

void frmToplist::SaveSettings() const
{
    m_grid->SaveSettings();
}

void frmToplist::ApplySettings()
{
    m_grid->ApplySettings();
    UpdateList(m_grid->settings.level);
}

bool RunToplistConfig(QWidget* parent, TopListGrid& grid)
{
    TopListSettings chosen = grid.settings;
    DlgToplistConfig dialog(parent);
    if (dialog.Run(chosen) != QDialog::Accepted)
        return false;
    const TopListSettings before = grid.settings;
    grid.settings = chosen;
    // Writes only the keys that differ and gives false after an OK with nothing changed, so the
    // caller then skips reapplying.
    return chosen.SaveChanged(before);
}

void frmToplist::OnTopListCommand(int id)
{
    switch (id) {
    case kConfig:
        if (RunToplistConfig(this, *m_grid))
            ApplySettings();
        return;
    case kFitInScreen:
        m_grid->FitInScreen();
        return;
    }
}

void frmToplist::ShowTop20Menu(QWidget* owner, QPoint point, const std::function<void(int)>& run)
{
    QMenu menu(QStringLiteral("Top20"), owner);
    menu.addAction(QStringLiteral("Config"))->setProperty(kCommandIdProperty, int(kConfig));
    menu.addAction(QStringLiteral("Fit in Screen"))->setProperty(kCommandIdProperty, int(kFitInScreen));
    // A menu result of 0 runs no command.
    if (const int id = RunFrameMenu(menu, point))
        run(id);
}

void frmToplist::Detach()
{
    if (IsDetached())
        return;
    GetActionLog().Write(0, "Detach toplists..");
    // Saved first, since a TopListGrid reads its settings from the store when constructed.
    SaveSettings();
    SubscribeLists(false);
    CreateDetachFrame<frmToplistDtc>(FrameScreenRect());
    ShowDetachFrame();
}

void frmToplist::OnAttachedBack()
{
    LoadSettings();
    ApplySettings();
    SubscribeLists(true);
}

int frmToplist::SaveLayout(uint8_t* b, int)
{
    TopListLayout layout;
    layout.rect = FrameRect();
    for (int col = 0; col < TopListGrid::kColumns; ++col)
        layout.widths[static_cast<size_t>(col)] = m_grid->GetColumnWidth(col);
    layout.linkGroup = GetLinkID();
    layout.Write(b);
    return TopListLayout::kSize + SaveDetachLayout(b + TopListLayout::kSize);
}

int frmToplist::LoadLayout(const uint8_t* b, int length)
{
    TopListLayout layout;
    // Gives 0, 16, 44 or 48, and each step below uses only what that many bytes held.
    const int used = layout.Read(b, length, ScreenFileVersion == 1);
    if (used == 0)
        return 0;
    PlaceFromLayout(layout.rect);
    if (used < TopListLayout::kOlderSize)
        return used;
    for (int col = 0; col < TopListGrid::kColumns; ++col)
        m_grid->SetColumnWidth(col, layout.widths[static_cast<size_t>(col)]);
    m_grid->Refresh();
    // An older record ends after 44 bytes; the frame then keeps its link group and no detach part
    // is read.
    if (!layout.hasLinkGroup)
        return used;
    SetLinkID(layout.linkGroup);
    return used + LoadDetachLayout(b + used, used, length);
}
