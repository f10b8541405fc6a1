#pragma once

#include <QByteArray>
#include <QTcpServer>

#include <cstdint>
#include <map>
#include <vector>

namespace testpeer {

// A loopback ftp server for tests: downloads only, from files held in memory. It
// answers the commands a download needs (USER, PASS, PWD, CWD, TYPE, EPSV, PASV,
// SIZE, RETR, QUIT; anything else 502), with passive data connections on 127.0.0.1.
// Any login is accepted unless one is required or all are refused (530); a file that
// is not held gives 550. Runs on the thread's event loop.
class FtpTestServer : public QTcpServer
{
public:
    // Where the server goes silent, the connection kept open.
    enum class Stall
    {
        None,
        Greeting, // accepts the connection but never greets
        Transfer, // opens a download but never sends its data
    };

    FtpTestServer();
    ~FtpTestServer() override;

    // Listens on 127.0.0.1 (`port` 0: any free one); false when the port could not be had.
    bool Listen(uint16_t port = 0);
    uint16_t Port() const { return serverPort(); }

    // Serves `content` at the absolute `path` ("/folder/file.txt").
    void SetFile(const QByteArray& path, const QByteArray& content);
    // Accepts only this user and password.
    void RequireLogin(const QByteArray& user, const QByteArray& password);
    // Answers every password with 530.
    void RefuseLogins(bool refuse) { m_refuseLogins = refuse; }
    void SetStall(Stall stall) { m_stall = stall; }
    // With false SIZE is not implemented (502), so a client learns a file's size only
    // as it arrives.
    void SetSizeAnswered(bool answered) { m_sizeAnswered = answered; }

    // Every command line received on any connection, in order, without its end.
    const std::vector<QByteArray>& Commands() const { return m_commands; }
    // Control connections accepted.
    int Connections() const { return m_connections; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    friend class FtpTestSession;

    bool LoginAccepted(const QByteArray& user, const QByteArray& password) const;
    bool HasFolder(const QByteArray& path) const;

    std::map<QByteArray, QByteArray> m_files;
    QByteArray m_user;
    QByteArray m_password;
    bool m_loginRequired = false;
    bool m_refuseLogins = false;
    Stall m_stall = Stall::None;
    bool m_sizeAnswered = true;
    std::vector<QByteArray> m_commands;
    int m_connections = 0;
};

} // namespace testpeer
