#include "client/backoffice/BackOfficeScreens.h"

#include "client/backoffice/orders/frmAdmOrders.h"
#include "client/shell/ScreenRegistry.h"

void RegisterBackOfficeScreens()
{
    RegisterScreen<frmAdmOrders>("frmAdmOrders");
}
