/*
 * Builds the account screen from two panes in a splitter, the account list and the account form,
 * and joins them: picking a row loads that record into the form. Account and equity notifications
 * arrive through two listeners, which refresh the list row and, when it shows the same account,
 * the form. A file-wide pointer names the open screen, so static calls reach it or do nothing.
 * Closing or destroying the screen clears the pointer and stops the listeners.
 */
#include "client/backoffice/accounts/frmAcclist.h"

#include "client/backoffice/accounts/AccListColumns.h"
#include "client/backoffice/accounts/AccountListText.h"
#include "client/backoffice/accounts/viewAccInfo.h"
#include "client/backoffice/accounts/viewAccLst.h"
#include "client/shell/FileDialogs.h"
#include "core/ActionLog.h"
#include "core/IUserNotify.h"
#include "core/WholeFile.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "ui/grid/CGridCtrl.h"

#include <QCloseEvent>
#include <QSplitter>

namespace acclistframe {
namespace {

frmAcclist* g_open = nullptr;

// The list pane (first) and the form pane (second).
QSplitter* MakePanes()
{
    // The order of the two addWidget calls is fixed: the constructor fetches the panes by index, 0
    // for the list and 1 for the form, with unchecked casts.
    auto* splitter = new QSplitter(Qt::Horizontal);
    auto* list = new viewAccLst;
    auto* form = new viewAccInfo;
    splitter->addWidget(list);
    splitter->addWidget(form);
    splitter->setSizes({700, 400});
    form->SetList(list);
    return splitter;
}

} // namespace
} // namespace acclistframe

// The name watch is built before m_list is assigned. Its callback reads m_list when it runs, so it
// must not fire until the body has set it.
frmAcclist::frmAcclist(const ScreenDef& def, QMdiArea* mdi)
    : ScreenFrame(def, mdi, acclistframe::MakePanes()), m_names(this, [this] { m_list->RefreshNames(); })
{
    auto* panes = static_cast<QSplitter*>(View());
    m_list = static_cast<viewAccLst*>(panes->widget(0));
    m_form = static_cast<viewAccInfo*>(panes->widget(1));
    GetActionLog().Write(0, "Open account lists..");
    acclistframe::g_open = this;
    m_list->selectionChanged = [this](uint32_t id) { m_form->ShowRecord(id ? FindAccount(id) : nullptr); };
    m_accountListener = {AccountChanged(),
                         [this](const itemAccount& account, uint32_t mask) { AccountMgmtOnAccountChanged(account, mask); }};
    m_equityListener = {EquityChanged(),
                        [this](const itemAccount& account, uint32_t) { AccountMgmtOnEquityChanged(account.equity); }};
    m_form->setFocus();
}

frmAcclist::~frmAcclist()
{
    Forget();
}

// Runs from both closeEvent and the destructor; the pointer test makes the second run do nothing,
// so the closing is logged once.
void frmAcclist::Forget()
{
    if (acclistframe::g_open != this)
        return;
    acclistframe::g_open = nullptr;
    m_accountListener.Reset();
    m_equityListener.Reset();
    m_names.Stop();
    GetActionLog().Write(0, "Close account lists..");
}

void frmAcclist::closeEvent(QCloseEvent* event)
{
    ScreenFrame::closeEvent(event);
    // The window is deleted later: it stops taking records now.
    if (event->isAccepted())
        Forget();
}

frmAcclist* frmAcclist::Open()
{
    return acclistframe::g_open;
}

CGridCtrl* frmAcclist::PrintableGrid() const
{
    return &m_list->Grid();
}

void frmAcclist::ShowAccount(const itemAccount* account)
{
    frmAcclist* screen = Open();
    if (!screen)
        return;
    if (account) {
        screen->m_list->UpdateRow(*account, acclist::kAllBits);
        screen->m_list->Grid().AutoSizeColumns();
        screen->m_list->Grid().Refresh();
    }
    screen->m_form->ShowRecord(account);
}

void frmAcclist::AccountMgmtOnAccountChanged(const itemAccount& account, uint32_t mask)
{
    m_list->UpdateRow(account, mask);
    // Must come before TakeMain: the codes go out only while the form still shows "New", and
    // TakeMain writes the record's id there.
    m_form->SendNewAccountCodes(account);
    const AccountMain& shown = m_form->Shown().main;
    if (shown.id == account.Id() || (shown.id == 0 && TextOf(shown.name) == TextOf(account.main.name)))
        m_form->TakeMain(account);
}

void frmAcclist::AccountMgmtOnEquityChanged(const itemEquity& equity)
{
    // The zero test keeps a record without an account id from matching a blank form, whose id is 0
    // too.
    if (m_form->Shown().Id() == equity.accountId && equity.accountId != 0)
        m_form->TakeEquity(equity);
}

void frmAcclist::OnFileExport()
{
    const QString path = pickExportFile ? pickExportFile()
                                        : filedialogs::SaveFileName(this, QStringLiteral("Export Trader List"),
                                                                    QStringLiteral("text file(*.txt)"));
    if (path.isEmpty())
        return;
    QString reason;
    if (!WriteAccountListText(m_list->Grid(), path, &reason))
        ShowMessage(WriteFailureText("Open File Error!", reason));
}
