#pragma once

#include "core/DBHelper.h"

#include <QDir>
#include <QFile>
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

} // namespace bench
