#include "client/update/UnfinishedInstall.h"

#include "client/update/UpdateFileNames.h"

#include <QFileInfo>

#include <cstdio>

namespace {

// Set by an updater that recovered an install, in the environment of the client it starts.
constexpr const char* kRecoveredVariable = "VARENTA_UPDATE_RECOVERED";

} // namespace

bool HandOverUnfinishedInstall(const std::string& programDirectory, const StartDetached& start)
{
    const QString directory = QString::fromStdString(programDirectory);
    if (!QFileInfo::exists(directory + QLatin1String(update_files::kInstallJournal)))
        return false;
    if (qEnvironmentVariableIsSet(kRecoveredVariable)) {
        std::fprintf(stderr, "An unfinished install journal is left in %s after a recovery.\n",
                     programDirectory.c_str());
        return false;
    }
    const QString updater = directory + QLatin1String(update_files::kUpdater);
    if (!QFileInfo(updater).isFile() || !start(updater, {})) {
        std::fprintf(stderr, "An install was cut short in %s and %s could not be started to finish it.\n",
                     programDirectory.c_str(), update_files::kUpdater);
        return false;
    }
    return true;
}
