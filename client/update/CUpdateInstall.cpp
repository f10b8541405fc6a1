// The hand-overs of the update manager: the install and the roll-back.
#include "client/update/CUpdateHelper.h"

#include "client/update/UpdateBackup.h"
#include "client/update/UpdateFileNames.h"
#include "core/ActionLog.h"
#include "core/DBHelper.h"
#include "core/SettingNumber.h"
#include "core/DBLogHelper.h"
#include "core/DBMailHelper.h"
#include "core/IUserNotify.h"
#include "core/ProgramDir.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Path(const std::string& text) { return QString::fromStdString(text); }

std::string Sha256Of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex().toStdString();
}

constexpr const char* kSettingsFile = "QelConfig.xml";

// A read-only settings file is the user's way of keeping it as it is.
bool IsReadOnly(const std::string& path)
{
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && ((info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0);
}

// A second name for a file: a hard link, or a copy where the file system has none.
bool KeepSecondName(const QString& file, const QString& second)
{
    if (::link(QFile::encodeName(file).constData(), QFile::encodeName(second).constData()) == 0)
        return true;
    return QFile::copy(file, second);
}

} // namespace

bool CUpdateHelper::KeepPresentVersion()
{
    std::vector<std::string> names;
    for (const UpdateFileEntry& entry : m_manifest.Files())
        if (!entry.name.empty())
            names.push_back(entry.name);
    if (FindUnsafeEntry(m_manifest.Files(), m_programDir))
        return false;
    UpdateBackup backup(m_programDir);
    if (backup.Keep(m_programFile, names))
        return true;
    if (!backup.Problem().empty())
        ShowMessage("The present version could not be kept for a roll back:\n" + backup.Problem());
    return false;
}

bool CUpdateHelper::IsStagedFileRight(const UpdateFileEntry& entry) const
{
    const QString staged = Path(m_programDir + entry.name + update_files::kStagedSuffix);
    const QFileInfo info(staged);
    if (FindUnsafeEntry({entry}, m_programDir) || info.isSymLink() || !info.isFile()) {
        GetActionLog().Write(1, "Staged file of %s is missing or not a plain file..", entry.name.c_str());
        return false;
    }
    if (info.size() != entry.size) {
        GetActionLog().Write(1, "Staged file of %s holds %lld bytes, the manifest lists %lld..", entry.name.c_str(),
                             static_cast<long long>(info.size()), static_cast<long long>(entry.size));
        return false;
    }
    // The updater installs only what it can check by size and digest.
    if (entry.sha256.empty() || Sha256Of(staged) != entry.sha256) {
        GetActionLog().Write(1, "Staged file of %s: SHA-256 differs from the manifest..", entry.name.c_str());
        return false;
    }
    return true;
}

bool CUpdateHelper::PrepareUpdater()
{
    GetActionLog().Write(1, "Check update exe..");
    m_updaterReplaced = false;
    const QString updater = Path(m_programDir + update_files::kUpdater);
    if (!m_updaterIncluded)
        return QFileInfo(updater).isFile();
    // The staged updater is checked before the old one is touched.
    for (const UpdateFileEntry& entry : m_manifest.Files()) {
        if (entry.name == update_files::kUpdater && entry.operation != "remove" && !IsStagedFileRight(entry))
            return false;
    }
    const QString staged = updater + update_files::kStagedSuffix;
    const QString backup = updater + update_files::kBackupSuffix;
    if (!QFileInfo(staged).isFile())
        return false;
    if (QFileInfo::exists(updater)) {
        QFile::remove(backup);
        QFile::setPermissions(staged, QFile::permissions(updater));
        // The old updater keeps a second name, then the checked one takes its name in
        // one rename: a kill at any point leaves a whole updater under its name.
        if (!KeepSecondName(updater, backup))
            return false;
        m_updaterReplaced = true;
    }
    if (!RenameOver(staged, updater)) {
        RestoreUpdater();
        return false;
    }
    QFile::setPermissions(updater, QFile::permissions(updater) | QFile::ExeOwner | QFile::ExeUser);
    return true;
}

void CUpdateHelper::RestoreUpdater()
{
    if (!m_updaterReplaced)
        return;
    const QString updater = Path(m_programDir + update_files::kUpdater);
    const QString backup = updater + update_files::kBackupSuffix;
    if (!RenameOver(backup, updater))
        GetActionLog().Write(1, "Could not put the previous %s back..", update_files::kUpdater);
    // Still there when the name already held the previous updater (two names of one file).
    QFile::remove(backup);
    m_updaterReplaced = false;
}

bool CUpdateHelper::RenameOver(const QString& from, const QString& to) const
{
    if (renameFile)
        return renameFile(from, to);
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool CUpdateHelper::VerifyDownloads()
{
    GetActionLog().Write(1, "Check download file..");
    if (FindUnsafeEntry(m_manifest.Files(), m_programDir))
        return false;
    for (const UpdateFileEntry& entry : m_manifest.Files()) {
        if (entry.TakenBySizeCheck(update_files::kUpdater) && !IsStagedFileRight(entry))
            return false;
    }
    return true;
}

bool CUpdateHelper::ApplyConfigPatches()
{
    DBHelper& db = DBHelper::GetInstance();
    const std::vector<pugi::xml_node> nodes = m_manifest.ConfigNodes();
    if (nodes.empty())
        return true;
    for (const pugi::xml_node node : nodes) {
        const std::string action = node.attribute("action").value();
        const int level = StoredWhole(node.attribute("level").value()).value_or(0);
        if (action == "add" && level == 1) {
            if (node.first_child())
                db.MergeSection(node.first_child(), {});
        } else if (action == "add" && level == 2) {
            const std::string parent = node.attribute("parent").value();
            for (const pugi::xml_node key : node.children())
                db.MergeKey(key, parent, {});
        } else if (action == "remove" && level == 1) {
            pugi::xml_node section = db.FindSection(node.attribute("name").value());
            while (section && section.first_child())
                section.remove_child(section.first_child());
        } else if (action == "remove" && level == 2) {
            pugi::xml_node section = db.FindSection(node.attribute("parent").value());
            while (section && section.remove_child(node.attribute("name").value())) {
            }
        }
    }
    if (!StageSettings()) {
        GetActionLog().Write(1, "Could not save the settings file with the update's patches..");
        return false;
    }
    return true;
}

bool CUpdateHelper::StageSettings()
{
    for (const UpdateFileEntry& entry : m_manifest.Files()) {
        if (entry.name == kSettingsFile) {
            GetActionLog().Write(1, "The update brings its own %s: its settings patches are left out..", kSettingsFile);
            return true;
        }
    }
    const std::string settings = m_programDir + kSettingsFile;
    const std::string staged = settings + update_files::kStagedSuffix;
    if (IsReadOnly(settings))
        return false;
    std::error_code ignored;
    std::filesystem::remove(staged, ignored); // a leftover; a link is removed, never followed
    if (!DBHelper::GetInstance().SaveCopy(staged))
        return false;
    const std::string sha256 = Sha256Of(Path(staged));
    pugi::xml_node package = m_manifest.Root().child("UpdatePackage");
    if (!package)
        package = m_manifest.Root().append_child("UpdatePackage");
    pugi::xml_node file = package.append_child("File");
    file.append_attribute("name") = kSettingsFile;
    file.append_attribute("operation") = "patch";
    file.append_attribute("size") = static_cast<long long>(QFileInfo(Path(staged)).size());
    file.append_attribute("sha256") = sha256.c_str();
    if (sha256.empty() || !SaveManifest())
        return false;
    GetActionLog().Write(1, "Settings with the update's patches staged for the updater..");
    return true;
}

void CUpdateHelper::Install()
{
    GetActionLog().Write(1, "Begin to install..");
    // The downloads are checked before anything changes, so a failed install leaves
    // an earlier backup as it was.
    if (m_programDir.empty() || !VerifyDownloads() || (!m_skipBackup && !KeepPresentVersion()) || !PrepareUpdater()) {
        FailInstall();
        return;
    }
    // The patches reach the settings file only through the updater; in memory they are
    // dropped again when it is not handed over.
    if (!ApplyConfigPatches()) {
        DBHelper::GetInstance().Open(m_programDir);
        RestoreUpdater();
        FailInstall();
        return;
    }
    const QString updater = Path(m_programDir + update_files::kUpdater);
    const QStringList arguments = {QStringLiteral("0"), Path(m_programFile)};
    // The updater takes its lock at once: this cycle's hold on it ends first.
    m_stagingLock.Release();
    const bool started = startProgram ? startProgram(updater, arguments)
                                      : QProcess::startDetached(updater, arguments, Path(m_programDir));
    if (!started) {
        GetActionLog().Write(1, "Could not start %s..", update_files::kUpdater);
        DBHelper::GetInstance().Open(m_programDir);
        RestoreUpdater();
        FailInstall();
        return;
    }
    // The updater's own backup is no longer needed once it runs.
    if (m_updaterReplaced)
        QFile::remove(updater + update_files::kBackupSuffix);
    EndProcess();
}

void CUpdateHelper::EndProcess()
{
    if (endProcess) {
        endProcess();
        return;
    }
    DBLogHelper::GetInstance().WritePending();
    DBMailHelper::GetInstance().WritePending();
    GetActionLog().Close();
    std::fflush(nullptr);
    // Static destructors would take apart what the running windows still use.
    std::_Exit(0);
}

bool CUpdateHelper::HasBackup()
{
    GetActionLog().Write(1, "Check backup files ..");
    return UpdateBackup(m_programDir).Exists();
}

void CUpdateHelper::RollBack()
{
    ReadSettings(); // sets the program directory and file in any case
    if (!HasBackup()) {
        ShowMessage("Present version has not been backed up yet.");
        return;
    }
    if (ShowMessage("Do you want to downgrade to previous version ?", PromptButtons::OkCancel) != PromptAnswer::Ok)
        return;
    GetActionLog().Write(1, "Start to downgrade program ..");
    // Named before the restore puts the previous program file in its place.
    const QString program = QString::fromStdString(ExecutablePath());
    UpdateBackup backup(m_programDir);
    if (!backup.Restore()) {
        ShowMessage("The previous version could not be put back completely; see the action log."
                    + (backup.Problem().empty() ? std::string() : "\n" + backup.Problem()));
        return;
    }
    // The program starts again as the previous version, then this one ends.
    const bool started = startProgram ? startProgram(program, {}) : QProcess::startDetached(program, {}, Path(m_programDir));
    if (!started)
        GetActionLog().Write(1, "Could not start %s again..", program.toStdString().c_str());
    EndProcess();
}
