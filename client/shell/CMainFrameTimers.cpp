// The main frame's timers, its caption date and banner, and the status bar panes.
#include "client/shell/CMainFrame.h"

#include "client/shell/CClientApp.h"
#include "client/shell/CConnectionIndicator.h"
#include "client/shell/ClientStatus.h"
#include "client/shell/IUpdateManager.h"
#include "client/shell/ShellCommands.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/SystemClock.h"
#include "core/time/TimeHelper.h"
#include "net/SecondTimer.h"
#include "net/order/CSocketOrderServer.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/itemTrader.h"

#include <QLabel>
#include <QMenuBar>
#include <QTimer>

#include <cstdio>
#include <ctime>

// Each id gets one QTimer, created on first use as a child of the frame and reused afterwards.
// Calling this for a running timer restarts it with the new interval, which is how OnTimer changes
// the banner's pace.
void CMainFrame::StartTimer(int id, int milliseconds)
{
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(this);
        // Connected only at creation; connecting again on every start would run OnTimer several
        // times per timeout.
        connect(timer, &QTimer::timeout, this, [this, id] { OnTimer(id); });
    }
    timer->start(milliseconds);
}

// A stopped timer stays in the map for the next StartTimer. Looking it up with find() keeps an
// unknown id from adding a null entry, which TimerInterval would then dereference.
void CMainFrame::StopTimer(int id)
{
    if (const auto it = m_timers.find(id); it != m_timers.end())
        it->second->stop();
}

// Gives -1 both for an id that was never started and for a timer that is stopped.
int CMainFrame::TimerInterval(int id) const
{
    const auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive() ? it->second->interval() : -1;
}

void CMainFrame::OnTimer(int id)
{
    switch (id) {
    case kBannerTimer: {
        // Unread mail moves the banner every 100 ms; otherwise the timer idles at 1000 ms.
        // fastPeriod remembers which pace is set, so the timer is restarted only when the mail
        // state changes, with one last repaint when the mail has been read.
        const bool unread = GetClientConfig().unreadMail == 1;
        if (unread) {
            DrawCaptionBanner();
            if (fastPeriod == 0) {
                StartTimer(kBannerTimer, 100);
                fastPeriod = 1;
            }
        } else if (fastPeriod == 1) {
            m_banner->update();
            StartTimer(kBannerTimer, 1000);
            fastPeriod = 0;
        }
        return;
    }
    case kSecondTimer:
        OnSecondTimer();
        return;
    case kMinuteTimer: {
        UpdateCaptionDate();
        // With 0 the text is empty unless both servers are logged on, so nothing is logged while
        // either is down.
        const std::string line = ClientStatus::GetInstance().GetStatusText(0);
        if (!line.empty())
            GetActionLog().Write(1, "%s", line.c_str());
        return;
    }
    case kReopenLoginTimer: {
        UpdateStatusPanes();
        ClientConfig& config = GetClientConfig();
        if (config.agreementClosed) {
            // Cleared before the call, so that a later tick does not start the same logon again.
            config.agreementClosed = 0;
            theApp.OnLogon();
        }
        return;
    }
    case kUpdateCheckTimer:
        OnCheckUpdate();
        return;
    case kTraderImportTimer: {
        // A QTimer repeats by default, so it is stopped here to fire once. Stopping comes before
        // the callback because the callback may call ContinueLater, whose restart must survive.
        StopTimer(id);
        std::vector<std::string> lines;
        // The lines are moved out first, leaving the pending list empty for whatever ContinueLater
        // stores during the callback.
        lines.swap(pendingTraderLines);
        if (traderImport)
            traderImport(lines);
        return;
    }
    case kDefaultScreenTimer:
        StopTimer(id);
        GetActionLog().Write(0, "timer OpenDefaulScreen");
        if (openDefaultScreen)
            openDefaultScreen();
        return;
    default:
        return;
    }
}

// Records both connection states before the reconnection step and the sample. A changed state is
// logged at once, so its log line still shows the previous second's figures, or 0 for a series
// that a disconnect has just emptied.
void CMainFrame::OnSecondTimer()
{
    RunSecondTimer([this] {
        ClientStatus& status = ClientStatus::GetInstance();
        const int order = g_OrderServer.IsLoggedOn() ? 1 : 0;
        if (status.SetOrderConnected(order) == 1)
            LogConnectionChange("Order", order);
        const int quote = g_QuoteServer.IsLoggedOn() ? 1 : 0;
        if (status.SetQuoteConnected(quote) == 1)
            LogConnectionChange("Quote", quote);
        RunReconnection();
        status.Sample(static_cast<int>(g_OrderServer.GetReceives()), static_cast<int>(g_QuoteServer.GetReceives()));
    });
}

// Asks for the status text with 1, because after a disconnect the unforced text would be empty.
void CMainFrame::LogConnectionChange(const char* which, int state)
{
    GetActionLog().Write(1, "Mainframe OnTimer - %s Server connected status: %d", which, state);
    const std::string line = ClientStatus::GetInstance().GetStatusText(1);
    if (!line.empty())
        GetActionLog().Write(1, "%s", line.c_str());
}

void CMainFrame::RunReconnection()
{
    theApp.GetReconnection().OnSecond(DBHelper::GetInstance().GetInt("LOGON", "Reconnect") == 1, SystemTickMs());
}

void CMainFrame::OnCheckUpdate()
{
    // Stopped before the settings are looked at, so one start of the timer leads to at most one
    // check, even when checking is switched off.
    StopTimer(kUpdateCheckTimer);
    if (DBHelper::GetInstance().GetInt("UPDATE", "AUTOCHECK") != 1 || !IsUpdateEnabled())
        return;
    GetActionLog().Write(0, "Check for updates..");
    UpdateManager().CheckForUpdates(false);
}

// Returns false and leaves the title alone until both servers are logged on. Without a local time
// the title is still set, only without a date.
bool CMainFrame::UpdateCaptionDate()
{
    if (!g_OrderServer.IsLoggedOn() || !g_QuoteServer.IsLoggedOn())
        return false;
    const ClientConfig& config = GetClientConfig();
    std::string caption = config.mainTitle.empty() ? std::string("Varenta") : config.mainTitle;
    if (g_QuoteServer.IsDemo())
        caption += " (Demo)";
    const MarketTimer& clock = GetMarketTimer();
    if (const std::optional<std::tm> now = clock.LocalTime(clock.Now())) {
        char date[48];
        // tm_mon counts from 0 and tm_year from 1900: 2, 5 and 124 give "03/05/2024".
        std::snprintf(date, sizeof date, "  %02d/%02d/%04d", now->tm_mon + 1, now->tm_mday, now->tm_year + 1900);
        caption += date;
    }
    setWindowTitle(QString::fromStdString(caption));
    return true;
}

void CMainFrame::DrawCaptionBanner()
{
    m_banner->update();
    bannerLeft -= 10;
    // Wraps only once the position is past the limit: with a limit of -200, -190 moves to -200 and
    // stays, and the next step to -210 jumps back to bannerStartLeft.
    if (bannerLeft < bannerMinLeft)
        bannerLeft = bannerStartLeft;
}

// In 12-hour form 15:04:05 becomes "03:04:05", and 12 stays 12.
std::string CMainFrame::FormatClock(const std::tm& time, bool hours24)
{
    int hour = time.tm_hour;
    if (!hours24 && hour > 12)
        hour -= 12;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, time.tm_min, time.tm_sec);
    return text;
}

namespace {

const char* RoleText(const itemTrader& trader)
{
    // Tested first, so a trader who is both admin and manager is shown as "Admin".
    if (trader.IsAdmin())
        return "Admin";
    return trader.IsManager() ? "Manager" : "Trader";
}

} // namespace

void CMainFrame::UpdateStatusPanes()
{
    const ClientConfig& config = GetClientConfig();
    // A label of eight characters or fewer leaves the pane's present text in place.
    if (config.serverLineLabel.size() > 8)
        m_panes[cmd::PaneLine]->setText(QString::fromStdString(config.serverLineLabel));
    m_panes[cmd::PaneFirm]->setText(QString::fromStdString(config.firmName));
    // strnlen stops at the end of the array, so a login that fills it without a terminating zero
    // is still read within bounds.
    m_panes[cmd::PaneTrader]->setText(QString::fromUtf8(CurrentTrader.login, qsizetype(strnlen(CurrentTrader.login, sizeof CurrentTrader.login))));
    m_panes[cmd::PaneType]->setText(QString::fromLatin1(RoleText(CurrentTrader)));
    const MarketTimer& clock = GetMarketTimer();
    if (const std::optional<std::tm> now = clock.LocalTime(clock.Now()))
        m_panes[cmd::PaneTime]->setText(QString::fromStdString(FormatClock(*now, clock.Is24Hour())));
    m_indicator->update();
}

// Replaces any lines still waiting and starts the delay anew; OnTimer then hands them to
// traderImport in one batch.
void CMainFrame::ContinueLater(std::vector<std::string> lines, int delayMs)
{
    pendingTraderLines = std::move(lines);
    StartTimer(kTraderImportTimer, delayMs);
}
