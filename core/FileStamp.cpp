/*
 * Takes a stamp from one stat call, which follows links, and compares two stamps field by field.
 */
#include "core/FileStamp.h"

FileStamp FileStamp::Of(const std::string& path)
{
    FileStamp stamp;
    struct stat info{};
    // After any failure, not just a missing file, the default stamp is returned, so two failed
    // readings compare equal.
    if (::stat(path.c_str(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified = info.st_mtim;
    return stamp;
}

bool FileStamp::operator==(const FileStamp& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size
           && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}
