#include "client/managers/ManagerScreens.h"

#include "client/managers/accounts/frmAccount.h"
#include "client/managers/trade/frmOrders.h"
#include "client/shell/ScreenRegistry.h"

void RegisterManagerScreens()
{
    RegisterScreen<frmAccount>("frmAccount");
    RegisterScreen<frmOrders>("frmOrders");
}
