/*
 * Serves files held in memory to ftp clients. Each control connection gets a session, which cuts
 * the incoming bytes into command lines and answers them one by one. A download needs two things
 * that may come in either order, the RETR command and the client's data connection, and SendData
 * runs after each and acts once both are there. The sessions read the files, login rules and stall
 * setting from the server and add to its one command log.
 */
#include "tools/testserver/FtpTestServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

namespace testpeer {

// One control connection: its login, folder and passive data connection.
class FtpTestSession : public QObject
{
public:
    FtpTestSession(FtpTestServer& server, QTcpSocket* control);

private:
    void OnReadyRead();
    void OnCommand(const QByteArray& verb, const QByteArray& argument);
    void Reply(const QByteArray& line) { m_control->write(line + "\r\n"); }
    void OpenPassive(bool extended);
    void Retrieve(const QByteArray& path);
    // Sends the waiting download once both it and its data connection are there.
    void SendData();
    QByteArray Resolve(const QByteArray& path) const;

    FtpTestServer& m_server;
    QTcpSocket* m_control;
    QByteArray m_pending;
    QByteArray m_user;
    bool m_loggedIn = false;
    QByteArray m_folder = "/";
    QTcpServer* m_passive = nullptr;
    // Goes null by itself when the socket is deleted together with its passive server.
    QPointer<QTcpSocket> m_data;
    // Points into the server's map, whose entries stay in place when other files are added.
    // Replacing the same file while the download waits changes what is sent.
    const QByteArray* m_download = nullptr; // the file a RETR waits to send
};

// The session belongs to the server and the control socket to the session, so the deletion on
// disconnect also takes the listener and its data connection along.
FtpTestSession::FtpTestSession(FtpTestServer& server, QTcpSocket* control)
    : QObject(&server), m_server(server), m_control(control)
{
    control->setParent(this);
    connect(control, &QTcpSocket::readyRead, this, &FtpTestSession::OnReadyRead);
    connect(control, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // Only the greeting is held back by this stall; commands are still answered.
    if (server.m_stall != FtpTestServer::Stall::Greeting)
        Reply("220 Varenta test ftp server ready.");
}

void FtpTestSession::OnReadyRead()
{
    m_pending += m_control->readAll();
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
        const QByteArray line = m_pending.left(end).trimmed();
        m_pending.remove(0, end + 1);
        // Logged before it is carried out, so refused and unknown commands are listed too, and a
        // PASS line with its password.
        m_server.m_commands.push_back(line);
        const qsizetype space = line.indexOf(' ');
        // The verb is matched in upper case and the argument keeps its case and inner spaces:
        // "retr My file.txt" becomes RETR and "My file.txt".
        OnCommand(line.left(space < 0 ? line.size() : space).toUpper(), space < 0 ? QByteArray() : line.mid(space + 1));
    }
}

// The order of the branches is the login gate: QUIT, USER and PASS come before the check, and
// everything after it, unknown commands included, gets 530 until a login succeeds.
void FtpTestSession::OnCommand(const QByteArray& verb, const QByteArray& argument)
{
    if (verb == "QUIT") {
        Reply("221 Goodbye.");
        m_control->disconnectFromHost();
    } else if (verb == "USER") {
        m_user = argument;
        // A new USER ends the earlier login until its own PASS is accepted.
        m_loggedIn = false;
        Reply("331 Password required.");
    } else if (verb == "PASS") {
        m_loggedIn = m_server.LoginAccepted(m_user, argument);
        Reply(m_loggedIn ? "230 Logged in." : "530 Login incorrect.");
    } else if (!m_loggedIn) {
        Reply("530 Please log in first.");
    } else if (verb == "PWD") {
        Reply("257 \"" + m_folder + "\" is the current folder.");
    } else if (verb == "CWD") {
        const QByteArray folder = Resolve(argument);
        if (!m_server.HasFolder(folder))
            return Reply("550 No such folder.");
        m_folder = folder;
        Reply("250 Folder changed.");
    } else if (verb == "TYPE") {
        Reply("200 Type set.");
    } else if (verb == "EPSV" || verb == "PASV") {
        OpenPassive(verb == "EPSV");
    } else if (verb == "SIZE") {
        const auto file = m_server.m_files.find(Resolve(argument));
        // Checked before the file is looked at, so with SIZE switched off a missing file gives 502
        // as well, not 550.
        if (!m_server.m_sizeAnswered)
            return Reply("502 Command not implemented.");
        if (file == m_server.m_files.end())
            return Reply("550 No such file.");
        Reply("213 " + QByteArray::number(file->second.size()));
    } else if (verb == "RETR") {
        Retrieve(Resolve(argument));
    } else {
        Reply("502 Command not implemented.");
    }
}

void FtpTestSession::OpenPassive(bool extended)
{
    // An accepted socket is a child of its listener, so this usually deletes the old data
    // connection and clears m_data; the next delete then finds null.
    delete m_passive;
    delete m_data;
    m_passive = new QTcpServer(this);
    if (!m_passive->listen(QHostAddress::LocalHost, 0))
        return Reply("425 No data port.");
    connect(m_passive, &QTcpServer::newConnection, this, [this] {
        QTcpSocket* data = m_passive->nextPendingConnection();
        // Only the first connection to the listener carries data; later ones are not used.
        if (!data || m_data)
            return;
        m_data = data;
        SendData();
    });
    const uint16_t port = m_passive->serverPort();
    if (extended)
        return Reply("229 Entering Extended Passive Mode (|||" + QByteArray::number(port) + "|)");
    // PASV gives the port as two bytes: 50000 is sent as 195,80, since 195 * 256 + 80 = 50000.
    Reply("227 Entering Passive Mode (127,0,0,1," + QByteArray::number(port >> 8) + ","
          + QByteArray::number(port & 0xFF) + ")");
}

void FtpTestSession::Retrieve(const QByteArray& path)
{
    const auto file = m_server.m_files.find(path);
    if (file == m_server.m_files.end())
        return Reply("550 No such file.");
    // Tests only that a listener was opened. The client may still be connecting, in which case the
    // download waits for newConnection.
    if (!m_passive)
        return Reply("425 Use PASV or EPSV first.");
    Reply("150 Opening BINARY mode data connection.");
    m_download = &file->second;
    SendData();
}

void FtpTestSession::SendData()
{
    if (!m_data || !m_download || m_server.m_stall == FtpTestServer::Stall::Transfer)
        return;
    // Connected before the closing starts, so the 226 is not missed when there is nothing left to
    // write, as with an empty file. disconnectFromHost sends the buffered bytes before it closes.
    connect(m_data, &QTcpSocket::disconnected, this, [this] { Reply("226 Transfer complete."); });
    m_data->write(*m_download);
    m_download = nullptr;
    m_data->disconnectFromHost();
}

// Makes an absolute path without double or trailing slashes: "a//b/" in folder "/" becomes "/a/b".
// The root keeps its slash, and ".." is not resolved.
QByteArray FtpTestSession::Resolve(const QByteArray& path) const
{
    QByteArray full = path.startsWith('/') ? path : m_folder + "/" + path;
    while (full.contains("//"))
        full.replace("//", "/");
    if (full.size() > 1 && full.endsWith('/'))
        full.chop(1);
    return full;
}

FtpTestServer::FtpTestServer() = default;

FtpTestServer::~FtpTestServer() = default;

bool FtpTestServer::Listen(uint16_t port)
{
    return listen(QHostAddress::LocalHost, port);
}

void FtpTestServer::SetFile(const QByteArray& path, const QByteArray& content)
{
    m_files[path] = content;
}

void FtpTestServer::RequireLogin(const QByteArray& user, const QByteArray& password)
{
    m_loginRequired = true;
    m_user = user;
    m_password = password;
}

// Refusing all logins wins over a required login, even when the name and password match.
bool FtpTestServer::LoginAccepted(const QByteArray& user, const QByteArray& password) const
{
    if (m_refuseLogins)
        return false;
    return !m_loginRequired || (user == m_user && password == m_password);
}

// Folders exist only as the beginnings of file paths, so a server without files has not even "/".
// The added slash keeps "/pub" from matching "/public/a.txt".
bool FtpTestServer::HasFolder(const QByteArray& path) const
{
    const QByteArray prefix = path.endsWith('/') ? path : path + "/";
    for (const auto& file : m_files) {
        if (file.first.startsWith(prefix))
            return true;
    }
    return false;
}

// Takes the descriptor itself instead of queueing a socket for nextPendingConnection. No pointer
// to the session is kept, as it is a child of the server and deletes itself on disconnect.
void FtpTestServer::incomingConnection(qintptr descriptor)
{
    ++m_connections;
    auto* control = new QTcpSocket(this);
    if (!control->setSocketDescriptor(descriptor)) {
        delete control;
        return;
    }
    new FtpTestSession(*this, control);
}

} // namespace testpeer
