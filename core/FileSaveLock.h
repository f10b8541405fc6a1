#pragma once

#include <string>

// Holds, for one read-change-write of a file, the advisory lock (flock) every program of a
// shared folder takes before it reads a file it is about to save again: the lock is on the
// file itself, taken again when the file was replaced while the lock was awaited, or on
// its folder while there is no file yet. Nothing is written without it: when another
// program holds it, Held() is false (Busy() true) and the caller keeps its change for a
// later try.
class FileSaveLock
{
public:
    enum class Wait
    {
        // A tenth of a second at most: a save holds the lock a few milliseconds, and a
        // lock held longer (a stopped or hostile program, a slow disk) is not waited on
        // while the screens wait too.
        Short,
        // Until the program that holds the lock lets it go: a start, which has nothing to
        // show before the file is read.
        UntilFree,
    };

    // Wait::Short.
    explicit FileSaveLock(const std::string& path);
    FileSaveLock(const std::string& path, Wait wait);
    ~FileSaveLock();
    FileSaveLock(const FileSaveLock&) = delete;
    FileSaveLock& operator=(const FileSaveLock&) = delete;

    bool Held() const { return m_fd >= 0; }
    // Not held because another program holds the lock (rather than because the path
    // names no plain file, or a link that is not followed, which the save itself refuses).
    bool Busy() const { return m_busy; }

private:
    int m_fd = -1;
    bool m_busy = false;
};
