/*
 * Opens files for appending after checking what really lies at the path. OpenLogFile makes or
 * checks the folder through PrepareLogFolder, holds it open as a descriptor and opens the file
 * relative to it, while OpenAppendFile starts from the working folder; both leave the file's own
 * checks to OpenAppendAt. Problems come back as text, and an empty text from the folder checks
 * means that none was found.
 */
#include "core/LogFolder.h"

#include "core/FileOwner.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kFolder = "Log";

// Opens `name` under the folder `place` (or the working folder) for appending, as the
// header says.
std::FILE* OpenAppendAt(int place, const std::string& name, std::string* error)
{
    // O_NONBLOCK keeps the open from waiting on a pipe without a reader. Once the file is known to
    // be plain, the F_SETFL call below takes the flag off again.
    const int fd = ::openat(place, name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                            0666);
    if (fd < 0) {
        // A link gives ELOOP; a pipe nobody reads gives ENXIO instead of a wait.
        *error = errno == ELOOP ? "it is a link" : errno == ENXIO ? "not a plain file" : std::strerror(errno);
        return nullptr;
    }
    // Looks at the opened descriptor, not the name, so a later change at the path cannot alter the
    // answer. A pipe that has a reader opens without error and is turned away here.
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        *error = "not a plain file";
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
    std::FILE* file = ::fdopen(fd, "ab");
    if (!file) {
        *error = std::strerror(errno);
        ::close(fd);
    }
    return file;
}

} // namespace

std::string PrepareLogFolder(const std::string& programDirectory)
{
    const std::string folder = programDirectory + kFolder;
    // A folder that exists already is no failure; the check at the end decides whether it can be
    // used.
    if (::mkdir(folder.c_str(), 0777) == 0)
        AdoptFolderOwner(folder);
    else if (errno != EEXIST)
        return folder + " cannot be made (" + std::strerror(errno) + ")";
    return LogFolderProblem(programDirectory);
}

std::string LogFolderProblem(const std::string& programDirectory)
{
    const std::string folder = programDirectory + kFolder;
    struct stat info{};
    if (::lstat(folder.c_str(), &info) != 0)
        return errno == ENOENT ? std::string() : folder + " (" + std::strerror(errno) + ")";
    // lstat does not follow a link, so even a link to a real folder is seen as a link and refused.
    if (!S_ISDIR(info.st_mode))
        return folder + (S_ISLNK(info.st_mode) ? " is a link" : " is a file") + ", not a plain folder";
    return {};
}

bool LogFolderExists(const std::string& programDirectory)
{
    struct stat info{};
    return ::lstat((programDirectory + kFolder).c_str(), &info) == 0;
}

std::FILE* OpenLogFile(const std::string& programDirectory, const std::string& name, std::string* error)
{
    *error = PrepareLogFolder(programDirectory);
    if (!error->empty())
        return nullptr;
    const std::string folder = programDirectory + kFolder;
    // The folder checked above is the folder written into: opened without following a link.
    const int place = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (place < 0) {
        *error = folder + " is not a plain folder";
        return nullptr;
    }
    std::string why;
    std::FILE* file = OpenAppendAt(place, name, &why);
    ::close(place);
    if (!file)
        *error = folder + "/" + name + " (" + why + ")";
    struct stat info{};
    if (file && ::fstat(::fileno(file), &info) == 0 && info.st_size == 0)
        AdoptFolderOwner(folder + "/" + name); // the day's first line: a file this run has just made
    return file;
}

std::FILE* OpenAppendFile(const std::string& path, std::string* error)
{
    std::string why;
    std::FILE* file = OpenAppendAt(AT_FDCWD, path, &why);
    if (!file)
        *error = path + " (" + why + ")";
    return file;
}
