/*
 * Turns a list body into lines or into one error text, and words messages the readers share. Split
 * checks size and NUL bytes before it cuts; a line refused late drops the lines gathered so far.
 */
#include "net/SymbolListLines.h"

QString ListTooLargeText(qint64 maxBytes)
{
    return QStringLiteral("The list is larger than %1 bytes").arg(maxBytes);
}

QString CantDownloadText(const QString& shownAddress, const QString& reason)
{
    return QStringLiteral("Can't download %1: %2").arg(shownAddress, reason);
}

QString NoDataText(int ms)
{
    return QStringLiteral("no data for %1 ms").arg(ms);
}

SymbolListLines SymbolListLines::Split(QByteArrayView body, qint64 maxBytes, int maxLineLength)
{
    if (body.size() > maxBytes)
        return Refused(ListTooLargeText(maxBytes));
    const qsizetype nul = body.indexOf('\0');
    if (nul >= 0)
        return Refused(QStringLiteral("The list is not a text file (a NUL byte at offset %1)").arg(nul));

    SymbolListLines result;
    qsizetype start = 0;
    // For "a\r\n\nb" the rounds give "a", an empty line and "b". A final line end adds no empty
    // line, and an empty body gives no lines and no error.
    while (start < body.size()) {
        qsizetype end = body.indexOf('\n', start);
        const qsizetype next = end < 0 ? body.size() : end + 1;
        if (end < 0)
            end = body.size();
        // Without end > start, an empty first line would read before the body.
        if (end > start && body[end - 1] == '\r')
            --end;
        if (end - start > maxLineLength)
            return Refused(QStringLiteral("Line %1 of the list is longer than %2 characters")
                               .arg(result.lines.size() + 1)
                               .arg(maxLineLength));
        result.lines.append(QString::fromLatin1(body.sliced(start, end - start)));
        start = next;
    }
    return result;
}
