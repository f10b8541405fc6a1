/*
 * Gives the base frame a factory that makes the account list view, and casts the base's view back
 * to that type.
 */
#include "client/managers/acctlist/frmMngAccounts.h"

#include "client/managers/acctlist/viewMngAccount.h"

frmMngAccounts::frmMngAccounts(const ScreenDef& def, QMdiArea* mdi)
    : TraderManagerFrame(def, mdi, [] { return new viewMngAccount; })
{
}

frmMngAccounts::~frmMngAccounts() = default;

viewMngAccount* frmMngAccounts::AccountView() const
{
    return static_cast<viewMngAccount*>(ManagerView());
}
