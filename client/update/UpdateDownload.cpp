/*
 * Streams one HTTP GET into a QSaveFile and reports the outcome once through a callback. The
 * constructor opens the target before it sends the request, then leaves the work to the reply's
 * signals. OnReadyRead counts, hashes and writes each chunk, and OnFinished checks the totals and
 * commits. A failure on the way is recorded with Fail and then aborts the reply, which leads to
 * OnFinished too, so a started request has one place where it ends. m_error decides there between
 * commit and discard.
 */
#include "client/update/UpdateDownload.h"

#include "net/HttpProxy.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

#include <algorithm>

namespace {

constexpr int kMaxRedirects = 5;

} // namespace

int DownloadPercent(int64_t progress, int64_t maximum)
{
    if (maximum <= 0 || progress <= 0)
        return 0;
    // Computed in double, so progress * 100 cannot overflow for huge sizes; 3000 of 2000 gives 150
    // and is cut to 100.
    const double percent = static_cast<double>(progress) * 100.0 / static_cast<double>(maximum);
    return static_cast<int>(std::min(percent, 100.0));
}

bool UpdateDownload::OpenTarget(QSaveFile& file, std::string* error)
{
    const std::string path = file.fileName().toStdString();
    // The result is not looked at: if the folders cannot be made, open() below fails and gives the
    // reason.
    QDir().mkpath(QFileInfo(file.fileName()).absolutePath());
    // A save file writes through a link at its name; the download never does.
    if (QFileInfo(file.fileName()).isSymLink()) {
        *error = "cannot write " + path + ": it is a link";
        return false;
    }
    if (!file.open(QIODevice::WriteOnly)) {
        *error = "cannot write " + path + ": " + file.errorString().toStdString();
        return false;
    }
    return true;
}

bool UpdateDownload::RedirectAllowed(const QUrl& from, const QUrl& to, bool requireHttps)
{
    const bool toHttps = to.scheme() == QLatin1String("https");
    if (!toHttps && (to.scheme() != QLatin1String("http") || requireHttps || from.scheme() == QLatin1String("https")))
        return false;
    return to.host().compare(from.host(), Qt::CaseInsensitive) == 0;
}

UpdateDownload::UpdateDownload(QNetworkAccessManager& network, const QUrl& url, const std::string& targetPath,
                               Expect expect, const Options& options, Progress progress, Done done)
    : m_file(QString::fromStdString(targetPath)),
      m_expect(std::move(expect)),
      m_requireHttps(options.requireHttps),
      m_progress(std::move(progress)),
      m_done(std::move(done))
{
    InstallSystemProxy(network);
    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!options.trusted.isEmpty())
        tls.addCaCertificates(options.trusted);
    request.setSslConfiguration(tls);
    if (!options.authorization.isEmpty())
        request.setRawHeader("Authorization", options.authorization);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // With this policy Qt holds each redirect until redirectAllowed is emitted, which the
    // redirected handler below does after its check.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(options.timeoutMs);

    // The queued call holds copies of the callback and the error, not this object. Clearing m_done
    // leaves that call as the only report.
    if (!OpenTarget(m_file, &m_error)) {
        // Reported from the event loop, as every other ending is.
        QMetaObject::invokeMethod(&network, [done = m_done, error = m_error] { done(false, error); }, Qt::QueuedConnection);
        m_done = nullptr;
        return;
    }
    m_reply = network.get(request);
    QNetworkReply* reply = m_reply;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] { OnReadyRead(); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this] { OnFinished(); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [this](qint64 received, qint64 total) {
        if (m_progress)
            m_progress(received, total);
    });
    // Each hop is compared with the URL first asked for, not with the hop before it, so a chain
    // cannot wander off to another host.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [this, url](const QUrl& to) {
        if (RedirectAllowed(url, to, m_requireHttps)) {
            Q_EMIT m_reply->redirectAllowed();
            return;
        }
        // Fail must come before abort(), because abort() emits finished and OnFinished reads
        // m_error. User info and query are left out of the message.
        Fail("redirect to " + to.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery).toStdString() + " refused");
        m_reply->abort();
    });
}

UpdateDownload::~UpdateDownload()
{
    if (m_reply) {
        // Disconnected first, or the finished signal from abort() would run OnFinished on an
        // object being destroyed.
        m_reply->disconnect();
        m_reply->abort();
        m_reply->deleteLater();
    }
    // An uncommitted save file removes its temporary file.
}

void UpdateDownload::Fail(const std::string& error)
{
    // The first reason wins: after "more than 100 bytes" the abort's own network error does not
    // replace it.
    if (m_error.empty())
        m_error = error;
}

void UpdateDownload::OnReadyRead()
{
    const QByteArray bytes = m_reply->readAll();
    m_received += bytes.size();
    // An exact size takes precedence over maxBytes. An expected size of 0 switches this early
    // check off, and the size comparison in OnFinished decides instead.
    const int64_t limit = m_expect.size ? *m_expect.size : m_expect.maxBytes;
    if (limit > 0 && m_received > limit) {
        Fail("more than " + std::to_string(limit) + " bytes");
        m_reply->abort();
        return;
    }
    m_hash.addData(bytes);
    if (m_file.write(bytes) != bytes.size()) {
        Fail("cannot write " + m_file.fileName().toStdString() + ": " + m_file.errorString().toStdString());
        m_reply->abort();
    }
}

void UpdateDownload::OnFinished()
{
    QNetworkReply* reply = m_reply;
    // Takes bytes still buffered in the reply, so that the size and the hash cover the whole body.
    // After a failure they are left alone.
    if (m_error.empty() && reply->bytesAvailable() > 0)
        OnReadyRead();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError)
        Fail(reply->errorString().toStdString());
    else if (status < 200 || status > 299)
        Fail("HTTP status " + std::to_string(status));
    else if (m_expect.size && m_received != *m_expect.size)
        Fail(std::to_string(m_received) + " bytes, the manifest says " + std::to_string(*m_expect.size));
    else if (!m_expect.sha256.empty() && m_hash.result().toHex().toStdString() != m_expect.sha256)
        Fail("SHA-256 differs from the manifest");
    // Commit renames the temporary file onto the target, so it must follow every check; it can
    // itself fail and set the error.
    if (m_error.empty() && !m_file.commit())
        Fail("cannot write " + m_file.fileName().toStdString() + ": " + m_file.errorString().toStdString());
    if (!m_error.empty())
        m_file.cancelWriting();
    // Deleted later because this runs inside the reply's own signal.
    reply->deleteLater();
    m_reply = nullptr;
    // Moved to a local, so the callable outlives this object if it destroys it, and cannot be
    // called a second time.
    if (Done done = std::move(m_done))
        done(m_error.empty(), m_error); // may destroy this object: nothing after it
}
