/*
 * Checks the connection base class over real loopback sockets: connecting, cutting the received
 * stream into packets, sharing delivery with the event loop, joining small writes, and ending a
 * connection. A subclass records what the base hands to its virtual methods and then lets the base
 * carry on, while a test peer plays the server and records what reaches it. Sockets move only
 * while the Qt event loop runs, so tests start an action, turn the loop until a condition holds,
 * and then compare the records. Receive limits and slices are set before connecting, so that they
 * hold from the first byte.
 */
#include "net/CSocketServer.h"

#include "net/codec/PkgBlock.h"
#include "tests/net/RecordingConnectionEvents.h"
#include "tests/net/TodaysLog.h"
#include "tools/testserver/TestPeer.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include <string>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;
using testpeer::Protocol;
using testpeer::TestPeer;

// A connection that records what the base hands it.
class RecordingConnection final : public CSocketServer
{
public:
    // The log lines that the tests search for begin with "order server", after the name given
    // here.
    RecordingConnection() : CSocketServer("order", 4) {}

    std::vector<Bytes> packets;
    std::vector<int> turns; // the value of `turn` as each packet came
    int turn = 0;
    std::vector<int> connectErrors;
    int closes = 0;
    int64_t mostUnread = 0;           // the backlog's peak, seen at each packet
    bool deliveringEachTime = true;   // IsDelivering held at every packet
    std::vector<size_t> pauses;       // packets delivered so far, at each delivery pause
    std::vector<int> pauseTurns;      // the value of `turn` at each delivery pause

protected:
    // The packet's length is its first two bytes, low byte first: 44 and 1 give 44 + 256 = 300.
    // The bytes are copied because the buffer belongs to the caller, and the backlog is sampled
    // here, while delivery is under way.
    int ProcessPackage(uint8_t* packet) override
    {
        packets.emplace_back(packet, packet + (packet[0] | packet[1] << 8));
        turns.push_back(turn);
        mostUnread = std::max(mostUnread, GetReceiveBacklog());
        deliveringEachTime = deliveringEachTime && IsDelivering();
        return CSocketServer::ProcessPackage(packet);
    }
    // Recording comes before the base call, and the base still runs, so the state changes the
    // tests see are its own.
    void OnConnect(int error) override
    {
        connectErrors.push_back(error);
        CSocketServer::OnConnect(error);
    }
    void OnClose(int error) override
    {
        ++closes;
        CSocketServer::OnClose(error);
    }
    // Stores the running total of packets, not the number since the last pause, so three packets
    // delivered together leave the single entry 3.
    void OnDeliveryPause() override
    {
        pauses.push_back(packets.size());
        pauseTurns.push_back(turn);
    }
};

// Turns the event loop as the program does until the predicate holds, looking every
// millisecond: QTest::qWaitFor naps 10 ms after each turn, and a sliced burst would
// take one slice a nap.
template<class Predicate>
bool WaitFor(Predicate predicate)
{
    // A condition that already holds returns at once, without turning the loop.
    if (predicate())
        return true;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (predicate())
            loop.quit();
    });
    // The deadline merely ends the loop. The result comes from asking the predicate once more, so
    // a condition met at the last moment still counts.
    QTimer::singleShot(testpeer::kWaitMs, &loop, &QEventLoop::quit);
    look.start(1);
    loop.exec();
    return predicate();
}

// Builds a packet of the given total length. The 4-byte header comes from the writer, and each
// body byte holds its own offset modulo 256, so lost or shifted bytes show up in a comparison. A
// length of 4 gives a bare header.
Bytes Request(uint16_t code, size_t length)
{
    PacketWriter writer = PacketWriter::Order(code);
    for (size_t i = 4; i < length; ++i)
        writer.U8(static_cast<uint8_t>(i));
    return writer.Done();
}

class CSocketServerTest : public ::testing::Test
{
protected:
    // The log is opened in this test's own directory before anything connects, so that what the
    // connection logs can be read back.
    void SetUp() override
    {
        GetActionLog().Open(dir.Path());
        ASSERT_TRUE(peer.Listen());
    }
    // Runs before the members are destroyed, so the log is closed while its directory still
    // exists.
    void TearDown() override { GetActionLog().Close(); }

    // Waits for both ends, as the client may be connected before the peer has accepted it, and the
    // peer can send only afterwards. Counting from the connections already made lets a test call
    // this again after a disconnect.
    void ConnectAndWait()
    {
        const int before = peer.Connections();
        ASSERT_EQ(connection.Connect("127.0.0.1", peer.Port()), 0);
        ASSERT_TRUE(WaitFor([&] { return connection.GetState() == SocketState::Connected; }));
        ASSERT_TRUE(peer.WaitForConnections(before + 1));
    }

    std::string Log() const { return TodaysLog(dir); }

    TempProgramDir dir;
    RecordingConnectionEvents events;
    TestPeer peer{Protocol::Order};
    // Declared last and so destroyed first, while the peer and the event recorder still exist.
    RecordingConnection connection;
};

// --- connecting ---

TEST_F(CSocketServerTest, ConnectingGoesThroughStatesOneAndTwo)
{
    EXPECT_EQ(connection.GetState(), SocketState::Idle);
    ASSERT_EQ(connection.Connect("127.0.0.1", peer.Port()), 0);
    // Connect returns 0 as soon as the attempt is under way; the outcome arrives once the event
    // loop turns.
    EXPECT_EQ(connection.GetState(), SocketState::Connecting);
    EXPECT_TRUE(connection.IsOpen());
    ASSERT_TRUE(WaitFor([&] { return connection.GetState() == SocketState::Connected; }));
    EXPECT_EQ(connection.connectErrors, std::vector<int>{0});
    EXPECT_FALSE(connection.IsLoggedOn());
    // Connecting does not log on by itself, so the test sets this state by hand.
    connection.SetState(SocketState::LoggedOn);
    EXPECT_TRUE(connection.IsLoggedOn());
}

TEST_F(CSocketServerTest, ConnectWhileASocketIsOpenChangesNothing)
{
    ConnectAndWait();
    EXPECT_EQ(connection.Connect("127.0.0.1", peer.Port()), -1);
    EXPECT_EQ(connection.GetState(), SocketState::Connected);
    EXPECT_EQ(peer.Connections(), 1);
}

TEST_F(CSocketServerTest, ARefusedConnectDisconnectsAndTellsTheWindow)
{
    // The probe takes a free port and gives it up at the end of the block, which leaves a port
    // number that nothing listens on.
    int port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    ASSERT_EQ(connection.Connect("127.0.0.1", port), 0);
    ASSERT_TRUE(WaitFor([&] { return !connection.connectErrors.empty(); }));
    // 10061 is the Windows sockets code for a refused connection.
    EXPECT_EQ(connection.connectErrors, std::vector<int>{10061});
    EXPECT_EQ(connection.GetState(), SocketState::Idle);
    EXPECT_FALSE(connection.IsOpen());
    EXPECT_EQ(events.statusChanges, 1);
}

TEST_F(CSocketServerTest, AnAddressFromTheServerListConnectsInReceivedByteOrder)
{
    // The first address byte sits in the lowest bits: 127 + 1 * 16777216 = 16777343.
    const uint32_t loopback = 127u | 0u << 8 | 0u << 16 | 1u << 24; // bytes 127, 0, 0, 1
    ASSERT_EQ(connection.ConnectAddress(loopback, peer.Port()), 0);
    EXPECT_TRUE(peer.WaitForConnections(1));
}

TEST_F(CSocketServerTest, RequestsQueuedWhileConnectingLeaveOnceConnected)
{
    ASSERT_EQ(connection.Connect("127.0.0.1", peer.Port()), 0);
    const Bytes logon = Request(1, 12);
    // A request made in the Connecting state is accepted and kept until the connection stands.
    ASSERT_EQ(connection.SendPackage(logon.data()), 0);
    ASSERT_TRUE(peer.WaitForPackets(1));
    EXPECT_EQ(peer.Packets()[0].bytes, logon);
}

// --- receiving ---

TEST_F(CSocketServerTest, APacketSplitOverTwoReadsIsDeliveredOnceAfterTheSecond)
{
    ConnectAndWait();
    const Bytes packet = Request(2, 40);
    // Three bytes hold the whole length field but not the whole header. The wait that follows
    // makes sure they are read alone; otherwise both parts could arrive in one read and the split
    // would go untested.
    peer.Send(Bytes(packet.begin(), packet.begin() + 3));
    ASSERT_TRUE(WaitFor([&] { return connection.GetReceives() == 1; }));
    EXPECT_TRUE(connection.packets.empty());

    peer.Send(Bytes(packet.begin() + 3, packet.end()));
    ASSERT_TRUE(WaitFor([&] { return connection.packets.size() == 1; }));
    EXPECT_EQ(connection.packets[0], packet);
    EXPECT_EQ(connection.GetReceives(), 2u);
    EXPECT_EQ(connection.GetBytesReceived(), 40u);
}

TEST_F(CSocketServerTest, PacketsArrivingTogetherAreDeliveredInOrder)
{
    ConnectAndWait();
    // 300 does not fit in one byte, so the second packet also needs the high byte of the length,
    // and 4 is a packet without a body.
    const Bytes a = Request(10, 4), b = Request(11, 300), c = Request(12, 9);
    peer.Send(testpeer::Join({a, b, c}));
    ASSERT_TRUE(WaitFor([&] { return connection.packets.size() == 3; }));
    EXPECT_EQ(connection.packets, (std::vector<Bytes>{a, b, c}));
}

TEST_F(CSocketServerTest, ASlicedBurstIsDeliveredWholeAndInOrderOverSeveralTurns)
{
    // With so short a slice a delivery run ends after very few packets, which forces the burst
    // over many turns.
    connection.SetReceiveSlice(std::chrono::microseconds(1));
    ConnectAndWait();
    std::vector<Bytes> burst;
    for (uint16_t i = 0; i < 400; ++i)
        burst.push_back(Request(static_cast<uint16_t>(100 + i % 50), 8 + i % 40));
    // What waits unread is looked at between slices, as the turns go by.
    int64_t mostWaiting = 0;
    // A timer with interval 0 fires each time the loop comes round, so it numbers the turns and
    // can look at the backlog between slices.
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        ++connection.turn;
        mostWaiting = std::max(mostWaiting, connection.GetReceiveBacklog());
    });
    turns.start(0);
    Bytes joined;
    for (const Bytes& packet : burst)
        joined.insert(joined.end(), packet.begin(), packet.end());
    peer.Send(joined);
    ASSERT_TRUE(WaitFor([&] { return connection.packets.size() == burst.size(); }));
    EXPECT_EQ(connection.packets, burst);
    // A later turn for the last packet than for the first shows that the burst was really split.
    EXPECT_GT(connection.turns.back(), connection.turns.front());
    EXPECT_GT(mostWaiting, 0);
    EXPECT_EQ(connection.GetReceiveBacklog(), 0);
}

// Bytes arriving while the rest of a burst waits its turn join that rest: every turn of
// the event loop takes at most two slices (a queued one and a fresh arrival's), however
// many pieces came in meanwhile, so the loop's timers and paints keep their turns.
TEST_F(CSocketServerTest, PiecesArrivingDuringASlicedBurstAddNoSlicesToATurn)
{
    connection.SetReceiveSlice(std::chrono::microseconds(1));
    ConnectAndWait();
    std::vector<Bytes> burst;
    Bytes joined;
    for (int i = 0; i < 20000; ++i) {
        burst.push_back(Request(static_cast<uint16_t>(100 + i % 50), 12));
        joined.insert(joined.end(), burst.back().begin(), burst.back().end());
    }
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] { ++connection.turn; });
    turns.start(0);
    // The first piece takes thousands of slices; ten more come a millisecond apart
    // while it is worked through.
    std::vector<size_t> cuts;
    // The 20000 packets of 12 bytes make 240000 bytes. Cuts run from 180000 to 234000 in steps of
    // 6000, ten in all, so one large piece is followed by ten small ones.
    for (size_t cut = joined.size() * 3 / 4; cut < joined.size(); cut += joined.size() / 40)
        cuts.push_back(cut);
    peer.SendInPieces(joined, cuts, 1);
    ASSERT_TRUE(WaitFor([&] { return connection.packets.size() == burst.size(); }));
    EXPECT_EQ(connection.packets, burst);
    // More pauses than cuts show that slicing took place, and not just one delivery for each
    // piece.
    ASSERT_GT(connection.pauseTurns.size(), cuts.size());
    int most = 0;
    // Turn numbers never decrease, so equal ones stand together and upper_bound finds the end of
    // each group. For turns 3, 3, 4 the groups are 2 and 1 long, and the most is 2.
    for (auto at = connection.pauseTurns.begin(); at != connection.pauseTurns.end();) {
        const auto next = std::upper_bound(at, connection.pauseTurns.end(), *at);
        most = std::max(most, static_cast<int>(next - at));
        at = next;
    }
    EXPECT_LE(most, 2);
}

TEST_F(CSocketServerTest, PacketsReadTogetherEndInOneDeliveryPause)
{
    ConnectAndWait();
    const Bytes a = Request(10, 4), b = Request(11, 30), c = Request(12, 9);
    peer.Send(testpeer::Join({a, b, c}));
    ASSERT_TRUE(WaitFor([&] { return connection.packets.size() == 3; }));
    // One entry with the value 3 means a single pause, after all three packets. IsDelivering must
    // hold inside the run and be false again once it is over.
    EXPECT_EQ(connection.pauses, std::vector<size_t>{3});
    EXPECT_TRUE(connection.deliveringEachTime);
    EXPECT_FALSE(connection.IsDelivering());
}

struct ReadBoundCase
{
    int64_t bound;
    size_t packets;
    size_t packetLength;
};

// GoogleTest finds this by argument type and uses it to describe the case in its output.
void PrintTo(const ReadBoundCase& c, std::ostream* os)
{
    *os << c.packets << " x " << c.packetLength << " bytes under a bound of " << c.bound;
}

// Joins the ordinary fixture, with its peer and connection, to a test parameter.
class CSocketServerReadBound : public CSocketServerTest, public ::testing::WithParamInterface<ReadBoundCase>
{
};

// A feed faster than its handler: the socket holds at most the bound unread (plus the
// receive block being cut into packets), the rest waits in the system, and nothing is
// lost or reordered.
TEST_P(CSocketServerReadBound, TheUnreadBacklogStaysWithinTheBound)
{
    const ReadBoundCase& c = GetParam();
    connection.SetReadBound(c.bound);
    connection.SetReceiveSlice(std::chrono::microseconds(1));
    ConnectAndWait();
    Bytes joined;
    std::vector<Bytes> burst;
    for (size_t i = 0; i < c.packets; ++i) {
        burst.push_back(Request(static_cast<uint16_t>(100 + i % 300), c.packetLength));
        joined.insert(joined.end(), burst.back().begin(), burst.back().end());
    }
    peer.Send(joined);
    ASSERT_TRUE(WaitFor([&] { return connection.packets.size() == burst.size(); }));
    EXPECT_EQ(connection.packets, burst);
    // Without a backlog above zero the upper limit below would hold trivially and prove nothing.
    EXPECT_GT(connection.mostUnread, 0);
    EXPECT_LE(connection.mostUnread, c.bound + PkgBlock::kDataSize);
    EXPECT_EQ(connection.GetReadBound(), c.bound);
    EXPECT_EQ(connection.GetReceiveBacklog(), 0);
}

// The bursts are far larger than their bounds, for example 4000 * 1000 = 4000000 bytes against
// 16384, so the limit really comes into play.
INSTANTIATE_TEST_SUITE_P(Cases, CSocketServerReadBound,
                         ::testing::Values(ReadBoundCase{16 * 1024, 4000, 1000},
                                           ReadBoundCase{64 * 1024, 2000, 2048},
                                           ReadBoundCase{256 * 1024, 40000, 60}));

TEST_F(CSocketServerTest, AStreamInManySmallPiecesFramesTheSame)
{
    ConnectAndWait();
    const Bytes a = Request(10, 700), b = Request(11, 1900), c = Request(12, 2048);
    // The packets end at 700, 2600 and 4648. The cuts fall inside the length field at 1, right
    // after it at 2, on both sides of the first boundary and exactly on the second. The last
    // packet has the greatest length accepted, 2048.
    peer.SendInPieces(testpeer::Join({a, b, c}), {1, 2, 5, 699, 700, 701, 1500, 2600, 3000, 4000}, 1);
    ASSERT_TRUE(WaitFor([&] { return connection.packets.size() == 3; }));
    EXPECT_EQ(connection.packets, (std::vector<Bytes>{a, b, c}));
}

TEST_F(CSocketServerTest, APacketShorterThanItsHeaderIsDroppedAndTheStreamGoesOn)
{
    ConnectAndWait();
    const Bytes next = Request(5, 6);
    // Length 3 is less than the 4-byte header but still says how far to skip, so the next packet
    // is found right after these three bytes.
    peer.Send(testpeer::Join({{3, 0, 0x77}, next}));
    ASSERT_TRUE(WaitFor([&] { return connection.packets.size() == 1; }));
    EXPECT_EQ(connection.packets[0], next);
    EXPECT_NE(Log().find("order server: packet of 3 bytes dropped: shorter than its header"), std::string::npos);
}

TEST_F(CSocketServerTest, ALengthOver2048DropsTheConnection)
{
    ConnectAndWait();
    const Bytes good = Request(5, 6);
    // The oversized length leaves no reliable start for a next packet. The good packet before it
    // must still be delivered, and the one after it must not.
    peer.Send(testpeer::Join({good, testpeer::Garbled(good, 1, 0x08), good})); // 0x0806 = 2054
    ASSERT_TRUE(WaitFor([&] { return connection.GetState() == SocketState::Idle; }));
    EXPECT_EQ(connection.packets, std::vector<Bytes>{good});
    EXPECT_FALSE(connection.IsOpen());
    // The same road as a close by the server, once: the connection's owner is told.
    EXPECT_EQ(connection.closes, 1);
    EXPECT_EQ(events.statusChanges, 0); // the base's close tells nobody
    EXPECT_TRUE(peer.WaitForClientGone());
    EXPECT_NE(Log().find("order server: length field over 2048 bytes in the stream, connection dropped"),
              std::string::npos);
}

TEST_F(CSocketServerTest, APacketCutShortByTheServerIsNeverDelivered)
{
    ConnectAndWait();
    const Bytes packet = Request(7, 20);
    // Only 12 of the 20 announced bytes are sent before the cut, and the rest can never come.
    peer.Send(Bytes(packet.begin(), packet.begin() + 12));
    peer.Cut();
    ASSERT_TRUE(WaitFor([&] { return connection.closes == 1; }));
    EXPECT_TRUE(connection.packets.empty());
    EXPECT_EQ(connection.GetState(), SocketState::Idle);
    EXPECT_FALSE(connection.IsOpen());
    EXPECT_EQ(events.statusChanges, 0); // the base's close tells nobody
}

// --- sending ---

TEST_F(CSocketServerTest, SmallRequestsGoOutTogetherInOneWrite)
{
    ConnectAndWait();
    const Bytes a = Request(100, 10), b = Request(101, 20), c = Request(102, 30);
    for (const Bytes* p : {&a, &b, &c})
        ASSERT_EQ(connection.SendPackage(p->data()), 0);
    ASSERT_TRUE(peer.WaitForPackets(3));
    // SendPackage queues, and the write happens once the loop turns. All three requests are
    // waiting by then, so they leave as one write of 10 + 20 + 30 = 60 bytes.
    EXPECT_EQ(connection.GetSends(), 1u);
    EXPECT_EQ(connection.GetBytesSent(), 60u);
    EXPECT_EQ(peer.Packets()[0].bytes, a);
    EXPECT_EQ(peer.Packets()[1].bytes, b);
    EXPECT_EQ(peer.Packets()[2].bytes, c);
}

struct CoalesceCase
{
    std::vector<size_t> lengths;
    // The number of socket writes expected for all the packets together.
    uint32_t writes;
};

void PrintTo(const CoalesceCase& c, std::ostream* os)
{
    for (size_t length : c.lengths)
        *os << length << " ";
    *os << "in " << c.writes << " writes";
}

class CSocketServerCoalescing : public CSocketServerTest, public ::testing::WithParamInterface<CoalesceCase>
{
};

TEST_P(CSocketServerCoalescing, WritesStayBelow2048Bytes)
{
    ConnectAndWait();
    const CoalesceCase& c = GetParam();
    uint32_t total = 0;
    for (size_t i = 0; i < c.lengths.size(); ++i) {
        const Bytes packet = Request(static_cast<uint16_t>(200 + i), c.lengths[i]);
        ASSERT_EQ(connection.SendPackage(packet.data()), 0);
        total += static_cast<uint32_t>(c.lengths[i]);
    }
    ASSERT_TRUE(peer.WaitForPackets(c.lengths.size()));
    EXPECT_EQ(connection.GetSends(), c.writes);
    EXPECT_EQ(connection.GetBytesSent(), total);
    // Codes rise with the order of queuing, so this also proves that grouping into writes reorders
    // nothing.
    for (size_t i = 0; i < c.lengths.size(); ++i)
        EXPECT_EQ(peer.Packets()[i].Code(), static_cast<int>(200 + i));
}

INSTANTIATE_TEST_SUITE_P(Cases, CSocketServerCoalescing,
                         ::testing::Values(CoalesceCase{{1000, 1000, 1000}, 2}, // 2000, then 1000
                                           CoalesceCase{{1500, 600}, 2},       // 2100 would not stay below 2048
                                           CoalesceCase{{1000, 1047}, 1},      // 2047 does
                                           CoalesceCase{{1000, 1048}, 2},      // 2048 does not
                                           CoalesceCase{{2048}, 1}));          // one packet goes whatever its size

TEST_F(CSocketServerTest, RefusedPacketsAreNotQueued)
{
    // A length of 2 cannot even cover the 4-byte header.
    const Bytes tiny{2, 0};
    Bytes huge = Request(1, 2048);
    // The bytes 0x01 and 0x08 claim 0x0801 = 2049, one over the limit and one more than the buffer
    // holds, so the packet has to be refused on its length before it is copied.
    huge[0] = 0x01; // 2049
    huge[1] = 0x08;
    EXPECT_EQ(connection.QueuePacket(nullptr), -1);
    EXPECT_EQ(connection.QueuePacket(tiny.data()), -1);
    EXPECT_EQ(connection.QueuePacket(huge.data()), -1);
    EXPECT_EQ(connection.GetQueueCount(), 0);
    // The shortest valid packet is accepted even with no connection open.
    EXPECT_EQ(connection.QueuePacket(Request(1, 4).data()), 0);
    EXPECT_EQ(connection.GetQueueCount(), 1);
}

// --- ending a connection ---

TEST_F(CSocketServerTest, DisconnectEmptiesTheQueueSoTheNextConnectionStartsClean)
{
    ConnectAndWait();
    const Bytes stale = Request(300, 16);
    ASSERT_EQ(connection.SendPackage(stale.data()), 0);
    // The loop has not turned since SendPackage, so the request is still queued when the
    // connection ends.
    ASSERT_EQ(connection.Disconnect(), 0);
    EXPECT_EQ(connection.GetState(), SocketState::Idle);
    EXPECT_EQ(connection.GetQueueCount(), 0);
    // Disconnect tells the window, while the base's handling of a close by the server does not.
    EXPECT_EQ(events.statusChanges, 1);

    ConnectAndWait();
    const Bytes fresh = Request(301, 8);
    ASSERT_EQ(connection.SendPackage(fresh.data()), 0);
    ASSERT_TRUE(peer.WaitForPackets(1));
    ASSERT_EQ(peer.Packets().size(), 1u);
    EXPECT_EQ(peer.Packets()[0].bytes, fresh);
    // The peer numbers its connections from 1, so the fresh request came over the second one.
    EXPECT_EQ(peer.Packets()[0].connection, 2);
}

TEST_F(CSocketServerTest, APartialPacketOfAnEndedConnectionDoesNotPrefixTheNext)
{
    ConnectAndWait();
    const Bytes old = Request(400, 30);
    peer.Send(Bytes(old.begin(), old.begin() + 10));
    // The ten bytes must have been read before the disconnect; otherwise they would vanish with
    // the socket and there would be no partial packet to leave behind.
    ASSERT_TRUE(WaitFor([&] { return connection.GetReceives() == 1; }));
    connection.Disconnect();

    ConnectAndWait();
    const Bytes fresh = Request(401, 12);
    peer.Send(fresh);
    ASSERT_TRUE(WaitFor([&] { return connection.packets.size() == 1; }));
    // Had the old ten bytes stayed, the framing would still wait for 20 more to fill the 30-byte
    // packet. The 12 fresh bytes would be swallowed and the wait above would time out.
    EXPECT_EQ(connection.packets[0], fresh);
}

TEST_F(CSocketServerTest, RequestsQueuedWhileIdleDoNotLeadTheNextConnection)
{
    const Bytes stale = Request(500, 8);
    // Queuing works while idle, but starting a connection discards what was queued before it.
    // Requests queued after Connect was called are kept, as the test of the Connecting state
    // shows.
    ASSERT_EQ(connection.QueuePacket(stale.data()), 0);
    ConnectAndWait();
    const Bytes logon = Request(1, 8);
    ASSERT_EQ(connection.SendPackage(logon.data()), 0);
    ASSERT_TRUE(peer.WaitForPackets(1));
    EXPECT_EQ(peer.Packets()[0].bytes, logon);
    // A single packet in all shows that the stale request was not sent after the logon either.
    EXPECT_EQ(peer.Packets().size(), 1u);
}

TEST_F(CSocketServerTest, AServerCloseEndsTheConnectionAndALaterConnectWorks)
{
    ConnectAndWait();
    peer.Cut();
    ASSERT_TRUE(WaitFor([&] { return connection.closes == 1; }));
    EXPECT_EQ(connection.GetState(), SocketState::Idle);
    // The close must have released the socket and returned the state to Idle, because Connect
    // refuses with -1 while a socket is open.
    ConnectAndWait();
    EXPECT_EQ(peer.Connections(), 2);
}

} // namespace
