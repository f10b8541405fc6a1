#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testpeer {

// A certificate and its key from the kit's tls folder: "localhost" (for localhost and
// 127.0.0.1) or "otherhost" (for otherhost.invalid only). Self-signed, test use only.
struct TlsIdentity
{
    QSslCertificate certificate;
    QSslKey key;
};
TlsIdentity TestTlsIdentity(const std::string& name);

// A loopback HTTP server for tests, plain or over TLS. Every request gets the scripted
// answer and the connection is closed after it. Runs on the thread's event loop.
//
// In folder mode a GET of a path serves the file of that path below the folder (the
// query is ignored; nothing outside the folder is ever served: 404). Paths can be
// scripted to fail in the ways a real server or network does, and Basic
// authentication can be required.
class HttpTestServer : public QTcpServer
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray target; // path and query as sent
        QByteArray headers; // the header lines as sent
        QByteArray path;    // the target's path, percent-decoded, without the query
        int status = 0;     // the status answered (0: none, the connection stalled)
    };

    // What a scripted path answers in place of its file.
    enum class PathScript
    {
        NotFound,   // 404
        ShortBody,  // the length of the whole file, then half of it and the end
        Stall,      // the length of the whole file, half of it, then nothing more
        Redirect,   // 302 to the script's location
        WrongBytes, // the file's length with its bytes changed
    };

    HttpTestServer();
    ~HttpTestServer() override;

    // Plain HTTP on 127.0.0.1; false when no port could be had.
    bool ListenPlain();
    // HTTPS on 127.0.0.1 with `identity`; with `requireClientCertificate` every
    // handshake without one is turned down.
    bool ListenTls(const TlsIdentity& identity, bool requireClientCertificate = false);
    uint16_t Port() const { return serverPort(); }

    void SetResponse(int status, const QByteArray& body);
    // Answers send the whole header (with the whole body's length) but only the first
    // `bytes` of the body; then the connection is closed, or with `stall` kept open
    // with nothing more sent. A negative count sends bodies whole again.
    void SetBodyCut(qsizetype bytes, bool stall = false);

    // Serves the files below `root` (empty: back to the scripted answer).
    void ServeFolder(const QString& root);
    // Answers 401 to every request without this user and password.
    void RequireBasicAuth(const QByteArray& user, const QByteArray& password);
    void ScriptPath(const QByteArray& path, PathScript script, const QByteArray& location = {});
    void ClearScripts() { m_scripts.clear(); }
    // The paths requested, in order.
    std::vector<QByteArray> RequestedPaths() const;

    const std::vector<Request>& Requests() const { return m_requests; }
    // Connections accepted (each TLS connection is one handshake attempt).
    int Connections() const { return m_connections; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Script
    {
        PathScript script;
        QByteArray location;
    };

    void OnReadyRead(QTcpSocket* socket);
    // The answer of folder mode; returns the status, 0 when the connection stalls.
    int AnswerFromFolder(QTcpSocket* socket, const QByteArray& path);
    bool Authorized(const QByteArray& headers) const;

    bool m_tls = false;
    bool m_requireClientCertificate = false;
    TlsIdentity m_identity;
    int m_status = 200;
    QByteArray m_body;
    qsizetype m_bodyCut = -1;
    bool m_stall = false;
    std::vector<Request> m_requests;
    int m_connections = 0;
    std::map<QTcpSocket*, QByteArray> m_pending; // request bytes per connection
    QString m_folder;
    QByteArray m_credentials; // "user:password" when required
    std::map<QByteArray, Script> m_scripts;
};

} // namespace testpeer
