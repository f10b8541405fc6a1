#pragma once

#include <QString>

// One updater per program directory: an exclusive lock on a file of the directory,
// held while the object lives. The system drops it when the process ends in any way,
// so a killed updater never blocks the next one. The file itself stays: deleting it
// would let a third updater lock a new file while a second still waits on the old one.
class UpdaterLock
{
public:
    enum class State {
        Taken,    // this updater holds the lock
        Held,     // another process holds it
        Unusable, // the file cannot be opened or locked (see Error())
    };

    // `programDirectory` ends with '/'.
    explicit UpdaterLock(const QString& programDirectory);
    ~UpdaterLock();
    UpdaterLock(const UpdaterLock&) = delete;
    UpdaterLock& operator=(const UpdaterLock&) = delete;

    State Acquire();
    QString Path() const { return m_path; }
    // Why the lock could not be used: the system's reason, or that the name is no plain file.
    QString Error() const { return m_error; }

private:
    void Drop(const QString& error);

    QString m_path;
    QString m_error;
    int m_fd = -1;
};
