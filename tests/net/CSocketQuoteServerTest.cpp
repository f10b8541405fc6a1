/*
 * Runs the process-wide g_QuoteServer against test servers on the loopback address, from the order
 * logon that precedes it to logout, refusal and lost connections. A test writes a settings line,
 * logs on to the order server, then turns the event loop until the quote side reaches the state it
 * wants. The test then compares the packets the servers recorded with what the shell, the notices
 * and the log show. Settings must be written before the logon, because the line in them decides
 * whether and where the quote connection is made. The last suite needs no connection and checks
 * how the read bound is taken from the settings.
 */
#include "net/quote/CSocketQuoteServer.h"

#include "core/DBHelper.h"
#include "net/SecondTimer.h"
#include "tests/net/AliceSeed.h"
#include "tests/net/LogonFixture.h"
#include "tests/net/Loopback.h"
#include "tests/net/TodaysLog.h"
#include "tests/support/TempProgramDir.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"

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

// The order logon happens for real; the quote side is the test's.
class QuoteConnection : public ::testing::Test
{
protected:
    // The quote server has to be listening before its port is passed on, since the order server
    // hands that port to a client that asks for the address. A failed ASSERT here keeps the test
    // body from running.
    void SetUp() override
    {
        ASSERT_TRUE(order.Listen());
        ASSERT_TRUE(quote.Listen());
        order.SetQuoteServerPort(quote.Port());
    }

    // Fields are order host, order port, a flag, quote host and quote port. Flag 0 takes the quote
    // address from the line itself; the test that writes 1 makes the client ask the order server
    // instead.
    std::string DirectLine() const
    {
        return "127.0.0.1|" + std::to_string(order.Port()) + "|0|127.0.0.1|" + std::to_string(quote.Port());
    }

    // Waits for the order logon alone. The quote logon follows later, so tests that need it wait
    // for it separately.
    void LogOn()
    {
        env.StartLogon("alice", "alice1", order.Port());
        ASSERT_TRUE(WaitUntil([] { return g_OrderServer.IsLoggedOn(); }));
    }

    // Declared first, so it is built before the two servers and destroyed after them.
    LogonEnvironment env;
    testserver::OrderTestServer order{AliceSeed()};
    testserver::QuoteTestServer quote{AliceSeed()};
};

TEST_F(QuoteConnection, ConnectsToTheLinesQuoteServerAndLogsOn)
{
    env.WriteSettings(DirectLine(), 0);
    LogOn();
    ASSERT_TRUE(WaitUntil([] { return g_QuoteServer.IsLoggedOn(); }));
    const std::vector<PeerPacket> logons = quote.Peer().PacketsWithCode(1);
    ASSERT_EQ(logons.size(), 1u);
    EXPECT_EQ(logons[0].SubCode(), 0);
    // Reads consume the body in turn, so the order of these expectations is the layout on the
    // wire, and the final Remaining() check proves that nothing follows the last byte.
    testpeer::PacketReader body = logons[0].Body();
    EXPECT_EQ(body.U32(), 101u);
    EXPECT_EQ(body.Str(), "DEMO.alice");
    EXPECT_EQ(body.Str(), "DEMO.alice");
    EXPECT_EQ(body.U8(), 5);
    EXPECT_EQ(body.U32(), kLoopback);
    EXPECT_EQ(body.U16(), 0x4000); // version 4.0.0.0
    EXPECT_EQ(body.U32(), order.GetSeed().users[0].Flags());
    EXPECT_EQ(body.U8(), 1);
    EXPECT_EQ(body.U8(), 1);
    EXPECT_EQ(body.Remaining(), 0u);
    EXPECT_EQ(g_QuoteServer.IsDemo(), 0);
    EXPECT_EQ(g_QuoteServer.GetReadBound(), 1024 * 1024) << "the shipped settings' bound";
    EXPECT_TRUE(env.shell.Said("QuoteServer Logon successful:!"));
    // Code 9 asks the order server for the quote address; a line that already carries the address
    // must not cause it.
    EXPECT_TRUE(order.Peer().PacketsWithCode(9).empty());
}

// The main window hears of the quote traffic once a run of received messages, not once
// a message; a message handed over outside a run is told on its own.
TEST_F(QuoteConnection, ARunOfMessagesTellsTheMainWindowOnce)
{
    env.WriteSettings(DirectLine(), 0);
    LogOn();
    ASSERT_TRUE(WaitUntil([] { return g_QuoteServer.IsLoggedOn(); }));
    std::vector<Bytes> run;
    for (int i = 0; i < 20; ++i)
        run.push_back(PacketWriter::Quote(200).Str("RUN").U16(static_cast<uint16_t>(i)).Done());
    Bytes joined;
    for (const Bytes& packet : run)
        joined.insert(joined.end(), packet.begin(), packet.end());
    // The counter already includes the logon's traffic, so the run is measured as a difference.
    const uint32_t before = g_QuoteServer.GetBytesReceived();
    const int told = env.events.statusChanges;
    // The twenty packets leave in one Send so that they can arrive as one run; separate sends
    // could be read, and told, separately.
    quote.Peer().Send(joined);
    ASSERT_TRUE(WaitUntil([&] { return g_QuoteServer.GetBytesReceived() - before == joined.size(); }));
    EXPECT_EQ(env.events.statusChanges - told, 1);

    Bytes single = run[0];
    g_QuoteServer.ProcessPackage(single.data());
    EXPECT_EQ(env.events.statusChanges - told, 2);
}

// Under a flood a turn of the event loop decodes what waits for a few milliseconds, not
// a sliver: every turn costs the loop its sources, the socket's refill and the
// display's requests, and turns of a few hundred microseconds left half of a busy feed
// unread while the program sat idle. A turn still ends, so timers and paints come
// between turns. The clock here moves 50 microseconds at each look.
TEST_F(QuoteConnection, ATurnOfTheLoopDecodesWhatWaitsForMilliseconds)
{
    env.WriteSettings(DirectLine(), 0);
    LogOn();
    ASSERT_TRUE(WaitUntil([] { return g_QuoteServer.IsLoggedOn(); }));
    std::chrono::steady_clock::time_point clock{};
    // Time advances by looks and not by the machine's speed, which makes the number of messages in
    // a turn repeatable.
    g_QuoteServer.SetReceiveClock([&] { return clock += std::chrono::microseconds(50); });
    int decoded = 0;
    std::vector<int> turns; // messages decoded in each turn
    constexpr uint8_t kCode = 150; // a code no decoder of this test binary takes
    g_QuoteServer.SetDecoder(kCode, [&](const uint8_t*) { ++decoded; });
    // A decode pause marks the end of a turn: the count so far is stored and the next turn starts
    // from zero.
    g_QuoteServer.SetDecodePauseHandler([&] {
        turns.push_back(decoded);
        decoded = 0;
    });
    Bytes flood;
    constexpr int kMessages = 6000;
    for (int i = 0; i < kMessages; ++i) {
        const Bytes packet = PacketWriter::Quote(kCode).Str("RUN").U16(static_cast<uint16_t>(i)).Done();
        flood.insert(flood.end(), packet.begin(), packet.end());
    }
    const uint32_t before = g_QuoteServer.GetBytesReceived();
    quote.Peer().Send(flood);
    // Both conditions are needed: the byte count shows that the whole flood was taken in, and the
    // empty backlog that none of it still waits to be decoded.
    const bool read = WaitUntil([&] {
        return g_QuoteServer.GetBytesReceived() - before == flood.size() && g_QuoteServer.GetReceiveBacklog() == 0;
    });
    // The three hooks refer to locals of this test while g_QuoteServer lives on, so they are
    // removed before the first ASSERT that could leave the function.
    g_QuoteServer.SetReceiveClock(nullptr);
    g_QuoteServer.SetDecoder(kCode, nullptr);
    g_QuoteServer.SetDecodePauseHandler(nullptr);
    ASSERT_TRUE(read);
    ASSERT_FALSE(turns.empty());
    // The largest turn is judged because a turn may be short when little of the flood has arrived
    // yet. The ASSERT above keeps max_element from returning end().
    const int most = *std::max_element(turns.begin(), turns.end());
    // Eight messages a look: 3 ms of this clock are 480 messages.
    EXPECT_GE(most, 480);
    // Fewer than all 6000 in the largest turn proves that the flood was spread over several turns.
    EXPECT_LT(most, kMessages);
}

TEST_F(QuoteConnection, AsksTheOrderServerForTheAddressWhenTheLineSaysSo)
{
    env.WriteSettings("127.0.0.1|" + std::to_string(order.Port()) + "|1||", 0);
    LogOn();
    ASSERT_TRUE(WaitUntil([] { return g_QuoteServer.IsLoggedOn(); }));
    const std::vector<PeerPacket> asks = order.Peer().PacketsWithCode(9);
    ASSERT_EQ(asks.size(), 1u);
    // Length 6 with the low byte first, code 9 in the same order, then two bytes of body.
    EXPECT_EQ(asks[0].bytes, (Bytes{6, 0, 9, 0, 1, 20}));
    const std::string log = TodaysLog(env.dir);
    EXPECT_NE(log.find("Quote server 127.0.0.1:" + std::to_string(quote.Port())), std::string::npos);
}

TEST_F(QuoteConnection, ALineWithoutQuoteFieldsLeavesTheOrderConnectionAlone)
{
    env.WriteSettings("127.0.0.1|" + std::to_string(order.Port()), 0);
    LogOn();
    // Queued work gets its chance to run first; otherwise the checks for no connection could pass
    // merely because they came too early.
    LogonEnvironment::RunQueued();
    EXPECT_EQ(g_QuoteServer.GetState(), SocketState::Idle);
    EXPECT_EQ(quote.Peer().Connections(), 0);
    EXPECT_TRUE(g_OrderServer.IsLoggedOn());
}

TEST_F(QuoteConnection, ADemonstrationFeedIsMarked)
{
    quote.SetDemo(true);
    env.WriteSettings(DirectLine(), 0);
    LogOn();
    ASSERT_TRUE(WaitUntil([] { return g_QuoteServer.IsLoggedOn(); }));
    EXPECT_EQ(g_QuoteServer.IsDemo(), 1);
}

TEST_F(QuoteConnection, ARefusedLogonDisconnects)
{
    TestPeer refusing(Protocol::Quote);
    ASSERT_TRUE(refusing.Listen());
    // Stands in for the fixture's quote server and answers the logon, code 1, with code 2, a zero
    // byte and a text. The client must show the text and go back to Idle.
    refusing.OnCode(1, [](TestPeer& peer, const PeerPacket&) {
        peer.Send(PacketWriter::Quote(2).U8(0).Str("No quotes for you").Done());
    });
    env.WriteSettings("127.0.0.1|" + std::to_string(order.Port()) + "|0|127.0.0.1|" + std::to_string(refusing.Port()),
                      0);
    LogOn();
    ASSERT_TRUE(WaitUntil([&] { return env.shell.Said("No quotes for you"); }));
    EXPECT_TRUE(env.shell.Said("QuoteServer Logon Error:!"));
    EXPECT_EQ(g_QuoteServer.GetState(), SocketState::Idle);
}

TEST_F(QuoteConnection, IsDroppedByTheSecondTimerWhenTheOrderConnectionIsDown)
{
    env.WriteSettings(DirectLine(), 0);
    LogOn();
    ASSERT_TRUE(WaitUntil([] { return g_QuoteServer.IsLoggedOn(); }));
    // With both connections up the timer must leave the quote side alone, so the drop below can be
    // put down to the lost order connection.
    RunSecondTimer();
    EXPECT_TRUE(g_QuoteServer.IsLoggedOn());
    order.Peer().Cut();
    ASSERT_TRUE(WaitUntil([] { return g_OrderServer.GetState() == SocketState::Idle; }));
    int shellSteps = 0;
    // The callback must still run once in the tick that drops the quote connection.
    RunSecondTimer([&] { ++shellSteps; });
    EXPECT_EQ(g_QuoteServer.GetState(), SocketState::Idle);
    EXPECT_EQ(shellSteps, 1);
}

TEST_F(QuoteConnection, LogoutSendsCode3AndRequestsOnAClosedSocketGiveOneNotice)
{
    // With no connection there is nothing to log out from, and the call reports -1.
    EXPECT_EQ(g_QuoteServer.Logout(), -1);
    env.WriteSettings(DirectLine(), 0);
    LogOn();
    ASSERT_TRUE(WaitUntil([] { return g_QuoteServer.IsLoggedOn(); }));
    EXPECT_EQ(g_QuoteServer.Logout(), 0);
    ASSERT_TRUE(WaitUntil([&] { return g_QuoteServer.GetState() == SocketState::Idle; }));
    EXPECT_EQ(quote.Peer().PacketsWithCode(3)[0].bytes, (Bytes{4, 0, 3, 0}));
    LogonEnvironment::RunQueued();
    EXPECT_TRUE(env.notify.Texts().empty()) << "the close of a logout the user asked for raises no alarm";
    const uint8_t request[] = {5, 0, 31, 1, 0};
    g_QuoteServer.SendPackage(request);
    // The second request finds the socket just as closed but must add no second notice. Notices
    // are queued, hence RunQueued before they are compared.
    g_QuoteServer.SendPackage(request);
    LogonEnvironment::RunQueued();
    EXPECT_EQ(env.notify.Texts(), (std::vector<std::string>{"Quote Server Disconnect!"}));
}

TEST_F(QuoteConnection, ADroppedConnectionRaisesTheAlarmOnce)
{
    env.WriteSettings(DirectLine(), 0);
    LogOn();
    ASSERT_TRUE(WaitUntil([] { return g_QuoteServer.IsLoggedOn(); }));
    quote.Peer().Cut();
    ASSERT_TRUE(WaitUntil([&] { return g_QuoteServer.GetState() == SocketState::Idle; }));
    const uint8_t request[] = {5, 0, 31, 1, 0};
    // The cut has already raised the notice, unlike a logout, so a request on the dead socket must
    // not repeat it.
    g_QuoteServer.SendPackage(request);
    LogonEnvironment::RunQueued();
    EXPECT_EQ(env.notify.Texts(), (std::vector<std::string>{"Quote Server Disconnect!"}));
}

struct ReadBoundSetting
{
    const char* section; // the settings file's QuoteFeed section, or none
    // In bytes, while the setting is in KB: 256 becomes 262144.
    int64_t bound;
};

class QuoteReadBound : public ::testing::TestWithParam<ReadBoundSetting>
{
protected:
    TempProgramDir dir;
};

// The most the quote socket holds unread comes from the settings; a value out of range
// falls back to 1024 KB.
TEST_P(QuoteReadBound, ComesFromTheSettingsWithinItsRange)
{
    // The section is pasted between the root tags, so an empty one leaves a valid file without the
    // setting. The file must exist before Open is given its directory.
    dir.WriteFile("QelConfig.xml", std::string("<QelConfig>") + GetParam().section + "</QelConfig>");
    ASSERT_EQ(DBHelper::GetInstance().Open(dir.Path()), 1);
    EXPECT_EQ(CSocketQuoteServer::ConfiguredReadBound(), GetParam().bound);
}

// Both ends of the range are pinned: 16 and 65536 are accepted, while 15 and 65537 fall back, as
// do a negative number, a word and a missing section.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuoteReadBound,
    ::testing::Values(ReadBoundSetting{"<QuoteFeed><ReadBufferKB>256</ReadBufferKB></QuoteFeed>", 256 * 1024},
                      ReadBoundSetting{"<QuoteFeed><ReadBufferKB>16</ReadBufferKB></QuoteFeed>", 16 * 1024},
                      ReadBoundSetting{"<QuoteFeed><ReadBufferKB>65536</ReadBufferKB></QuoteFeed>", 65536LL * 1024},
                      ReadBoundSetting{"<QuoteFeed><ReadBufferKB>15</ReadBufferKB></QuoteFeed>", 1024 * 1024},
                      ReadBoundSetting{"<QuoteFeed><ReadBufferKB>65537</ReadBufferKB></QuoteFeed>", 1024 * 1024},
                      ReadBoundSetting{"<QuoteFeed><ReadBufferKB>-5</ReadBufferKB></QuoteFeed>", 1024 * 1024},
                      ReadBoundSetting{"<QuoteFeed><ReadBufferKB>lots</ReadBufferKB></QuoteFeed>", 1024 * 1024},
                      ReadBoundSetting{"", 1024 * 1024}));

} // namespace
