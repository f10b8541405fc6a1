// A whole logon against the test servers: order logon, quote logon, the reset of the
// session and the role's initial download, byte for byte on the wire.
#include "core/DBMailHelper.h"
#include "core/time/TimeHelper.h"
#include "net/SecondTimer.h"
#include "records/RecordLayer.h"
#include "records/RecordSession.h"
#include "records/itemTrader.h"
#include "tests/net/LogonFixture.h"
#include "tests/records/DemoServers.h"
#include "tests/records/RecordingSessionScreens.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::Hex;
using testpeer::PacketWriter;
using testpeer::PeerPacket;

// Both servers are built from this same text, so the name and password sent to the order server
// also suit the quote server. The numbers after the role come back in the expected queries:
// alice's 101 and 1 are the trader and branch ids given to TraderQueries, and ann's 0 in the
// branch place selects the all-branches form in ManagerQueries. A parse error fails the test but
// still returns the seed as far as it was filled.
testserver::Seed DemoSeed()
{
    testserver::Seed seed;
    std::string error;
    EXPECT_TRUE(testserver::ParseSeed("firm DEMO\n"
                                      "user alice alice1 trader 101 1 Alice Archer\n"
                                      "user mark mark1 manager 201 1 Mark Mills\n"
                                      "user ann ann1 admin 301 0 Ann Adams\n"
                                      "routeid 1:ARCA\n"
                                      "routeid 2:INET\n",
                                      seed, error))
        << error;
    return seed;
}

// Returns the writer unfinished so that a caller can append fields before Done(), as the 1003
// queries do with one more zero byte. The id always follows a zero 32-bit field.
PacketWriter Scoped(uint16_t code, uint8_t subCode, uint8_t scope, uint32_t id)
{
    return PacketWriter::Order(code).U8(subCode).U8(scope).U32(0).U32(id);
}

// The order of the entries counts, because ExpectSequence compares by position. The 14 entries
// match the count the trader test passes to RequestsAfterLogon, so a query added here needs that
// number raised too.
std::vector<Bytes> TraderQueries(uint32_t traderId, uint32_t branchId)
{
    return {
        PacketWriter::Order(1033).U8(1).Done(),
        PacketWriter::Order(1104).U8(1).U8(1).U32(branchId).Done(),
        Scoped(1100, 1, 1, traderId).Done(),
        Scoped(1101, 1, 3, traderId).Done(),
        Scoped(1105, 1, 3, traderId).Done(),
        Scoped(1106, 1, 3, traderId).Done(),
        Scoped(1003, 1, 3, traderId).U8(0).Done(),
        Scoped(1020, 2, 3, traderId).Done(),
        Scoped(1021, 2, 3, traderId).Done(),
        Scoped(1102, 1, 3, traderId).Done(),
        PacketWriter::Order(2018).U8(1).U8(3).Done(),
        PacketWriter::Order(2017).U8(3).Done(),
        PacketWriter::Order(2021).U8(2).Done(),
        PacketWriter::Order(2012).U8(0).U32(traderId).U32(0).Done(), // newer mails than the journal's
    };
}

// The 18 requests of a manager or administrator, again in wire order. It is not the trader list
// with another scope: 1102 comes before 1003 here, and 1110 and 1111 are added.
std::vector<Bytes> ManagerQueries(uint32_t branchId)
{
    // Only the branch query changes its form with the id: branch 1 gives the bytes 1, 1 and id 1,
    // while branch 0 gives 1, 2 and id 0. The scoped queries below keep scope 2 and simply carry
    // the zero.
    const Bytes branches = branchId ? PacketWriter::Order(1104).U8(1).U8(1).U32(branchId).Done()
                                    : PacketWriter::Order(1104).U8(1).U8(2).U32(0).Done();
    return {
        PacketWriter::Order(21).U8(7).U8(0).Done(),
        PacketWriter::Order(21).U8(9).U8(0).Done(),
        PacketWriter::Order(1033).U8(1).Done(),
        branches,
        Scoped(1100, 1, 2, branchId).Done(),
        Scoped(1101, 1, 2, branchId).Done(),
        Scoped(1105, 1, 2, branchId).Done(),
        Scoped(1106, 1, 2, branchId).Done(),
        Scoped(1102, 1, 2, branchId).Done(),
        Scoped(1003, 1, 2, branchId).U8(0).Done(),
        Scoped(1020, 2, 2, branchId).Done(),
        Scoped(1021, 2, 2, branchId).Done(),
        Scoped(1110, 1, 3, branchId).Done(),
        Scoped(1111, 1, 3, branchId).Done(),
        PacketWriter::Order(2018).U8(1).U8(3).Done(),
        PacketWriter::Order(2017).U8(3).Done(),
        PacketWriter::Order(2021).U8(2).Done(),
        PacketWriter::Order(2030).U8(1).U8(8).U8(1).Done(),
    };
}

class LogonDownload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordLayer();
        // Both servers must be listening before their ports are read for the settings line and the
        // logon.
        ASSERT_TRUE(order.Listen());
        ASSERT_TRUE(quote.Listen());
        order.SetQuoteServerPort(quote.Port());
        order.SetServerTime(kServerTime);
        env.WriteSettings("127.0.0.1|" + std::to_string(order.Port()) + "|0|127.0.0.1|" + std::to_string(quote.Port()),
                          0);
        // Puts the freeing of the orders into the same list the recording screens write to, so one
        // comparison shows the order of both.
        SetSessionDeleteAll(SessionKind::Orders, [this] {
            calls.push_back("delete orders");
            return 1;
        });
    }

    void TearDown() override
    {
        // The hook captures this fixture, so it has to be gone before the fixture is destroyed.
        SetSessionDeleteAll(SessionKind::Orders, nullptr);
        UninstallRecordLayer();
    }

    void LogOnAs(const std::string& user, const std::string& password)
    {
        // Counted before the logon starts, so a finish left by an earlier logon in the same test
        // cannot end the wait below.
        const size_t finishes = env.shell.finishes.size();
        env.StartLogon(user, password, order.Port());
        ASSERT_TRUE(WaitUntil([&] { return env.shell.finishes.size() > finishes; }))
            << "download incomplete; last messages: " << (env.shell.messages.empty() ? "" : env.shell.messages.back());
    }

    // What the client sent on the order connection after its logon, heartbeats aside.
    std::vector<Bytes> RequestsAfterLogon(size_t count)
    {
        std::vector<Bytes> requests;
        for (const PeerPacket& packet : order.Peer().Packets()) {
            // Connections() is the number of the latest connection, so after a reconnect the
            // requests of the earlier one are left out. Codes 1 and 7 are the logon and heartbeat
            // traffic.
            if (packet.connection != order.Peer().Connections() || packet.Code() == 1 || packet.Code() == 7)
                continue;
            // Stops collecting at count. If fewer requests were sent the list comes out shorter,
            // and ExpectSequence fails on the size.
            if (requests.size() < count)
                requests.push_back(packet.bytes);
        }
        return requests;
    }

    static void ExpectSequence(const std::vector<Bytes>& sent, const std::vector<Bytes>& expected)
    {
        // The size is asserted first because the loop indexes both lists by the expected length.
        ASSERT_EQ(sent.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(Hex(sent[i]), Hex(expected[i])) << "request " << i;
    }

    LogonEnvironment env;
    // Declared before screens, which is constructed from it.
    std::vector<std::string> calls;
    RecordingSessionScreens screens{calls};
    testserver::OrderTestServer order{DemoSeed()};
    testserver::QuoteTestServer quote{DemoSeed()};
};

TEST_F(LogonDownload, APlainTraderLogsOnToBothServersAndDownloadsItsOwnRecords)
{
    LogOnAs("alice", "alice1");
    EXPECT_TRUE(g_OrderServer.IsLoggedOn());
    EXPECT_TRUE(g_QuoteServer.IsLoggedOn());
    EXPECT_EQ(CurrentTrader.id, 101u);
    EXPECT_EQ(std::string(CurrentTrader.login), "alice");
    EXPECT_EQ(GetClientConfig().GetTraderID(), 101u);
    // The clock runs on after it is set, so up to 60 seconds of difference is accepted, whereas
    // the time handed to the chart library must match exactly.
    EXPECT_LE(std::llabs(GetMarketTimer().Now() - kServerTime), 60) << "the market clock follows the server";
    ASSERT_FALSE(env.chart.marketTimes.empty());
    EXPECT_EQ(env.chart.marketTimes.back()[0], kServerTime);

    ExpectSequence(RequestsAfterLogon(14), TraderQueries(101, 1));
    EXPECT_EQ(env.shell.finishes, (std::vector<std::string>{"Logon Successful !"}));
    EXPECT_EQ(g_OrderServer.IsDownloadComplete(), 1);
    EXPECT_EQ(GetClientConfig().routeIdLines.at(1), "1:ARCA");
    EXPECT_EQ(GetClientConfig().routeIdLines.at(2), "2:INET");
    EXPECT_EQ(calls.front(), "resetting") << "windows hear of the reset before records are freed";

    // Reports after completion do not announce it again.
    order.Peer().Send(PacketWriter::Order(5000).U16(1020).U16(5).Done());
    // Seeing the value 5 stored proves the late report was handled; only then does an unchanged
    // finish count mean anything.
    ASSERT_TRUE(WaitUntil([] { return GetClientConfig().downloadProgress.at(1020) == 5; }));
    EXPECT_EQ(env.shell.finishes.size(), 1u);
    EXPECT_TRUE(env.notify.Messages().empty());
}

TEST_F(LogonDownload, AManagerAsksForItsBranchAndTheServerSwitches)
{
    LogOnAs("mark", "mark1");
    ExpectSequence(RequestsAfterLogon(18), ManagerQueries(1));
    EXPECT_EQ(env.shell.finishes, (std::vector<std::string>{"Logon Successful !"}));
    EXPECT_EQ(GetClientConfig().downloadProgress.size(), 14u);
    // The whole list is compared, so this also fixes that the reset and the freeing happen once
    // each and come before any screen is refreshed.
    EXPECT_EQ(calls, (std::vector<std::string>{"resetting", "delete orders", "symbol exposure", "leverage alerts",
                                               "display settings", "trade manager", "risk control"}));
}

TEST_F(LogonDownload, AFirmLevelAdministratorAsksForAllBranches)
{
    // ann's branch is 0 in the seed, so each branch id on the wire is 0.
    LogOnAs("ann", "ann1");
    ExpectSequence(RequestsAfterLogon(18), ManagerQueries(0));
}

TEST_F(LogonDownload, AServerClosingMidDownloadLeavesItIncompleteAndTheNextLogonCompletes)
{
    // 1021 is the ninth of the trader's 14 queries, so the connection closes with part of the
    // download still unasked or unanswered. StartLogon is called directly because LogOnAs would
    // wait for a finish that does not come.
    order.CloseOnRequest(1021);
    env.StartLogon("alice", "alice1", order.Port());
    // Waiting for the quote logon first makes the Idle state checked below a drop, not a
    // connection that was never made.
    ASSERT_TRUE(WaitUntil([] { return g_QuoteServer.IsLoggedOn(); }));
    ASSERT_TRUE(WaitUntil([] { return g_OrderServer.GetState() == SocketState::Idle; }));
    // The quote connection is let go by the second timer's work, which the test runs by hand.
    RunSecondTimer();
    EXPECT_EQ(g_QuoteServer.GetState(), SocketState::Idle) << "dropped with the order connection";
    EXPECT_TRUE(env.shell.finishes.empty());
    // The disconnect message is queued, so it can be read only after the queue has run.
    LogonEnvironment::RunQueued();
    EXPECT_EQ(env.notify.Texts(), (std::vector<std::string>{"Order Server Disconnect!"}));

    LogOnAs("alice", "alice1");
    EXPECT_EQ(env.shell.finishes.size(), 1u);
    // Each quote logon resets the session once before its queries.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "delete orders"), 2);
}

TEST_F(LogonDownload, GarbageDuringTheDownloadChangesNothing)
{
    // The packets go out when the client's 1102 query arrives, the tenth of 14, so they fall
    // inside the download. Two well-formed reports for 1002 follow the bad ones.
    order.Peer().OnCode(1102, [](testpeer::TestPeer& peer, const PeerPacket&) {
        peer.Send(testpeer::Join({
            PacketWriter::Order(5000).U16(1002).Done(),        // value missing
            PacketWriter::Order(5000).U16(4242).U16(9).Done(), // a kind the download does not wait for
            PacketWriter::Order(1002).Raw(Bytes(30, 0xA5)).Done(),
            PacketWriter::Order(5000).U16(1002).U16(1).Done(),
            PacketWriter::Order(5000).U16(1002).U16(2).Done(),
        }));
    });
    LogOnAs("alice", "alice1");
    EXPECT_EQ(env.shell.finishes, (std::vector<std::string>{"Logon Successful !"}));
    // count() looks without inserting, so it shows that the unknown kind got no entry at all.
    EXPECT_EQ(GetClientConfig().downloadProgress.count(4242), 0u);
    EXPECT_TRUE(env.notify.Messages().empty());
}

TEST(LogonComplete, AUserWhoNeverChangedThePasswordIsAskedAfterTheHandlerReturns)
{
    LogonEnvironment env;
    std::vector<std::string> calls;
    RecordingSessionScreens screens{calls};
    // The global trader record is set by hand because no server takes part in this test.
    CurrentTrader.flags = 0; // a plain trader, password bit clear
    EXPECT_EQ(GetClientConfig().OnLoginComplete(), 1);
    DBMailHelper::GetInstance().Settle(); // the day's mails are read on the journal's worker
    // The password screen is still absent here: OnLoginComplete only queues it, and RunQueued
    // below opens it.
    EXPECT_EQ(calls, (std::vector<std::string>{"mail list"}));
    EXPECT_TRUE(env.notify.Messages().empty());
    LogonEnvironment::RunQueued();
    EXPECT_EQ(calls, (std::vector<std::string>{"mail list", "change password"}));
    // Success is told only when the server confirms the change, not here.
    EXPECT_EQ(env.notify.Texts(), (std::vector<std::string>{"Password change required at first successful logon!"}));
    // Not logged on: no query was built.
    EXPECT_EQ(g_OrderServer.GetQueueCount(), 2) << "only the route-file request and the screen list, which have no "
                                                   "state test";
}

} // namespace
