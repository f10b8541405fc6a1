/*
 * Hosts the account list view in a manager frame and shuts that view down once a close is
 * accepted.
 */
#include "client/managers/accountgrids/frmMngAccounts.h"

#include "client/managers/accountgrids/viewMngAccount.h"

#include <QCloseEvent>

frmMngAccounts::frmMngAccounts(const ScreenDef& def, QMdiArea* mdi)
    : TraderManagerFrame(def, mdi, [] { return new viewMngAccount; })
{
}

frmMngAccounts::~frmMngAccounts() = default;

viewMngAccount* frmMngAccounts::AccountView() const
{
    return static_cast<viewMngAccount*>(ManagerView());
}

void frmMngAccounts::closeEvent(QCloseEvent* event)
{
    TraderManagerFrame::closeEvent(event);
    // The base decides first; after a refused close the view keeps working.
    if (event->isAccepted())
        AccountView()->Shutdown();
}
