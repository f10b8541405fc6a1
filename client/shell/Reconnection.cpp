#include "client/shell/Reconnection.h"

#include "client/shell/CClientApp.h"
#include "core/ActionLog.h"
#include "net/order/CSocketOrderServer.h"
#include "net/quote/CSocketQuoteServer.h"

#include <algorithm>

int64_t Reconnection::DelayAfter(int attempts)
{
    int64_t delay = kFirstDelayMs;
    for (int i = 0; i < attempts && delay < kLongestDelayMs; ++i)
        delay *= 2;
    return std::min(delay, kLongestDelayMs);
}

void Reconnection::SetStatus(const std::string& text)
{
    m_status = text;
    if (showStatus)
        showStatus(text);
}

void Reconnection::Stop()
{
    if (m_active) {
        m_active = false;
        GetActionLog().Write(0, "Reconnection stopped after %d attempts..", m_attempts);
    }
    // "Logged on again." too belongs to the session that ends.
    if (!m_status.empty())
        SetStatus(std::string());
}

void Reconnection::OnSecond(bool enabled, int64_t nowMs)
{
    const bool order = g_OrderServer.IsLoggedOn();
    const bool quote = g_QuoteServer.IsLoggedOn();
    if (!m_active) {
        if (!enabled || (order && quote) || !theApp.IsLoggedOn())
            return;
        // The timer starts no second reconnection until a logon has completed again.
        theApp.SetLoggedOn(0);
        GetActionLog().Write(0, "Start Reconnection!");
        m_active = true;
        m_quoteOnly = order;
        m_attempts = 0;
        m_nextAttemptMs = nowMs + kFirstDelayMs;
        SetStatus(m_quoteOnly ? "Quote connection lost: reconnecting..." : "Connection lost: reconnecting...");
        return;
    }
    if (!enabled) {
        Stop();
        return;
    }
    if (order && quote && theApp.IsLoggedOn()) {
        m_active = false;
        GetActionLog().Write(0, "Reconnection: logged on again after %d attempts..", m_attempts);
        SetStatus("Logged on again.");
        return;
    }
    // An attempt that has logged on is running the rest of the logon road: it gets
    // its time. A failed connect needs no waiting: the next attempt closes it.
    const bool underWay = m_quoteOnly ? quote : order;
    if (underWay && m_attempts > 0 && nowMs - m_attemptStartMs < kAttemptTimeoutMs)
        return;
    if (nowMs < m_nextAttemptMs)
        return;

    if (m_quoteOnly && !order)
        m_quoteOnly = false; // the order link went too: the full logon road again
    ++m_attempts;
    m_attemptStartMs = nowMs;
    m_nextAttemptMs = nowMs + DelayAfter(m_attempts);
    if (m_quoteOnly) {
        g_QuoteServer.Disconnect();
        if (reconnectQuote)
            reconnectQuote();
        SetStatus("Reconnecting to the quote server (attempt " + std::to_string(m_attempts) + ")...");
    } else {
        g_QuoteServer.Disconnect();
        g_OrderServer.Disconnect();
        if (reconnectOrder)
            reconnectOrder();
        SetStatus("Reconnecting to the order server (attempt " + std::to_string(m_attempts) + ")...");
    }
}
