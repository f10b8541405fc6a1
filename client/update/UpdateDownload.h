#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QPointer>
#include <QSaveFile>
#include <QSslCertificate>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;

// One GET of the update server into a file. The body streams to a temporary file
// beside the target, which takes the target's name only when the whole answer is
// right: no network error, an HTTP 2xx status, exactly the expected size and, when
// one is expected, the right SHA-256. Anything else leaves the target as it was.
// Runs on the user-interface thread's event loop; destroying it aborts the request.
class UpdateDownload
{
public:
    struct Expect
    {
        std::optional<int64_t> size; // exact byte count, when known
        int64_t maxBytes = 0;        // without a size: the most that is taken (0: no limit)
        std::string sha256;          // lower-case hex; empty: not checked
    };

    struct Options
    {
        QByteArray authorization;           // the Authorization header's value
        QList<QSslCertificate> trusted;     // trusted beside the system's authorities
        bool requireHttps = false;
        int timeoutMs = 60000;              // longest wait for the next bytes
    };

    // Percent of the body received; Done: true when the target was written, else why not.
    using Progress = std::function<void(int64_t received, int64_t total)>;
    using Done = std::function<void(bool ok, const std::string& error)>;

    UpdateDownload(QNetworkAccessManager& network, const QUrl& url, const std::string& targetPath, Expect expect,
                   const Options& options, Progress progress, Done done);
    ~UpdateDownload();
    UpdateDownload(const UpdateDownload&) = delete;
    UpdateDownload& operator=(const UpdateDownload&) = delete;

    // A redirect the download follows: never from https to http, never to plain http
    // when https is required, never to another host (the login goes with it).
    static bool RedirectAllowed(const QUrl& from, const QUrl& to, bool requireHttps);
    // Opens the save file of a download (its folders made as needed); false, with the
    // reason, when its name is a link or it cannot be written.
    static bool OpenTarget(QSaveFile& file, std::string* error);

private:
    void OnReadyRead();
    void OnFinished();
    void Fail(const std::string& error);

    QPointer<QNetworkReply> m_reply;
    QSaveFile m_file;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    Expect m_expect;
    bool m_requireHttps = false;
    int64_t m_received = 0;
    std::string m_error;
    Progress m_progress;
    Done m_done;
};

// The percent of a download that the progress bar shows: progress * 100 / maximum,
// cut toward zero; 0 while the maximum is not known (0 or less). 1023 of 2048 is 49.
int DownloadPercent(int64_t progress, int64_t maximum);
