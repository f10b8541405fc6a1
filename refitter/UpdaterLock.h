#pragma once

#include <QString>

// One updater per program directory: an exclusive lock on a file of the directory,
// held while the object lives. The system drops it when the process ends in any way,
// so a killed updater never blocks the next one.
class UpdaterLock
{
public:
    // `programDirectory` ends with '/'.
    explicit UpdaterLock(const QString& programDirectory);
    ~UpdaterLock();
    UpdaterLock(const UpdaterLock&) = delete;
    UpdaterLock& operator=(const UpdaterLock&) = delete;

    // False when another process holds the lock or the file cannot be opened.
    bool Acquire();
    QString Path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
};
