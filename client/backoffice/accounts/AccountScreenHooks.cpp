/*
 * Gives the risk manager its ways into the account screens: showing an account, editing its equity
 * and passing on equity changes. The dialog last used is remembered so that a change can reach it.
 */
#include "client/backoffice/accounts/dlgEquity.h"
#include "client/backoffice/accounts/frmAcclist.h"
#include "client/managers/risk/RiskAccountScreens.h"
#include "records/itemAccount.h"

#include <QPointer>

namespace accounthooks {
namespace {

// The risk manager's equity dialog: one per risk view, kept as its child.
QPointer<dlgEquity> g_riskEquity;

void EditEquity(itemAccount& account, QWidget* parent)
{
    dlgEquity* dialog = parent ? parent->findChild<dlgEquity*>(QStringLiteral("RiskEquity")) : nullptr;
    if (!dialog) {
        dialog = new dlgEquity(parent);
        dialog->setObjectName(QStringLiteral("RiskEquity"));
    }
    // Set before exec, which runs its own event loop, so changes arriving while the dialog is open
    // find it.
    g_riskEquity = dialog;
    dialog->SetEquity(account.equity, false);
    dialog->exec();
}

void EquityChanged(const itemEquity& equity)
{
    // The QPointer turns null when the dialog is destroyed with its parent.
    if (g_riskEquity && g_riskEquity->GetAccountID() == equity.accountId)
        g_riskEquity->SetEquity(equity, true);
}

} // namespace
} // namespace accounthooks

void InstallAccountScreenHooks()
{
    RiskAccountScreens& hooks = GetRiskAccountScreens();
    hooks.showAccount = [](uint32_t accountId) { frmAcclist::ShowAccount(FindAccount(accountId)); };
    hooks.editEquity = accounthooks::EditEquity;
    hooks.equityChanged = accounthooks::EquityChanged;
}
