/*
 * Turns the orders still unsent when the connection dropped into readable lines, logs each one
 * entered by the current trader, and joins them into one deferred message.
 */
#include "records/UnsentOrders.h"

#include "core/ActionLog.h"
#include "core/DeferredMessage.h"
#include "core/text/TypedNumber.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemOrder.h"
#include "records/itemTrader.h"

#include <cstdio>

std::string UnsentOrderLine(const itemOrder& order)
{
    // An account that is not found is shown by its number.
    const itemAccount* account = FindAccount(order.accid);
    const std::string accountName = account ? std::string(TextOf(account->main.name)) : std::to_string(order.accid);
    char price[32] = "MARKET";
    if (!order.IsMarket())
        std::snprintf(price, sizeof price, "%s", DecimalText(order.price, kBoxDigits).c_str());
    return order.GetTypeSideText() + " " + std::to_string(order.qty) + " " + std::string(TextOf(order.secsym)) + " at " +
           price + " " + std::string(TextOf(order.route)) + " (" + accountName + ")";
}

void ReportUnsentOrders()
{
    std::string text;
    for (const itemOrder& order : TakeUnsentOrders()) {
        // Orders entered under another id get neither a log line nor a place in the message.
        if (order.entrid != CurrentTrader.id)
            continue;
        const std::string line = UnsentOrderLine(order);
        // The line goes in as an argument, so a percent sign in it is not read as a format.
        GetActionLog().Write(0, "Order not sent before the connection was lost: %s", line.c_str());
        text += "\n" + line;
    }
    if (!text.empty())
        ShowMessageLater("These orders were not sent: the connection was lost before they left." + text);
}
