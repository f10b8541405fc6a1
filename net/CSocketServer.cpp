#include "net/CSocketServer.h"

#include "net/codec/PkgBlock.h"
#include "core/ActionLog.h"
#include "core/Globalization.h"
#include "net/CSocketServer_p.h"
#include "core/DeferredMessage.h"
#include "net/IConnectionEvents.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QTcpSocket>

#include <algorithm>
#include <utility>

namespace {

uint16_t PacketLength(const uint8_t* packet)
{
    return static_cast<uint16_t>(packet[0] | packet[1] << 8);
}

// Connect failures are reported as Windows Sockets codes, the codes the connection
// texts are keyed by.
int SocketErrorCode(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return 10061;
    case QAbstractSocket::RemoteHostClosedError:
        return 10054;
    case QAbstractSocket::HostNotFoundError:
        return 11001;
    case QAbstractSocket::SocketTimeoutError:
        return 10060;
    case QAbstractSocket::NetworkError:
        return 10051;
    case QAbstractSocket::AddressInUseError:
        return 10048;
    case QAbstractSocket::SocketAccessError:
        return 10013;
    case QAbstractSocket::SocketResourceError:
        return 10055;
    default:
        return -1;
    }
}

// The code of a connection this client gave up (WSAECONNABORTED).
constexpr int kDroppedByClient = 10053;

} // namespace

CSocketServer::CSocketServer(const char* name, int headerSize)
    : d(std::make_unique<CSocketServerPrivate>())
{
    d->name = name;
    d->headerSize = headerSize;
}

CSocketServer::~CSocketServer()
{
    if (d->socket) {
        QObject::disconnect(d->socket, nullptr, this, nullptr);
        d->socket->abort();
    }
    ResetSession();
    FreePkgBlock(d->receiveBlock);
}

int CSocketServer::Connect(const std::string& host, int port)
{
    if (d->socket)
        return -1;
    if (port <= 0 || port > 0xFFFF) {
        Disconnect();
        return -1;
    }
    ResetSession();
    d->state = SocketState::Connecting;
    d->socket = new QTcpSocket(this);
    d->socket->setReadBufferSize(d->readBound);
    d->socketConnected = false;
    QTcpSocket* socket = d->socket;
    connect(socket, &QTcpSocket::connected, this, [this] {
        d->socketConnected = true;
        OnConnect(0);
        // The first write notification of a new connection carries what was queued
        // while connecting (the logon).
        ScheduleSend();
    });
    connect(socket, &QTcpSocket::readyRead, this, [this] {
        // A queued receive takes the new bytes with the rest: a run started here too
        // would queue a second chain of slices beside it, and every chain more takes
        // its slice before the timers and paints get a turn.
        if (!d->receivePending)
            OnReceive();
    });
    connect(socket, &QTcpSocket::bytesWritten, this, [this] {
        if (d->socket && d->socket->bytesToWrite() == 0 && (d->outBlock || d->queue.GetCount() > 0))
            OnSend();
    });
    connect(socket, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) { OnSocketError(static_cast<int>(error)); });
    connect(socket, &QTcpSocket::disconnected, this, [this] { OnClose(0); });
    socket->connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
    return 0;
}

int CSocketServer::ConnectAddress(uint32_t address, int port)
{
    const QHostAddress host((address & 0xFF) << 24 | (address >> 8 & 0xFF) << 16 | (address >> 16 & 0xFF) << 8 |
                            (address >> 24 & 0xFF));
    return Connect(host.toString().toStdString(), port);
}

int CSocketServer::Disconnect()
{
    d->state = SocketState::Idle;
    CloseSocket();
    ResetSession();
    ConnectionEvents().ConnectionStatusChanged();
    return 0;
}

SocketState CSocketServer::GetState() const
{
    return d->state;
}

void CSocketServer::SetState(SocketState state)
{
    d->state = state;
}

bool CSocketServer::IsOpen() const
{
    return d->socket != nullptr;
}

uint32_t CSocketServer::GetLocalAddress() const
{
    if (!d->socket)
        return 0;
    bool ok = false;
    const uint32_t address = d->socket->localAddress().toIPv4Address(&ok);
    if (!ok)
        return 0;
    return (address >> 24 & 0xFF) | (address >> 16 & 0xFF) << 8 | (address >> 8 & 0xFF) << 16 | (address & 0xFF) << 24;
}

int CSocketServer::QueuePacket(const uint8_t* packet)
{
    if (!packet)
        return -1;
    PkgBlock* block = AllocPkgBlock();
    if (!block) {
        GetActionLog().Write(1, "%s server: no packet block free, request not sent", d->name.c_str());
        return -1;
    }
    if (!block->AppendPacket(packet)) {
        GetActionLog().Write(0, "%s server: request of %u bytes refused", d->name.c_str(), PacketLength(packet));
        FreePkgBlock(block);
        return -1;
    }
    d->queue.Push(block, 1);
    return 0;
}

int CSocketServer::SendPackage(const uint8_t* packet)
{
    if (QueuePacket(packet) != 0)
        return -1;
    AsyncSelect(kEventRead | kEventWrite | kEventClose);
    return 0;
}

int CSocketServer::AsyncSelect(int events)
{
    if (!d->socket)
        return 0;
    if (events & kEventWrite)
        ScheduleSend();
    return 1;
}

int CSocketServer::GetQueueCount() const
{
    return d->queue.GetCount();
}

uint32_t CSocketServer::GetBytesSent() const
{
    return d->bytesSent;
}

uint32_t CSocketServer::GetBytesReceived() const
{
    return d->bytesReceived;
}

uint32_t CSocketServer::GetSends() const
{
    return d->sends;
}

uint32_t CSocketServer::GetReceives() const
{
    return d->receives;
}

uint32_t CSocketServer::GetLastHeartbeat() const
{
    return d->lastHeartbeat;
}

void CSocketServer::SetLastHeartbeat(uint32_t tickMs)
{
    d->lastHeartbeat = tickMs;
}

uint32_t CSocketServer::GetHeartbeatCount() const
{
    return d->heartbeatCount;
}

void CSocketServer::SetHeartbeatCount(uint32_t count)
{
    d->heartbeatCount = count;
}

int CSocketServer::ProcessPackage(uint8_t*)
{
    return 0;
}

void CSocketServer::OnConnect(int error)
{
    if (error != 0) {
        Disconnect();
        return;
    }
    d->state = SocketState::Connected;
}

void CSocketServer::OnClose(int)
{
    CloseSocket();
    ResetSession();
    d->state = SocketState::Idle;
}

void CSocketServer::DropPacket(const uint8_t* packet, const char* reason) const
{
    const uint16_t length = PacketLength(packet);
    if (length < d->headerSize) {
        GetActionLog().Write(0, "%s server: packet of %u bytes dropped: %s", d->name.c_str(), length, reason);
        return;
    }
    const int code = d->headerSize == 4 ? PacketLength(packet + 2) : packet[2];
    GetActionLog().Write(0, "%s server: message %d (%u bytes) dropped: %s", d->name.c_str(), code, length, reason);
}

void CSocketServer::OnDeliveryPause() {}

void CSocketServer::OnReceive()
{
    const bool outer = !d->delivering;
    const int deliveredBefore = d->deliveredInRun;
    d->delivering = true;
    ReceiveRun();
    if (!outer)
        return;
    d->delivering = false;
    for (QTcpSocket* socket : std::exchange(d->closedInHandler, {}))
        socket->deleteLater();
    const bool delivered = d->deliveredInRun != deliveredBefore;
    d->deliveredInRun = 0;
    if (delivered)
        OnDeliveryPause();
}

void CSocketServer::ReceiveRun()
{
    QTcpSocket* socket = d->socket;
    const auto now = [this] { return d->receiveClock ? d->receiveClock() : std::chrono::steady_clock::now(); };
    const auto start = now();
    const bool sliced = d->receiveSlice.count() > 0;
    int delivered = 0;
    // A handler may disconnect, or connect anew; the loop stops with the socket it began with.
    while (socket && d->socket == socket) {
        // The packets of an earlier read that a slice left over come first.
        if (PkgBlock* block = d->receiveBlock) {
            bool overlong = false;
            while (uint8_t* packet = block->NextPacket(&overlong)) {
                Deliver(packet);
                // The clock is read every eighth packet.
                if (sliced && ++delivered % 8 == 0 && now() - start >= d->receiveSlice) {
                    ScheduleReceive();
                    return;
                }
            }
            if (overlong) {
                // The stream cannot be cut into packets again from here.
                GetActionLog().Write(1, "%s server: length field over %u bytes in the stream, connection dropped",
                                     d->name.c_str(), PkgBlock::kDataSize);
                DropConnection(kDroppedByClient);
                return;
            }
            block->Compact();
        }
        if (d->socket != socket || socket->bytesAvailable() <= 0)
            return;
        if (!d->receiveBlock)
            d->receiveBlock = AllocPkgBlock();
        PkgBlock* block = d->receiveBlock;
        if (!block) {
            GetActionLog().Write(1, "%s server: no packet block free to receive into, connection dropped",
                                 d->name.c_str());
            DropConnection(kDroppedByClient);
            return;
        }
        const qint64 count = socket->read(reinterpret_cast<char*>(block->data + block->writeOffset),
                                          PkgBlock::kDataSize - block->writeOffset);
        if (count < 0) {
            ShowMessageLater(GetLangTextDef("read_error", "Read Data Error!"));
            DropConnection(kDroppedByClient);
            return;
        }
        if (count == 0)
            return;
        d->bytesReceived += static_cast<uint32_t>(count);
        ++d->receives;
        block->writeOffset += static_cast<uint16_t>(count);
    }
}

void CSocketServer::ScheduleReceive()
{
    if (d->receivePending)
        return;
    d->receivePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            d->receivePending = false;
            OnReceive();
        },
        Qt::QueuedConnection);
}

void CSocketServer::SetReceiveSlice(std::chrono::microseconds budget)
{
    d->receiveSlice = budget;
}

void CSocketServer::SetReceiveClock(std::function<std::chrono::steady_clock::time_point()> now)
{
    d->receiveClock = std::move(now);
}

void CSocketServer::SetReadBound(int64_t bytes)
{
    d->readBound = std::max<int64_t>(bytes, 0);
    if (d->socket)
        d->socket->setReadBufferSize(d->readBound);
}

int64_t CSocketServer::GetReadBound() const
{
    return d->readBound;
}

bool CSocketServer::IsDelivering() const
{
    return d->delivering;
}

int64_t CSocketServer::GetReceiveBacklog() const
{
    int64_t bytes = d->receiveBlock ? d->receiveBlock->GetDataLength() : 0;
    if (d->socket)
        bytes += d->socket->bytesAvailable();
    return bytes;
}

void CSocketServer::Deliver(uint8_t* packet)
{
    if (PacketLength(packet) < d->headerSize) {
        DropPacket(packet, "shorter than its header");
        return;
    }
    ++d->deliveredInRun;
    ProcessPackage(packet);
}

void CSocketServer::ScheduleSend()
{
    if (d->sendPending)
        return;
    d->sendPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            d->sendPending = false;
            OnSend();
        },
        Qt::QueuedConnection);
}

void CSocketServer::OnSend()
{
    QTcpSocket* socket = d->socket;
    if (d->state == SocketState::Idle || !socket || !d->socketConnected)
        return;
    // Bytes of the last write still on their way to the system: like a would-block,
    // wait for the next notification (bytesWritten).
    if (socket->bytesToWrite() > 0)
        return;
    if (!d->outBlock)
        d->outBlock = d->queue.Pop();
    PkgBlock* out = d->outBlock;
    if (!out)
        return;

    // Merge queued packets behind the unsent bytes while the sum stays below 2048.
    for (int next = d->queue.FrontLength(); next >= 0 && out->GetDataLength() + next < PkgBlock::kDataSize;
         next = d->queue.FrontLength()) {
        PkgBlock* block = d->queue.Pop();
        out->Compact();
        out->AppendPacket(block->data + block->readOffset);
        FreePkgBlock(block);
    }

    const qint64 count = socket->write(reinterpret_cast<const char*>(out->data + out->readOffset),
                                       out->GetDataLength());
    if (count <= 0) {
        GetActionLog().Write(0, "%s server: socket write failed, connection dropped", d->name.c_str());
        DropConnection(kDroppedByClient);
        return;
    }
    out->readOffset += static_cast<uint16_t>(count);
    ++d->sends;
    d->bytesSent += static_cast<uint32_t>(count);
    if (out->GetDataLength() == 0) {
        FreePkgBlock(out);
        d->outBlock = nullptr;
    }
}

void CSocketServer::OnSocketError(int qtError)
{
    const auto error = static_cast<QAbstractSocket::SocketError>(qtError);
    if (!d->socketConnected) {
        OnConnect(SocketErrorCode(error));
        return;
    }
    // A closing peer is reported through the disconnected signal (OnClose).
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;
    ShowMessageLater(GetLangTextDef("read_error", "Read Data Error!"));
    const int code = SocketErrorCode(error);
    DropConnection(code > 0 ? code : kDroppedByClient);
}

// A connection this client gives up ends the way one the server closes does, so that
// the connection's owner tells the user, the login dialog and the reconnection, once:
// the socket is unhooked before it closes, so its own close is not reported again.
void CSocketServer::DropConnection(int error)
{
    if (!d->socket)
        return;
    OnClose(error);
}

void CSocketServer::CloseSocket()
{
    QTcpSocket* socket = d->socket;
    if (!socket)
        return;
    d->socket = nullptr;
    d->socketConnected = false;
    QObject::disconnect(socket, nullptr, this, nullptr);
    if (socket->state() == QAbstractSocket::ConnectedState) {
        // What the socket already holds still goes out (a logout), then it closes.
        connect(socket, &QAbstractSocket::disconnected, socket, [this, socket] { DeleteSocket(socket); });
        socket->disconnectFromHost();
        return;
    }
    socket->abort();
    DeleteSocket(socket);
}

// A socket is never deleted under its own handler: a handler that waits on the user
// runs a nested event loop, and a deletion posted from in there (the heartbeat check
// dropping the connection) would run before the socket's read returns.
void CSocketServer::DeleteSocket(QTcpSocket* socket)
{
    if (d->delivering) {
        d->closedInHandler.push_back(socket);
        return;
    }
    socket->deleteLater();
}

// A connection that ends leaves nothing behind for the next one: no partial packet,
// no half-written block, no queued request.
void CSocketServer::ResetSession()
{
    if (d->receiveBlock)
        d->receiveBlock->Clear();
    FreePkgBlock(d->outBlock);
    d->outBlock = nullptr;
    d->queue.Clear();
}
