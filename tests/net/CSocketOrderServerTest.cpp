/*
 * Tests the order connection in three ways: packets passed straight to its handler, whole sessions
 * over a socket against a test server, and heartbeats on a clock moved by hand. The connection and
 * the client settings are process-wide, so the fixtures set the values a test depends on. The
 * handler reads a logon reply at once but leaves agreement queries, message boxes and the
 * switch-line command to the event loop. Tests therefore run the queued events, or wait, before
 * they look for those effects.
 */
#include "net/order/CSocketOrderServer.h"

#include "core/time/TimeHelper.h"
#include "tests/net/LogonFixture.h"
#include "tests/net/Loopback.h"
#include "tests/net/TodaysLog.h"
#include "tests/support/FakeClock.h"
#include "tools/testserver/OrderTestServer.h"

#include <QHostAddress>
#include <QEventLoop>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;
using testpeer::PeerPacket;
using testpeer::Protocol;
using testpeer::TestPeer;
using testserver::OrderTestServer;

testserver::Seed DemoSeed()
{
    testserver::Seed seed;
    std::string error;
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(testserver::ParseSeed("firm DEMO\n"
                                      "user alice alice1 trader 101 1 Alice Archer\n"
                                      "user mark mark1 manager 201 1\n"
                                      "routeid 1:ARCA\n",
                                      seed, error))
        << error;
    return seed;
}

void Process(Bytes packet)
{
    // No socket is involved, so the connection's state has to be set by the test beforehand. The
    // packet is a copy, which gives the handler writable bytes of its own.
    g_OrderServer.ProcessPackage(packet.data());
}

// A logon reply up to and with its server list (one quote server on port 7000).
PacketWriter ReplyWithList(int servers = 1)
{
    PacketWriter reply = PacketWriter::Order(2);
    // The leading 1 means accepted; the trader id and the trader flags follow.
    reply.U8(1).U32(101).U32(0x100001).U32(1).Str("Alice Archer");
    // One moment given twice: as Unix time, then as year, month, day, hour, minute and second of
    // the market's clock, here 09:07:03.
    reply.U32(1772719623).U16(2026).U8(3).U8(5).U8(9).U8(7).U8(3);
    reply.Str("ignored").U8(4).U32(0xCAFE);
    reply.U8(static_cast<uint8_t>(servers));
    // Each entry is a kind, an address and a port; the ports count up from 7000, so a test can
    // tell which entry it got.
    for (int i = 0; i < servers; ++i)
        reply.U8(20).U32(kLoopback).U16(static_cast<uint16_t>(7000 + i));
    return reply;
}

// Session values a reply may replace, at known values.
void ResetReplyValues()
{
    ClientConfig& config = GetClientConfig();
    config.firmName = "DEMO";
    config.mainTitle.clear();
    config.bpMultiplier = 2;
    config.overnightBpMultiplier = 2;
    config.valueFactor = 1.1;
    config.priceThreshold = 6.0;
    config.orderFeeAllowance = 100.0;
    config.feeDisplayAll = 1;
    config.orderCostPercent = 100;
    config.logonReplyValue = 0;
    // The state a reply is met in: acceptance moves it to LoggedOn, refusal to Idle.
    g_OrderServer.SetState(SocketState::Connected);
}

class OrderLogonReply : public ::testing::Test
{
protected:
    void SetUp() override { ResetReplyValues(); }
    // The connection outlives the test, so it must not look logged on to the next one.
    void TearDown() override { g_OrderServer.SetState(SocketState::Idle); }

    LogonEnvironment env;
};

TEST_F(OrderLogonReply, TakesTheUserTheClockAndTheServerList)
{
    Process(ReplyWithList(2).Done());
    EXPECT_EQ(g_OrderServer.GetState(), SocketState::LoggedOn);
    EXPECT_EQ(g_OrderServer.GetTraderId(), 101u);
    EXPECT_EQ(g_OrderServer.GetTraderFlags(), 0x100001u);
    EXPECT_EQ(g_OrderServer.GetAgreementByte(), 4);
    EXPECT_EQ(g_OrderServer.GetReplyWord(), 0xCAFEu);
    EXPECT_EQ(g_QuoteServer.GetTraderFlags(), 0x100001u);

    const ClientConfig& config = GetClientConfig();
    ASSERT_EQ(config.serverCount, 2);
    EXPECT_EQ(config.serverList[1].kind, 20);
    EXPECT_EQ(config.serverList[1].address, kLoopback);
    EXPECT_EQ(config.serverList[1].port, 7001);

    ASSERT_EQ(env.chart.marketTimes.size(), 1u);
    EXPECT_EQ(env.chart.marketTimes[0], (std::array<int64_t, 7>{1772719623, 2026, 3, 5, 9, 7, 3}));
    // The start of the day is the reply's time less its own time of day, 32823 seconds, so it
    // follows the server's clock and not this machine's.
    EXPECT_EQ(GetMarketTimer().GetDayStart(), 1772719623 - (9 * 3600 + 7 * 60 + 3));
    EXPECT_EQ(TimeHelper::GetInstance().GetTodayStart(), GetMarketTimer().MakeTime(2026, 3, 5, 0, 0, 0));

    // This reply has no tail that asks for the agreement step, so the last message comes without a
    // turn of the event loop.
    EXPECT_EQ(env.shell.messages, (std::vector<std::string>{"Login to OrderServer Successful!",
                                                            "Checking Exchange Agreement.......",
                                                            "Finding QuoteServer........", "Checking sucessful!"}));
}

struct TailCase
{
    const char* name;
    Bytes tail; // bytes behind the server list
    int bpMultiplier;
    const char* firm;
    const char* title;
    int feeDisplayAll;
    uint16_t costPercent;
};

Bytes NumbersTail()
{
    // This block is 28 bytes long: two 16-bit numbers, the first of which becomes bpMultiplier,
    // and three doubles. The cases of 26 and 27 bytes stop just short of it.
    return PacketWriter::Order(0).U16(4).U16(3).F64(1.5).F64(7.0).F64(50.0).Done();
}

Bytes Behind(const Bytes& packet)
{
    // Cuts off the four bytes of length and message code, so that a packet writer can also be used
    // to compose fragments.
    return Bytes(packet.begin() + 4, packet.end());
}

class OrderLogonTails : public OrderLogonReply, public ::testing::WithParamInterface<TailCase>
{
};

TEST_P(OrderLogonTails, ReadsATailOnlyWhenAllOfItIsThere)
{
    const TailCase& c = GetParam();
    // A tail of under 28 bytes is taken to start with the firm name. Twenty-seven times 0x11 then
    // reads as a text of 17 characters and a second one that is cut short, so nothing is taken
    // from it.
    Process(ReplyWithList().Raw(c.tail).Done());
    const ClientConfig& config = GetClientConfig();
    EXPECT_EQ(g_OrderServer.GetState(), SocketState::LoggedOn);
    EXPECT_EQ(config.bpMultiplier, c.bpMultiplier);
    EXPECT_EQ(config.firmName, c.firm);
    EXPECT_EQ(config.mainTitle, c.title);
    EXPECT_EQ(config.feeDisplayAll, c.feeDisplayAll);
    EXPECT_EQ(config.orderCostPercent, c.costPercent);
}

// FirmCutShort announces ten characters and carries three, so the old firm stays.
// CostPercentCutShort has one of the two bytes of the percentage: the firm before it is kept, and
// the percentage stays 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderLogonTails,
    ::testing::Values(
        TailCase{"ListOnly", {}, 2, "DEMO", "", 1, 100},
        TailCase{"TwentySixBytes", Bytes(26, 0x11), 2, "DEMO", "", 1, 100},
        TailCase{"TwentySevenBytes", Bytes(27, 0x11), 2, "DEMO", "", 1, 100},
        TailCase{"NumbersOnly", Behind(NumbersTail()), 4, "DEMO", "", 1, 100},
        TailCase{"Everything",
                 Behind(PacketWriter::Order(0)
                            .Raw(Behind(NumbersTail()))
                            .Str("ACME")
                            .Str("server text")
                            .U8(0)
                            .U32(77)
                            .U16(90)
                            .U8(1)
                            .U32(5)
                            .Done()),
                 4, "ACME", "Varenta - ACME", 0, 90},
        TailCase{"FirmWithoutNumbers", Behind(PacketWriter::Order(0).Str("ACME").Str("x").U8(0).Done()), 2, "ACME",
                 "Varenta - ACME", 0, 100},
        TailCase{"FirmCutShort", Bytes{10, 'A', 'C', 'M'}, 2, "DEMO", "", 1, 100},
        TailCase{"CostPercentCutShort", Behind(PacketWriter::Order(0).Str("ACME").Str("x").U8(1).U32(3).U8(75).Done()),
                 2, "ACME", "Varenta - ACME", 1, 100}),
    [](const ::testing::TestParamInfo<TailCase>& info) { return info.param.name; });

TEST_F(OrderLogonReply, AServerListLongerThanKeptIsReadWholeAndCut)
{
    // The entries beyond the limit still have to be stepped over. If reading stopped at the limit,
    // the firm name would be looked for in the middle of the list.
    Process(ReplyWithList(120).Str("ACME").Str("x").Done());
    const ClientConfig& config = GetClientConfig();
    EXPECT_EQ(config.serverCount, ClientConfig::kMaxServers);
    EXPECT_EQ(config.serverList[99].port, 7099);
    EXPECT_EQ(config.firmName, "ACME"); // the tail behind all 120 entries
}

TEST_F(OrderLogonReply, TheFirmTitleIsCutTo59Characters)
{
    Process(ReplyWithList().Raw(Behind(NumbersTail())).Str(std::string(80, 'F')).Str("x").Done());
    // The fixed prefix takes 10 of the 59 characters, which leaves 49 for the firm.
    EXPECT_EQ(GetClientConfig().mainTitle, "Varenta - " + std::string(49, 'F'));
}

TEST_F(OrderLogonReply, ACutShortReplyIsDroppedAndChangesNothing)
{
    Bytes reply = ReplyWithList().Done();
    reply.resize(20);
    // The length is set to match the 20 bytes left, so the packet itself is consistent and its
    // contents end inside the user's name.
    reply[0] = 20;
    reply[1] = 0;
    Process(reply);
    Process(Bytes{4, 0, 2, 0}); // not even the result
    // A reply that cannot be read counts neither as acceptance nor as refusal.
    EXPECT_EQ(g_OrderServer.GetState(), SocketState::Connected);
    EXPECT_TRUE(env.shell.messages.empty());
}

TEST_F(OrderLogonReply, AgreementStepRunsWhenTheServerAsksForIt)
{
    env.shell.queryAnswer = 9;
    Bytes reply = ReplyWithList().Str("DEMO").Str("x").U8(1).U32(0).U16(100).U8(0).Done();
    Process(reply);
    // The service is asked once the handler has returned: its answer is waited for.
    EXPECT_EQ(env.shell.queries + env.shell.checks, 0);
    LogonEnvironment::RunQueued();
    EXPECT_EQ(env.shell.checks, 1);
    // Signed (-1 from the check): Exch Agreements is set and sent, the state sent with its time.
    EXPECT_EQ(g_OrderServer.GetTraderFlags() & 0x200, 0x200u);
    // This is the answer of the query, kept apart from the result of the check.
    EXPECT_EQ(g_OrderServer.GetAgreementValue(), 9);
    EXPECT_EQ(g_OrderServer.GetQueueCount(), 2); // 1100 trader flags, 2033 agreement state
    EXPECT_TRUE(env.shell.Said("Checking sucessful!"));
}

TEST_F(OrderLogonReply, AUserOnDelayedQuotesIsNeverAskedToSign)
{
    env.shell.queryAnswer = 4;
    PacketWriter reply = PacketWriter::Order(2);
    // Next to the usual flags this user has bit 0x80, the mark of delayed quotes. The service is
    // still queried, but the signing check is left out.
    reply.U8(1).U32(101).U32(0x100081).U32(1).Str("Alice");
    // The server list is empty here, so the tail follows directly behind its count.
    reply.U32(1772719623).U16(2026).U8(3).U8(5).U8(9).U8(7).U8(3).Str("").U8(0).U32(0).U8(0);
    Process(reply.Str("DEMO").Str("x").U8(1).U32(0).U16(100).U8(0).Done());
    LogonEnvironment::RunQueued();
    EXPECT_EQ(env.shell.queries, 1);
    EXPECT_EQ(env.shell.checks, 0);
    EXPECT_EQ(g_OrderServer.GetAgreementValue(), 4);
    EXPECT_EQ(g_OrderServer.GetQueueCount(), 1); // the agreement state without its time
    EXPECT_TRUE(env.shell.Said("Checking sucessful!"));
}

TEST_F(OrderLogonReply, UnsignedAgreementsStopTheLogonBeforeTheQuoteConnection)
{
    // Any answer but -1 would not do for showing a signature, and 5 stands for agreements still
    // open.
    env.shell.checkAnswer = 5;
    Process(ReplyWithList().Str("DEMO").Str("x").U8(1).U32(0).U16(100).U8(0).Done());
    LogonEnvironment::RunQueued();
    EXPECT_EQ(env.shell.dialogCloses, 1);
    EXPECT_FALSE(env.shell.Said("Checking sucessful!"));
    // The order connection itself stays logged on; what is held back is the step towards the quote
    // server.
    EXPECT_EQ(g_OrderServer.GetState(), SocketState::LoggedOn);
}

TEST_F(OrderLogonReply, RefusalClearsTheSessionAndAsksForAnotherTry)
{
    // Result 0 is followed by the reason as text, in place of the trader's data.
    Process(PacketWriter::Order(2).U8(0).Str("No such trader").Done());
    EXPECT_EQ(g_OrderServer.GetState(), SocketState::Idle);
    EXPECT_EQ(env.shell.messages, (std::vector<std::string>{"Logon Error:!", "No such trader"}));
    EXPECT_EQ(env.shell.lineStates, (std::vector<int>{1}));
    EXPECT_EQ(env.events.switchLines, 0); // posted, not called inside the handler
    LogonEnvironment::RunQueued();
    EXPECT_EQ(env.events.switchLines, 1);
}

TEST(OrderLogonError, ShowsTheServerTextAfterTheHandlerReturns)
{
    LogonEnvironment env;
    for (const char* text : {"Someone logged on as you", "LoginErr: unknown", "Server busy"}) {
        // The messages pile up over the three texts, so each is judged by the count before it.
        const size_t before = env.notify.Messages().size();
        Process(PacketWriter::Order(4).Str(text).Done());
        EXPECT_EQ(env.notify.Messages().size(), before) << "shown inside the socket handler";
        LogonEnvironment::RunQueued();
        ASSERT_EQ(env.notify.Messages().size(), before + 1);
        EXPECT_EQ(env.notify.Messages().back().text, text); // no language texts loaded
    }
    EXPECT_EQ(env.shell.lineStates, (std::vector<int>{0, 0, 0, 0, 0, 0}));
}

TEST(OrderLogonError, GoesToTheActionLogWhenReconnectingByItself)
{
    // The 1 makes this a client that reconnects by itself. A message box would wait for a user who
    // may not be there, so the text goes to the log.
    LogonEnvironment env("", 1);
    Process(PacketWriter::Order(4).Str("Server busy").Done());
    LogonEnvironment::RunQueued();
    EXPECT_TRUE(env.notify.Messages().empty());
    EXPECT_NE(TodaysLog(env.dir).find("Server busy"), std::string::npos);
}

TEST(OrderProgress, LogonSuccessfulComesOncePerDownload)
{
    LogonEnvironment env;
    ClientConfig& config = GetClientConfig();
    // The progress flags and the completion mark are global, so an earlier test may have left them
    // set.
    config.ResetQueryFlags(0);
    g_OrderServer.ClearDownloadComplete();
    const auto report = [](uint16_t kind, uint16_t value) {
        Process(PacketWriter::Order(5000).U16(kind).U16(value).Done());
    };
    // These nine kinds are complete after one report with value 2. Kind 2018 needs eight reports,
    // so after seven of them nothing may be announced yet.
    for (uint16_t kind : {1033, 1004, 1000, 1001, 1002, 1003, 1020, 1021, 2017})
        report(kind, 2);
    for (int i = 0; i < 7; ++i)
        report(2018, 0);
    EXPECT_TRUE(env.shell.finishes.empty());
    EXPECT_EQ(g_OrderServer.IsDownloadComplete(), 0);
    report(2018, 0);
    EXPECT_EQ(env.shell.finishes, (std::vector<std::string>{"Logon Successful !"}));
    EXPECT_EQ(env.shell.lineStates, (std::vector<int>{1}));
    EXPECT_EQ(g_OrderServer.IsDownloadComplete(), 1);

    // A report that comes in after completion must not announce it a second time.
    report(1020, 3);
    EXPECT_EQ(env.shell.finishes.size(), 1u);

    // The next download announces its completion again.
    config.ResetQueryFlags(0);
    g_OrderServer.ClearDownloadComplete();
    for (uint16_t kind : {1033, 1004, 1000, 1001, 1002, 1003, 1020, 1021, 2017})
        report(kind, 2);
    for (int i = 0; i < 8; ++i)
        report(2018, 0);
    EXPECT_EQ(env.shell.finishes.size(), 2u);
}

// --- over the socket, against the test order server ---

class OrderSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Listen());
    }

    void LogOn(const std::string& user = "alice", const std::string& password = "alice1")
    {
        env.StartLogon(user, password, server.Port());
        // The assertion leaves just this helper: after a failed logon the calling test goes on and
        // fails at its own checks as well.
        ASSERT_TRUE(WaitUntil([] { return g_OrderServer.IsLoggedOn(); }));
    }

    // Members are destroyed in reverse order, so the server goes first, while the environment is
    // still in place.
    LogonEnvironment env;
    OrderTestServer server{DemoSeed()};
};

TEST_F(OrderSession, SendsTheLogonAndIsAccepted)
{
    LogOn();
    const std::vector<PeerPacket> logons = server.Peer().PacketsWithCode(1);
    ASSERT_EQ(logons.size(), 1u);
    testpeer::PacketReader body = logons[0].Body();
    // Firm and user travel as one text, joined by a dot.
    EXPECT_EQ(body.Str(), "DEMO.alice");
    char scrambled[CEncrypt::kScrambledSize];
    // The initializer fills the rest of the array with zeros, so the scrambler gets no undefined
    // bytes.
    char plain[CEncrypt::kScrambledSize] = "alice1";
    CEncrypt::ScramblePassword(plain, scrambled);
    EXPECT_EQ(body.Str(), std::string(scrambled));
    EXPECT_EQ(body.U8(), 5);                  // heartbeat seconds
    EXPECT_EQ(body.U32(), kLoopback);         // this side's address, bytes in network order
    EXPECT_EQ(body.U16(), 0x4000);            // version 4.0.0.0
    EXPECT_EQ(body.Remaining(), 0u);
    EXPECT_EQ(server.LoggedOnUser()->login, "alice");
    // The scrambled password is never logged.
    EXPECT_EQ(TodaysLog(env.dir).find(scrambled), std::string::npos);
}

TEST_F(OrderSession, AWrongPasswordIsRefusedAndTheNextAttemptLogsOn)
{
    env.StartLogon("alice", "wrong", server.Port());
    ASSERT_TRUE(WaitUntil([&] { return env.shell.Said("Logon Error:!"); }));
    EXPECT_TRUE(env.shell.Said("LoginErr: unknown user or wrong password"));
    EXPECT_EQ(g_OrderServer.GetState(), SocketState::Idle);
    // The command is posted after the refusal; waiting for it keeps it from running in the middle
    // of the second logon.
    ASSERT_TRUE(WaitUntil([&] { return env.events.switchLines == 1; }));
    LogOn();
}

TEST_F(OrderSession, AFailedConnectSaysSoAndPostsTheSwitchLineCommand)
{
    QTcpServer probe; // a port nobody listens on any more
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    // The port has to be read before the close, since a closed server reports 0.
    const uint16_t port = probe.serverPort();
    probe.close();
    env.StartLogon("alice", "alice1", port);
    ASSERT_TRUE(WaitUntil([&] { return env.shell.Said("Can not connect to Order Server!"); }));
    ASSERT_TRUE(WaitUntil([&] { return env.events.switchLines == 1; }));
}

TEST_F(OrderSession, LogoutSendsMessage3AndTheServerCloses)
{
    // There is no logon to end yet, so this fails and sends nothing.
    EXPECT_EQ(g_OrderServer.Logout(), -1);
    LogOn();
    EXPECT_EQ(g_OrderServer.Logout(), 0);
    ASSERT_TRUE(WaitUntil([&] { return server.Peer().PacketsWithCode(3).size() == 1; }));
    // The message is a bare header: length 4, code 3.
    EXPECT_EQ(server.Peer().PacketsWithCode(3)[0].bytes, (Bytes{4, 0, 3, 0}));
    ASSERT_TRUE(WaitUntil([] { return g_OrderServer.GetState() == SocketState::Idle; }));
}

TEST_F(OrderSession, AServerThatClosesGivesOneNoticeAndAllowsAnotherLogon)
{
    LogOn();
    server.Peer().Cut();
    ASSERT_TRUE(WaitUntil([] { return g_OrderServer.GetState() == SocketState::Idle; }));
    ASSERT_TRUE(WaitUntil([&] { return env.events.switchLines == 1; }));
    LogonEnvironment::RunQueued();
    // Comparing the whole list shows that the notice came, and that it came once.
    EXPECT_EQ(env.notify.Texts(), (std::vector<std::string>{"Order Server Disconnect!"}));
    EXPECT_NE(TodaysLog(env.dir).find("ERRNO - "), std::string::npos);
    LogOn();
}

TEST_F(OrderSession, GarbageAndCutShortMessagesAreDroppedAndTheSessionGoesOn)
{
    LogOn();
    // Everything goes out in one piece, so a wrong step over one packet would throw off the
    // reading of those behind it.
    const Bytes garbage = testpeer::Join({
        PacketWriter::Order(8).U8(1).Done(),                    // echo without its tick
        PacketWriter::Order(5000).U8(1).Done(),                 // progress cut short
        PacketWriter::Order(10).U8(3).U8(20).Done(),            // server list cut short
        PacketWriter::Order(2018).U8(1).U8(5).U32(4000000000u).Str("1:ARCA").Done(), // count beyond the lines
        PacketWriter::Order(2018).U8(1).Done(),                 // route message without its operation
        PacketWriter::Order(1020).U8(1).Raw(Bytes(40, 0xEE)).Done(),
        PacketWriter::Order(1020).U8(9).Done(),
        PacketWriter::Order(4711).U32(1).Done(),                // a code nobody reads
        PacketWriter::Order(2001).U16(1).Done(),                // server message cut short
        PacketWriter::Order(2100).U8(200).Done(),               // notice longer than its packet
        Bytes{3, 0, 0x99},                                      // shorter than a header
        PacketWriter::Order(10001).U16(1).Done(),               // marked as enciphered
    });
    server.Peer().Send(garbage);
    // The stream keeps its order, so once this text is shown, all the packets before it have been
    // dealt with.
    server.Peer().Send(PacketWriter::Order(2001).U16(0).U16(0).Str("still here").Done());
    ASSERT_TRUE(WaitUntil([&] { return !env.notify.Messages().empty(); }));
    EXPECT_EQ(env.notify.Texts(), (std::vector<std::string>{"still here"}));
    EXPECT_TRUE(g_OrderServer.IsLoggedOn());
    EXPECT_EQ(GetClientConfig().routeIdLines.count(1), 1u);

    const std::string log = TodaysLog(env.dir);
    const std::string noReader = "message 1020 has no reader yet";
    // Code 1020 was sent twice above, yet the log may mention it once.
    const size_t first = log.find(noReader);
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(log.find(noReader, first + 1), std::string::npos) << "logged once per code";
}

// A download arrives faster than it is stored: the connection hands the packets on a
// slice of time per turn of the event loop, so the clock and the heartbeats keep theirs.
// Here the slice's clock moves 20 ms at each reading (every eighth packet), so that a
// slice of 50 ms ends after at most 24 packets, and a turn takes at most two slices (a
// queued one and a fresh arrival's).
TEST_F(OrderSession, ALongDownloadIsHandedOnASliceOfTimePerTurn)
{
    LogOn();
    auto now = std::chrono::steady_clock::now();
    g_OrderServer.SetReceiveClock([&now] { return now += std::chrono::milliseconds(20); });
    int turn = 0;
    std::vector<int> packetsPerTurn;
    g_OrderServer.SetRecordHandler(4711, [&](const uint8_t*) {
        // Turns that brought no packet are filled in as 0, so the last element belongs to the
        // current turn.
        packetsPerTurn.resize(static_cast<size_t>(turn) + 1);
        ++packetsPerTurn.back();
    });
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] { ++turn; });
    // A timer with interval 0 fires on each pass of the event loop and so numbers the turns.
    turns.start(0);
    Bytes download;
    for (uint32_t n = 0; n < 400; ++n) {
        const Bytes packet = PacketWriter::Order(4711).U32(n).Done();
        download.insert(download.end(), packet.begin(), packet.end());
    }
    server.Peer().Send(download);
    const auto handed = [&] {
        int sum = 0;
        for (int count : packetsPerTurn)
            sum += count;
        return sum;
    };
    const bool all = WaitUntil([&] { return handed() == 400; });
    // The handler and the clock both refer to locals of this test, so they are removed before the
    // assertion below can leave the function.
    g_OrderServer.SetRecordHandler(4711, nullptr);
    g_OrderServer.SetReceiveClock(nullptr);
    ASSERT_TRUE(all) << handed();
    // The third reading, at 60 ms, is past the slice's 50 ms: 3 x 8 = 24 packets, and 48 for two
    // slices.
    EXPECT_LE(*std::max_element(packetsPerTurn.begin(), packetsPerTurn.end()), 48);
    EXPECT_TRUE(g_OrderServer.IsLoggedOn());
}

// --- heartbeat, on an injected clock ---

class Heartbeat : public OrderSession
{
protected:
    void SetUp() override
    {
        OrderSession::SetUp();
        LogOn();
        // A fresh process: no beat sent yet.
        g_OrderServer.SetLastHeartbeat(0);
    }

    // One tick of the one-second timer at `tick`; waits until the beat it sent, if any,
    // has reached the server (and its echo, when the server echoes, the client).
    int TickAt(int64_t tick)
    {
        // Ticks are given as absolute times, while the clock moves by differences.
        clock.AdvanceMs(tick - clock.TickMs());
        const size_t before = server.Peer().PacketsWithCode(7).size();
        const uint32_t countBefore = g_OrderServer.GetHeartbeatCount();
        const int result = g_OrderServer.SendHeartbeat();
        // The count tells whether a beat went out; the result cannot, because it is 1 as well on
        // ticks where none was due and 0 when the connection is dropped.
        if (g_OrderServer.GetHeartbeatCount() > countBefore && result == 1) {
            EXPECT_TRUE(WaitUntil([&] { return server.Peer().PacketsWithCode(7).size() > before; }));
            if (echo) {
                // The echo brings the beat's tick back. Without this wait the next tick could run
                // before the echo and find it missing. The cast is needed because the connection
                // keeps 32 bits, while the test counts beyond them.
                EXPECT_TRUE(WaitUntil([&] { return g_OrderServer.GetLastHeartbeat() == static_cast<uint32_t>(tick); }));
            }
            beats.push_back(tick);
        }
        return result;
    }

    FakeClock clock{1772719623, 100000};
    bool echo = true;
    std::vector<int64_t> beats;
};

TEST_F(Heartbeat, WithEchoesABeatLeavesEveryIntervalPlusOneSecond)
{
    for (int64_t tick = 100000; tick <= 113000; tick += 1000)
        EXPECT_EQ(TickAt(tick), 1);
    // At 105000 exactly 5 s have passed since the first beat, which is not yet enough; 106000 is
    // the first tick beyond the interval.
    EXPECT_EQ(beats, (std::vector<int64_t>{100000, 106000, 112000}));
    const std::vector<PeerPacket> sent = server.Peer().PacketsWithCode(7);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].bytes, (Bytes{8, 0, 7, 0, 0x10, 0x9E, 0x01, 0x00})); // u32 106000
    EXPECT_TRUE(g_OrderServer.IsLoggedOn());
}

TEST_F(Heartbeat, ASilentServerIsDroppedAfterIntervalTimesMisses)
{
    server.SetEchoHeartbeats(false);
    echo = false;
    int64_t tick = 100000;
    for (; tick <= 115000; tick += 1000)
        ASSERT_EQ(TickAt(tick), 1) << tick;
    // No echo for 15 s: beats every second once 5 s have passed.
    EXPECT_EQ(beats.size(), 11u);
    EXPECT_TRUE(g_OrderServer.IsLoggedOn());
    // The limit is 5 s x 3 misses = 15 s after the beat at 100000. At 115000 it is just reached
    // and the connection holds; one second later it is over.
    EXPECT_EQ(TickAt(116000), 0);
    EXPECT_EQ(g_OrderServer.GetState(), SocketState::Idle);
    LogonEnvironment::RunQueued();
    EXPECT_EQ(env.notify.Texts(), (std::vector<std::string>{"Missing Heart Beat! Order Server disconnected!"}));
}

// A handler that waits on the user (a message box runs a nested event loop) while the
// one-second timer finds the echo overdue: the connection is dropped under the handler,
// and the socket whose read is running must outlive it (the sanitizers see the rest).
TEST_F(Heartbeat, AConnectionDroppedWhileItsHandlerWaitsOnTheUserOutlivesTheHandler)
{
    server.SetEchoHeartbeats(false);
    echo = false;
    ASSERT_EQ(TickAt(100000), 1);
    bool returned = false;
    g_OrderServer.SetRecordHandler(2017, [&](const uint8_t*) {
        QEventLoop box;
        QTimer::singleShot(0, &box, [&] {
            // 20 s without an echo is beyond the 15 s limit, so the call below drops the
            // connection while the handler is still on the stack.
            clock.AdvanceMs(20000);
            EXPECT_EQ(g_OrderServer.SendHeartbeat(), 0);
            // The box stays up a few more turns after the drop.
            QTimer::singleShot(0, &box, [&] { QTimer::singleShot(0, &box, &QEventLoop::quit); });
        });
        box.exec();
        returned = true;
    });
    server.Peer().Send(PacketWriter::Order(2017).U8(9).Done());
    // Waits for the handler to return, not just for the drop, since its return is the moment when
    // a socket freed too early would be used.
    ASSERT_TRUE(WaitUntil([&] { return returned; }));
    // The handler refers to locals of this test and must not be called again during the new logon
    // below.
    g_OrderServer.SetRecordHandler(2017, nullptr);
    LogonEnvironment::RunQueued();
    EXPECT_EQ(g_OrderServer.GetState(), SocketState::Idle);
    EXPECT_EQ(env.notify.Texts(), (std::vector<std::string>{"Missing Heart Beat! Order Server disconnected!"}));
    // A new logon shows that the dropped socket does not stand in the way of the next connection.
    LogOn();
}

TEST_F(Heartbeat, MissLimitZeroBeatsButNeverDrops)
{
    GetClientConfig().heartbeatMissLimit = 0;
    server.SetEchoHeartbeats(false);
    echo = false;
    // Forty seconds of silence are far beyond the 15 s at which the default limit drops the
    // connection.
    for (int64_t tick = 100000; tick <= 140000; tick += 1000)
        EXPECT_EQ(TickAt(tick), 1);
    EXPECT_EQ(beats.size(), 36u); // the first, then every second from 106000 on
    EXPECT_TRUE(g_OrderServer.IsLoggedOn());
}

TEST_F(Heartbeat, IntervalZeroSendsNoBeatAndNeverDrops)
{
    // Set after the fixture has logged on, so it takes effect from the next tick.
    GetClientConfig().heartbeatInterval = 0;
    for (int64_t tick = 100000; tick <= 160000; tick += 1000)
        EXPECT_EQ(TickAt(tick), 1);
    EXPECT_TRUE(beats.empty());
    EXPECT_TRUE(g_OrderServer.IsLoggedOn());
}

TEST_F(Heartbeat, KeepsTimeAcrossTheWrapOfTheMillisecondTick)
{
    const int64_t wrap = int64_t{1} << 32;
    TickAt(wrap - 2000); // a beat just before the 32-bit tick wraps
    ASSERT_EQ(beats.size(), 1u);
    // The last of these ticks is exactly 5000 ms after the beat, so none is due yet.
    for (int64_t tick = wrap - 1000; tick <= wrap + 3000; tick += 1000)
        EXPECT_EQ(TickAt(tick), 1);
    EXPECT_EQ(beats.size(), 1u) << "5 s have not passed";
    // As 32-bit numbers the tick is now 4000 and the last beat 2^32 - 2000. A plain comparison
    // would see time run backwards; modulo 2^32 the gap is 6000 ms, and the beat is due.
    EXPECT_EQ(TickAt(wrap + 4000), 1);
    EXPECT_EQ(beats.size(), 2u);
}

} // namespace
