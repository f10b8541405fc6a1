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
    // No O_NONBLOCK is needed: a pipe opened for reading and writing does not wait.
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        Drop(QString::fromLocal8Bit(std::strerror(errno)));
        return State::Unusable;
    }
    struct stat info{};
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        Drop(QStringLiteral("not a plain file"));
        return State::Unusable;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        Drop(QString::fromLocal8Bit(std::strerror(error)));
        return error == EWOULDBLOCK ? State::Held : State::Unusable;
    }
    return State::Taken;
}
