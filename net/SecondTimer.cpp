/*
 * Does one tick of periodic connection and journal work, in a fixed order, on global objects.
 */
#include "net/SecondTimer.h"

#include "core/DBLogHelper.h"
#include "core/DBMailHelper.h"
#include "net/order/CSocketOrderServer.h"
#include "net/quote/CSocketQuoteServer.h"

void RunSecondTimer(const std::function<void()>& shellSteps)
{
    g_OrderServer.SendHeartbeat();
    if (!g_OrderServer.IsLoggedOn() && g_QuoteServer.IsLoggedOn())
        g_QuoteServer.Disconnect();
    // Calling an empty std::function would throw, and the default argument is empty.
    if (shellSteps)
        shellSteps();
    DBLogHelper::GetInstance().SaveDeferred(0);
    DBMailHelper::GetInstance().SaveDeferred(0);
}
