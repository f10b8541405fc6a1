/*
 * Writes the XML through a temporary sibling, because rename replaces a file atomically only
 * within one filesystem.
 */
#include "core/XmlFileSave.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

bool SaveXmlAtomically(const TiXmlDocument& document, const std::string& path)
{
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    struct stat old{};
    // mkstemp creates the file as 0600, so a new target gets 0644 here.
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    // fsync covers only what fflush has already handed to the kernel.
    bool ok = document.SaveFile(file) && std::fflush(file) == 0 && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    // fclose stands first so that it runs even after a failure.
    ok = std::fclose(file) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        unlink(temp.c_str());
    return ok;
}
