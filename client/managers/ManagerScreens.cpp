/*
 * Enters seven screen classes in the screen registry, each under a string spelled like its class.
 * Nothing makes the compiler compare the two, so renaming a class means deciding separately
 * whether its registered string changes.
 */
#include "client/managers/ManagerScreens.h"

#include "client/managers/accountgrids/frmMngAccounts.h"
#include "client/managers/accountgrids/frmMngPositions.h"
#include "client/managers/accounts/frmAccount.h"
#include "client/managers/executions/frmMngTrades.h"
#include "client/managers/orders/frmMngActiveOrders.h"
#include "client/managers/risk/frmRiskCtrlNew.h"
#include "client/managers/trade/frmOrders.h"
#include "client/shell/ScreenRegistry.h"

void RegisterManagerScreens()
{
    RegisterScreen<frmAccount>("frmAccount");
    RegisterScreen<frmRiskCtrlNew>("frmRiskCtrlNew");
    RegisterScreen<frmOrders>("frmOrders");
    RegisterScreen<frmMngActiveOrders>("frmMngActiveOrders");
    RegisterScreen<frmMngTrades>("frmMngTrades");
    RegisterScreen<frmMngAccounts>("frmMngAccounts");
    RegisterScreen<frmMngPositions>("frmMngPositions");
}
