#include "client/backoffice/history/HistoryCsvFile.h"

#include <QSaveFile>

bool WriteHistoryCsv(const QString& path, const std::vector<QStringList>& lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray line;
    for (const QStringList& fields : lines) {
        line.clear();
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i)
                line += ',';
            QByteArray field = fields[i].toUtf8();
            for (char& c : field)
                if (c == ',' || c == '\r' || c == '\n')
                    c = ' ';
            line += field;
        }
        line += "\r\n";
        file.write(line);
    }
    // A write that fails on the way (a full disk) must not be committed as a cut file.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
