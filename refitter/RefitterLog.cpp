#include "refitter/RefitterLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

void RefitterLog::Write(const QString& line) const
{
    if (m_directory.isEmpty())
        return;
    QDir(m_directory).mkpath(QStringLiteral("Log"));
    QFile file(m_directory + QLatin1String(FileName()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    const QString text = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) + line + '\n';
    file.write(text.toUtf8());
}
