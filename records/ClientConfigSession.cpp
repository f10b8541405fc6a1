// The operations of the configuration object that reach the records and the
// connections: the reset of a session's records, the initial download's queries by
// role, and the exit clean-up.
#include "core/ClientConfig.h"

#include "core/ActionLog.h"
#include "core/IUserNotify.h"
#include "net/CQueryTaskManager.h"
#include "net/CFileHelper.h"
#include "net/order/CSocketOrderServer.h"
#include "records/ISessionScreens.h"
#include "records/LogonQueries.h"
#include "records/RecordSession.h"
#include "records/itemTrader.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

// The forced first password change runs after the socket handler that started the
// download has returned: a modal dialog must not run inside it. The shell tells the
// user of success once the server has confirmed the change.
void ChangePasswordLater()
{
    const auto run = [] {
        ShowMessage("Password change required at first successful logon!");
        SessionScreens().ChangePassword();
    };
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, run, Qt::QueuedConnection);
    else
        run();
}

} // namespace

void ClientConfig::OnConnectFinished()
{
    ResetSessionData();
    ConnectionsRemade()();
    SessionScreens().ReloadDisplaySettings();
    SessionScreens().RedrawTradeManager();
    actionLog.Write(0, "Connect Server Finish Start Risk Control..");
    SessionScreens().RefreshRiskControl();
    if (!CurrentTrader.IsTrader()) {
        g_OrderServer.RequestFlatOutSwitch();
        g_OrderServer.RequestStopOutSwitch();
    }
    OnLoginComplete();
    actionLog.Write(0, "Connect Server Finished ..");
}

int ClientConfig::ResetSessionData()
{
    // Windows let go of the records before they are freed.
    SessionScreens().SessionDataResetting();
    DeleteSessionRecords();
    return 1;
}

int ClientConfig::OnLoginComplete()
{
    actionLog.Write(0, "Login Complete start..");
    if (!CurrentTrader.HasChangedPassword())
        ChangePasswordLater();

    // A new download: its completion is announced once more.
    g_OrderServer.ClearDownloadComplete();
    const uint32_t traderId = CurrentTrader.id;
    const uint32_t branchId = CurrentTrader.branchId;
    if (CurrentTrader.IsTrader()) {
        ResetQueryFlags(0);
        RequestRouteRules();
        RequestBranches(branchId);
        RequestTraders(kScopeOwner, 0, traderId);
        RequestAccounts(kScopeTrader, 0, traderId);
        RequestAcctLinks(kScopeTrader, 0, traderId);
        RequestOrders(kScopeTrader, 0, traderId);
        RequestTrades(kScopeTrader, 0, traderId);
        RequestPositions(kScopeTrader, 0, traderId);
        RequestRouteConfigFile(g_OrderServer);
        RequestServerScreenList();
        RequestServerText();
        LoadMails(traderId);
        return 1;
    }
    CQueryTaskManager::Instance().RegisterInitialDownload(0);
    ResetQueryFlags(1);
    RequestRouteRules();
    RequestBranches(branchId);
    RequestTraders(kScopeBranch, 0, branchId);
    RequestAccounts(kScopeBranch, 0, branchId);
    RequestPositions(kScopeBranch, 0, branchId);
    RequestAcctLinks(kScopeBranch, 0, branchId);
    RequestOrders(kScopeBranch, 0, branchId);
    RequestTrades(kScopeBranch, 0, branchId);
    RequestPersons(kScopeTrader, 0, branchId);
    RequestAddresses(kScopeTrader, 0, branchId);
    RequestRouteConfigFile(g_OrderServer);
    RequestServerScreenList();
    RequestServerText();
    RequestAllSecInfo();
    return 1;
}

uint32_t ClientConfig::GetTraderID() const
{
    return CurrentTrader.id;
}

int ClientConfig::Cleanup()
{
    FreeMails();
    alertManager.reset();
    RunCleanupSteps();
    return 1;
}
