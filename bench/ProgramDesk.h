#pragma once

// The program logged on as a user would be: against the order test server on the
// program's thread and the quote test server on a thread of its own (a real quote
// server is another process), with the shipped settings naming both servers. The
// seed is the demo seed; the user is DEMO's alice unless told another.
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace bench {

// Runs the event loop until `done` holds or `ms` passed; false on time-out.
template <class Done>
bool Spin(Done done, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class ProgramDesk
{
public:
    ProgramDesk();
    ~ProgramDesk();

    // Starts both servers, writes the settings (the shipped file with `edits`: text
    // found -> text put, each of which must be found), logs on and waits for the
    // accounts and routes. False when any step failed.
    bool Start(const std::map<QByteArray, QByteArray>& edits = {});
    // Before Start: the first account downloaded gets `orders` made-up orders and
    // `positions` made-up positions.
    void SetSamples(uint32_t orders, uint32_t positions) { m_sampleOrders = orders, m_samplePositions = positions; }
    // Before Start: the DEMO user who logs on.
    void SetUser(QString login, QString password) { m_login = std::move(login), m_password = std::move(password); }
    // Logs off and stops the servers.
    void Stop();

    // Runs `work` on the quote server's thread and waits for it.
    template <class Work>
    void OnServerThread(Work work)
    {
        QMetaObject::invokeMethod(&m_context, work, Qt::BlockingQueuedConnection);
    }
    // An object living on the quote server's thread (parent of its timers).
    QObject& ServerContext() { return m_context; }
    // Only on the server thread.
    testserver::QuoteTestServer& Quote() { return *m_quote; }
    testserver::OrderTestServer& Order() { return *m_order; }

private:
    bool WriteProgramDirectory(const std::map<QByteArray, QByteArray>& edits);

    QTemporaryDir m_dir;
    QThread m_serverThread;
    QObject m_context;
    std::unique_ptr<testserver::OrderTestServer> m_order;
    std::unique_ptr<testserver::QuoteTestServer> m_quote;
    uint16_t m_quotePort = 0;
    uint32_t m_sampleOrders = 0;
    uint32_t m_samplePositions = 0;
    QString m_login = QStringLiteral("alice");
    QString m_password = QStringLiteral("alice1");
    bool m_started = false;
};

} // namespace bench
