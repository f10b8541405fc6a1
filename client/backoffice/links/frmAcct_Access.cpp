/*
 * Connects the link view to the rest of the client while its window is open. The constructor
 * publishes the frame through one file-level pointer, forwards link, clear and deal notices to the
 * view, and hands the risk screens a callback. An accepted close and the destructor both end in
 * Forget, which undoes all of that.
 */
#include "client/backoffice/links/frmAcct_Access.h"

#include "client/backoffice/links/viewAcct_Access.h"
#include "client/managers/risk/RiskAccountScreens.h"
#include "records/itemAcctLink.h"
#include "records/itemDeal.h"

#include <QCloseEvent>

namespace acctlinkframe {
namespace {

frmAcct_Access* g_open = nullptr;

} // namespace
} // namespace acctlinkframe

frmAcct_Access::frmAcct_Access(const ScreenDef& def, QMdiArea* mdi) : ScreenFrame(def, mdi, new viewAcct_Access)
{
    m_view = static_cast<viewAcct_Access*>(ScreenFrame::View());
    acctlinkframe::g_open = this;
    m_linkListener = {AcctLinkChanged(), [this](const itemAcctLink& link, int op) { m_view->UpdateRow(link, op); }};
    m_clearedListener = {AcctLinksCleared(), [this] { m_view->ApplyFilter(); }};
    m_dealListener = {DealChanged(), [this](const itemDeal*) { m_view->OnDealsChanged(); }};
    GetRiskAccountScreens().listAccountLinks = [this](uint32_t accountId) { m_view->ShowAccountLinks(accountId); };
    m_view->OnInitialUpdate();
}

frmAcct_Access::~frmAcct_Access()
{
    Forget();
}

void frmAcct_Access::Forget()
{
    // After an accepted close the destructor calls this again. The pointer test turns that second
    // run into a no-op and keeps a closed window from removing the callback of a newer one.
    if (acctlinkframe::g_open != this)
        return;
    acctlinkframe::g_open = nullptr;
    m_linkListener.Reset();
    m_clearedListener.Reset();
    m_dealListener.Reset();
    GetRiskAccountScreens().listAccountLinks = nullptr;
}

void frmAcct_Access::closeEvent(QCloseEvent* event)
{
    ScreenFrame::closeEvent(event);
    // The window is deleted later: it stops taking links now.
    if (event->isAccepted())
        Forget();
}

frmAcct_Access* frmAcct_Access::Open()
{
    return acctlinkframe::g_open;
}

CGridCtrl* frmAcct_Access::PrintableGrid() const
{
    return &m_view->Grid();
}
