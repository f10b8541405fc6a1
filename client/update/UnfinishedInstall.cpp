#include "client/update/UnfinishedInstall.h"

#include "client/update/PendingSettings.h"
#include "client/update/StagedUpdate.h"
#include "client/update/UpdateFileNames.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Set by an updater that recovered an install, in the environment of the client it starts.
constexpr const char* kRecoveredVariable = "VARENTA_UPDATE_RECOVERED";
// Set, to the reason, by an updater that could not take its lock and changed nothing.
constexpr const char* kNotFinishedVariable = "VARENTA_UPDATE_NOT_FINISHED";
// Set, to the log's path and the reason, by an updater that could not write its log.
constexpr const char* kLogNotWrittenVariable = "VARENTA_UPDATE_LOG_NOT_WRITTEN";
// Set, to why, by an updater whose update (or recovery of one) was refused or failed.
constexpr const char* kFailedVariable = "VARENTA_UPDATE_FAILED";
// Set, to the version, by an updater that finished an install that was cut short.
constexpr const char* kFinishedVariable = "VARENTA_UPDATE_FINISHED";
// Set by an updater whose run (or recovered journal) was a roll back.
constexpr const char* kRollBackVariable = "VARENTA_UPDATE_ROLLBACK";

// What the updater needs of its lock file, and what to do when it is not so. The file
// must never be deleted while an update may run, so the advice is to put it right.
constexpr const char* kLockAdvice = " The updater needs its lock file to be a plain file that every user who updates "
                                    "the program can read. Ask the administrator of the program folder to put that "
                                    "right, then start the program again to finish the update.";
// The same, for an update the updater refused before it changed a file: the next start
// removes what was staged for it.
constexpr const char* kRefusedLockAdvice =
    " The updater needs its lock file to be a plain file that every user who updates the program can read. Ask the "
    "administrator of the program folder to put that right, then start the program again: it removes the update's "
    "staged files, and Check For Updates installs the update again.";

// Takes a variable an updater set for this client, so that it is not passed on to the
// programs this one starts.
std::optional<std::string> TakeVariable(const char* name)
{
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    std::string text = value;
    unsetenv(name);
    return text;
}

// Why the updater could not use its lock file, or empty when it can: the file is
// opened (made when missing) and locked exactly as the updater does, for reading only.
std::string LockProblem(const std::string& programDirectory)
{
    std::string problem;
    const int fd = OpenUpdaterLock(programDirectory, true, &problem);
    if (fd < 0)
        return problem;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno != EWOULDBLOCK)
        problem = std::strerror(errno); // a running updater holds it: no obstacle
    ::close(fd);                        // drops the lock
    return problem;
}

// Says why an install could not finish, then what else the updater reported.
std::string Notice(const std::string& notFinished, const std::optional<std::string>& logNotWritten)
{
    std::string notice = notFinished;
    const bool rollBack = TakeVariable(kRollBackVariable).has_value();
    if (const std::optional<std::string> failed = TakeVariable(kFailedVariable))
        notice += (notice.empty() ? "" : " ")
                  + (rollBack ? "The roll back could not be done: " + *failed + ". Roll Back Updates rolls back again."
                              : "The update could not be installed: " + *failed + ". Check For Updates installs it again.");
    if (const std::optional<std::string> finished = TakeVariable(kFinishedVariable))
        notice += (notice.empty() ? "" : " ") + std::string(rollBack ? "A roll back" : "An update")
                  + " that was cut short is finished: the program is now version " + *finished + ".";
    if (logNotWritten)
        notice += (notice.empty() ? "" : " ") + std::string("The updater could not write its log ") + *logNotWritten
                  + ".";
    return notice;
}

} // namespace

bool HandOverUnfinishedInstall(const std::string& programDirectory, const StartDetached& start,
                               std::string* notFinished)
{
    const std::optional<std::string> lockNotUsable = TakeVariable(kNotFinishedVariable);
    const std::optional<std::string> logNotWritten = TakeVariable(kLogNotWrittenVariable);
    const QString directory = QString::fromStdString(programDirectory);
    const bool journal = QFileInfo::exists(directory + QLatin1String(update_files::kInstallJournal));
    if (lockNotUsable) {
        *notFinished = Notice("The update could not be installed: " + *lockNotUsable + "."
                                  + (journal ? kLockAdvice : kRefusedLockAdvice),
                              logNotWritten);
        return false;
    }
    *notFinished = Notice({}, logNotWritten);
    if (!journal) {
        for (const std::string& told : {ClearLeftUpdate(programDirectory), pending_settings::Apply(programDirectory)}) {
            if (!told.empty())
                *notFinished += (notFinished->empty() ? "" : " ") + told;
        }
        return false;
    }
    if (qEnvironmentVariableIsSet(kRecoveredVariable)) {
        std::fprintf(stderr, "An unfinished install journal is left in %s after a recovery.\n",
                     programDirectory.c_str());
        return false;
    }
    const std::string lock = programDirectory + update_files::kUpdaterLock;
    const std::string problem = LockProblem(programDirectory);
    if (!problem.empty()) {
        *notFinished = Notice("An update was cut short and cannot be finished: the updater's lock file " + lock
                                  + " cannot be used (" + problem + ")." + kLockAdvice,
                              logNotWritten);
        return false;
    }
    const QString updater = directory + QLatin1String(update_files::kUpdater);
    if (!QFileInfo(updater).isFile() || !start(updater, {})) {
        *notFinished = Notice("An update was cut short in " + programDirectory + " and " + update_files::kUpdater
                                  + " could not be started to finish it.",
                              logNotWritten);
        return false;
    }
    return true;
}
