/*
 * Judges by ownership, mode bits and lstat whether a path leads through a link that must not be
 * followed, giving a refusal as text and consent as an empty string.
 */
#include "core/FolderLinks.h"

#include <sys/stat.h>
#include <unistd.h>

std::string FolderOf(const std::string& path)
{
    std::string folder = path;
    // Trailing slashes go first, so "/a/b/" gives "/a", while a lone "/" stays whole.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const size_t slash = folder.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
}

bool MayFollowLinksIn(const std::string& folder)
{
    struct stat info{};
    // A folder whose owner and mode cannot be read counts as one whose links are not followed.
    if (::stat(folder.c_str(), &info) != 0)
        return false;
    return (info.st_uid == ::geteuid() || info.st_uid == 0) && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string LinkRefusal(const std::string& path)
{
    struct stat info{};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode) || MayFollowLinksIn(FolderOf(path)))
        return {};
    return path + " is a link in a folder other users may write: it is not followed";
}

std::string LinkOnTheWay(const std::string& folder, const std::string& relative)
{
    std::string path = folder;
    size_t from = 0;
    while (from < relative.size()) {
        size_t end = relative.find('/', from);
        if (end == std::string::npos)
            end = relative.size();
        // Empty pieces from doubled slashes are skipped: "a//b" under "/d" checks "/d/a", then
        // "/d/a/b".
        if (end > from) {
            if (!path.empty() && path.back() != '/')
                path += '/';
            path.append(relative, from, end - from);
            struct stat info{};
            if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
                return path + " is a link: it is not followed";
        }
        from = end + 1;
    }
    return {};
}
