#include "net/CHttpsClient.h"

#include "net/HttpProxy.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QUrl>

#include <algorithm>
#include <new>

namespace {

constexpr const char* kConnectFailed = "Cannot connect to internet";
constexpr const char* kRequestFailed = "Cannot perform http request";
constexpr const char* kInvalidCa = "Cannot perform http request, client authentication needed, invalid client certificate is used";
constexpr const char* kMemory = "Memory Exception occured";

// The certificate errors that say the server's chain does not end at a trusted authority.
bool IsUntrustedIssuer(const QSslError& error)
{
    switch (error.error()) {
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
    case QSslError::InvalidCaCertificate:
        return true;
    default:
        return false;
    }
}

// The server turned the handshake down, or ended the encrypted session before any
// answer, while we found no fault with its certificate: what a server that wants a
// client certificate does to a client without one (in the handshake up to TLS 1.2,
// right after it from TLS 1.3 on).
bool IsClientCertificateRefusal(bool encrypted, QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::SslHandshakeFailedError || (encrypted && error == QNetworkReply::RemoteHostClosedError);
}

// The errors that only report the answer's HTTP status (4xx, 5xx): the answer itself
// came whole.
bool IsHttpStatusError(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
           || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

} // namespace

CHttpsClient::CHttpsClient() = default;

CHttpsClient::~CHttpsClient()
{
    CloseHandles();
}

void CHttpsClient::AddTrustedCertificate(const QSslCertificate& certificate)
{
    m_trusted.append(certificate);
}

bool CHttpsClient::Fail(const char* text, uint32_t code)
{
    m_errorText = text;
    m_errorCode = code;
    return false;
}

void CHttpsClient::CloseHandles()
{
    m_session.reset();
    m_url.clear();
    m_verb.clear();
}

bool CHttpsClient::OpenRequest(const std::string& verb)
{
    try {
        CloseHandles();
        m_session = std::make_unique<QNetworkAccessManager>();
        InstallSystemProxy(*m_session);

        QUrl url;
        url.setScheme(QStringLiteral("https"));
        url.setHost(QString::fromStdString(m_server), QUrl::StrictMode);
        url.setPort(m_port);
        if (m_server.empty() || !url.isValid()) {
            CloseHandles();
            return Fail(kConnectFailed, QNetworkReply::HostNotFoundError);
        }

        const std::string object = m_object.empty() || m_object[0] != '/' ? "/" + m_object : m_object;
        const size_t question = object.find('?');
        url.setPath(QString::fromStdString(object.substr(0, question)), QUrl::StrictMode);
        if (question != std::string::npos)
            url.setQuery(QString::fromStdString(object.substr(question + 1)), QUrl::StrictMode);
        const bool verbOk = !verb.empty() && std::all_of(verb.begin(), verb.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        });
        if (!url.isValid() || !verbOk) {
            CloseHandles();
            return Fail(kRequestFailed, QNetworkReply::ProtocolInvalidOperationError);
        }

        m_verb = verb;
        m_url = url.toString(QUrl::FullyEncoded).toStdString();
        m_requestContext = m_context++;
        m_body.clear();
        m_bodyRead = 0;
        return true;
    } catch (const std::bad_alloc&) {
        CloseHandles();
        return Fail(kMemory, QNetworkReply::UnknownNetworkError);
    }
}

CHttpsClient::Attempt CHttpsClient::SendOnce()
{
    QNetworkRequest request(QUrl(QString::fromStdString(m_url), QUrl::StrictMode));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_trusted.isEmpty())
        tls.addCaCertificates(m_trusted);
    request.setSslConfiguration(tls);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(m_transferTimeoutMs);

    QNetworkReply* reply = m_session->sendCustomRequest(request, QByteArray::fromStdString(m_verb));
    QList<QSslError> certificateErrors;
    bool encrypted = false;
    QObject::connect(reply, &QNetworkReply::encrypted, reply, [&encrypted] { encrypted = true; });
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [&certificateErrors](const QList<QSslError>& errors) { certificateErrors += errors; });
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply, [](QNetworkReply* r) { r->deleteLater(); });

    const QNetworkReply::NetworkError error = reply->error();
    // An answer with any HTTP status is a sent request; the caller reads what came. A
    // transfer that broke off after the status line (the server closed, the timeout
    // fired) is a failed one: its body is not all there.
    if (error == QNetworkReply::NoError
        || (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && IsHttpStatusError(error))) {
        m_body = reply->readAll().toStdString();
        m_bodyRead = 0;
        return Attempt::Done;
    }
    m_errorCode = static_cast<uint32_t>(error);
    if (std::any_of(certificateErrors.begin(), certificateErrors.end(), IsUntrustedIssuer)) {
        Fail(kInvalidCa, m_errorCode);
        return Attempt::Failed;
    }
    if (certificateErrors.isEmpty() && IsClientCertificateRefusal(encrypted, error))
        return Attempt::ClientCertificateNeeded;
    Fail(kRequestFailed, m_errorCode);
    return Attempt::Failed;
}

bool CHttpsClient::SendRequest()
{
    // A failed request leaves nothing to read, not even an earlier answer.
    m_body.clear();
    m_bodyRead = 0;
    if (!m_session)
        return Fail(kRequestFailed, QNetworkReply::ProtocolInvalidOperationError);
    try {
        for (int attempt = 0; attempt < kSendAttempts; ++attempt) {
            switch (SendOnce()) {
            case Attempt::Done:
                return true;
            case Attempt::Failed:
                return false;
            case Attempt::ClientCertificateNeeded:
                break;
            }
        }
        // Every attempt was turned down: say so rather than leave an older text.
        return Fail(kRequestFailed, m_errorCode);
    } catch (const std::bad_alloc&) {
        return Fail(kMemory, QNetworkReply::UnknownNetworkError);
    }
}

std::string CHttpsClient::ReadResponse()
{
    // The body is read as text in pieces of up to 1023 bytes; a zero byte ends the
    // text of its piece.
    constexpr size_t kPiece = 1023;
    std::string text;
    while (m_bodyRead < m_body.size()) {
        const size_t length = std::min(kPiece, m_body.size() - m_bodyRead);
        const char* piece = m_body.data() + m_bodyRead;
        text.append(piece, std::find(piece, piece + length, '\0'));
        m_bodyRead += length;
    }
    return text;
}
