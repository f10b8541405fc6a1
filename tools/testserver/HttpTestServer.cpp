#include "tools/testserver/HttpTestServer.h"

#include <QFile>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>

namespace testpeer {

namespace {

QByteArray ReadKitFile(const QString& name)
{
    QFile file(QStringLiteral(VARENTA_TESTSERVER_TLS_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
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
    return !identity.certificate.isNull() && !identity.key.isNull() && listen(QHostAddress::LocalHost);
}

void HttpTestServer::SetResponse(int status, const QByteArray& body)
{
    m_status = status;
    m_body = body;
}

void HttpTestServer::SetBodyCut(qsizetype bytes, bool stall)
{
    m_bodyCut = bytes;
    m_stall = stall;
}

void HttpTestServer::incomingConnection(qintptr descriptor)
{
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
        m_pending.erase(socket);
        socket->deleteLater();
    });
    if (auto* tls = qobject_cast<QSslSocket*>(socket)) {
        connect(tls, &QSslSocket::sslErrors, tls, [tls](const QList<QSslError>&) { tls->disconnectFromHost(); });
        tls->startServerEncryption();
    }
}

void HttpTestServer::OnReadyRead(QTcpSocket* socket)
{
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
    m_requests.push_back({requestLine.value(0), requestLine.value(1), pending.mid(lineEnd + 2, end - lineEnd)});
    m_pending.erase(socket);

    QByteArray answer = "HTTP/1.1 " + QByteArray::number(m_status) + ' ' + Reason(m_status) + "\r\n";
    answer += "Content-Type: text/plain\r\nContent-Length: " + QByteArray::number(m_body.size()) + "\r\n";
    answer += "Connection: close\r\n\r\n";
    answer += m_bodyCut < 0 ? m_body : m_body.left(m_bodyCut);
    socket->write(answer);
    if (m_bodyCut >= 0 && m_stall)
        return;
    socket->disconnectFromHost();
}

} // namespace testpeer
