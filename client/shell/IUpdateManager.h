#pragma once

// What the shell asks of the update client, which lives above it: the menu command
// "Check For Updates" and the main frame's timer 107 start a check through it. The
// update client installs its manager at start-up; until then a null one only logs.
class IUpdateManager
{
public:
    virtual ~IUpdateManager() = default;
    // A check for a newer version: with the progress dialog (the menu command) or
    // silently (the automatic check).
    virtual void CheckForUpdates(bool showDialog) = 0;
    // Back to the version the last install backed up (nothing without an update client).
    virtual void RollBack() {}
    // After a logon: fetches what the last update skipped, when it skipped versions.
    // True when such a download started.
    virtual bool CatchUpSkippedVersions() { return false; }
};

IUpdateManager& UpdateManager();
// Makes `manager` the one in force (the caller keeps ownership); null restores the null one.
void SetUpdateManager(IUpdateManager* manager);

// The switch UPDATE / ENABLE: the update commands and the automatic check are on when
// its text is empty or it reads as the number 1 ("1", "01", " 1").
bool IsUpdateEnabled();
