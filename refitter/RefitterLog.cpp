#include "refitter/RefitterLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void RefitterLog::Write(const QString& line) const
{
    if (m_directory.isEmpty())
        return;
    QDir(m_directory).mkpath(QStringLiteral("Log"));
    // Like the updater's other files, never through a link nor into a pipe or device.
    const int fd = ::open(QFile::encodeName(m_directory + QLatin1String(FileName())).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0)
        return;
    struct stat info{};
    QFile file;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)
        || !file.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return;
    }
    const QString text = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) + line + '\n';
    file.write(text.toUtf8());
}
