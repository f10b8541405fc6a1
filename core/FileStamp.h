#pragma once

#include <string>

#include <sys/stat.h>

// What tells one state of a file from another, rewritten in place or replaced: a program
// that holds a file in memory compares the stamp of its last read or write with the
// file's stamp now to learn whether another program saved it meanwhile.
struct FileStamp
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static FileStamp Of(const std::string& path);
    bool operator==(const FileStamp& other) const;
};
