#pragma once

#include "tools/testserver/PeerPacket.h"

#include <QObject>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace testpeer {

// Generous bound for waits on socket events (a loaded two-core machine running sanitized
// tests can take seconds for a turn); tests never wait for a fixed time.
inline constexpr int kWaitMs = 60000;

// A loopback TCP server for tests, speaking the framing of either protocol. It
// listens on 127.0.0.1 on a port the system picks, captures every packet the client
// sends, runs scripted handlers per message code, and sends what a test asks for,
// whole, merged, in pieces, late, garbled or not at all (Cut). Every connection is
// read and framed on its own: a handler's sends (and Cut) go to the connection its
// packet came from, so that a second connection (a port probe, a client's new
// attempt) never takes over or silences one that is still in use; sends outside a
// handler go to the newest connection still open. A server of several clients at once
// sends to a connection by its number (SendTo) and learns of each connection that goes
// (OnClosed). All of it runs on the thread's event loop; the Wait functions spin that
// loop until their condition holds.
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
    // Connections accepted and not yet closed.
    int OpenConnections() const;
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
    // Run with a connection's number when it is accepted, and when it has gone (closed
    // by either side).
    void OnOpened(std::function<void(int connection)> opened) { m_opened = std::move(opened); }
    void OnClosed(std::function<void(int connection)> closed) { m_closed = std::move(closed); }
    // The number of the connection whose packet a handler is answering; 0 outside one.
    int Replying() const;
    // Packets of this code are answered ahead of a backlog: a connection's packets are
    // answered in order for up to kTurnMs at a time (the other connections and timers
    // get their turn between), and when more wait than one turn answers, those of this
    // code among them are answered at once (a heartbeat). None by default.
    void SetUrgentCode(int code) { m_urgentCode = code; }
    static constexpr int kTurnMs = 50;

    // --- what the server sends: inside a handler to the packet's connection, else to
    // the newest connection still open ---
    // One write of the bytes (a packet, or several joined: they arrive together).
    void Send(const Bytes& bytes);
    // One write to the connection of that number; nothing when it has gone.
    void SendTo(int connection, const Bytes& bytes);
    // Writes in pieces cut at the given offsets; with a gap, each piece goes that many
    // milliseconds after the one before.
    void SendInPieces(const Bytes& bytes, const std::vector<size_t>& cuts, int gapMs = 0);
    // One write, after a delay.
    void SendLater(const Bytes& bytes, int delayMs);
    // Bytes written to every connection so far, and the most that one open connection's
    // socket still holds because the client's side has not taken it (a feed pushed back).
    uint64_t BytesSent() const { return m_bytesSent; }
    int64_t Unwritten() const;
    // Closes the connection (as Send chooses it) from the server's side, after what
    // was sent.
    void Cut();

private:
    struct Connection
    {
        int number = 0;
        Bytes stream; // received bytes not yet framed
        std::deque<PeerPacket> backlog; // framed, not yet answered
        bool turnQueued = false;
        size_t bytesReceived = 0;
        bool framingBroken = false;
    };

    void OnNewConnection();
    void OnReadyRead(QTcpSocket* socket);
    // Answers the connection's backlog for one turn; the rest in a later one.
    void AnswerBacklog(QTcpSocket* socket);
    // Answers the urgent packets of the backlog, leaving the others in order.
    void AnswerUrgent(QTcpSocket* socket);
    // The connection's state while it is open; null once closed.
    Connection* Open(QTcpSocket* socket);
    void OnGone(QTcpSocket* socket);
    void Deliver(QTcpSocket* socket, PeerPacket packet);
    QTcpSocket* Target() const;
    void Write(const Bytes& bytes);
    void Write(QTcpSocket* socket, const Bytes& bytes);

    Protocol m_protocol;
    QTcpServer* m_server = nullptr;
    QTcpSocket* m_client = nullptr;  // newest connection still open
    QTcpSocket* m_replyTo = nullptr; // the connection whose packet a handler is answering
    std::map<QTcpSocket*, Connection> m_connections;
    int m_accepted = 0;
    size_t m_bytesReceived = 0;      // of the newest connection
    uint64_t m_bytesSent = 0;
    bool m_framingBroken = false;    // of the newest connection
    std::vector<PeerPacket> m_packets;
    std::map<int, Handler> m_handlers;
    Handler m_otherHandler;
    std::function<void(int)> m_opened;
    std::function<void(int)> m_closed;
    int m_urgentCode = -1;
};

} // namespace testpeer
