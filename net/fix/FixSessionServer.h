#pragma once

#include "net/fix/CFixEngine.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

// Where a FIX counterparty connects: listens for one session at a time, cuts the byte
// stream into messages for a fresh CFixEngine per connection, sends its replies, runs
// its heartbeat check every second and closes the connection when the engine ends
// the session. User-interface thread only.
class FixSessionServer : public QObject
{
public:
    // Bytes that may wait for the rest of a message before the stream counts as broken.
    static constexpr int kMaxPending = 64 * 1024;

    FixSessionServer();
    ~FixSessionServer() override;

    // false when the address and port could not be had; port 0 lets the system pick.
    bool Listen(const QHostAddress& address = QHostAddress::LocalHost, uint16_t port = 0);
    uint16_t Port() const;

    // The engine of the connected session; null while none is connected.
    CFixEngine* Engine() { return m_engine.get(); }
    // Sends bytes built by the engine (execution reports) to the counterparty.
    void Send(const std::string& bytes);
    // The one-second heartbeat check (also run by the server's own timer).
    void OnSecond();

    // Called with each new session's engine, before its first message.
    std::function<void(CFixEngine&)> sessionStarted;

private:
    void OnNewConnection();
    void OnReadyRead();
    void EndSession();
    void Deliver(const std::string& reply);

    std::unique_ptr<QTcpServer> m_server;
    QTcpSocket* m_socket = nullptr;
    std::unique_ptr<CFixEngine> m_engine;
    QByteArray m_pending;
    QTimer m_timer;
};
