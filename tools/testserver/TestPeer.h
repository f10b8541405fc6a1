#pragma once

#include "tools/testserver/PeerPacket.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace testpeer {

// Generous bound for waits on socket events; tests never wait for a fixed time.
inline constexpr int kWaitMs = 10000;

// A loopback TCP server for tests, speaking the framing of either protocol. It
// listens on 127.0.0.1 on a port the system picks, captures every packet the client
// sends, runs scripted handlers per message code, and sends what a test asks for,
// whole, merged, in pieces, late, garbled or not at all (Cut). All of it runs on the
// thread's event loop; the Wait functions spin that loop until their condition holds.
class TestPeer : public QObject
{
public:
    using Handler = std::function<void(TestPeer& peer, const PeerPacket& packet)>;

    explicit TestPeer(Protocol protocol);
    ~TestPeer() override;

    // Starts listening on 127.0.0.1, on `port` or, for 0, a port the system picks;
    // false when the port could not be had.
    bool Listen(uint16_t port = 0);
    uint16_t Port() const;
    Protocol GetProtocol() const { return m_protocol; }

    // --- the client's connections; the newest is the one the Send functions use ---
    int Connections() const { return m_accepted; }
    bool HasClient() const;
    bool WaitForConnections(int count, int timeoutMs = kWaitMs);
    // Waits until the newest connection is closed (by either side).
    bool WaitForClientGone(int timeoutMs = kWaitMs);

    // --- what the client sent ---
    const std::vector<PeerPacket>& Packets() const { return m_packets; }
    std::vector<PeerPacket> PacketsWithCode(int code) const;
    bool WaitForPackets(size_t count, int timeoutMs = kWaitMs);
    // Raw bytes received on the newest connection so far.
    size_t BytesReceived() const { return m_bytesReceived; }
    // A length field outside 3..2048 arrived; framing of that connection stopped.
    bool FramingBroken() const { return m_framingBroken; }

    // --- scripting ---
    // Runs `handler` for every packet with this code (replacing an earlier one).
    void OnCode(int code, Handler handler);
    // Runs for packets no code handler takes.
    void OnOtherPackets(Handler handler);

    // --- what the server sends, to the newest connection ---
    // One write of the bytes (a packet, or several joined: they arrive together).
    void Send(const Bytes& bytes);
    // Writes in pieces cut at the given offsets; with a gap, each piece goes that many
    // milliseconds after the one before.
    void SendInPieces(const Bytes& bytes, const std::vector<size_t>& cuts, int gapMs = 0);
    // One write, after a delay.
    void SendLater(const Bytes& bytes, int delayMs);
    // Closes the newest connection from the server's side, after what was sent.
    void Cut();

private:
    void OnNewConnection();
    void OnReadyRead(QTcpSocket* socket, int connection);
    void Deliver(PeerPacket packet);
    void Write(const Bytes& bytes);

    Protocol m_protocol;
    QTcpServer* m_server = nullptr;
    QTcpSocket* m_client = nullptr; // newest connection
    int m_accepted = 0;
    Bytes m_stream; // unframed bytes of the newest connection
    size_t m_bytesReceived = 0;
    bool m_framingBroken = false;
    std::vector<PeerPacket> m_packets;
    std::map<int, Handler> m_handlers;
    Handler m_otherHandler;
};

} // namespace testpeer
