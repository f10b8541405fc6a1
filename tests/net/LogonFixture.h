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
#include "tests/support/TestWait.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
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

    // The shipped settings with the server line, LOGON/Reconnect and the title
    // "Varenta"; the password scrambler takes the installation's rule from them.
    void WriteSettings(const std::string& serverLine, int reconnect)
    {
        std::ifstream in(VARENTA_SHIPPED_SETTINGS, std::ios::binary);
        std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Replace(settings, "<SERVERS>\n        <content></content>", "<SERVERS>\n        <content>" + serverLine + "</content>");
        Replace(settings, "<Reconnect>0</Reconnect>", "<Reconnect>" + std::to_string(reconnect) + "</Reconnect>");
        Replace(settings, "<Title></Title>", "<Title>Varenta</Title>");
        dir.WriteFile("QelConfig.xml", settings);
        EXPECT_EQ(DBHelper::GetInstance().Open(dir.Path()), 1);
        EXPECT_TRUE(CEncrypt::LoadRule());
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

    static void Replace(std::string& text, const std::string& from, const std::string& to)
    {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << "the shipped settings have no " << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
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
    return QTest::qWaitFor(predicate, kTestWaitMs);
}
