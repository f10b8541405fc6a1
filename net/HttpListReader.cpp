/*
 * Downloads a list over http or https on the event loop, gathering the body in m_body as it
 * arrives. OnReadyRead checks the cap before each append, and OnFinished sorts errors from a
 * complete body and splits the latter into lines. Failures go through Fail, which silences the
 * reply before it calls Finish.
 */
#include "net/HttpListReader.h"

#include "net/HttpProxy.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

HttpListReader::HttpListReader(const QUrl& url, const SymbolListSource::Limits& limits,
                               const QList<QSslCertificate>& trusted, Done done)
    : ListReader(std::move(done)), m_url(url), m_limits(limits), m_network(std::make_unique<QNetworkAccessManager>())
{
    InstallSystemProxy(*m_network);
    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!trusted.isEmpty())
        tls.addCaCertificates(trusted);
    request.setSslConfiguration(tls);
    request.setTransferTimeout(limits.transferTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpListReader::OnReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &HttpListReader::OnFinished);
}

HttpListReader::~HttpListReader()
{
    // Aborting emits finished at once: nothing may answer it any more.
    m_reply->disconnect(this);
    m_reply->abort();
    delete m_reply;
}

void HttpListReader::OnReadyRead()
{
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    // Without a length header the announced size reads as 0, so only the second test applies:
    // bytes held plus bytes waiting.
    if (announced > m_limits.maxBytes || m_body.size() + m_reply->bytesAvailable() > m_limits.maxBytes)
        return Fail(ListTooLargeText(m_limits.maxBytes));
    m_body.append(m_reply->readAll());
}

void HttpListReader::OnFinished()
{
    const QString shown = m_url.toDisplayString(QUrl::RemovePassword);
    // Only the transfer time-out cancels a reply that is still answered here.
    if (m_reply->error() == QNetworkReply::OperationCanceledError)
        return Fail(CantDownloadText(shown, NoDataText(m_limits.transferTimeoutMs)));
    if (m_reply->error() != QNetworkReply::NoError)
        return Fail(CantDownloadText(shown, m_reply->errorString()));
    // Takes in what is still unread. This may itself go over the cap and call Fail, so the flag is
    // tested next to keep Finish from being called twice.
    OnReadyRead();
    if (!m_failed)
        Finish(SymbolListLines::Split(m_body, m_limits.maxBytes, m_limits.maxLineLength));
}

void HttpListReader::Fail(const QString& error)
{
    m_failed = true;
    // Cut off first, because the abort would otherwise lead into OnFinished and a second Finish.
    m_reply->disconnect(this);
    m_reply->abort();
    Finish(SymbolListLines::Refused(error));
}
