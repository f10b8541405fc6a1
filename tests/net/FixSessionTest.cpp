// A FIX session between the loopback test counterparty and the session server with
// its engine: logon, heartbeats on a driven clock, test and resend requests, gaps,
// sequence numbers kept per day in the settings, refusals and logout; and the
// engine's order and report messages.
#include "net/fix/CFixEngine.h"
#include "net/fix/FixSessionServer.h"

#include "core/DBHelper.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempProgramDir.h"
#include "tools/testserver/FixTestPeer.h"
#include "tools/testserver/TestPeer.h"

#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using testpeer::FixTestPeer;
using testpeer::ParseFixMessage;

// The local day of kTestNow, the day whose sequence numbers the settings keep.
const std::string kToday = LocalDayText(kTestNow);

std::vector<int> Tags(const FixTestPeer::Message& m)
{
    std::vector<int> tags;
    for (const auto& field : m.fields)
        tags.push_back(field.first);
    return tags;
}

// Shipped settings with our identities VARENTA (sender) and BROKER (target) and the
// stored sequence numbers given.
class FixSettings
{
public:
    explicit FixSettings(const std::string& seqSend = "", const std::string& seqRecv = "")
    {
        std::ifstream in(VARENTA_SHIPPED_SETTINGS, std::ios::binary);
        std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Replace(settings, "<SenderID></SenderID>", "<SenderID>VARENTA</SenderID>");
        Replace(settings, "<TargetID></TargetID>", "<TargetID>BROKER</TargetID>");
        Replace(settings, "<SeqSend></SeqSend>", "<SeqSend>" + seqSend + "</SeqSend>");
        Replace(settings, "<SeqRecv></SeqRecv>", "<SeqRecv>" + seqRecv + "</SeqRecv>");
        dir.WriteFile("QelConfig.xml", settings);
        EXPECT_EQ(DBHelper::GetInstance().Open(dir.Path()), 1);
    }
    static std::string Get(const char* key) { return DBHelper::GetInstance().GetValue("FIXAPI", key); }

private:
    static void Replace(std::string& text, const std::string& from, const std::string& to)
    {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    TempProgramDir dir;
};

class FixSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every order is acknowledged with a new-order report carrying its ClOrdID.
        server.sessionStarted = [this](CFixEngine& engine) {
            engine.orderReceived = [this, &engine](const FixOrder& order) {
                FixExecution e;
                e.orderId = e.clOrdId = order.clOrdId;
                e.symbol = order.symbol;
                e.orderQty = order.quantity;
                std::string report;
                engine.BuildNewReport(e, report);
                server.Send(report);
            };
        };
        ASSERT_TRUE(server.Listen());
        ASSERT_TRUE(peer.Connect(server.Port()));
    }

    // Sends and waits for `replies` more messages.
    void Exchange(const std::string& type, const FixTestPeer::Fields& fields, size_t replies, int seqNum = 0)
    {
        const size_t before = peer.Received().size();
        peer.Send(type, fields, seqNum);
        ASSERT_TRUE(peer.WaitForMessages(before + replies)) << "no answer to " << type;
    }

    void LogOn(int heartbeat = 30)
    {
        Exchange("A", {{98, "0"}, {108, std::to_string(heartbeat)}}, 1);
    }

    const FixTestPeer::Message& Last() const { return peer.Received().back(); }

    // The type of every message received, with its TestReqID or ClOrdID when it has one.
    std::vector<std::string> ReceivedTypes() const
    {
        std::vector<std::string> types;
        for (const auto& m : peer.Received())
            types.push_back(m.Type() + m.Get(112) + m.Get(11));
        return types;
    }

    void Second(int seconds)
    {
        clock.AdvanceSeconds(seconds);
        server.OnSecond();
    }

    FakeClock clock{kTestNow};
    FixSettings settings;
    FixSessionServer server;
    FixTestPeer peer{"BROKER", "VARENTA"};
};

TEST_F(FixSession, LogonIsAnsweredWithTheAgreedIntervalAndNumbersAreStored)
{
    LogOn(30);
    const FixTestPeer::Message& logon = Last();
    EXPECT_TRUE(logon.bodyLengthOk);
    EXPECT_TRUE(logon.checksumOk);
    EXPECT_EQ(Tags(logon), (std::vector<int>{8, 9, 35, 49, 56, 34, 52, 98, 108, 10}));
    EXPECT_EQ(logon.Get(8), "FIX.4.0");
    EXPECT_EQ(logon.Type(), "A");
    EXPECT_EQ(logon.Get(49), "VARENTA");
    EXPECT_EQ(logon.Get(56), "BROKER");
    EXPECT_EQ(logon.SeqNum(), 1);
    EXPECT_EQ(logon.Get(52), "20260305-14:07:03");
    EXPECT_EQ(logon.Get(98), "0");
    EXPECT_EQ(logon.Get(108), "30");
    EXPECT_EQ(FixSettings::Get("SeqSend"), kToday + ":2");
    EXPECT_EQ(FixSettings::Get("SeqRecv"), kToday + ":2");
    ASSERT_NE(server.Engine(), nullptr);
    EXPECT_TRUE(server.Engine()->IsLoggedOn());
    EXPECT_EQ(server.Engine()->HeartbeatInterval(), 30);
}

TEST_F(FixSession, HeartbeatsAfterAWholeIntervalAndClosesAfterFortyOfSilence)
{
    LogOn(30);
    Second(29); // 29 s: nothing yet
    Second(1); // 30 s since our logon: a heartbeat
    ASSERT_TRUE(peer.WaitForMessages(2));
    Second(5);
    Exchange("1", {{112, "T"}}, 1); // 35 s: answered at once
    Second(29); // 64 s: nothing
    Second(1); // 65 s: 30 s since the answer
    ASSERT_TRUE(peer.WaitForMessages(4));
    Second(10); // 75 s: 40 s without a message from the peer, still open
    EXPECT_NE(server.Engine(), nullptr);
    Second(1); // 76 s: over 40, closed
    EXPECT_TRUE(peer.WaitForClosed());
    EXPECT_EQ(server.Engine(), nullptr);
    EXPECT_EQ(ReceivedTypes(), (std::vector<std::string>{"A", "0", "0T", "0"}));
}

// Seconds of a driven clock at which the engine sends heartbeats while the
// counterparty sends one every interval, and the second the engine gives up once
// the counterparty falls silent.
TEST(FixHeartbeat, AHeartbeatGoesAfterAWholeIntervalWithoutSending)
{
    for (const int interval : {5, 15, 30, 60}) {
        FakeClock clock{kTestNow};
        FixSettings settings;
        CFixEngine engine;
        engine.LoadIds();
        FixTestPeer peer("BROKER", "VARENTA");
        std::string reply;
        const QByteArray logon = peer.Build("A", {{108, std::to_string(interval)}}, 1);
        ASSERT_EQ(engine.Process(logon.constData(), static_cast<int>(logon.size()), reply), 1);
        peer.SetNextSeqNum(2);
        std::vector<int> heartbeats;
        int closedAt = 0;
        for (int t = 1; t <= 5 * interval + 20 && closedAt == 0; ++t) {
            clock.AdvanceSeconds(1);
            if (t % interval == 0 && t <= 3 * interval) {
                const QByteArray heartbeat = peer.Build("0", {}, peer.NextSeqNum());
                peer.SetNextSeqNum(peer.NextSeqNum() + 1);
                engine.Process(heartbeat.constData(), static_cast<int>(heartbeat.size()), reply);
            }
            if (engine.CheckHeartbeat(reply) == 1) {
                EXPECT_EQ(ParseFixMessage(QByteArray::fromStdString(reply)).Type(), "0");
                heartbeats.push_back(t);
            }
            if (engine.SessionClosed())
                closedAt = t;
        }
        // The counterparty's last message came at 3 intervals; more than 10 s past the
        // next interval without one ends the session.
        const int closeAt = 4 * interval + 11;
        std::vector<int> expected;
        for (int t = interval; t < closeAt; t += interval)
            expected.push_back(t);
        EXPECT_EQ(heartbeats, expected) << "interval " << interval;
        EXPECT_EQ(closedAt, closeAt) << "interval " << interval;
    }
}

TEST_F(FixSession, AnswersTestAndResendRequests)
{
    LogOn();
    Exchange("1", {{112, "PING 7"}}, 1);
    EXPECT_EQ(Last().Type(), "0");
    EXPECT_EQ(Last().Get(112), "PING 7");
    EXPECT_EQ(Last().SeqNum(), 2);

    Exchange("2", {{7, "1"}, {16, "0"}}, 1);
    EXPECT_EQ(Last().Type(), "4");
    EXPECT_EQ(Last().SeqNum(), 1);
    EXPECT_EQ(Last().Get(123), "N");
    EXPECT_EQ(Last().Get(36), "3"); // our next number
    EXPECT_EQ(Tags(Last()), (std::vector<int>{8, 9, 35, 49, 56, 34, 52, 123, 36, 10}));
    EXPECT_EQ(FixSettings::Get("SeqSend"), kToday + ":3");
}

TEST_F(FixSession, AGapIsAskedForOnceAndTheMessagesComeAgain)
{
    LogOn(); // 1
    peer.Lose("1", {{112, "lost"}}); // 2 never arrives
    const FixTestPeer::Fields order = {{11, "1001"}, {1, "ACC1"}, {54, "1"}, {40, "2"}, {55, "IBM"}, {38, "100"},
                                       {44, "25.5"}};
    peer.Send("D", order); // 3: past the gap, held back until the gap is filled
    // The engine asks for everything from 2 on; the peer fills 2 and sends the order again.
    ASSERT_TRUE(peer.WaitForMessages(3));
    const FixTestPeer::Message& resend = peer.Received()[1];
    EXPECT_EQ(resend.Type(), "2");
    EXPECT_EQ(resend.Get(7), "2");
    EXPECT_EQ(resend.Get(16), "999999");
    EXPECT_EQ(FixSettings::Get("SeqRecv"), kToday + ":4");
    Exchange("1", {{112, "fourth"}}, 1);
    Second(30);
    ASSERT_TRUE(peer.WaitForMessages(5));
    EXPECT_EQ(ReceivedTypes(), (std::vector<std::string>{"A", "2", "81001", "0fourth", "0"}))
        << "the order acknowledged once, the gap asked for once";

    // A sequence reset moves the expected number on.
    Exchange("4", {{36, "20"}}, 0);
    Exchange("1", {{112, "twentieth"}}, 1, 20);
    EXPECT_EQ(Last().Get(112), "twentieth");
    EXPECT_EQ(FixSettings::Get("SeqRecv"), kToday + ":21");
}

TEST_F(FixSession, ALogonPastTheStoredNumberGetsTheMissingMessagesAgain)
{
    // Earlier today the session ended expecting 2; the counterparty had sent 2 and 3.
    DBHelper::GetInstance().SetValue("FIXAPI", "SeqRecv", kToday + ":2");
    peer.SetNextSeqNum(2);
    peer.Lose("D", {{11, "2002"}, {1, "ACC1"}, {54, "1"}, {40, "1"}, {55, "IBM"}, {38, "100"}});
    peer.Lose("1", {{112, "earlier"}});
    LogOn(); // 4
    ASSERT_TRUE(peer.WaitForMessages(3));
    EXPECT_EQ(ReceivedTypes(), (std::vector<std::string>{"A", "2", "82002"}));
    EXPECT_EQ(peer.Received()[1].Get(7), "2");
    EXPECT_EQ(peer.Received()[1].Get(16), "999999");
    Exchange("1", {{112, "fifth"}}, 1);
    EXPECT_EQ(Last().Get(112), "fifth");
    EXPECT_EQ(FixSettings::Get("SeqRecv"), kToday + ":6");
}

TEST_F(FixSession, AGapThatIsNeverFilledIsAskedForAgainThenLoggedOut)
{
    peer.SetAnswersResends(false);
    LogOn(10); // 1
    peer.Lose("D", {{11, "1001"}}); // 2
    Exchange("1", {{112, "past the gap"}}, 1); // 3: not answered, the gap is asked for
    EXPECT_EQ(Last().Type(), "2");
    EXPECT_EQ(Last().Get(7), "2");
    EXPECT_EQ(Last().Get(16), "999999");
    // Still past the same gap: the session's own messages are answered, the gap is not
    // asked for again.
    Exchange("2", {{7, "1"}, {16, "999999"}}, 1); // 4
    EXPECT_EQ(Last().Type(), "4");
    Second(9);
    Second(1); // an interval after the request: asked once more
    ASSERT_TRUE(peer.WaitForMessages(4));
    EXPECT_EQ(Last().Type(), "2");
    EXPECT_EQ(Last().Get(7), "2");
    Second(9);
    EXPECT_TRUE(peer.Connected());
    Second(1); // another interval: the session ends, saying why
    EXPECT_TRUE(peer.WaitForClosed());
    EXPECT_EQ(ReceivedTypes(), (std::vector<std::string>{"A", "2", "4", "2", "5"}));
    EXPECT_EQ(Last().Get(58), "Sequence gap not filled, expecting 2");
    EXPECT_EQ(FixSettings::Get("SeqRecv"), kToday + ":2");
}

TEST(FixSessionRefusals, AnUnknownPartyIsRefusedWithoutSpendingThePartnersNumbers)
{
    FakeClock clock{kTestNow};
    FixSettings settings;
    FixSessionServer server;
    ASSERT_TRUE(server.Listen());
    {
        FixTestPeer intruder("INTRUDER", "VARENTA");
        ASSERT_TRUE(intruder.Connect(server.Port()));
        intruder.Send("A", {{98, "0"}, {108, "30"}});
        EXPECT_TRUE(intruder.WaitForClosed());
        EXPECT_TRUE(intruder.Received().empty());
    }
    EXPECT_EQ(FixSettings::Get("SeqSend"), "");
    EXPECT_EQ(FixSettings::Get("SeqRecv"), "");
    FixTestPeer broker("BROKER", "VARENTA");
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Engine() == nullptr; }, testpeer::kWaitMs));
    ASSERT_TRUE(broker.Connect(server.Port()));
    broker.Send("A", {{98, "0"}, {108, "30"}});
    ASSERT_TRUE(broker.WaitForMessages(1));
    EXPECT_EQ(broker.Received()[0].Type(), "A");
    EXPECT_EQ(broker.Received()[0].SeqNum(), 1);
}

TEST(FixSessionRefusals, RefusesWhatASessionMustNotAccept)
{
    struct Case
    {
        const char* name;
        bool logOnFirst;
        std::string sender; // the counterparty's SenderCompID
        std::string type;
        int seqNum; // 0: the next number
        std::vector<std::string> answer; // message types the peer gets before the close
        std::string storedRecv = ""; // SeqRecv before the session
        std::string text = ""; // Text (58) of the last answer
    };
    const std::string low = "MsgSeqNum too low, expecting ";
    const Case cases[] = {
        {"a heartbeat before logon", false, "BROKER", "0", 0, {}},
        {"an unknown sender", true, "INTRUDER", "0", 0, {"3", "5"}},
        {"a logon from an unknown sender", false, "INTRUDER", "A", 1, {}},
        {"a number already used", true, "BROKER", "0", 1, {"5"}, "", low + "2"},
        {"a logout", true, "BROKER", "5", 0, {"5"}},
        // The session's own messages numbered too low end it as any other would.
        {"a logon numbered too low", false, "BROKER", "A", 3, {"5"}, kToday + ":5", low + "5"},
        {"a second logon numbered too low", true, "BROKER", "A", 1, {"5"}, "", low + "2"},
        {"a resend request numbered too low", true, "BROKER", "2", 1, {"5"}, "", low + "2"},
        {"a logout numbered too low", true, "BROKER", "5", 1, {"5"}, "", low + "2"},
    };
    FakeClock clock{kTestNow};
    for (const Case& c : cases) {
        FixSettings settings("", c.storedRecv);
        FixSessionServer server;
        ASSERT_TRUE(server.Listen());
        FixTestPeer broker("BROKER", "VARENTA");
        ASSERT_TRUE(broker.Connect(server.Port()));
        if (c.logOnFirst) {
            broker.Send("A", {{98, "0"}, {108, "30"}});
            ASSERT_TRUE(broker.WaitForMessages(1)) << c.name;
        }
        const size_t before = broker.Received().size();
        FixTestPeer other(c.sender, "VARENTA");
        const QByteArray message = other.Build(c.type, {}, c.seqNum ? c.seqNum : broker.NextSeqNum());
        broker.SendRaw(message);
        EXPECT_TRUE(broker.WaitForClosed()) << c.name;
        std::vector<std::string> answer;
        for (size_t i = before; i < broker.Received().size(); ++i)
            answer.push_back(broker.Received()[i].Type());
        EXPECT_EQ(answer, c.answer) << c.name;
        if (!c.text.empty() && broker.Received().size() > before) {
            EXPECT_EQ(broker.Received().back().Get(58), c.text) << c.name;
        }
        if (c.answer.size() == 2 && broker.Received().size() > before) {
            EXPECT_EQ(broker.Received()[before].Get(45), std::to_string(broker.NextSeqNum())) << c.name;
        }
    }
}

TEST_F(FixSession, GarbledMessagesAreDroppedWithoutTakingANumber)
{
    LogOn();
    QByteArray garbled = peer.Build("1", {{112, "bad"}}, 2);
    garbled[garbled.size() - 2] = garbled[garbled.size() - 2] == '9' ? '0' : '9';
    peer.SendRaw(garbled);
    Exchange("1", {{112, "good"}}, 1); // number 2 again
    EXPECT_EQ(Last().Get(112), "good");
    EXPECT_EQ(peer.Received().size(), 2u);
    EXPECT_TRUE(peer.Connected());
}

TEST(FixSequence, ADayStartsAtOneAndContinuesWithinTheDay)
{
    struct Case
    {
        std::string stored;
        int first;
    };
    const Case cases[] = {
        {LocalDayText(kTestNow - 86400) + ":57", 1},
        {kToday + ":57", 57},
        {"", 1},
        {"garbage", 1},
    };
    for (const Case& c : cases) {
        FakeClock clock{kTestNow};
        FixSettings settings(c.stored, "");
        CFixEngine engine;
        engine.LoadIds();
        FixTestPeer peer("BROKER", "VARENTA");
        const QByteArray logon = peer.Build("A", {{108, "30"}}, 1);
        std::string reply;
        EXPECT_EQ(engine.Process(logon.constData(), static_cast<int>(logon.size()), reply), 1);
        EXPECT_EQ(ParseFixMessage(QByteArray::fromStdString(reply)).SeqNum(), c.first) << c.stored;
        EXPECT_EQ(FixSettings::Get("SeqSend"), kToday + ":" + std::to_string(c.first + 1)) << c.stored;
    }
}

class FixEngineMessages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine.LoadIds();
        Feed(peer.Build("A", {{108, "30"}}, peer.NextSeqNum()));
        peer.SetNextSeqNum(2);
        engine.orderReceived = [this](const FixOrder& o) { orders.push_back(o); };
        engine.cancelReceived = [this](const FixCancel& c) { cancels.push_back(c); };
    }

    std::string Feed(const QByteArray& message)
    {
        std::string reply;
        engine.Process(message.constData(), static_cast<int>(message.size()), reply);
        return reply;
    }

    FakeClock clock{kTestNow};
    FixSettings settings;
    CFixEngine engine;
    FixTestPeer peer{"BROKER", "VARENTA"};
    std::vector<FixOrder> orders;
    std::vector<FixCancel> cancels;
};

TEST_F(FixEngineMessages, NewOrdersAndCancelsBecomeOrderStructures)
{
    struct Case
    {
        const char* tif; // null: no tag 59
        const char* expire;
        int timeInForce;
    };
    const Case cases[] = {
        {"0", nullptr, -1},
        {nullptr, nullptr, -1},
        {"3", nullptr, 0},
        {"6", "20260305-15:37:33", 90},
        {"6", "20260305-14:00:00", 0},
        {"6", "tomorrow", 0},
    };
    for (const Case& c : cases) {
        FixTestPeer::Fields fields = {{11, "1001"}, {1, "ACCOUNT12345"}, {54, "2"}, {40, "2"}, {55, "IBM"},
                                      {100, "N"}, {76, "GS"}, {38, "300"}, {44, "25.75"}};
        if (c.tif)
            fields.push_back({59, c.tif});
        if (c.expire)
            fields.push_back({126, c.expire});
        orders.clear();
        EXPECT_EQ(Feed(peer.Build("D", fields, peer.NextSeqNum())), "");
        peer.SetNextSeqNum(peer.NextSeqNum() + 1);
        ASSERT_EQ(orders.size(), 1u);
        const FixOrder& o = orders[0];
        EXPECT_EQ(o.clOrdId, 1001);
        EXPECT_EQ(o.account, "ACCOUNT12");
        EXPECT_EQ(o.side, '2');
        EXPECT_EQ(o.ordType, '2');
        EXPECT_EQ(o.symbol, "IBM");
        EXPECT_EQ(o.exDestination, "N");
        EXPECT_EQ(o.execBroker, "GS");
        EXPECT_EQ(o.quantity, 300);
        EXPECT_DOUBLE_EQ(o.price, 25.75);
        EXPECT_EQ(o.timeInForce, c.timeInForce) << (c.tif ? c.tif : "none") << " " << (c.expire ? c.expire : "");
    }
    Feed(peer.Build("F", {{11, "1002"}, {41, "1001"}}, peer.NextSeqNum()));
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0].clOrdId, 1002);
    EXPECT_EQ(cancels[0].origClOrdId, 1001);
}

TEST_F(FixEngineMessages, ReportsCarryTheirFieldsInOrder)
{
    FixExecution e;
    e.orderId = 77;
    e.clOrdId = 1001;
    e.origClOrdId = 1000;
    e.execId = 5;
    e.side = '1';
    e.symbol = "IBM";
    e.orderQty = 100;
    e.ordType = '2';
    e.price = 25.5;
    e.account = "ACC1";
    e.lastShares = 40;
    e.lastPx = 25.25;
    e.cumQty = 100;
    e.avgPx = 25.4;
    e.text = "done";
    const std::vector<int> head = {8, 9, 35, 49, 56, 34, 52, 37, 11, 17, 20, 39, 54, 55, 38, 40, 44};
    auto with = [&head](std::vector<int> tail) {
        std::vector<int> tags = head;
        tags.insert(tags.end(), tail.begin(), tail.end());
        tags.push_back(10);
        return tags;
    };
    struct Case
    {
        const char* name;
        void (CFixEngine::*build)(const FixExecution&, std::string&);
        std::vector<int> tags;
        const char* clOrdId;
        const char* execId;
        const char* transType;
        const char* status;
    };
    const Case cases[] = {
        {"new", &CFixEngine::BuildNewReport, with({32, 31, 14, 6}), "1001", "5", "0", "0"},
        {"fill", &CFixEngine::BuildFillReport, with({1, 14, 6, 32, 31}), "1001", "5", "0", "2"},
        {"rejected", &CFixEngine::BuildRejectReport, with({14, 6, 32, 31, 58}), "1001", "0", "0", "8"},
        {"replaced", &CFixEngine::BuildReplaceReport, with({32, 31, 14, 6, 58}), "1000", "5", "0", "5"},
        {"canceled", &CFixEngine::BuildCancelReport, with({1, 32, 31, 14, 6, 58}), "1000", "5", "0", "4"},
    };
    for (const Case& c : cases) {
        std::string reply;
        (engine.*c.build)(e, reply);
        const FixTestPeer::Message m = ParseFixMessage(QByteArray::fromStdString(reply));
        EXPECT_TRUE(m.checksumOk && m.bodyLengthOk) << c.name;
        EXPECT_EQ(m.Type(), "8") << c.name;
        EXPECT_EQ(Tags(m), c.tags) << c.name;
        EXPECT_EQ(m.Get(11), c.clOrdId) << c.name;
        EXPECT_EQ(m.Get(17), c.execId) << c.name;
        EXPECT_EQ(m.Get(20), c.transType) << c.name;
        EXPECT_EQ(m.Get(39), c.status) << c.name;
        EXPECT_EQ(m.Get(44), "25.5") << c.name;
    }

    // A part fill leaves the order partly filled, whatever its last shares.
    e.cumQty = 40;
    std::string reply;
    engine.BuildFillReport(e, reply);
    EXPECT_EQ(ParseFixMessage(QByteArray::fromStdString(reply)).Get(39), "1");

    reply.clear();
    engine.BuildCancelReject(77, 1002, "too late", reply);
    const FixTestPeer::Message reject = ParseFixMessage(QByteArray::fromStdString(reply));
    EXPECT_EQ(reject.Type(), "9");
    EXPECT_EQ(Tags(reject), (std::vector<int>{8, 9, 35, 49, 56, 34, 52, 37, 11, 102, 58, 10}));
    EXPECT_EQ(reject.Get(102), "1");
    EXPECT_EQ(reject.Get(58), "too late");
}

} // namespace
