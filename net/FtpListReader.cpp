/*
 * Downloads a list over ftp with libcurl on a worker thread and passes the outcome to Finish. The
 * constructor fills a Transfer and starts the worker, which runs Download; that repeats Try, and
 * each Try sets up a new easy handle and lets Run drive it on the shared multi handle. The
 * destructor relies on the abort flag and a wakeup to end the worker before the Transfer goes.
 */
#include "net/FtpListReader.h"

#include "core/WorkerThread.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

// What the write callback collects: the body up to the cap.
struct Body
{
    QByteArray bytes;
    qint64 cap = 0;
    bool overCap = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* body = static_cast<Body*>(user);
    const size_t bytes = size * count;
    // Tested before the append, so the body never grows past the cap: with a cap of 100 and 90
    // bytes held, 10 more fit and 11 end the transfer.
    if (body->bytes.size() + qint64(bytes) > body->cap) {
        body->overCap = true;
        return 0; // an error to libcurl: the transfer stops here
    }
    body->bytes.append(data, qsizetype(bytes));
    return bytes;
}

// Connection failures that another try may get past.
bool WorthAnotherTry(CURLcode code, const Body& body)
{
    switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
        return true;
    case CURLE_OPERATION_TIMEDOUT:
        // A time-out is retried only if no byte had arrived, as when connecting took too long. A
        // stall found by Run never gets here.
        return body.bytes.isEmpty();
    default:
        return false;
    }
}

void InitialiseCurl()
{
    // libcurl's global set-up has to come before its other calls; readers made later skip it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// Filled before the worker starts; after that the owner touches only the abort flag and, to wake
// it, the multi handle.
struct FtpListReader::Transfer
{
    enum class End { Done, Stalled, Aborted };

    QByteArray url;  // as sent to the server
    QString shown;   // as shown in messages: without a password
    SymbolListSource::Limits limits;
    CURLM* multi = curl_multi_init();
    std::atomic<bool> abort{false};

    ~Transfer() { curl_multi_cleanup(multi); }

    SymbolListLines Download();
    // One try; `retry` tells whether another may help.
    SymbolListLines Try(bool& retry);
    // Drives the transfer of `easy` to its end, an abort or a stall.
    End Run(const Body& body, CURLcode& code);
    void Configure(CURL* easy, Body& body, char* errorText) const;
    QString CantDownload(const QString& reason) const { return CantDownloadText(shown, reason); }
};

SymbolListLines FtpListReader::Transfer::Download()
{
    SymbolListLines outcome;
    // A tries limit of 0 or less still gives one try. With 3, two refused connections and then a
    // success return the third outcome; if all fail, the last error is returned.
    for (int tried = 0; tried < std::max(1, limits.tries) && !abort; ++tried) {
        bool retry = false;
        outcome = Try(retry);
        if (!retry)
            break;
    }
    return outcome;
}

void FtpListReader::Transfer::Configure(CURL* easy, Body& body, char* errorText) const
{
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    // Keeps libcurl from using signals for its time-outs, which would be unsuitable off the main
    // thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // libcurl keeps pointers to this buffer and to the body, so both must outlive the transfer;
    // they are locals of Try.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connectTimeoutMs));
    // A fresh connection each time, binary, straight to the file: no folder changes,
    // and data connections only to the server's own address.
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(easy, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    // Refuses a file whose size the server announces as too large; WriteBody catches the cases
    // where no size is known beforehand.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
}

SymbolListLines FtpListReader::Transfer::Try(bool& retry)
{
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), curl_easy_cleanup);
    if (!easy)
        return SymbolListLines::Refused(CantDownload(QStringLiteral("out of memory")));
    char errorText[CURL_ERROR_SIZE] = {};
    Body body;
    body.cap = limits.maxBytes;
    Configure(easy.get(), body, errorText);

    const CURLMcode added = curl_multi_add_handle(multi, easy.get());
    if (added != CURLM_OK)
        return SymbolListLines::Refused(CantDownload(QString::fromUtf8(curl_multi_strerror(added))));
    // Stays so unless the transfer reports how it ended.
    CURLcode code = CURLE_FAILED_INIT;
    const End end = Run(body, code);
    // The handle must leave the multi handle before it is freed, and every return below frees it.
    curl_multi_remove_handle(multi, easy.get());

    // The empty outcome goes with retry still false, so Download stops as well.
    if (end == End::Aborted)
        return {};
    if (end == End::Stalled)
        return SymbolListLines::Refused(CantDownload(NoDataText(limits.transferTimeoutMs)));
    // Comes before the general error branch because a refusal by WriteBody reaches libcurl as a
    // mere write error, which would hide the real reason.
    if (body.overCap || code == CURLE_FILESIZE_EXCEEDED)
        return SymbolListLines::Refused(ListTooLargeText(limits.maxBytes));
    if (code == CURLE_OK)
        return SymbolListLines::Split(body.bytes, limits.maxBytes, limits.maxLineLength);
    retry = WorthAnotherTry(code, body);
    // The buffer holds the more detailed text but may be left empty; then the general text for the
    // code is used.
    return SymbolListLines::Refused(
        CantDownload(QString::fromUtf8(errorText[0] != '\0' ? errorText : curl_easy_strerror(code))));
}

FtpListReader::Transfer::End FtpListReader::Transfer::Run(const Body& body, CURLcode& code)
{
    const auto stallLimit = std::chrono::milliseconds(limits.transferTimeoutMs);
    // The stall time also runs while connecting, since no data arrives then.
    auto lastData = Clock::now();
    qsizetype lastSize = 0;
    for (;;) {
        int running = 0;
        // When the perform call itself fails there may be no finished message below, and the code
        // keeps the caller's initial failure value.
        if (curl_multi_perform(multi, &running) != CURLM_OK || running == 0)
            break;
        if (abort)
            return End::Aborted;
        const auto now = Clock::now();
        if (body.bytes.size() != lastSize) {
            lastSize = body.bytes.size();
            lastData = now;
        }
        // With a limit of 30000 ms and the last data 12000 ms ago, 18000 ms are left and the poll
        // waits at most 18001.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(lastData + stallLimit - now);
        if (left.count() <= 0)
            return End::Stalled;
        // The extra millisecond makes up for the rounding down above, so that a quiet poll wakes
        // after the limit and not just short of it. Socket activity or the destructor's wakeup
        // ends it sooner.
        curl_multi_poll(multi, nullptr, 0, int(std::min<qint64>(left.count() + 1, INT_MAX)), nullptr);
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE)
            code = message->data.result;
    }
    // An abort that arrives as the transfer finishes still counts, and the result is dropped.
    return abort ? End::Aborted : End::Done;
}

FtpListReader::FtpListReader(const QUrl& url, const SymbolListSource::Limits& limits, Done done)
    : ListReader(std::move(done))
{
    InitialiseCurl();
    m_transfer = std::make_unique<Transfer>();
    m_transfer->url = url.toEncoded();
    m_transfer->shown = url.toDisplayString(QUrl::RemovePassword);
    m_transfer->limits = limits;
    Transfer* transfer = m_transfer.get();
    // Shared by both functions: the worker fills it, then the second one moves it into Finish.
    auto outcome = std::make_shared<SymbolListLines>();
    m_thread = std::make_unique<WorkerThread>([transfer, outcome] { *outcome = transfer->Download(); },
                                              [this, outcome] { Finish(std::move(*outcome)); });
}

FtpListReader::~FtpListReader()
{
    m_transfer->abort = true;
    // Without this the worker could sleep in its poll for the rest of the stall time before seeing
    // the flag.
    curl_multi_wakeup(m_transfer->multi);
    // Has to end before the members go, because the worker uses the Transfer through a plain
    // pointer.
    m_thread.reset();
}
