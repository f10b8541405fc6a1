/*
 * Picks a reader for a list's source and reports the outcome by signal. Start drops the old
 * reader, numbers the new read and asks MakeReader for a reader; a refusal and a reader's outcome
 * both go through Post, which queues them to this object's thread. The number in m_read tells a
 * queued outcome of a dropped read from the current one.
 */
#include "net/SymbolListSource.h"

#include "core/ActionLog.h"
#include "net/FtpListReader.h"
#include "net/HttpListReader.h"
#include "net/LocalListReader.h"
#include "net/SymbolListLines.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// Needs "://" after the scheme, so "C:/lists/a.txt" or "a:b" counts as a local path.
bool IsAddress(const QString& source)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(source).hasMatch();
}

// The source as messages and the log show it: never with a password.
QString Shown(const QString& source)
{
    return IsAddress(source) ? QUrl(source).toDisplayString(QUrl::RemovePassword) : source;
}

} // namespace

SymbolListSource::Limits SymbolListSource::DefaultLimits()
{
    return {16 * 1024 * 1024, 4096, 1000, 3, 60000};
}

SymbolListSource::SymbolListSource(QObject* parent) : QObject(parent), m_limits(DefaultLimits()) {}

SymbolListSource::~SymbolListSource() = default;

void SymbolListSource::SetLimits(const Limits& limits)
{
    m_limits = limits;
}

void SymbolListSource::AddTrustedCertificate(const QSslCertificate& certificate)
{
    m_trusted.append(certificate);
}

void SymbolListSource::Start(const QString& source)
{
    m_reader.reset();
    // An outcome of the old read may already be queued; with the new number it no longer matches
    // and is dropped.
    const quint64 read = ++m_read;
    GetActionLog().Write(0, "symbol list: reading %s", Shown(source).toUtf8().constData());
    QString refusal;
    m_reader = MakeReader(source.trimmed(), refusal);
    if (!m_reader)
        Post(read, SymbolListLines::Refused(refusal));
}

std::unique_ptr<ListReader> SymbolListSource::MakeReader(const QString& source, QString& refusal)
{
    const quint64 read = m_read;
    // The number is captured by value, so an outcome keeps the number of its own read even if
    // Start runs again.
    auto done = [this, read](SymbolListLines outcome) { Post(read, outcome); };
    if (source.isEmpty()) {
        refusal = QStringLiteral("No list address given");
        return nullptr;
    }
    if (!IsAddress(source))
        return std::make_unique<LocalListReader>(source, m_limits, done);

    const QUrl url(source);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()) {
        refusal = QStringLiteral("Invalid list address %1").arg(Shown(source));
        return nullptr;
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return std::make_unique<HttpListReader>(url, m_limits, m_trusted, done);
    if (scheme != QLatin1String("ftp") && scheme != QLatin1String("ftps")) {
        refusal = QStringLiteral("Unsupported list address %1").arg(Shown(source));
        return nullptr;
    }
    // An address ending in a folder would be listed, not read.
    if (url.path().isEmpty() || url.path().endsWith(QLatin1Char('/'))) {
        refusal = QStringLiteral("The list address %1 names no file").arg(Shown(source));
        return nullptr;
    }
    return std::make_unique<FtpListReader>(url, m_limits, done);
}

void SymbolListSource::Post(quint64 read, const SymbolListLines& outcome)
{
    QMetaObject::invokeMethod(
        this,
        [this, read, outcome] {
            if (read != m_read)
                return;
            // Deleted here and not in the reader's callback, where the reader would be destroyed
            // while its own code runs.
            m_reader.reset();
            if (outcome.error.isEmpty())
                GetActionLog().Write(0, "symbol list: %lld lines read", static_cast<long long>(outcome.lines.size()));
            else
                GetActionLog().Write(1, "symbol list: %s", outcome.error.toUtf8().constData());
            // Emitted last, because a slot may call Start and so replace m_reader and m_read.
            Q_EMIT Finished(outcome.lines, outcome.error);
        },
        Qt::QueuedConnection);
}
