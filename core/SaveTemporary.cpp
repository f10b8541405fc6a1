#include "core/SaveTemporary.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace save_temporary {
namespace {

constexpr size_t kRandomLength = 6;

std::string RandomSuffix()
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    std::string suffix(kRandomLength, ' ');
    for (char& c : suffix)
        c = kLetters[pick(generator)];
    return suffix;
}

// Whether the descriptor still names the file at `path` (a start that removed it
// between its creation and its lock leaves it without a name).
bool StillNamed(int fd, const std::string& path)
{
    struct stat opened{};
    struct stat named{};
    return ::fstat(fd, &opened) == 0 && opened.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0
           && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

} // namespace

int Create(const std::string& path, const char* mark, mode_t mode, std::string& made)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = path + mark + RandomSuffix();
        const int fd = ::open(made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        if (::flock(fd, LOCK_EX) == 0 && StillNamed(fd, made))
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

bool IsMarked(const std::string& name, const std::string& fileName, const char* mark)
{
    const std::string head = fileName + mark;
    return name.size() == head.size() + kRandomLength && name.compare(0, head.size(), head) == 0
           && std::all_of(name.begin() + static_cast<ptrdiff_t>(head.size()), name.end(),
                          [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

int LockAbandoned(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0
        || !StillNamed(fd, path)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool RemoveLocked(int fd, const std::string& path)
{
    return StillNamed(fd, path) && ::unlink(path.c_str()) == 0;
}

} // namespace save_temporary
