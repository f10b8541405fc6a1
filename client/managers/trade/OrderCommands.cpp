/*
 * Turns user commands on an order into requests to the order server, each sent only after
 * OrderLinkUp has found the session logged on or told the user otherwise.
 */
#include "client/managers/trade/OrderCommands.h"

#include "client/trading/dialogs/dlgOrderModifyRange.h"
#include "core/IUserNotify.h"
#include "net/order/CSocketOrderServer.h"
#include "records/itemOrder.h"

namespace ordercommands {

bool OrderLinkUp()
{
    if (g_OrderServer.IsLoggedOn())
        return true;
    ShowMessage("Order Server Disconnect!");
    return false;
}

bool CancelFromCell(const itemOrder& order)
{
    // An order that is neither active nor an implemented range is turned down silently, before the
    // link is checked.
    if (!order.IsActive() && !order.IsImplementRange())
        return false;
    if (!OrderLinkUp())
        return false;
    // Active wins: an order that is also an implemented range gets the plain cancel.
    if (order.IsActive())
        order.SendCancel(0);
    else
        order.SendCancelRange();
    return true;
}

bool CancelRange(const itemOrder& order)
{
    if (static_cast<int32_t>(order.rangeKind) <= 0) {
        ShowMessage("This is not a range order.");
        return false;
    }
    if (!OrderLinkUp())
        return false;
    order.SendCancelRange();
    return true;
}

void ModifyRange(QWidget* parent, const itemOrder& order)
{
    if (!OrderLinkUp())
        return;
    // Kept for the lookup after the dialog; an order gone by then is dropped without a message.
    const uint32_t orderid = order.orderid;
    dlgOrderModifyRange dialog(parent);
    dialog.SetOrder(&order);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (const itemOrder* now = FindOrder(orderid))
        now->SendModifyRange(dialog.NewHigh(), dialog.NewLow());
}

} // namespace ordercommands
