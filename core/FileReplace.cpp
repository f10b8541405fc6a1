#include "core/FileReplace.h"

#include "core/FileOwner.h"
#include "core/FolderLinks.h"
#include "core/RegularFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kInPlaceCopy = ".inplace.";
// The largest copy of an in-place write read back (the settings and journals are far smaller).
constexpr size_t kMaxCopyBytes = size_t(1) << 30;

std::string ErrorText(int error)
{
    return std::strerror(error);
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

bool WriteAllAt(int fd, std::string_view bytes, off_t offset)
{
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + written, bytes.size() - written, offset + off_t(written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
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

// A whole file written to `temp`'s pattern (mkstemp) with `mode`; the name made, or empty
// with `error` set.
std::string WriteTemporary(std::string temp, std::string_view bytes, mode_t mode, const struct stat* owner,
                           bool* ownerRefused, std::string& error)
{
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = ErrorText(errno);
        return {};
    }
    if (owner && !TakeOwnerOf(fd, *owner)) {
        ::close(fd);
        ::unlink(temp.c_str());
        *ownerRefused = true;
        return {};
    }
    bool ok = WriteAllAt(fd, bytes, 0);
    ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const int writeError = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(temp.c_str());
        error = ErrorText(writeError);
        return {};
    }
    return temp;
}

// Puts the whole file `temp` in the place of `target` in one rename; on failure the
// temporary file goes and `error` says why.
bool RenameInto(const std::string& temp, const std::string& target, std::string& error)
{
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        error = "cannot replace " + target + ": " + ErrorText(errno);
        ::unlink(temp.c_str());
        return false;
    }
    SyncDirectoryOf(target);
    return true;
}

// Writes `bytes` over the file `target`, which must still be the file `old` describes.
// With `copy` a whole copy is made beside it first and kept when the write fails.
bool WriteInPlace(const std::string& target, const struct stat& old, std::string_view bytes, bool copy,
                  std::string& error)
{
    std::string copyPath;
    if (copy) {
        bool unused = false;
        copyPath = WriteTemporary(target + kInPlaceCopy + "XXXXXX", bytes, old.st_mode & 0666, nullptr, &unused, error);
        if (copyPath.empty()) {
            error = "cannot create a file beside " + target + ": " + error;
            return false;
        }
        SyncDirectoryOf(target); // the copy is found after a crash before the file changes
    }
    const auto dropCopy = [&] {
        if (!copyPath.empty())
            ::unlink(copyPath.c_str());
    };
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat now{};
    if (fd < 0 || ::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != old.st_dev
        || now.st_ino != old.st_ino) {
        error = fd < 0 ? "cannot write " + target + ": " + ErrorText(errno) : target + " changed while it was saved";
        if (fd >= 0)
            ::close(fd);
        dropCopy();
        return false;
    }
    // The room is taken before a byte changes: a full disk leaves the file as it was.
    if (static_cast<unsigned long long>(now.st_size) < bytes.size()
        && ::fallocate(fd, 0, 0, static_cast<off_t>(bytes.size())) != 0 && errno != EOPNOTSUPP) {
        error = "cannot write " + target + ": " + ErrorText(errno);
        ::ftruncate(fd, now.st_size);
        ::close(fd);
        dropCopy();
        return false;
    }
    bool ok = WriteAllAt(fd, bytes, 0) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
    const int writeError = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        error = "cannot write " + target + ": " + ErrorText(writeError);
        if (!copyPath.empty())
            error += "; the next start finishes it from " + copyPath;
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
    struct stat old{};
    if (::lstat(target.c_str(), &old) != 0) {
        if (errno != ENOENT)
            return fail("cannot read " + target + ": " + ErrorText(errno));
        // A new file takes the rights any program gives a new file under the user's umask,
        // so that the group of a shared program folder can save it too.
        bool unused = false;
        const std::string temp =
            WriteTemporary(target + ".XXXXXX", bytes, 0666 & ~CurrentUmask(), nullptr, &unused, why);
        if (temp.empty())
            return fail("cannot write " + target + ": " + why);
        AdoptFolderOwner(temp);
        return RenameInto(temp, target, why) || fail(why);
    }
    if (!S_ISREG(old.st_mode))
        return fail(target + " is not a plain file");
    if ((old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
        return fail(target + " is read-only");

    bool ownerRefused = false;
    const std::string temp = WriteTemporary(target + ".XXXXXX", bytes, old.st_mode & 07777, &old, &ownerRefused, why);
    if (ownerRefused)
        return WriteInPlace(target, old, bytes, true, why) || fail(why);
    if (temp.empty()) {
        // A folder that takes no new file, with a file this user may write.
        if (::access(FolderOf(target).c_str(), W_OK) != 0 && errno == EACCES)
            return WriteInPlace(target, old, bytes, false, why) || fail(why);
        return fail("cannot write " + target + ": " + why);
    }
    return RenameInto(temp, target, why) || fail(why);
}

int FinishInterruptedSaves(const std::string& path, const std::function<bool(const std::string& bytes)>& isWhole)
{
    const std::string folder = FolderOf(path);
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const auto isSuffix = [](const std::string& text, size_t from) {
        return text.size() == from + 6
               && std::all_of(text.begin() + static_cast<ptrdiff_t>(from), text.end(),
                              [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
    };
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return 0;
    std::vector<std::string> temps;
    std::vector<std::string> copies;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string found = entry->d_name;
        if (found.compare(0, name.size() + 1, name + ".") != 0)
            continue;
        if (isSuffix(found, name.size() + 1))
            temps.push_back(directory + found);
        else if (found.compare(name.size(), std::strlen(kInPlaceCopy), kInPlaceCopy) == 0
                 && isSuffix(found, name.size() + std::strlen(kInPlaceCopy)))
            copies.push_back(directory + found);
    }
    ::closedir(listing);

    int done = 0;
    const auto removePlain = [&done](const std::string& file) {
        struct stat st{};
        if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(file.c_str()) == 0)
            ++done;
    };
    for (const std::string& temp : temps)
        removePlain(temp);
    for (const std::string& copy : copies) {
        struct stat copyInfo{};
        struct stat file{};
        if (::lstat(copy.c_str(), &copyInfo) != 0 || !S_ISREG(copyInfo.st_mode))
            continue;
        const bool trusted = ::lstat(path.c_str(), &file) == 0 && S_ISREG(file.st_mode)
                             && (copyInfo.st_uid == ::geteuid() || UserMayWrite(copyInfo.st_uid, file));
        std::string bytes;
        std::string error;
        if (trusted && ReadRegularFile(copy, kMaxCopyBytes, bytes, &error) && isWhole(bytes)) {
            if (::access(path.c_str(), W_OK) != 0 || !WriteInPlace(path, file, bytes, false, error))
                continue; // left for a user who may finish it
            ++done;
            ::unlink(copy.c_str());
            continue;
        }
        removePlain(copy);
    }
    return done;
}
