#pragma once

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

#include <memory>

class ListReader;
struct SymbolListLines;

// Reads a text list (one entry a line) from a local file, an http(s) address or an
// ftp address, without blocking the event loop. Each Start ends in exactly one
// Finished, on this object's thread and never from within Start, unless it is cut
// short first: starting again drops the read under way without a signal for it, and
// deleting the source aborts its read and emits nothing. A list that fails to read in
// full delivers no lines.
class SymbolListSource : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        qint64 maxBytes;       // a larger body is refused
        int maxLineLength;     // a longer line is refused
        int connectTimeoutMs;  // per connection try (ftp)
        int tries;             // connection tries (ftp)
        int transferTimeoutMs; // longest a transfer may go without data
    };

    // 16 MB, 4096 characters a line, 1000 ms to connect, 3 tries, 60 s without data.
    static Limits DefaultLimits();

    explicit SymbolListSource(QObject* parent = nullptr);
    ~SymbolListSource() override;

    void SetLimits(const Limits& limits);
    // Trusts `certificate` for https beside the system's authorities (tests, private
    // authorities); verification itself stays on.
    void AddTrustedCertificate(const QSslCertificate& certificate);
    // A local path, or an http://, https://, ftp:// or ftps:// address.
    void Start(const QString& source);

Q_SIGNALS:
    // `error` is empty on success; `lines` come without their ends.
    void Finished(const QStringList& lines, const QString& error);

private:
    std::unique_ptr<ListReader> MakeReader(const QString& source, QString& refusal);
    // Posts the outcome of the read numbered `read`, to be emitted after the caller
    // returns; a later Start makes it stale.
    void Post(quint64 read, const SymbolListLines& outcome);

    Limits m_limits;
    QList<QSslCertificate> m_trusted;
    std::unique_ptr<ListReader> m_reader;
    quint64 m_read = 0; // the number of the read under way
};
