#pragma once

#include "client/update/UpdateManifest.h"

#include <string>
#include <vector>

// What an update (or a roll back) stages in the program directory for the updater: the
// manifest "UpdateInfo.xml", each listed file's staged copy ("tmp") and the updater's
// checked copy of it ("verified"), among them the settings changes
// ("SettingsPatches.xmltmp", PendingSettings.h).

// The lower-case hex SHA-256 of a file's bytes; empty when it cannot be read.
std::string Sha256OfFile(const std::string& path);

// Gives `file` the second name `second` (which must not exist): a hard link, or a copy
// where the file system has none. False when neither could be made.
bool KeepSecondName(const std::string& file, const std::string& second);

// Removes the staged and checked copies of `files`, for names that pass the entry rules
// only; a link is removed itself, never followed, and a folder is left alone.
void RemoveStagedFiles(const std::string& programDirectory, const std::vector<UpdateFileEntry>& files);

// Opens the updater's lock file of `programDirectory` as the updater does (never through
// a link, never waiting on a pipe), made when missing only with `create`; -1 with
// `problem` set when it cannot be used or is missing.
int OpenUpdaterLock(const std::string& programDirectory, bool create, std::string* problem);

// Held by an update cycle of this client from before the manifest's download to the
// clean-up or the hand-over to the updater: the updater's lock file locked shared, so
// that no other start of the program (another user's, in a shared folder) takes the
// update being staged for one left behind. A cycle that cannot take it goes on. Where
// no updater ever ran (no lock file yet) nothing is held: nothing is cleared there.
class StagingLock
{
public:
    StagingLock() = default;
    ~StagingLock() { Release(); }
    StagingLock(const StagingLock&) = delete;
    StagingLock& operator=(const StagingLock&) = delete;

    void Hold(const std::string& programDirectory);
    void Release();
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// At start, without an install journal: an update or a roll back left staged in the
// program directory (the updater refused it before changing a file, or was killed before
// its journal was written; either made the lock file) that no updater and no update
// cycle holds is removed, the updater's lock held meanwhile. Returns what to tell the
// user, or empty when nothing was left.
std::string ClearLeftUpdate(const std::string& programDirectory);
