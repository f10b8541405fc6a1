/*
 * Forwards each request of the risk engine to the order records, the server connections or the
 * action log, keeping no state but the notice function.
 */
#include "client/managers/risk/RecordAutoRiskRequests.h"

#include "core/ActionLog.h"
#include "net/order/CSocketOrderServer.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/itemAccount.h"
#include "records/itemOrder.h"

bool RecordAutoRiskRequests::OrderLinkUp()
{
    return g_OrderServer.IsLoggedOn();
}

bool RecordAutoRiskRequests::SendRiskSetting(const RiskCtrlSetting& setting, uint32_t mask)
{
    return SendRiskCtrlUpdate(setting, mask) != 0;
}

void RecordAutoRiskRequests::SendCancel(const itemOrder& order)
{
    order.SendCancel(0);
}

void RecordAutoRiskRequests::SendNew(itemOrder& order)
{
    order.SendNew();
}

void RecordAutoRiskRequests::Subscribe(const std::string& symbol)
{
    g_QuoteServer.Subscribe(symbol, 0);
}

void RecordAutoRiskRequests::Log(const std::string& line)
{
    // The line is passed as an argument, so a percent sign in it is not read as a format.
    GetActionLog().Write(1, "%s", line.c_str());
}

void RecordAutoRiskRequests::Notice(const std::string& text)
{
    // Calling an empty std::function would throw, so without one the notice is dropped.
    if (m_notice)
        m_notice(text);
}
