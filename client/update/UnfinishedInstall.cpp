#include "client/update/UnfinishedInstall.h"

#include "client/update/UpdateFileNames.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Set by an updater that recovered an install, in the environment of the client it starts.
constexpr const char* kRecoveredVariable = "VARENTA_UPDATE_RECOVERED";
// Set, to the reason, by an updater that could not take its lock and changed nothing.
constexpr const char* kNotFinishedVariable = "VARENTA_UPDATE_NOT_FINISHED";

constexpr const char* kAskToRemove = " Ask the administrator of the program folder to remove it, then start the "
                                     "program again to finish the update.";

// Why the updater could not lock its file, or empty when it can (or the file is not there yet).
std::string LockProblem(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? std::string() : std::strerror(errno);
    struct stat info{};
    const bool plain = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return plain ? std::string() : "not a plain file";
}

} // namespace

bool HandOverUnfinishedInstall(const std::string& programDirectory, const StartDetached& start,
                               std::string* notFinished)
{
    notFinished->clear();
    if (const char* why = std::getenv(kNotFinishedVariable)) {
        *notFinished = std::string("The update could not be installed: ") + why + "." + kAskToRemove;
        unsetenv(kNotFinishedVariable); // not passed on to programs this one starts
        return false;
    }
    const QString directory = QString::fromStdString(programDirectory);
    if (!QFileInfo::exists(directory + QLatin1String(update_files::kInstallJournal)))
        return false;
    if (qEnvironmentVariableIsSet(kRecoveredVariable)) {
        std::fprintf(stderr, "An unfinished install journal is left in %s after a recovery.\n",
                     programDirectory.c_str());
        return false;
    }
    const std::string lock = programDirectory + update_files::kUpdaterLock;
    const std::string problem = LockProblem(lock);
    if (!problem.empty()) {
        *notFinished = "An update was cut short and cannot be finished: the updater's lock file " + lock
                       + " cannot be used (" + problem + ")." + kAskToRemove;
        return false;
    }
    const QString updater = directory + QLatin1String(update_files::kUpdater);
    if (!QFileInfo(updater).isFile() || !start(updater, {})) {
        *notFinished = "An update was cut short in " + programDirectory + " and " + update_files::kUpdater
                       + " could not be started to finish it.";
        return false;
    }
    return true;
}
