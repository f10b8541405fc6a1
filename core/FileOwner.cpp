#include "core/FileOwner.h"

#include "core/FolderLinks.h"

#include <unistd.h>

void AdoptFolderOwner(const std::string& path)
{
    if (::geteuid() != 0)
        return;
    const std::string folder = FolderOf(path);
    struct stat parent{};
    struct stat own{};
    if (::stat(folder.c_str(), &parent) != 0 || ::lstat(path.c_str(), &own) != 0)
        return;
    if (own.st_uid == parent.st_uid && own.st_gid == parent.st_gid)
        return;
    // Never through a link: only what this program made itself is handed over.
    [[maybe_unused]] const int result = ::lchown(path.c_str(), parent.st_uid, parent.st_gid);
}
