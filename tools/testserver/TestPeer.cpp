/*
 * Accepts loopback connections, cuts each one's bytes into length-prefixed packets and runs
 * scripted handlers on them. OnReadyRead collects bytes in a per-connection stream and moves whole
 * packets to that connection's backlog, from which AnswerBacklog and AnswerUrgent pass them to
 * Deliver. Deliver sets m_replyTo while a handler runs, and Target prefers it to m_client, so
 * replies go back where the packet came from. An entry of m_connections lives until its socket is
 * destroyed, which is later than its closing, so code that needs an open connection checks the
 * socket's state too.
 */
#include "tools/testserver/TestPeer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace testpeer {

TestPeer::TestPeer(Protocol protocol) : m_protocol(protocol), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &TestPeer::OnNewConnection);
}

// The members are destroyed before QObject deletes the children, so a socket's destroyed signal
// would otherwise reach OnGone when m_connections no longer exists.
TestPeer::~TestPeer()
{
    // Sockets are children; make sure none calls back while they go.
    for (QTcpSocket* socket : findChildren<QTcpSocket*>())
        QObject::disconnect(socket, nullptr, this, nullptr);
}

bool TestPeer::Listen(uint16_t port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

uint16_t TestPeer::Port() const
{
    return m_server->serverPort();
}

bool TestPeer::HasClient() const
{
    return m_client && m_client->state() == QAbstractSocket::ConnectedState;
}

int TestPeer::OpenConnections() const
{
    return static_cast<int>(std::count_if(m_connections.begin(), m_connections.end(), [](const auto& entry) {
        return entry.first->state() == QAbstractSocket::ConnectedState;
    }));
}

bool TestPeer::WaitForConnections(int count, int timeoutMs)
{
    // m_accepted only grows, so connections that have closed since still count.
    return QTest::qWaitFor([&] { return m_accepted >= count; }, timeoutMs);
}

bool TestPeer::WaitForClientGone(int timeoutMs)
{
    // Holds at once when no client has connected yet.
    return QTest::qWaitFor([&] { return !HasClient(); }, timeoutMs);
}

std::vector<PeerPacket> TestPeer::PacketsWithCode(int code) const
{
    std::vector<PeerPacket> found;
    std::copy_if(m_packets.begin(), m_packets.end(), std::back_inserter(found),
                 [code](const PeerPacket& p) { return p.Code() == code; });
    return found;
}

bool TestPeer::WaitForPackets(size_t count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_packets.size() >= count; }, timeoutMs);
}

void TestPeer::OnCode(int code, Handler handler)
{
    m_handlers[code] = std::move(handler);
}

void TestPeer::OnOtherPackets(Handler handler)
{
    m_otherHandler = std::move(handler);
}

void TestPeer::OnNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Each write goes out at once, as a market feed sends: no wait for the
        // client's acknowledgement of the last one (Nagle).
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        Connection& connection = m_connections[socket];
        // Numbers start at 1 and are not reused, which leaves 0 to mean "no connection" in
        // Replying and OnGone.
        connection.number = ++m_accepted;
        m_client = socket;
        m_bytesReceived = 0;
        m_framingBroken = false;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // When destroyed is emitted the socket is no more than a QObject, so OnGone may use the
        // pointer as a key and for comparison but must not call the socket through it.
        connect(socket, &QObject::destroyed, this, [this, socket] { OnGone(socket); });
        if (m_opened)
            m_opened(connection.number);
    }
}

void TestPeer::OnGone(QTcpSocket* socket)
{
    const auto gone = m_connections.find(socket);
    // Read before the erase below, which ends the entry; m_closed still needs the number.
    const int number = gone == m_connections.end() ? 0 : gone->second.number;
    m_connections.erase(socket);
    if (m_replyTo == socket)
        m_replyTo = nullptr;
    if (m_client == socket) {
        // The newest of those still open takes over.
        m_client = nullptr;
        int newest = 0;
        for (const auto& [other, connection] : m_connections) {
            if (connection.number > newest && other->state() == QAbstractSocket::ConnectedState) {
                newest = connection.number;
                m_client = other;
            }
        }
    }
    if (number && m_closed)
        m_closed(number);
}

void TestPeer::OnReadyRead(QTcpSocket* socket)
{
    // Read even when framing has broken, so that the byte counts go on. A queued turn also comes
    // through here, perhaps with nothing new to read.
    const QByteArray chunk = socket->readAll();
    const auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    Connection& connection = found->second;
    connection.bytesReceived += static_cast<size_t>(chunk.size());
    if (socket == m_client)
        m_bytesReceived = connection.bytesReceived;
    if (!connection.framingBroken) {
        connection.stream.insert(connection.stream.end(), chunk.begin(), chunk.end());
        const size_t header = m_protocol == Protocol::Order ? 4 : 3;
        size_t offset = 0;
        while (connection.stream.size() - offset >= 2) {
            // Low byte first: 0x10 0x01 gives 272. The length covers the whole packet, these two
            // bytes included.
            const size_t length = connection.stream[offset] | connection.stream[offset + 1] << 8;
            // A length of 0 would leave offset where it is and loop without end. After a bad
            // length the start of the next packet is unknown, so framing stops for good, while
            // packets already in the backlog are still answered.
            if (length < header || length > kMaxPacket) {
                connection.framingBroken = true;
                break;
            }
            // The packet is incomplete; its first part stays in the stream until more bytes
            // arrive.
            if (connection.stream.size() - offset < length)
                break;
            PeerPacket& packet = connection.backlog.emplace_back();
            packet.protocol = m_protocol;
            packet.connection = connection.number;
            packet.bytes.assign(connection.stream.begin() + static_cast<long>(offset),
                                connection.stream.begin() + static_cast<long>(offset + length));
            offset += length;
        }
        connection.stream.erase(connection.stream.begin(), connection.stream.begin() + static_cast<long>(offset));
        if (socket == m_client)
            m_framingBroken = connection.framingBroken;
    }
    // While a backlog waits for its next turn, only the urgent packets are answered.
    if (connection.turnQueued)
        AnswerUrgent(socket);
    else
        AnswerBacklog(socket);
}

void TestPeer::AnswerBacklog(QTcpSocket* socket)
{
    QElapsedTimer turn;
    turn.start();
    // A handler may close this connection, which ends its state: looked up again each time.
    for (Connection* connection = Open(socket); connection && !connection->backlog.empty(); connection = Open(socket)) {
        // Checked between packets only, so a handler is never interrupted: one that takes 70 ms
        // ends the turn after its own packet.
        if (turn.elapsed() >= kTurnMs) {
            // A backlog: the rest in the next turn, after the other connections' and the
            // timers'; the urgent packets in it now.
            connection->turnQueued = true;
            QTimer::singleShot(0, this, [this, socket = QPointer<QTcpSocket>(socket)] {
                if (!socket || !m_connections.count(socket.data()))
                    return;
                // Cleared before OnReadyRead, which would otherwise answer only urgent packets and
                // queue no further turn, leaving the rest of the backlog waiting.
                m_connections[socket.data()].turnQueued = false;
                OnReadyRead(socket.data());
            });
            AnswerUrgent(socket);
            return;
        }
        // Taken off the backlog before its handler runs: a handler that spins the event loop can
        // bring us back here, and the same packet must not be delivered twice.
        PeerPacket packet = std::move(connection->backlog.front());
        connection->backlog.pop_front();
        Deliver(socket, std::move(packet));
    }
}

void TestPeer::AnswerUrgent(QTcpSocket* socket)
{
    Connection* connection = Open(socket);
    if (!connection)
        return;
    std::deque<PeerPacket> rest;
    std::vector<PeerPacket> urgent;
    for (PeerPacket& packet : connection->backlog)
        (packet.Code() == m_urgentCode ? urgent.emplace_back(std::move(packet)) : rest.emplace_back(std::move(packet)));
    // Put in place before any handler runs, because a handler may end the connection and this
    // pointer with it. With urgent code 5, a backlog of 1, 5, 2, 5 keeps 1, 2 and delivers both
    // 5s.
    connection->backlog.swap(rest);
    for (PeerPacket& packet : urgent)
        if (Open(socket))
            Deliver(socket, std::move(packet));
}

TestPeer::Connection* TestPeer::Open(QTcpSocket* socket)
{
    const auto found = m_connections.find(socket);
    // The lookup comes first, so the socket is only dereferenced while it is still in the map.
    return found != m_connections.end() && socket->state() == QAbstractSocket::ConnectedState ? &found->second : nullptr;
}

void TestPeer::Deliver(QTcpSocket* socket, PeerPacket packet)
{
    // Recorded before the handler runs, so the handler finds its own packet in Packets(). It is
    // given a separate copy, as a nested delivery may grow m_packets and move its elements.
    m_packets.push_back(packet);
    // Deliveries nest when a handler spins the event loop, so the outer handler's target is put
    // back afterwards.
    QTcpSocket* const outer = m_replyTo;
    m_replyTo = socket;
    const auto found = m_handlers.find(packet.Code());
    if (found != m_handlers.end())
        found->second(*this, packet);
    else if (m_otherHandler)
        m_otherHandler(*this, packet);
    m_replyTo = outer;
}

int TestPeer::Replying() const
{
    const auto found = m_replyTo ? m_connections.find(m_replyTo) : m_connections.end();
    return found == m_connections.end() ? 0 : found->second.number;
}

QTcpSocket* TestPeer::Target() const
{
    return m_replyTo ? m_replyTo : m_client;
}

void TestPeer::Write(const Bytes& bytes)
{
    Write(Target(), bytes);
}

void TestPeer::Write(QTcpSocket* socket, const Bytes& bytes)
{
    // The pointer serves only as a key here, so bytes for a connection that has gone are dropped
    // and not counted.
    if (!socket || !m_connections.count(socket))
        return;
    socket->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    // Passes the bytes on to the system now; left in Qt's buffer, separate pieces could go out as
    // one write.
    socket->flush();
    m_bytesSent += bytes.size();
}

int64_t TestPeer::Unwritten() const
{
    int64_t most = 0;
    for (const auto& [socket, connection] : m_connections)
        most = std::max<int64_t>(most, socket->bytesToWrite());
    return most;
}

void TestPeer::Send(const Bytes& bytes)
{
    Write(bytes);
}

void TestPeer::SendTo(int connection, const Bytes& bytes)
{
    const auto found = std::find_if(m_connections.begin(), m_connections.end(),
                                    [connection](const auto& entry) { return entry.second.number == connection; });
    if (found != m_connections.end())
        Write(found->first, bytes);
}

void TestPeer::SendInPieces(const Bytes& bytes, const std::vector<size_t>& cuts, int gapMs)
{
    size_t start = 0;
    int delay = 0;
    // Cuts are offsets from the start, not lengths: 10 bytes cut at 3 and 7 go as 3, 4 and 3
    // bytes, and with a gap of 20 they leave after 0, 20 and 40 ms.
    std::vector<size_t> ends = cuts;
    ends.push_back(bytes.size());
    for (size_t end : ends) {
        end = std::min(end, bytes.size());
        // Skips repeated, descending and zero cuts, and the end itself when a cut has already
        // reached it, so no empty piece is sent.
        if (end <= start)
            continue;
        Bytes piece(bytes.begin() + static_cast<long>(start), bytes.begin() + static_cast<long>(end));
        start = end;
        if (gapMs <= 0) {
            Write(piece);
            continue;
        }
        SendLater(piece, delay);
        delay += gapMs;
    }
}

void TestPeer::SendLater(const Bytes& bytes, int delayMs)
{
    // Chosen now: a reply sent late still goes to the connection it answers. Without a
    // connection yet, the newest one when the time comes.
    const QPointer<QTcpSocket> socket = Target();
    // Remembered apart from the pointer, which turns null when the socket is deleted: the late
    // bytes are then dropped by Write instead of going to another connection.
    const bool chosen = socket != nullptr;
    QTimer::singleShot(delayMs, this, [this, socket, chosen, bytes] { Write(chosen ? socket.data() : Target(), bytes); });
}

void TestPeer::Cut()
{
    if (QTcpSocket* socket = Target())
        socket->disconnectFromHost();
}

} // namespace testpeer
