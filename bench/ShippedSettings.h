#pragma once

#include "core/DBHelper.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <string>

namespace bench {

// Opens a copy of the shipped settings file (VARENTA_SHIPPED_SETTINGS) in a directory of
// its own, so the screens a benchmark makes read what a new user starts with and the
// shipped file is never written.
inline bool OpenShippedSettings()
{
    static QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("QelConfig.xml"));
    QFile::remove(copy);
    if (!dir.isValid() || !QFile::copy(QStringLiteral(VARENTA_SHIPPED_SETTINGS), copy))
        return false;
    return DBHelper::GetInstance().Open(QDir(dir.path()).absolutePath().toStdString() + "/") == 1;
}

// A program directory of its own (VARENTA_HOME) holding the shipped settings file, its
// server line naming the servers given, for a program the benchmark starts.
class ShippedProgramDir
{
public:
    explicit ShippedProgramDir(const QString& serverLine = {})
    {
        QFile in(QStringLiteral(VARENTA_SHIPPED_SETTINGS));
        in.open(QIODevice::ReadOnly);
        QByteArray text = in.readAll();
        text.replace("<SERVERS>\n        <content></content>",
                     "<SERVERS>\n        <content>" + serverLine.toUtf8() + "</content>");
        QFile out(m_dir.filePath(QStringLiteral("QelConfig.xml")));
        out.open(QIODevice::WriteOnly);
        out.write(text);
        out.close();
        qputenv("VARENTA_HOME", QDir(m_dir.path()).absolutePath().toUtf8() + "/");
    }

private:
    QTemporaryDir m_dir;
};

} // namespace bench
