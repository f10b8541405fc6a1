#include "core/FileSaveLock.h"

#include "core/FolderLinks.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How often and how long a held lock is tried again for a short wait: a save holds it a
// few milliseconds.
constexpr long kRetryNanoseconds = 5'000'000;
constexpr int kShortRetries = 20;

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Takes the lock of `fd` within the wait; `busy` tells a lock held elsewhere throughout.
bool LockWithin(int fd, FileSaveLock::Wait wait, bool& busy)
{
    if (wait == FileSaveLock::Wait::UntilFree) {
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR)
                return false;
        }
        return true;
    }
    for (int attempt = 0; attempt <= kShortRetries; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        const timespec pause{0, kRetryNanoseconds};
        ::nanosleep(&pause, nullptr);
    }
    busy = true;
    return false;
}

} // namespace

FileSaveLock::FileSaveLock(const std::string& path)
    : FileSaveLock(path, Wait::Short)
{
}

FileSaveLock::FileSaveLock(const std::string& path, Wait wait)
{
    // A link that is not followed, or anything but a plain file, is refused by the save itself.
    if (!LinkRefusal(path).empty())
        return;
    for (int replaced = 0; replaced < 100; ++replaced) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno != ENOENT)
                return;
            // No file yet: the folder's lock, held while the file is made.
            const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (folder < 0)
                return;
            struct stat now{};
            if (!LockWithin(folder, wait, m_busy)) {
                ::close(folder);
                return;
            }
            if (::stat(path.c_str(), &now) != 0 && errno == ENOENT) {
                m_fd = folder;
                return;
            }
            ::close(folder); // made meanwhile: its own lock is taken
            continue;
        }
        struct stat locked{};
        struct stat now{};
        if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode) || !LockWithin(fd, wait, m_busy)) {
            ::close(fd);
            return;
        }
        // The lock counts only while the path still names the file locked.
        if (::stat(path.c_str(), &now) == 0 && SameFile(locked, now)) {
            m_fd = fd;
            return;
        }
        ::close(fd);
    }
}

FileSaveLock::~FileSaveLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
