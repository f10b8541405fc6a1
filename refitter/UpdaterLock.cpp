#include "refitter/UpdaterLock.h"

#include "refitter/UpdateFileNames.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

UpdaterLock::UpdaterLock(const QString& programDirectory)
    : m_path(programDirectory + QLatin1String(update_files::kUpdaterLock))
{
}

UpdaterLock::~UpdaterLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // drops the lock; the file stays for the next run
}

void UpdaterLock::Drop(const QString& error)
{
    m_error = error;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

UpdaterLock::State UpdaterLock::Acquire()
{
    if (m_fd >= 0)
        return State::Taken;
    m_error.clear();
    // Opened for reading only: the lock needs no write access, so every user who may
    // update the folder can take it. O_NONBLOCK keeps a pipe in its place from waiting.
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                  0644);
    if (m_fd < 0) {
        Drop(QString::fromLocal8Bit(std::strerror(errno)));
        return State::Unusable;
    }
    struct stat info{};
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        Drop(QStringLiteral("not a plain file"));
        return State::Unusable;
    }
    // Readable by all whatever the umask, also when an older run made it private.
    if (info.st_uid == ::geteuid() && (info.st_mode & 0444) != 0444)
        ::fchmod(m_fd, (info.st_mode & 07777) | 0444);
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        Drop(QString::fromLocal8Bit(std::strerror(error)));
        return error == EWOULDBLOCK ? State::Held : State::Unusable;
    }
    return State::Taken;
}
