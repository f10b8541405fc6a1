/*
 * Takes one counterparty connection at a time and drives a FIX engine from it. Received bytes
 * gather in m_pending, OnReadyRead cuts whole messages off its front, and each goes through the
 * engine to Deliver, which writes the reply and then looks whether the session is over. The timer
 * and Send use the same Deliver. Every way out meets in EndSession, which may run again harmlessly
 * because it clears the socket, engine and bytes it finds.
 */
#include "net/fix/FixSessionServer.h"

#include "core/ActionLog.h"

#include <QTcpServer>
#include <QTcpSocket>

FixSessionServer::FixSessionServer() : m_server(std::make_unique<QTcpServer>())
{
    QObject::connect(m_server.get(), &QTcpServer::newConnection, this, &FixSessionServer::OnNewConnection);
    QObject::connect(&m_timer, &QTimer::timeout, this, &FixSessionServer::OnSecond);
}

FixSessionServer::~FixSessionServer()
{
    EndSession();
}

bool FixSessionServer::Listen(const QHostAddress& address, uint16_t port)
{
    return m_server->listen(address, port);
}

uint16_t FixSessionServer::Port() const
{
    return m_server->serverPort();
}

void FixSessionServer::OnNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        if (m_socket) {
            GetActionLog().Write(0, "FIX: a second connection refused while a session is open");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_socket = socket;
        m_pending.clear();
        // The engine exists and has its ids before sessionStarted sees it, and the signals are
        // connected after that, so the callback comes ahead of any message.
        m_engine = std::make_unique<CFixEngine>();
        m_engine->LoadIds();
        if (sessionStarted)
            sessionStarted(*m_engine);
        QObject::connect(socket, &QTcpSocket::readyRead, this, &FixSessionServer::OnReadyRead);
        QObject::connect(socket, &QTcpSocket::disconnected, this, &FixSessionServer::EndSession);
        m_timer.start(1000);
    }
}

void FixSessionServer::OnReadyRead()
{
    if (!m_socket)
        return;
    m_pending += m_socket->readAll();
    std::string reply;
    // Deliver can end the session inside the loop, which drops the engine and the pending bytes,
    // so both are tested again each round.
    while (m_engine && !m_pending.isEmpty()) {
        const int length = CFixFormat::FrameLength(m_pending.constData(), static_cast<int>(m_pending.size()));
        if (length < 0) {
            GetActionLog().Write(0, "FIX: the stream is not FIX, connection closed");
            EndSession();
            return;
        }
        if (length == 0) {
            if (m_pending.size() > kMaxPending) {
                GetActionLog().Write(0, "FIX: message over %d bytes, connection closed", kMaxPending);
                EndSession();
            }
            return;
        }
        m_engine->Process(m_pending.constData(), length, reply);
        // Removed only after Process, which reads the message in place from this buffer.
        m_pending.remove(0, length);
        Deliver(reply);
    }
}

void FixSessionServer::Deliver(const std::string& reply)
{
    if (!m_socket || !m_engine)
        return;
    if (!reply.empty())
        m_socket->write(reply.data(), static_cast<qint64>(reply.size()));
    if (m_engine->SessionClosed())
        EndSession();
}

void FixSessionServer::Send(const std::string& bytes)
{
    Deliver(bytes);
}

void FixSessionServer::OnSecond()
{
    if (!m_engine)
        return;
    std::string reply;
    m_engine->CheckHeartbeat(reply);
    Deliver(reply);
}

void FixSessionServer::EndSession()
{
    m_timer.stop();
    m_engine.reset();
    m_pending.clear();
    if (QTcpSocket* socket = m_socket) {
        m_socket = nullptr;
        // Cuts the signals to this object first, so closing the socket does not call EndSession
        // again.
        socket->disconnect(this);
        // Goes once what was written has left.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromHost();
        if (socket->state() == QAbstractSocket::UnconnectedState)
            socket->deleteLater();
    }
}
