#pragma once

#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "net/codec/CEncrypt.h"
#include "net/order/CSocketOrderServer.h"
#include "net/quote/CSocketQuoteServer.h"
#include "tests/net/RecordingChartLibrary.h"
#include "tests/net/RecordingConnectionEvents.h"
#include "tests/net/RecordingLogonShell.h"
#include "tests/support/RecordingUserNotify.h"
#include "tests/support/TempProgramDir.h"

#include <QCoreApplication>
#include <QTest>

#include <cstring>
#include <string>

// The surroundings of a logon: a program directory whose settings name the server
// line, the recording shell services, and the client's session values. Leaves both
// connections closed when it goes.
class LogonEnvironment
{
public:
    // `serverLine`: the SERVERS value; `reconnect`: LOGON/Reconnect.
    explicit LogonEnvironment(const std::string& serverLine = "", int reconnect = 0)
    {
        WriteSettings(serverLine, reconnect);
        GetActionLog().Open(dir.Path());
        ClientConfig& config = GetClientConfig();
        config.heartbeatInterval = 5;
        config.heartbeatMissLimit = 3;
        config.firmName = "DEMO";
        config.downloadProgress.clear();
    }

    ~LogonEnvironment()
    {
        g_OrderServer.Disconnect();
        g_QuoteServer.Disconnect();
        // Queued calls of this test (messages, switch-line commands) run while its fakes live.
        QCoreApplication::processEvents();
        GetActionLog().Close();
    }

    void WriteSettings(const std::string& serverLine, int reconnect)
    {
        dir.WriteFile("QelConfig.xml", "<QelConfig><LOGON><Reconnect>" + std::to_string(reconnect) +
                                           "</Reconnect></LOGON><SERVERS><content>" + serverLine +
                                           "</content></SERVERS><Frame><Title>Varenta</Title></Frame></QelConfig>");
        DBHelper::GetInstance().Open(dir.Path());
    }

    // What the login dialog does: both connections closed, the session values filled,
    // the order connection connecting.
    void StartLogon(const std::string& user, const std::string& password, uint16_t orderPort)
    {
        if (g_OrderServer.GetState() != SocketState::Idle)
            g_OrderServer.Disconnect();
        if (g_QuoteServer.GetState() != SocketState::Idle)
            g_QuoteServer.Disconnect();
        ClientConfig& config = GetClientConfig();
        config.userName = user;
        char plain[CEncrypt::kScrambledSize] = {};
        std::strncpy(plain, password.c_str(), sizeof plain - 1);
        char scrambled[CEncrypt::kScrambledSize];
        CEncrypt::ScramblePassword(plain, scrambled);
        std::memcpy(config.scrambledPassword.data(), scrambled, sizeof scrambled);
        g_OrderServer.SetState(SocketState::Connecting);
        g_OrderServer.Connect("127.0.0.1", orderPort);
    }

    // Runs the queued calls (deferred messages, posted commands).
    static void RunQueued() { QCoreApplication::processEvents(); }

    TempProgramDir dir;
    RecordingUserNotify notify;
    RecordingConnectionEvents events;
    RecordingLogonShell shell;
    RecordingChartLibrary chart;
};

template <class Predicate>
bool WaitUntil(Predicate predicate)
{
    return QTest::qWaitFor(predicate, 10000);
}
