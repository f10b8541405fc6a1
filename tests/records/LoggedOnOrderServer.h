#pragma once

#include "net/order/CSocketOrderServer.h"
#include "records/RecordLayer.h"
#include "tests/net/LogonFixture.h"
#include "tests/records/DemoServers.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"

#include <gtest/gtest.h>

#include <string>

// The record layer logged on as a user of the seed (its plain trader unless a test
// says another) at the loopback test servers; Sent() gives the bytes of the one
// request a call sends.
class LoggedOnOrderServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordLayer();
        ASSERT_TRUE(order.Listen());
        ASSERT_TRUE(quote.Listen());
        order.SetQuoteServerPort(quote.Port());
        order.SetServerTime(kServerTime);
        env.WriteSettings("127.0.0.1|" + std::to_string(order.Port()) + "|0|127.0.0.1|" + std::to_string(quote.Port()),
                          0);
        env.StartLogon(user, password, order.Port());
        ASSERT_TRUE(WaitUntil([&] { return !env.shell.finishes.empty(); }));
        ASSERT_TRUE(g_OrderServer.IsLoggedOn());
    }

    void TearDown() override
    {
        GetClientConfig().ResetSessionData();
        g_OrderServer.ClearDownloadComplete(); // later tests start before a download
        UninstallRecordLayer();
    }

    // Runs a request and gives the hex bytes of the one packet it sent.
    template <class Build>
    std::string Sent(Build&& build)
    {
        const size_t before = order.Peer().Packets().size();
        EXPECT_EQ(build(), 1);
        g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
        if (!WaitUntil([&] { return order.Peer().Packets().size() > before; }))
            return "nothing sent";
        return testpeer::Hex(order.Peer().Packets().back().bytes);
    }

    const char* user = "alice";
    const char* password = "alice1";
    LogonEnvironment env;
    testserver::OrderTestServer order{ShippedSeed()};
    testserver::QuoteTestServer quote{ShippedSeed()};
};
