#pragma once

#include <QList>
#include <QSslCertificate>

#include <cstdint>
#include <memory>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;

// One HTTPS request, run to its end before SendRequest returns, whose answer is read
// as text. The server's certificate chain and host name are always verified; a caller
// (or a test) may add certificates to trust beside the system's authorities.
//
// Use: SetServer, SetObject, optionally SetPort; OpenRequest("GET"); SendRequest;
// ReadResponse. On a false return GetErrorText says which step failed.
class CHttpsClient
{
public:
    // How many times SendRequest sends a request that the server refuses for want
    // of a client certificate.
    static constexpr int kSendAttempts = 20;
    // Longest a single attempt may wait for the server before it counts as failed.
    static constexpr int kTransferTimeoutMs = 60000;

    CHttpsClient();
    virtual ~CHttpsClient();

    CHttpsClient(const CHttpsClient&) = delete;
    CHttpsClient& operator=(const CHttpsClient&) = delete;

    void SetServer(const std::string& server) { m_server = server; }
    void SetObject(const std::string& object) { m_object = object; }
    void SetPort(uint16_t port) { m_port = port; }
    // Trusts `certificate` as an authority (or a self-signed server certificate) on
    // top of the system's authorities, for every later request of this object.
    void AddTrustedCertificate(const QSslCertificate& certificate);
    // Longest a single attempt may wait for the server (tests shorten it).
    void SetTransferTimeout(int ms) { m_transferTimeoutMs = ms; }

    bool OpenRequest(const std::string& verb);
    bool SendRequest();
    std::string ReadResponse();

    const std::string& GetErrorText() const { return m_errorText; }
    // The network error of the last failure (QNetworkReply::NetworkError), 0 when none.
    uint32_t GetErrorCode() const { return m_errorCode; }
    // The context value of the next request to be opened; each opened request takes one.
    uint32_t GetContext() const { return m_context; }

private:
    enum class Attempt { Done, ClientCertificateNeeded, Failed };

    Attempt SendOnce();
    bool Fail(const char* text, uint32_t code);
    void CloseHandles();

    std::string m_server;
    std::string m_object;
    std::string m_errorText;
    uint16_t m_port = 443;
    uint32_t m_context = 0;
    uint32_t m_errorCode = 0;
    int m_transferTimeoutMs = kTransferTimeoutMs;
    QList<QSslCertificate> m_trusted;

    // The open request: its manager ("session"), verb and address.
    std::unique_ptr<QNetworkAccessManager> m_session;
    std::string m_verb;
    std::string m_url;
    uint32_t m_requestContext = 0;
    // The answer of the last sent request.
    std::string m_body;
    size_t m_bodyRead = 0;
};
