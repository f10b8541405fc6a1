#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

// An install that the updater did not finish (the process was killed) leaves its
// journal in the program directory. Before the client reads any file there, it hands
// over to the updater, which brings the directory back to one version and starts the
// client again. True when it handed over: the client then ends at once. An updater that
// already recovered says so in the client's environment, so a journal it could not
// delete never starts the updater again.
//
// The program is never left unable to start: when the updater's lock file cannot be
// used as the updater uses it (something other than a plain file in its place, or a
// file the user may not read), when the updater is missing or does not start, or when
// an updater started this client because it could not take its lock, the client starts
// without handing over and `notFinished` says why the install could not finish, for
// the user. It also says why an update the updater refused or could not install (or
// whose recovery it had to roll back) is not in, that a recovery finished an install,
// and when the updater that started this client could not write its log; of a roll back
// (which the updater installs as it installs an update) the same. Without a journal, an
// update left staged that nobody installs (ClearLeftUpdate) is removed, and `notFinished`
// says so; then the settings changes an install or a roll back put in place are applied
// (PendingSettings.h). Otherwise it is left empty.
using StartDetached = std::function<bool(const QString& program, const QStringList& arguments)>;
bool HandOverUnfinishedInstall(const std::string& programDirectory, const StartDetached& start,
                               std::string* notFinished);
