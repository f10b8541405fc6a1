#include "core/FileReplace.h"

#include "core/ActionLog.h"
#include "core/FileOwner.h"
#include "core/FolderLinks.h"
#include "core/InPlaceCopy.h"
#include "core/PositionalIo.h"
#include "core/RegularFile.h"
#include "core/SaveTemporary.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The largest file written in place with a copy (the settings and journals are far smaller).
constexpr size_t kMaxCopyBytes = size_t(1) << 30;

std::string ErrorText(int error)
{
    return std::strerror(error);
}

// Whether this program may write `path`, judged by the rights it writes with (its
// effective ids and capabilities), as the write itself will be; errno tells why not.
bool MayWrite(const std::string& path)
{
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// The file a path finally names, following links (at most 40, as the system does) only
// where they may be followed.
bool FollowLinks(const std::string& path, std::string& target, std::string& error)
{
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st{};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        error = LinkRefusal(target);
        if (!error.empty())
            return false;
        std::string link(4096, '\0');
        const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<size_t>(length) >= link.size()) {
            error = "cannot read the link " + target;
            return false;
        }
        link.resize(static_cast<size_t>(length));
        if (link.front() != '/') {
            const size_t slash = target.rfind('/');
            link = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + link;
        }
        target = link;
    }
    error = "too many levels of symbolic links at " + path;
    return false;
}

void SyncDirectoryOf(const std::string& path)
{
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The process's umask (read by setting it, then putting it back).
mode_t CurrentUmask()
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Gives the new file `fd` the owner and group of `old`; false when the system does not
// allow it (only root gives a file away; a user gives it only a group of their own).
bool TakeOwnerOf(int fd, const struct stat& old)
{
    struct stat now{};
    if (::fstat(fd, &now) != 0)
        return false;
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid)
        return true;
    const uid_t owner = old.st_uid == now.st_uid ? static_cast<uid_t>(-1) : old.st_uid;
    return ::fchown(fd, owner, old.st_gid) == 0;
}

// A whole new file beside `path` (save_temporary::Create with `mark`) holding `bytes`,
// with `mode`; its locked descriptor with `made` set to its name, or -1 with `error` set.
int WriteTemporary(const std::string& path, const char* mark, std::string_view bytes, mode_t mode,
                   const struct stat* owner, bool* ownerRefused, std::string& made, std::string& error)
{
    const int fd = save_temporary::Create(path, mark, mode, made);
    if (fd < 0) {
        error = ErrorText(errno);
        return -1;
    }
    if (owner && !TakeOwnerOf(fd, *owner)) {
        ::unlink(made.c_str());
        ::close(fd);
        *ownerRefused = true;
        return -1;
    }
    const bool ok = ::fchmod(fd, mode) == 0 && WriteAllAt(fd, 0, bytes) && ::fsync(fd) == 0;
    if (!ok) {
        error = ErrorText(errno);
        ::unlink(made.c_str());
        ::close(fd);
        return -1;
    }
    return fd;
}

// Puts the whole file `temp` (locked by `fd`, which is closed) in the place of `target`
// in one rename; on failure the temporary file goes and `error` says why.
bool RenameInto(int fd, const std::string& temp, const std::string& target, std::string& error)
{
    const bool renamed = std::rename(temp.c_str(), target.c_str()) == 0;
    if (!renamed) {
        error = "cannot replace " + target + ": " + ErrorText(errno);
        ::unlink(temp.c_str());
    }
    ::close(fd);
    if (renamed)
        SyncDirectoryOf(target);
    return renamed;
}

// Takes the room for `size` bytes in the file `fd` of `present` bytes, without growing
// it, so that a write cut short leaves no zero bytes after it. False with errno set when
// the disk is full or the file-size limit (which such a reservation does not meet) is
// below `size`.
bool ReserveRoom(int fd, off_t present, size_t size)
{
    if (static_cast<unsigned long long>(present) >= size)
        return true;
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && size > limit.rlim_cur) {
        errno = EFBIG;
        return false;
    }
    return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0 || errno == EOPNOTSUPP;
}

// Writes `bytes` over the file `target`, which must still be the file `old` describes.
// With `copy` a whole copy (InPlaceCopy.h) is made beside it first and kept when the
// write fails.
bool WriteInPlace(const std::string& target, const struct stat& old, std::string_view bytes, bool copy,
                  std::string& error)
{
    const int fd = ::open(target.c_str(), (copy ? O_RDWR : O_WRONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat now{};
    if (fd < 0 || ::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != old.st_dev
        || now.st_ino != old.st_ino) {
        error = fd < 0 ? "cannot write " + target + ": " + ErrorText(errno) : target + " changed while it was saved";
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    std::string copyPath;
    int copyFd = -1;
    if (copy) {
        InPlaceCopy kept{static_cast<uint64_t>(now.st_dev), static_cast<uint64_t>(now.st_ino), std::string(bytes), {}};
        if (static_cast<unsigned long long>(now.st_size) > kMaxCopyBytes
            || !ReadAllAt(fd, 0, static_cast<size_t>(now.st_size), kept.before)) {
            error = "cannot read " + target + ": "
                    + (now.st_size > off_t(kMaxCopyBytes) ? std::string("too large")
                       : errno == 0                       ? std::string("it was cut while it was read")
                                                          : ErrorText(errno));
            ::close(fd);
            return false;
        }
        bool unused = false;
        copyFd = WriteTemporary(target, save_temporary::kCopyMark, kept.Format(), old.st_mode & 0666, nullptr, &unused,
                                copyPath, error);
        if (copyFd < 0) {
            error = "cannot create a file beside " + target + ": " + error;
            ::close(fd);
            return false;
        }
        SyncDirectoryOf(target); // the copy is found after a crash before the file changes
    }
    const auto dropCopy = [&] {
        if (copyFd >= 0) {
            ::unlink(copyPath.c_str());
            ::close(copyFd);
        }
    };
    // The room is taken before a byte changes: a full disk leaves the file as it was.
    if (!ReserveRoom(fd, now.st_size, bytes.size())) {
        error = "cannot write " + target + ": " + ErrorText(errno);
        ::close(fd);
        dropCopy();
        return false;
    }
    bool ok = WriteAllAt(fd, 0, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
    const int writeError = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        error = "cannot write " + target + ": " + ErrorText(writeError);
        if (copyFd >= 0) {
            error += "; the next start finishes it from " + copyPath;
            ::close(copyFd);
        }
        return false;
    }
    dropCopy();
    return true;
}

// Whether the user `user` may write a file with the owner, group and rights of `file`,
// as far as the user and group database tells (a user it does not know may not).
bool UserMayWrite(uid_t user, const struct stat& file)
{
    if (user == 0)
        return true;
    if (user == file.st_uid)
        return (file.st_mode & S_IWUSR) != 0;
    std::vector<char> buffer(16384);
    struct passwd entry{};
    struct passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    int count = 64;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<size_t>(count));
        if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0)
            return false;
    }
    groups.resize(static_cast<size_t>(count));
    const bool member = std::find(groups.begin(), groups.end(), file.st_gid) != groups.end();
    return (file.st_mode & (member ? S_IWGRP : S_IWOTH)) != 0;
}

} // namespace

bool ReplaceFileContent(const std::string& path, std::string_view bytes, std::string* error)
{
    const auto fail = [&](std::string reason) {
        if (error)
            *error = std::move(reason);
        return false;
    };
    std::string target;
    std::string why;
    if (!FollowLinks(path, target, why))
        return fail(why);
    // What an earlier save of the file that was cut short left is settled first.
    FinishInterruptedSaves(target);
    struct stat old{};
    std::string temp;
    if (::lstat(target.c_str(), &old) != 0) {
        if (errno != ENOENT)
            return fail("cannot read " + target + ": " + ErrorText(errno));
        // A new file takes the rights any program gives a new file under the user's umask,
        // so that the group of a shared program folder can save it too.
        bool unused = false;
        const int fd = WriteTemporary(target, save_temporary::kTemporaryMark, bytes, 0666 & ~CurrentUmask(), nullptr,
                                      &unused, temp, why);
        if (fd < 0)
            return fail("cannot write " + target + ": " + why);
        AdoptFolderOwner(temp);
        return RenameInto(fd, temp, target, why) || fail(why);
    }
    if (!S_ISREG(old.st_mode))
        return fail(target + " is not a plain file");
    if ((old.st_mode & 0222) == 0 || !MayWrite(target))
        return fail(target + " is read-only");

    bool ownerRefused = false;
    const int fd = WriteTemporary(target, save_temporary::kTemporaryMark, bytes, old.st_mode & 07777, &old,
                                  &ownerRefused, temp, why);
    if (ownerRefused)
        return WriteInPlace(target, old, bytes, true, why) || fail(why);
    if (fd < 0) {
        // A folder that takes no new file, with a file this user may write.
        if (!MayWrite(FolderOf(target)) && errno == EACCES)
            return WriteInPlace(target, old, bytes, false, why) || fail(why);
        return fail("cannot write " + target + ": " + why);
    }
    return RenameInto(fd, temp, target, why) || fail(why);
}

int FinishInterruptedSaves(const std::string& path, const std::function<bool(const std::string& bytes)>& isWhole)
{
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    DIR* listing = ::opendir(FolderOf(path).c_str());
    if (!listing)
        return 0;
    std::vector<std::string> temps;
    std::vector<std::string> copies;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string found = entry->d_name;
        if (save_temporary::IsMarked(found, name, save_temporary::kTemporaryMark))
            temps.push_back(directory + found);
        else if (save_temporary::IsMarked(found, name, save_temporary::kCopyMark))
            copies.push_back(directory + found);
    }
    ::closedir(listing);

    int done = 0;
    ActionLog& log = GetActionLog();
    for (const std::string& temp : temps) {
        const int fd = save_temporary::LockAbandoned(temp);
        if (fd < 0)
            continue; // a save in progress, or a file this user may not judge
        if (save_temporary::RemoveLocked(fd, temp)) {
            ++done;
            log.Write(1, "Removed %s, left by a save of %s that was cut short", temp.c_str(), path.c_str());
        }
        ::close(fd);
    }
    for (const std::string& copyPath : copies) {
        const int fd = save_temporary::LockAbandoned(copyPath);
        if (fd < 0)
            continue;
        struct stat copyInfo{};
        struct stat file{};
        std::string bytes;
        std::string current;
        std::string error;
        std::optional<InPlaceCopy> copy;
        std::string stale;
        if (::fstat(fd, &copyInfo) != 0) {
            ::close(fd);
            continue;
        }
        // No copy of a save is larger: read only when it may be one.
        const bool mayBeCopy = static_cast<unsigned long long>(copyInfo.st_size) <= 2 * kMaxCopyBytes + 4096;
        if (mayBeCopy && !ReadAllAt(fd, 0, static_cast<size_t>(copyInfo.st_size), bytes)) {
            ::close(fd);
            continue; // left for a start that can read it
        }
        if (!mayBeCopy || !InPlaceCopy::MadeAsCopy(bytes)) {
            // A person's own file that happens to bear the mark: left as it is.
            static std::set<std::string> told;
            if (told.insert(copyPath).second)
                log.Write(1, "Left %s beside %s as it is: it is not a copy of a save of this program", copyPath.c_str(),
                          path.c_str());
            ::close(fd);
            continue;
        }
        if (!(copy = InPlaceCopy::Parse(bytes)))
            stale = "it is not a whole copy";
        else if (::lstat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)
                 || static_cast<uint64_t>(file.st_dev) != copy->device || static_cast<uint64_t>(file.st_ino) != copy->inode)
            stale = "the file was replaced since";
        else if (copyInfo.st_uid != ::geteuid() && !UserMayWrite(copyInfo.st_uid, file))
            stale = "its maker may not write the file";
        else if (!ReadRegularFile(path, kMaxCopyBytes, current, &error) || !copy->MayFinish(current))
            stale = "the file was saved again since";
        else if (isWhole && !isWhole(copy->after))
            stale = "it does not read";
        if (stale.empty()) {
            if (!MayWrite(path) || !WriteInPlace(path, file, copy->after, false, error)) {
                ::close(fd);
                continue; // left for a user who may finish it
            }
            log.Write(1, "Finished the save of %s that was cut short, from %s", path.c_str(), copyPath.c_str());
        } else {
            log.Write(1, "Dropped %s, left by a save of %s that was cut short: %s", copyPath.c_str(), path.c_str(),
                      stale.c_str());
        }
        if (save_temporary::RemoveLocked(fd, copyPath))
            ++done;
        ::close(fd);
    }
    return done;
}
