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
using StartDetached = std::function<bool(const QString& program, const QStringList& arguments)>;
bool HandOverUnfinishedInstall(const std::string& programDirectory, const StartDetached& start);
