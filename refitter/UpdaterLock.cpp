#include "refitter/UpdaterLock.h"

#include "refitter/UpdateFileNames.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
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

bool UpdaterLock::Acquire()
{
    if (m_fd >= 0)
        return true;
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return false;
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    return true;
}
