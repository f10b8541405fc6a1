/*
 * Checks a scripted network peer and its packet helpers against exact bytes. The packet tests need
 * no socket: a writer builds the bytes and a reader takes them apart. The connection tests make
 * the peer listen, connect a client to the port it reports and then poll with QTest::qWaitFor,
 * which runs the event loop while it waits. What reaches the client is kept in its packet list and
 * what reaches the peer in Packets(), so both ends can be compared.
 */
#include "tools/testserver/TestPeer.h"

#include "net/CSocketServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketReader;
using testpeer::PacketWriter;
using testpeer::PeerPacket;
using testpeer::Protocol;
using testpeer::TestPeer;

// A quote connection that keeps what it receives.
class QuoteClient final : public CSocketServer
{
public:
    QuoteClient() : CSocketServer("quote", 3) {}
    std::vector<Bytes> packets;

protected:
    int ProcessPackage(uint8_t* packet) override
    {
        // The first two bytes are the length, low byte first, and it counts them too: {8, 0, 10,
        // ...} is copied as 8 bytes. The shift binds before the or.
        packets.emplace_back(packet, packet + (packet[0] | packet[1] << 8));
        return 0;
    }
};

TEST(PeerPacket, WriterEncodesEveryFieldLittleEndian)
{
    // An order packet starts with a two-byte length and a two-byte code, so the length is 4 + 1 +
    // 2 + 4 + 3 = 14.
    EXPECT_EQ(PacketWriter::Order(0x0102).U8(3).U16(0x0405).U32(0x06070809).Str("ab").Done(),
              (Bytes{14, 0, 0x02, 0x01, 3, 0x05, 0x04, 0x09, 0x08, 0x07, 0x06, 2, 'a', 'b'}));
    // A quote packet has a one-byte code, so 8 bytes of double make 11.
    EXPECT_EQ(PacketWriter::Quote(10).F64(1.5).Done(), (Bytes{11, 0, 10, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
    // "ab" above took one length byte; 255 characters take two, 0xFF and 0x00.
    const Bytes long255 = PacketWriter::Quote(1).Str(std::string(255, 'x')).Done();
    EXPECT_EQ(long255.size(), 3u + 2u + 255u);
    EXPECT_EQ(long255[3], 0xFF);
    EXPECT_EQ(long255[4], 0x00);
}

// A generated stream builds its packets one after another in one batch: the bytes are
// those of the same packets built alone.
TEST(PeerPacket, WriterBuildsInPlaceInABatchWhatItBuildsAlone)
{
    // The byte already in the batch must survive, and each length must count from its own packet's
    // start.
    Bytes batch{0xAA};
    double base = 0;
    PacketWriter::QuoteAt(batch, 10).Str("AB").U16(0x0102).RelPrice(base, 12.34).CompactQty(300).End();
    PacketWriter::QuoteAt(batch, 15).U32(7).Str(std::string(300, 'y')).End();
    // Both builds have to encode 12.34 from the same base of 0.
    base = 0;
    EXPECT_EQ(batch, testpeer::Join({Bytes{0xAA}, PacketWriter::Quote(10).Str("AB").U16(0x0102).RelPrice(base, 12.34).CompactQty(300).Done(),
                           PacketWriter::Quote(15).U32(7).Str(std::string(300, 'y')).Done()}));
}

TEST(PeerPacket, ReaderStopsAtThePacketLength)
{
    const Bytes packet = PacketWriter::Order(7).U16(9).Str("abc").Done();
    PacketReader r(packet, 4);
    EXPECT_EQ(r.U16(), 9);
    EXPECT_EQ(r.Str(), "abc");
    EXPECT_TRUE(r.Ok());
    // Past the end a read gives 0, which could also be a real value; only Ok() tells them apart.
    EXPECT_EQ(r.U8(), 0);
    EXPECT_FALSE(r.Ok());
}

class TestPeerQuote : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.Listen());
        ASSERT_EQ(client.Connect("127.0.0.1", peer.Port()), 0);
        // Connect returning 0 does not yet mean connected, and a packet sent by a test needs the
        // connection up.
        ASSERT_TRUE(QTest::qWaitFor([&] { return client.GetState() == SocketState::Connected; }, testpeer::kWaitMs));
    }

    TestPeer peer{Protocol::Quote};
    QuoteClient client;
};

TEST_F(TestPeerQuote, CapturesRequestsWithCodeAndSubCodeAndRunsTheScript)
{
    peer.OnCode(20, [](TestPeer& p, const PeerPacket& request) {
        // The body begins after the sub-code: of 20, 0, 3, "IBM" the first byte read is 3.
        PacketReader body = request.Body();
        const uint8_t kind = body.U8();
        p.Send(PacketWriter::Quote(10).U8(kind).Str(body.Str()).Done());
    });
    const Bytes subscribe = PacketWriter::Quote(20).U8(0).U8(3).Str("IBM").Done();
    client.SendPackage(subscribe.data());

    ASSERT_TRUE(QTest::qWaitFor([&] { return client.packets.size() == 1; }, testpeer::kWaitMs));
    ASSERT_EQ(peer.Packets().size(), 1u);
    EXPECT_EQ(peer.Packets()[0].Code(), 20);
    EXPECT_EQ(peer.Packets()[0].SubCode(), 0);
    EXPECT_EQ(peer.PacketsWithCode(20).size(), 1u);
    EXPECT_EQ(client.packets[0], (Bytes{8, 0, 10, 3, 3, 'I', 'B', 'M'}));
}

TEST_F(TestPeerQuote, AThreeBytePacketIsWholeOnTheQuoteConnection)
{
    peer.SendLater(PacketWriter::Quote(9).Done(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.packets.size() == 1; }, testpeer::kWaitMs));
    EXPECT_EQ(client.packets[0], (Bytes{3, 0, 9}));
}

TEST(TestPeer, ALengthOutsideTheFramingStopsCapture)
{
    TestPeer peer(Protocol::Order);
    ASSERT_TRUE(peer.Listen());
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, peer.Port());
    ASSERT_TRUE(peer.WaitForConnections(1));
    // The first packet is {4, 0, 5, 0}; the next two bytes claim a length of 0x1010 = 4112.
    const Bytes stream = testpeer::Join({PacketWriter::Order(5).Done(), {0x10, 0x10, 1, 2, 3, 4}});
    raw.write(reinterpret_cast<const char*>(stream.data()), static_cast<qint64>(stream.size()));
    // Waits on bytes, not packets, because the bad part is counted but never becomes a packet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.BytesReceived() == stream.size(); }, testpeer::kWaitMs));
    EXPECT_EQ(peer.Packets().size(), 1u);
    EXPECT_TRUE(peer.FramingBroken());
}

// A second connection (a port probe, a client's new attempt) neither silences nor takes
// the replies of one still in use: each packet is answered on its own connection.
TEST(TestPeer, EachConnectionIsReadAndAnsweredOnItsOwn)
{
    TestPeer peer(Protocol::Quote);
    ASSERT_TRUE(peer.Listen());
    peer.OnCode(20, [](TestPeer& p, const PeerPacket& request) { p.Send(PacketWriter::Quote(10).U8(request.Body().U8()).Done()); });
    QuoteClient session;
    ASSERT_EQ(session.Connect("127.0.0.1", peer.Port()), 0);
    // The session must be accepted before the probe connects, so that it is connection 1.
    ASSERT_TRUE(peer.WaitForConnections(1));
    auto probe = std::make_unique<QTcpSocket>();
    probe->connectToHost(QHostAddress::LocalHost, peer.Port());
    ASSERT_TRUE(peer.WaitForConnections(2));

    const Bytes first = PacketWriter::Quote(20).U8(0).U8(1).Done();
    session.SendPackage(first.data());
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.packets.size() == 1; }, testpeer::kWaitMs));
    EXPECT_EQ(session.packets[0], (Bytes{4, 0, 10, 1}));
    EXPECT_EQ(peer.Packets().back().connection, 1);

    // The probe goes: the session is the newest open connection again.
    probe->disconnectFromHost();
    probe.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.OpenConnections() == 1; }, testpeer::kWaitMs));
    const Bytes second = PacketWriter::Quote(20).U8(0).U8(2).Done();
    session.SendPackage(second.data());
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.packets.size() == 2; }, testpeer::kWaitMs));
    EXPECT_EQ(session.packets[1], (Bytes{4, 0, 10, 2}));
    // Sent outside a handler, so there is no request whose connection it could follow.
    peer.Send(PacketWriter::Quote(9).Done());
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.packets.size() == 3; }, testpeer::kWaitMs));
    EXPECT_EQ(session.packets[2], (Bytes{3, 0, 9}));
}

} // namespace
