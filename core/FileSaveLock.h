#pragma once

#include <string>

// Holds, for one read-change-write of a file, the advisory lock (flock) every program of a
// shared folder takes before it reads a file it is about to save again: the lock is on the
// file itself, taken again when the file was replaced while the lock was awaited, or on
// its folder while there is no file yet. A lock another program holds longer than a save
// takes (a stuck or hostile process) is waited on for a few seconds at most; the save then
// goes on without it (Held() is false).
class FileSaveLock
{
public:
    explicit FileSaveLock(const std::string& path);
    ~FileSaveLock();
    FileSaveLock(const FileSaveLock&) = delete;
    FileSaveLock& operator=(const FileSaveLock&) = delete;

    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
