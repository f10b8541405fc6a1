#include "client/managers/accountgrids/frmMngAccounts.h"

#include "client/managers/accountgrids/viewMngAccount.h"

frmMngAccounts::frmMngAccounts(const ScreenDef& def, QMdiArea* mdi)
    : TraderManagerFrame(def, mdi, [] { return new viewMngAccount; })
{
}

frmMngAccounts::~frmMngAccounts() = default;

viewMngAccount* frmMngAccounts::AccountView() const
{
    return static_cast<viewMngAccount*>(ManagerView());
}
