/*
 * Builds each row as one UTF-8 byte string and writes it through the callback that WriteWholeFile
 * runs on the open file.
 */
#include "client/backoffice/history/HistoryCsvFile.h"

#include "core/WholeFile.h"

#include <QIODevice>

bool WriteHistoryCsv(const QString& path, const std::vector<QStringList>& lines, QString* reason)
{
    return WriteWholeFile(path, [&lines](QIODevice& file) {
        QByteArray line;
        for (const QStringList& fields : lines) {
            line.clear();
            for (qsizetype i = 0; i < fields.size(); ++i) {
                if (i)
                    line += ',';
                QByteArray field = fields[i].toUtf8();
                // Single bytes can be replaced because no part of a multi-byte UTF-8 character
                // equals an ASCII comma, CR or LF.
                for (char& c : field)
                    if (c == ',' || c == '\r' || c == '\n')
                        c = ' ';
                line += field;
            }
            line += "\r\n";
            file.write(line);
        }
    }, reason);
}
