#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// A downloaded list body split into its lines (without their ends: LF or CR LF).
// `error` is empty when the body was accepted; otherwise it says why not and `lines`
// is empty: a body larger than `maxBytes`, one holding a NUL byte (binary content) or
// a line longer than `maxLineLength` characters. Bytes are read as Latin-1, so no
// byte is lost or replaced.
struct SymbolListLines
{
    QStringList lines;
    QString error;

    static SymbolListLines Split(QByteArrayView body, qint64 maxBytes, int maxLineLength);
    static SymbolListLines Refused(const QString& error) { return {{}, error}; }
};

// Messages the readers share: a body over `maxBytes` (stopped before all of it is in),
// a download that failed for `reason`, and one that brought no data for `ms`.
QString ListTooLargeText(qint64 maxBytes);
QString CantDownloadText(const QString& shownAddress, const QString& reason);
QString NoDataText(int ms);
