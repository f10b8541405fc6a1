#include "refitter/RefitterLog.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kFolder = "Log";
constexpr const char* kFile = "Refitter.log";

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Gives an open file or folder that this user owns the group `group` and adds `rights`
// for its group. Where the user is not in `group` the file keeps its own group; a file
// of another user is left as it is.
void Share(int fd, gid_t group, mode_t rights)
{
    struct stat info{};
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid())
        return;
    if (info.st_gid != group && ::fchown(fd, static_cast<uid_t>(-1), group) == 0)
        ::fstat(fd, &info);
    ::fchmod(fd, (info.st_mode & 07777) | rights);
}

} // namespace

void RefitterLog::Fail(const QString& reason) const
{
    if (m_problem.isEmpty())
        m_problem = QStringLiteral("%1 (%2)").arg(m_directory + QLatin1String(FileName()), reason);
}

int RefitterLog::Open() const
{
    // Every user who may write the program folder appends to the one log: the Log
    // folder and the log take the program folder's group, and that group may write
    // them when it may write the program folder, whatever the umask of the updater that
    // made them (also when an earlier run made the log private).
    struct stat program{};
    const bool shared = ::stat(QFile::encodeName(m_directory).constData(), &program) == 0 && (program.st_mode & S_IWGRP);
    const QByteArray folder = QFile::encodeName(m_directory + QLatin1String(kFolder));
    const bool madeFolder = ::mkdir(folder.constData(), 0777) == 0;
    if (!madeFolder && errno != EEXIST) {
        Fail(SystemError());
        return -1;
    }
    // Like the updater's other files, never through a link nor into a pipe or device.
    const int place = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (place < 0) {
        Fail(errno == ELOOP || errno == ENOTDIR ? QStringLiteral("Log is not a plain folder") : SystemError());
        return -1;
    }
    if (madeFolder && shared)
        Share(place, program.st_gid, S_IRWXG);
    constexpr int kFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    bool created = true;
    int fd = ::openat(place, kFile, kFlags | O_CREAT | O_EXCL, 0664);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = ::openat(place, kFile, kFlags);
    }
    const int openError = errno;
    ::close(place);
    struct stat info{};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        Fail(fd < 0 && openError != ELOOP ? QString::fromLocal8Bit(std::strerror(openError))
                                          : QStringLiteral("not a plain file"));
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    if (shared && (created || (info.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP)))
        Share(fd, created ? program.st_gid : info.st_gid, S_IRGRP | S_IWGRP);
    return fd;
}

void RefitterLog::Write(const QString& line) const
{
    if (m_directory.isEmpty())
        return;
    const int fd = Open();
    if (fd < 0)
        return;
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        Fail(file.errorString());
        return;
    }
    const QByteArray text =
        (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) + line + '\n').toUtf8();
    if (file.write(text) != text.size() || !file.flush())
        Fail(file.errorString());
}
