#include "tools/testserver/TestPeer.h"

#include <QHostAddress>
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

bool TestPeer::WaitForConnections(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_accepted >= count; }, timeoutMs);
}

bool TestPeer::WaitForClientGone(int timeoutMs)
{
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
        const int connection = ++m_accepted;
        m_client = socket;
        m_stream.clear();
        m_bytesReceived = 0;
        m_framingBroken = false;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, connection] { OnReadyRead(socket, connection); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] {
            if (m_client == socket)
                m_client = nullptr;
        });
    }
}

void TestPeer::OnReadyRead(QTcpSocket* socket, int connection)
{
    const QByteArray chunk = socket->readAll();
    if (socket != m_client)
        return; // an older connection still draining
    m_bytesReceived += static_cast<size_t>(chunk.size());
    if (m_framingBroken)
        return;
    m_stream.insert(m_stream.end(), chunk.begin(), chunk.end());
    const size_t header = m_protocol == Protocol::Order ? 4 : 3;
    size_t offset = 0;
    while (m_stream.size() - offset >= 2) {
        const size_t length = m_stream[offset] | m_stream[offset + 1] << 8;
        if (length < header || length > kMaxPacket) {
            m_framingBroken = true;
            break;
        }
        if (m_stream.size() - offset < length)
            break;
        PeerPacket packet;
        packet.protocol = m_protocol;
        packet.connection = connection;
        packet.bytes.assign(m_stream.begin() + static_cast<long>(offset),
                            m_stream.begin() + static_cast<long>(offset + length));
        offset += length;
        Deliver(std::move(packet));
        if (socket != m_client)
            return; // a handler cut the connection
    }
    m_stream.erase(m_stream.begin(), m_stream.begin() + static_cast<long>(offset));
}

void TestPeer::Deliver(PeerPacket packet)
{
    m_packets.push_back(packet);
    const auto found = m_handlers.find(packet.Code());
    if (found != m_handlers.end())
        found->second(*this, packet);
    else if (m_otherHandler)
        m_otherHandler(*this, packet);
}

void TestPeer::Write(const Bytes& bytes)
{
    if (!m_client)
        return;
    m_client->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    m_client->flush();
}

void TestPeer::Send(const Bytes& bytes)
{
    Write(bytes);
}

void TestPeer::SendInPieces(const Bytes& bytes, const std::vector<size_t>& cuts, int gapMs)
{
    size_t start = 0;
    int delay = 0;
    std::vector<size_t> ends = cuts;
    ends.push_back(bytes.size());
    for (size_t end : ends) {
        end = std::min(end, bytes.size());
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
    QTimer::singleShot(delayMs, this, [this, bytes] { Write(bytes); });
}

void TestPeer::Cut()
{
    if (!m_client)
        return;
    m_client->disconnectFromHost();
}

} // namespace testpeer
