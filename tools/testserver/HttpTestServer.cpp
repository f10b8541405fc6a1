/*
 * Answers each connection with one HTTP response, then closes it unless the answer is meant to
 * stall. A new connection is wrapped in a plain or TLS socket, its bytes gather in m_pending until
 * the blank line after the headers, and OnReadyRead then picks the answer: 401 first, then the
 * folder's file or its script, else the fixed status and body. A returned status of 0 means the
 * socket stays open. A request is recorded with its status whichever answer it got, so a test can
 * read afterwards what was asked.
 */
#include "tools/testserver/HttpTestServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>

namespace testpeer {

namespace {

// A file that cannot be opened gives empty bytes, from which a null certificate or key is built;
// ListenTls turns that into a false return.
QByteArray ReadKitFile(const QString& name)
{
    QFile file(QStringLiteral(VARENTA_TESTSERVER_TLS_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// The length is passed in and not measured, so a caller can announce more than it sends. `extra`
// must be whole header lines, each with its own line end.
QByteArray Head(int status, qsizetype length, const QByteArray& extra = {})
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + Reason(status) + "\r\n" + extra
           + "Content-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(length)
           + "\r\nConnection: close\r\n\r\n";
}

// The header's value (name matched without regard to case), trimmed.
QByteArray HeaderValue(const QByteArray& headers, const QByteArray& name)
{
    // Splitting at '\n' leaves a '\r' on each line, which the trimming removes. Lines without a
    // name before the colon are skipped and the first match wins.
    for (const QByteArray& line : headers.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace

TlsIdentity TestTlsIdentity(const std::string& name)
{
    const QString base = QString::fromStdString(name);
    return {QSslCertificate(ReadKitFile(base + ".crt"), QSsl::Pem),
            QSslKey(ReadKitFile(base + ".key"), QSsl::Rsa, QSsl::Pem)};
}

HttpTestServer::HttpTestServer() = default;
HttpTestServer::~HttpTestServer() = default;

bool HttpTestServer::ListenPlain()
{
    m_tls = false;
    return listen(QHostAddress::LocalHost);
}

bool HttpTestServer::ListenTls(const TlsIdentity& identity, bool requireClientCertificate)
{
    m_tls = true;
    m_identity = identity;
    m_requireClientCertificate = requireClientCertificate;
    // The identity is checked before listening, so no port is opened when the kit's files could
    // not be read.
    return !identity.certificate.isNull() && !identity.key.isNull() && listen(QHostAddress::LocalHost);
}

void HttpTestServer::SetResponse(int status, const QByteArray& body)
{
    m_status = status;
    m_body = body;
}

void HttpTestServer::ServeFolder(const QString& root)
{
    // The canonical form has links and ".." resolved, as the file paths compared with it later
    // have. A root that does not exist gives an empty string, which is the same as folder mode
    // off.
    m_folder = root.isEmpty() ? QString() : QFileInfo(root).canonicalFilePath();
}

void HttpTestServer::RequireBasicAuth(const QByteArray& user, const QByteArray& password)
{
    // The colon is there even for an empty user and password, so a call always turns the check on.
    m_credentials = user + ':' + password;
}

void HttpTestServer::ScriptPath(const QByteArray& path, PathScript script, const QByteArray& location)
{
    m_scripts[path] = {script, location};
}

std::vector<QByteArray> HttpTestServer::RequestedPaths() const
{
    std::vector<QByteArray> paths;
    for (const Request& request : m_requests)
        paths.push_back(request.path);
    return paths;
}

bool HttpTestServer::Authorized(const QByteArray& headers) const
{
    if (m_credentials.isEmpty())
        return true;
    // The whole value is compared, scheme included: for user "a" and password "b" it must be
    // "Basic YTpi".
    return HeaderValue(headers, "Authorization") == "Basic " + m_credentials.toBase64();
}

int HttpTestServer::AnswerFromFolder(QTcpSocket* socket, const QByteArray& path)
{
    const auto script = m_scripts.find(path);
    // A redirect is answered before the file is looked up, so its path needs no file in the
    // folder.
    if (script != m_scripts.end() && script->second.script == PathScript::Redirect) {
        socket->write(Head(302, 0, "Location: " + script->second.location + "\r\n"));
        return 302;
    }
    // The file, only when it lies inside the folder once links and ".." are resolved.
    const QFileInfo file(m_folder + QLatin1Char('/') + QString::fromUtf8(path));
    const QString real = file.canonicalFilePath();
    QFile content(real);
    // The slash after the folder keeps out siblings: with the root /srv/kit, /srv/kit2/a would
    // otherwise match. A file that does not exist has an empty canonical path and ends in the 404
    // too.
    const bool inside = !real.isEmpty() && real.startsWith(m_folder + QLatin1Char('/'));
    if (!inside || !file.isFile() || (script != m_scripts.end() && script->second.script == PathScript::NotFound)
        || !content.open(QIODevice::ReadOnly)) {
        socket->write(Head(404, 0));
        return 404;
    }
    QByteArray body = content.readAll();
    if (script == m_scripts.end()) {
        socket->write(Head(200, body.size()) + body);
        return 200;
    }
    switch (script->second.script) {
    // A body of 10 bytes is announced as 10 and sent as 5. The 200 lets OnReadyRead close the
    // connection, so the client sees the end too early; Stall sends the same bytes but returns 0,
    // so the client is left waiting.
    case PathScript::ShortBody:
        socket->write(Head(200, body.size()) + body.left(body.size() / 2));
        return 200;
    case PathScript::Stall:
        socket->write(Head(200, body.size()) + body.left(body.size() / 2));
        return 0;
    case PathScript::WrongBytes:
        // XOR with a value other than zero changes every byte and keeps the length, so only a
        // check of the content can notice.
        for (char& c : body)
            c = static_cast<char>(c ^ 0x5A);
        socket->write(Head(200, body.size()) + body);
        return 200;
    // Both were answered above; they are listed so that the switch names every script.
    case PathScript::NotFound:
    case PathScript::Redirect:
        break;
    }
    return 200;
}

void HttpTestServer::SetBodyCut(qsizetype bytes, bool stall)
{
    m_bodyCut = bytes;
    m_stall = stall;
}

void HttpTestServer::incomingConnection(qintptr descriptor)
{
    // Counted before the handshake, so a refused TLS client counts too.
    ++m_connections;
    QTcpSocket* socket = nullptr;
    if (m_tls) {
        auto* tls = new QSslSocket(this);
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(m_identity.certificate);
        config.setPrivateKey(m_identity.key);
        config.setPeerVerifyMode(m_requireClientCertificate ? QSslSocket::VerifyPeer : QSslSocket::VerifyNone);
        // Up to TLS 1.2 a missing client certificate fails the handshake itself, with an alert.
        if (m_requireClientCertificate) {
            config.setProtocol(QSsl::TlsV1_2);
            config.setMissingCertificateIsFatal(true);
        }
        tls->setSslConfiguration(config);
        socket = tls;
    } else {
        socket = new QTcpSocket(this);
    }
    if (!socket->setSocketDescriptor(descriptor)) {
        socket->deleteLater();
        return;
    }
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        // Drops a half-received request with its socket, so a later socket at the same address
        // does not inherit the bytes.
        m_pending.erase(socket);
        socket->deleteLater();
    });
    if (auto* tls = qobject_cast<QSslSocket*>(socket)) {
        // A client certificate that fails verification ends the connection here, as the errors are
        // not ignored.
        connect(tls, &QSslSocket::sslErrors, tls, [tls](const QList<QSslError>&) { tls->disconnectFromHost(); });
        tls->startServerEncryption();
    }
}

void HttpTestServer::OnReadyRead(QTcpSocket* socket)
{
    // A request can arrive in pieces, so bytes are added up over calls. The reference dies with
    // the erase below, and what is needed is copied out before it.
    QByteArray& pending = m_pending[socket];
    pending += socket->readAll();
    // Not HTTP (a TLS hello sent to the plain port): answered the way web servers do.
    if (!pending.isEmpty() && !(pending[0] >= 'A' && pending[0] <= 'Z')) {
        m_pending.erase(socket);
        socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    const qsizetype end = pending.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const qsizetype lineEnd = pending.indexOf("\r\n");
    const QList<QByteArray> requestLine = pending.left(lineEnd).split(' ');
    // value() gives an empty string for a missing part. The length `end - lineEnd` takes in the
    // last header's line end: with "A: b" as the only header, the result is "A: b\r\n".
    Request request{requestLine.value(0), requestLine.value(1), pending.mid(lineEnd + 2, end - lineEnd), {}, 0};
    const QByteArray target = request.target;
    // The query is cut off before decoding, so an encoded "%3F" stays part of the path.
    request.path = QByteArray::fromPercentEncoding(target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')));
    m_pending.erase(socket);

    if (!Authorized(request.headers)) {
        request.status = 401;
        socket->write(Head(401, 0, "WWW-Authenticate: Basic realm=\"update\"\r\n"));
    } else if (!m_folder.isEmpty()) {
        request.status = AnswerFromFolder(socket, request.path);
    } else {
        request.status = m_status;
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(m_status) + ' ' + Reason(m_status) + "\r\n";
        answer += "Content-Type: text/plain\r\nContent-Length: " + QByteArray::number(m_body.size()) + "\r\n";
        answer += "Connection: close\r\n\r\n";
        answer += m_bodyCut < 0 ? m_body : m_body.left(m_bodyCut);
        socket->write(answer);
        if (m_bodyCut >= 0 && m_stall)
            request.status = 0;
    }
    // Recorded before the close. disconnectFromHost still sends what is waiting to be written; a
    // stalled connection stays open until the client leaves.
    m_requests.push_back(request);
    if (request.status != 0)
        socket->disconnectFromHost();
}

} // namespace testpeer
