#include "client/backoffice/BackOfficeScreens.h"

#include "client/backoffice/orders/frmAdmOrders.h"
#include "client/backoffice/positions/frmPosition.h"
#include "client/backoffice/tickets/frmAdmTickets.h"
#include "client/backoffice/trades/frmAdmTrades.h"
#include "client/shell/ScreenRegistry.h"
#include "client/shell/TradesOfOrder.h"

void RegisterBackOfficeScreens()
{
    RegisterScreen<frmAdmOrders>("frmAdmOrders");
    RegisterScreen<frmPosition>("frmPosition");
    RegisterScreen<frmAdmTickets>("frmAdmTickets");
    RegisterScreen<frmAdmTrades>("frmAdmTrades");
    TradesOfOrderHook() = frmAdmTrades::SearchTradesOfOrder;
}
