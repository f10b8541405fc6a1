#include "core/FileOwner.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

bool KeepOwner(int fd, const struct stat& old, std::string& error)
{
    struct stat now{};
    if (::fstat(fd, &now) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid)
        return true;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

void AdoptFolderOwner(const std::string& path)
{
    if (::geteuid() != 0)
        return;
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    struct stat parent{};
    struct stat own{};
    if (::stat(folder.c_str(), &parent) != 0 || ::lstat(path.c_str(), &own) != 0)
        return;
    if (own.st_uid == parent.st_uid && own.st_gid == parent.st_gid)
        return;
    // Never through a link: only what this program made itself is handed over.
    [[maybe_unused]] const int result = ::lchown(path.c_str(), parent.st_uid, parent.st_gid);
}
