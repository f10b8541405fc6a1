#include "client/update/StagedUpdate.h"

#include "client/update/UpdateBackup.h"
#include "client/update/UpdateFileNames.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Removes a plain file or a link (the link itself); true when something went.
bool RemoveLeftover(const std::string& path)
{
    struct stat info{};
    if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    std::error_code ignored;
    return std::filesystem::remove(path, ignored);
}

} // namespace

std::string Sha256OfFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex().toStdString();
}

bool KeepSecondName(const std::string& file, const std::string& second)
{
    if (::link(file.c_str(), second.c_str()) == 0)
        return true;
    return QFile::copy(QString::fromStdString(file), QString::fromStdString(second));
}

void RemoveStagedFiles(const std::string& programDirectory, const std::vector<UpdateFileEntry>& files)
{
    for (const UpdateFileEntry& entry : files) {
        // Only names that passed the rules: a staged name is never made of another.
        if (entry.name.empty() || entry.operation == "remove" || FindUnsafeEntry({entry}, programDirectory))
            continue;
        RemoveLeftover(programDirectory + entry.name + update_files::kStagedSuffix);
        RemoveLeftover(programDirectory + entry.name + update_files::kVerifiedSuffix);
    }
}

int OpenUpdaterLock(const std::string& programDirectory, bool create, std::string* problem)
{
    const std::string path = programDirectory + update_files::kUpdaterLock;
    const int fd =
        ::open(path.c_str(), O_RDONLY | (create ? O_CREAT : 0) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        *problem = std::strerror(errno);
        return -1;
    }
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        *problem = "not a plain file";
        return -1;
    }
    return fd;
}

void StagingLock::Hold(const std::string& programDirectory)
{
    if (m_fd >= 0)
        return;
    std::string problem;
    m_fd = OpenUpdaterLock(programDirectory, false, &problem);
    if (m_fd >= 0 && ::flock(m_fd, LOCK_SH | LOCK_NB) != 0)
        Release();
}

void StagingLock::Release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

std::string ClearLeftUpdate(const std::string& programDirectory)
{
    const std::string manifestPath = programDirectory + update_files::kManifest;
    const std::string stagedSettings = programDirectory + update_files::kSettingsPatches + update_files::kStagedSuffix;
    struct stat info{};
    if (::lstat(manifestPath.c_str(), &info) != 0 && ::lstat(stagedSettings.c_str(), &info) != 0)
        return {};
    std::string problem;
    // A lock file removed since (a folder in its place that refused the install, taken
    // away) is made again: no updater holds what is not there.
    const int lock = OpenUpdaterLock(programDirectory, true, &problem);
    if (lock < 0)
        return {};
    // Held by an updater at work or by an update cycle staging it: not left behind.
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        return {};
    }
    UpdateManifest manifest;
    manifest.Load(manifestPath);
    RemoveStagedFiles(programDirectory, manifest.Files());
    RemoveLeftover(stagedSettings);
    RemoveLeftover(manifestPath);
    const std::string version = manifest.ApplicationVersion();
    const std::string to = version.empty() ? std::string() : " to version " + version;
    if (std::string_view(manifest.Root().child("General").child("RollBack").text().get()) == "1") {
        ::close(lock);
        return "A roll back" + to + " staged in " + programDirectory + " was not done: the updater refused it or "
               + "ended before it began. Its files are removed; Roll Back Updates rolls back again.";
    }
    // The backup its install made holds the version still in place: a roll-back to it
    // would change nothing.
    UpdateBackup backup(programDirectory);
    const bool backupDropped = backup.HoldsThePresentVersion() && backup.Drop();
    ::close(lock);
    return "An update" + to + " staged in " + programDirectory + " was not installed: the updater refused it or "
           + "ended before it began. Its files are removed" + (backupDropped ? ", with its backup of the present version" : "")
           + "; Check For Updates installs it again.";
}
