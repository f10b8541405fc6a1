#pragma once

#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CSocketServerPrivate;
class QTcpSocket;

// Connection state of a server connection.
enum class SocketState : int
{
    Idle = 0,       // no socket, or closed
    Connecting = 1, // socket made, connect under way
    Connected = 2,  // TCP up, logon sent
    LoggedOn = 3,   // the server accepted the logon; requests may be sent
};

// Base of the two server connections: a QTcpSocket on the main thread that connects,
// cuts the received byte stream into packets for ProcessPackage, writes queued
// requests several to a write, counts the traffic and keeps the order connection's
// heartbeat fields. Nothing here blocks on the network.
class CSocketServer : public QObject
{
public:
    // Socket notification bits, as AsyncSelect takes them.
    static constexpr int kEventRead = 1;
    static constexpr int kEventWrite = 2;
    static constexpr int kEventClose = 32;

    // `name` names the connection in log lines ("order", "quote"). Received packets
    // shorter than `headerSize` (length and code: 4 order, 3 quote) are dropped.
    CSocketServer(const char* name, int headerSize);
    ~CSocketServer() override;
    CSocketServer(const CSocketServer&) = delete;
    CSocketServer& operator=(const CSocketServer&) = delete;

    // Starts connecting to a host name or dotted address. 0 when the connect is under
    // way, -1 when a socket is already open (nothing changes) or the port is invalid.
    int Connect(const std::string& host, int port);
    // The same with an IPv4 address as the order server lists it: the four address
    // bytes in the order received, the first in the low bits.
    int ConnectAddress(uint32_t address, int port);
    // State 0, socket closed, buffers and queue emptied, the main window told
    // (ID_CONNECTION_STATUS). Returns 0.
    int Disconnect();

    SocketState GetState() const;
    void SetState(SocketState state);
    bool IsLoggedOn() const { return GetState() == SocketState::LoggedOn; }
    // A socket exists (connecting, connected, or a failed connect not yet closed).
    bool IsOpen() const;
    // This computer's IPv4 address on the connected socket, the first number in the low
    // bits (so written as a u32 the bytes go out in network order); 0 when unknown.
    uint32_t GetLocalAddress() const;

    // Copies a finished packet into a pooled block at the tail of the send queue.
    // 0, or -1 when the packet is refused (none, 2 bytes or less, over 2048, or no
    // block to be had).
    int QueuePacket(const uint8_t* packet);
    // Queues a packet and asks for a send notification. Returns 0 when queued.
    virtual int SendPackage(const uint8_t* packet);
    // Re-arms socket notifications: with kEventWrite a send notification follows once
    // control is back in the event loop. 0 when no socket is open, else 1.
    int AsyncSelect(int events);
    int GetQueueCount() const;

    // Traffic counters (status bar).
    uint32_t GetBytesSent() const;
    uint32_t GetBytesReceived() const;
    uint32_t GetSends() const;
    uint32_t GetReceives() const;

    // Kept for the order connection's heartbeat.
    uint32_t GetLastHeartbeat() const;
    void SetLastHeartbeat(uint32_t tickMs);
    uint32_t GetHeartbeatCount() const;
    void SetHeartbeatCount(uint32_t count);

    // Received packets are handed on for at most about `budget` a turn of the event
    // loop; the rest follows on the next turn, so a burst cannot hold off painting.
    // 0 (the default) hands on everything received at once.
    void SetReceiveSlice(std::chrono::microseconds budget);
    // The clock the slice is measured on (tests drive their own); null: the steady clock.
    void SetReceiveClock(std::function<std::chrono::steady_clock::time_point()> now);
    // Bytes received but not yet handed on: in the receive block and the socket's buffer.
    int64_t GetReceiveBacklog() const;
    // The most the socket's buffer holds unread (0: no limit, the default). Beyond it the
    // bytes wait in the system and TCP holds the sender back. Applies to the current
    // socket and every later one.
    void SetReadBound(int64_t bytes);
    int64_t GetReadBound() const;
    // True while received packets are being handed to ProcessPackage.
    bool IsDelivering() const;

    // Writes one action-log line for a received packet a handler cannot use.
    void DropPacket(const uint8_t* packet, const char* reason) const;

protected:
    // One whole received packet, in place in the receive block: valid only during the
    // call. The base does nothing and returns 0.
    virtual int ProcessPackage(uint8_t* packet);
    // The connect attempt ended: error 0 when connected, else a Windows Sockets code
    // (10061 refused, 11001 host not found, 10060 timed out, ...). The base disconnects
    // on an error and otherwise sets state 2.
    virtual void OnConnect(int error);
    // The connection ended: the server closed it, or this client gave it up (a stream
    // it cannot cut into packets, a failed read or write; error 10053 or the socket's
    // code). The base closes the socket, empties the buffers and sets state 0; it tells
    // nobody.
    virtual void OnClose(int error);
    // A run of received packets has been handed on and control goes back to the event
    // loop (the burst is read, or its slice is spent). The base does nothing.
    virtual void OnDeliveryPause();
private:
    void OnReceive();
    void ReceiveRun();
    void ScheduleReceive();
    void OnSend();
    void OnSocketError(int qtError);
    void ScheduleSend();
    void Deliver(uint8_t* packet);
    void CloseSocket();
    void DeleteSocket(QTcpSocket* socket);
    void DropConnection(int error);
    void ResetSession();

    std::unique_ptr<CSocketServerPrivate> d;
};
