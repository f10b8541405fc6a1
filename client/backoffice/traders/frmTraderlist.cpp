/*
 * Joins the trader list and the trader form in one window and keeps both current. Selecting a row
 * shows that trader in the form, and changed trader or extension records go to the list and then
 * to the form. The open window is kept in a file-local pointer, through which the static calls
 * reach it. Forget clears that pointer and stops the listeners, on an accepted close or at the
 * latest in the destructor.
 */
#include "client/backoffice/traders/frmTraderlist.h"

#include "client/backoffice/traders/TraderListColumns.h"
#include "client/backoffice/traders/TraderListText.h"
#include "client/backoffice/traders/viewTrader.h"
#include "client/backoffice/traders/viewTraderLst.h"
#include "client/managers/risk/RiskAccountScreens.h"
#include "client/shell/FileDialogs.h"
#include "core/ActionLog.h"
#include "core/IUserNotify.h"
#include "core/WholeFile.h"
#include "records/itemAcctLink.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrl.h"

#include <QCloseEvent>
#include <QSplitter>

namespace traderframe {
namespace {

frmTraderlist* g_open = nullptr;

// The list pane (first) and the form pane (second).
QSplitter* MakePanes()
{
    auto* splitter = new QSplitter(Qt::Horizontal);
    auto* list = new viewTraderLst;
    auto* form = new viewTrader;
    // The splitter becomes the parent of both panes and deletes them with itself. The constructor
    // fetches them by position, so the list must be added first.
    splitter->addWidget(list);
    splitter->addWidget(form);
    splitter->setSizes({850, 400});
    form->SetList(list);
    return splitter;
}

} // namespace
} // namespace traderframe

// The callback reads m_list when it runs, not when it is made, so it can be set up here before the
// body assigns m_list.
frmTraderlist::frmTraderlist(const ScreenDef& def, QMdiArea* mdi)
    : ScreenFrame(def, mdi, traderframe::MakePanes()), m_names(this, [this] { m_list->RefreshNames(); })
{
    auto* panes = static_cast<QSplitter*>(View());
    m_list = static_cast<viewTraderLst*>(panes->widget(0));
    m_form = static_cast<viewTrader*>(panes->widget(1));
    GetActionLog().Write(0, "Open trader logons manager..");
    traderframe::g_open = this;
    // Connected before Fill below, so that a selection made during the fill already reaches the
    // form.
    m_list->selectionChanged = [this](uint32_t id) { m_form->ShowTrader(FindTrader(id), FindTraderExt(id)); };
    m_traderListener = {TraderChanged(), [this](const itemTrader& trader) { TraderMgmtOnTraderChanged(trader); }};
    m_extListener = {TraderExtChanged(), [this](const itemTraderExt& ext) { TraderMgmtOnExtChanged(ext); }};
    m_list->Fill();
}

frmTraderlist::~frmTraderlist()
{
    Forget();
}

void frmTraderlist::Forget()
{
    // Makes a second call harmless: after an accepted close the destructor finds the pointer
    // cleared and returns. It also keeps a closed window from clearing the pointer of one opened
    // since.
    if (traderframe::g_open != this)
        return;
    traderframe::g_open = nullptr;
    m_traderListener.Reset();
    m_extListener.Reset();
    m_names.Stop();
    GetActionLog().Write(0, "Close trader logons manager..");
}

void frmTraderlist::closeEvent(QCloseEvent* event)
{
    ScreenFrame::closeEvent(event);
    // The window is deleted later: it stops taking records now.
    if (event->isAccepted())
        Forget();
}

frmTraderlist* frmTraderlist::Open()
{
    return traderframe::g_open;
}

CGridCtrl* frmTraderlist::PrintableGrid() const
{
    return &m_list->Grid();
}

void frmTraderlist::ShowAccountTraders(uint32_t accountId)
{
    frmTraderlist* screen = Open();
    if (!screen)
        return;
    std::vector<itemTrader*> traders;
    // An entry may carry a null trader, which is left out of the list.
    for (const auto& [id, trader] : CollectAccountTraders(accountId))
        if (trader)
            traders.push_back(trader);
    screen->m_list->FillWith(traders);
    // Row 0 is the header, so a count above 1 means that row 1 holds a trader. If no trader is
    // found, the form keeps what it showed.
    const uint32_t first = screen->m_list->Grid().GetRowCount() > 1 ? screen->m_list->IdAt(1) : 0;
    if (itemTrader* trader = FindTrader(first))
        screen->m_form->ShowTrader(trader, FindTraderExt(first));
}

int frmTraderlist::TraderMgmtOnTraderChanged(const itemTrader& trader)
{
    m_list->UpdateRow(trader, traderlist::kAnyBit, true);
    m_form->OnTraderChanged(trader);
    return 0;
}

int frmTraderlist::TraderMgmtOnExtChanged(const itemTraderExt& ext)
{
    m_list->UpdateAgreement(ext);
    m_form->OnExtChanged(ext);
    return 0;
}

void frmTraderlist::OnFileExport()
{
    const QString path = pickExportFile ? pickExportFile()
                                        : filedialogs::SaveFileName(this, QStringLiteral("Export Trader List"),
                                                                    QStringLiteral("text file(*.txt)"));
    // An empty path means that no file was chosen, so nothing is written or reported.
    if (path.isEmpty())
        return;
    QString reason;
    if (!WriteTraderListText(m_list->Grid(), path, &reason))
        ShowMessage(WriteFailureText("Open File Error!", reason));
}

void InstallTraderScreenHooks()
{
    // The hook captures no window, so it can be installed before the screen is opened and does
    // nothing while it is closed.
    GetRiskAccountScreens().listTraders = [](uint32_t accountId) { frmTraderlist::ShowAccountTraders(accountId); };
}
