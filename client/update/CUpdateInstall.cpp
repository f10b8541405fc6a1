// The hand-overs of the update manager: the install and the roll-back.
#include "client/update/CUpdateHelper.h"

#include "client/update/PendingSettings.h"
#include "client/update/UpdateBackup.h"
#include "client/update/UpdateFileNames.h"
#include "core/ActionLog.h"
#include "core/DBLogHelper.h"
#include "core/DBMailHelper.h"
#include "core/FileReplace.h"
#include "core/IUserNotify.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Path(const std::string& text) { return QString::fromStdString(text); }

constexpr const char* kSettingsFile = "QelConfig.xml";

// A read-only settings file is the user's way of keeping it as it is.
bool IsReadOnly(const std::string& path)
{
    // A settings file that does not exist counts as writable, because stat fails first. The mode
    // bits are tested beside access() because access() grants root writing whatever the bits say:
    // mode 0444 gives 0444 & 0222 = 0 and is read-only even for root, while 0644 leaves 0200 and
    // access() decides.
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && ((info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0);
}

std::string UnsafeName(const std::string& name)
{
    return "the update names \"" + name + "\", which is not a file of the program directory";
}

} // namespace

// Hands the names of the loaded manifest's files, whatever their operation, to UpdateBackup.
// Install calls it after VerifyDownloads and before PrepareUpdater, so the files are copied while
// they still belong to the running version; a false result ends the install.
bool CUpdateHelper::KeepPresentVersion()
{
    std::vector<std::string> names;
    for (const UpdateFileEntry& entry : m_manifest.Files())
        if (!entry.name.empty())
            names.push_back(entry.name);
    if (const std::optional<std::string> bad = FindUnsafeEntry(m_manifest.Files(), m_programDir))
        return RefuseInstall(UnsafeName(*bad));
    UpdateBackup backup(m_programDir);
    std::string version = GetRunningVersion(); // "3. 12. 6. 6": blanks do not count in a version
    std::erase(version, ' ');
    if (backup.Keep(m_programFile, names, version))
        return true;
    // This reason goes to the user in a message of its own and is not put in m_installProblem.
    // With an empty problem the method still returns false, but shows nothing here.
    if (!backup.Problem().empty())
        ShowMessage("The present version could not be kept for a roll back:\n" + backup.Problem());
    return false;
}

// Compares one staged file with its manifest entry, from the cheapest test to the dearest: name
// and file kind, then size, then SHA-256 over the whole content. The first mismatch is logged and
// kept through RefuseInstall, so the failure message can name the file.
bool CUpdateHelper::IsStagedFileRight(const UpdateFileEntry& entry)
{
    const std::string stagedPath = m_programDir + entry.name + update_files::kStagedSuffix;
    const QString staged = Path(stagedPath);
    const QFileInfo info(staged);
    // QFileInfo::isFile() follows a link and is true for a link to a plain file, so isSymLink()
    // has to be asked separately. The name is checked here as well because PrepareUpdater calls
    // this method directly.
    if (FindUnsafeEntry({entry}, m_programDir) || info.isSymLink() || !info.isFile()) {
        GetActionLog().Write(1, "Staged file of %s is missing or not a plain file..", entry.name.c_str());
        return RefuseInstall(stagedPath + " is missing or not a plain file");
    }
    if (info.size() != entry.size) {
        GetActionLog().Write(1, "Staged file of %s holds %lld bytes, the manifest lists %lld..", entry.name.c_str(),
                             static_cast<long long>(info.size()), static_cast<long long>(entry.size));
        return RefuseInstall(stagedPath + " holds " + std::to_string(info.size()) + " bytes, the update lists "
                             + std::to_string(entry.size));
    }
    // The updater installs only what it can check by size and digest.
    if (entry.sha256.empty() || Sha256OfFile(stagedPath) != entry.sha256) {
        GetActionLog().Write(1, "Staged file of %s: SHA-256 differs from the manifest..", entry.name.c_str());
        return RefuseInstall(stagedPath + " is not the file the update lists (its SHA-256 differs)");
    }
    return true;
}

// Puts the updater the update brings under its final name, or just confirms that one is present
// when the update brings none. It runs after VerifyDownloads; once it has succeeded, a later
// failure in Install must call RestoreUpdater.
bool CUpdateHelper::PrepareUpdater()
{
    GetActionLog().Write(1, "Check update exe..");
    // RestoreUpdater acts on this flag, so it must tell about this install and not about an
    // earlier one.
    m_updaterReplaced = false;
    const QString updater = Path(m_programDir + update_files::kUpdater);
    const std::string missing = " is missing or not a plain file";
    if (!m_updaterIncluded)
        return QFileInfo(updater).isFile() || RefuseInstall(updater.toStdString() + missing);
    // The staged updater is checked before the old one is touched.
    for (const UpdateFileEntry& entry : m_manifest.Files()) {
        // An entry that removes the updater has no staged file to compare and is passed over.
        if (entry.name == update_files::kUpdater && entry.operation != "remove" && !IsStagedFileRight(entry))
            return false;
    }
    const QString staged = updater + update_files::kStagedSuffix;
    const QString backup = updater + update_files::kBackupSuffix;
    // Needed although the loop has run: when no entry matched there, nothing has yet shown that a
    // staged updater exists.
    if (!QFileInfo(staged).isFile())
        return RefuseInstall(staged.toStdString() + missing);
    if (QFileInfo::exists(updater)) {
        QFile::remove(backup);
        // The permissions are copied before the rename, so the new updater already has the old
        // one's rights at the moment it takes over the name.
        QFile::setPermissions(staged, QFile::permissions(updater));
        // The old updater keeps a second name, then the checked one takes its name in
        // one rename: a kill at any point leaves a whole updater under its name.
        if (!KeepSecondName(updater.toStdString(), backup.toStdString()))
            return RefuseInstall(updater.toStdString() + " could not be kept as " + backup.toStdString());
        // Set before the rename below, so that a failed rename can already be undone by
        // RestoreUpdater. With no earlier updater it stays false and RestoreUpdater does nothing.
        m_updaterReplaced = true;
    }
    if (!RenameOver(staged, updater)) {
        RestoreUpdater();
        return RefuseInstall(staged.toStdString() + " could not be renamed to " + updater.toStdString());
    }
    // Without an earlier updater no permissions were copied, and the staged file may lack the
    // execute bit that starting it requires. The other bits are kept.
    QFile::setPermissions(updater, QFile::permissions(updater) | QFile::ExeOwner | QFile::ExeUser);
    return true;
}

// Undoes PrepareUpdater's swap by renaming the backup over the new updater. It may be called when
// nothing was replaced, and a second call does nothing because the flag is cleared at the end.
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
    // rename() replaces an existing target in one step, which the updater's swap relies on;
    // QFile::rename would refuse when the new name is taken.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool CUpdateHelper::VerifyDownloads()
{
    GetActionLog().Write(1, "Check download file..");
    // The names of the whole manifest are checked before the first staged file is opened, since
    // the paths below are built by joining the program directory and the entry's name.
    if (const std::optional<std::string> bad = FindUnsafeEntry(m_manifest.Files(), m_programDir))
        return RefuseInstall(UnsafeName(*bad));
    for (const UpdateFileEntry& entry : m_manifest.Files()) {
        if (entry.TakenBySizeCheck(update_files::kUpdater) && !IsStagedFileRight(entry))
            return false;
    }
    return true;
}

bool CUpdateHelper::ApplyConfigPatches()
{
    const std::vector<pugi::xml_node> nodes = m_manifest.ConfigNodes();
    if (nodes.empty())
        return true;
    for (const UpdateFileEntry& entry : m_manifest.Files()) {
        // A settings file that comes whole replaces the present one, so patches meant for the
        // present one are left out. This counts as success and the install goes on.
        if (entry.name == kSettingsFile) {
            GetActionLog().Write(1, "The update brings its own %s: its settings patches are left out..", kSettingsFile);
            return true;
        }
    }
    const std::string settings = m_programDir + kSettingsFile;
    if (IsReadOnly(settings))
        return RefuseInstall(settings + " is read-only");
    if (!StagePendingSettings(pending_settings::InstallText(m_manifest.ApplicationVersion(), nodes)))
        return false;
    std::string error;
    // StagePendingSettings adds its entry to the manifest in memory, and the updater reads the one
    // on disk. Saving after the staged file is written means the saved manifest does not list a
    // settings file that is still to come.
    if (!SaveManifest(&error))
        return RefuseInstall(error);
    GetActionLog().Write(1, "Settings patches staged for the updater..");
    return true;
}

// Shared by the install and the roll-back, which differ in the text they pass. The caller must
// save the manifest afterwards, or the new entry stays in memory.
bool CUpdateHelper::StagePendingSettings(const std::string& text)
{
    const std::string staged = m_programDir + update_files::kSettingsPatches + update_files::kStagedSuffix;
    std::error_code ignored;
    std::filesystem::remove(staged, ignored); // a leftover; a link is removed, never followed
    std::string error;
    if (!ReplaceFileContent(staged, text, &error))
        return RefuseInstall(staged + " could not be saved (" + error + ")");
    // pugixml nodes are handles into the document, so what is appended here changes m_manifest
    // itself. A manifest with settings patches alone may have no UpdatePackage yet, so one is
    // made.
    pugi::xml_node package = m_manifest.Root().child("UpdatePackage");
    if (!package)
        package = m_manifest.Root().append_child("UpdatePackage");
    pugi::xml_node file = package.append_child("File");
    file.append_attribute("name") = update_files::kSettingsPatches;
    file.append_attribute("operation") = "add";
    // Size and digest come from the text in memory, not from reading the file back. The size
    // counts bytes, not characters: an "é" in UTF-8 adds 2.
    file.append_attribute("size") = static_cast<long long>(text.size());
    file.append_attribute("sha256") =
        QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256).toHex().constData();
    return true;
}

// Goes from steps that change nothing to those that do: check the downloads, keep the present
// version, swap the updater, stage the settings patches, start the updater. A catch-up over
// several versions sets m_skipBackup and leaves the older backup alone.
void CUpdateHelper::Install()
{
    GetActionLog().Write(1, "Begin to install..");
    m_installProblem.clear();
    // The downloads are checked before anything changes, so a failed install leaves
    // an earlier backup as it was.
    if (m_programDir.empty() || !VerifyDownloads() || (!m_skipBackup && !KeepPresentVersion()) || !PrepareUpdater()) {
        FailInstall();
        return;
    }
    // The patches reach the settings file only with the updater's swap.
    if (!ApplyConfigPatches()) {
        GetActionLog().Write(1, "Could not stage the update's settings patches..");
        // PrepareUpdater has already put the new updater in place by now, so it is taken back
        // before the failure is reported.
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
        // Called for the text it keeps, which FailInstall needs; its false result is of no use
        // here.
        RefuseInstall(updater.toStdString() + " could not be started");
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
    // _Exit below runs no destructors and no exit handlers, so whatever must reach the disk is
    // written here first: both journals, the action log, then the C output streams. When
    // endProcess is set, none of this runs and control returns to the caller.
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
    // The result is not looked at because a roll-back downloads nothing: an empty LOGIN or DOMAIN
    // must not prevent it. The call must come before HasBackup, which looks in the program
    // directory.
    ReadSettings(); // sets the program directory and file in any case
    if (!HasBackup()) {
        ShowMessage("Present version has not been backed up yet.");
        return;
    }
    if (ShowMessage("Do you want to downgrade to previous version ?", PromptButtons::OkCancel) != PromptAnswer::Ok)
        return;
    GetActionLog().Write(1, "Start to downgrade program ..");
    // The kept version goes back the way an update comes in: staged, swapped in by the
    // updater under its journal, and the settings reversed by the next start.
    m_installProblem.clear();
    // Taken before the first file is staged and given up just before the updater starts, which
    // needs the lock itself.
    m_stagingLock.Hold(m_programDir);
    bool started = StageRollBack();
    if (started) {
        const QString updater = Path(m_programDir + update_files::kUpdater);
        const QStringList arguments = {QStringLiteral("0"), Path(m_programFile)};
        m_stagingLock.Release(); // the updater takes its lock at once
        started = startProgram ? startProgram(updater, arguments)
                               : QProcess::startDetached(updater, arguments, Path(m_programDir));
        if (!started)
            RefuseInstall(updater.toStdString() + " could not be started");
    }
    if (!started) {
        GetActionLog().Write(1, "Roll back not started: %s..", m_installProblem.c_str());
        ShowMessage("The previous version could not be put back, and nothing was changed:\n" + m_installProblem);
        m_installProblem.clear();
        // CleanUp finds the staged files through the loaded manifest, so it must run before the
        // manifest is cleared.
        CleanUp();
        m_manifest.Clear();
        return;
    }
    EndProcess();
}

// Builds a manifest from the backup's entries and stages the kept files for it, so the updater
// handles a roll-back like an install. On false the reason is in m_installProblem, and RollBack
// removes what was staged so far.
bool CUpdateHelper::StageRollBack()
{
    UpdateBackup backup(m_programDir);
    std::vector<UpdateFileEntry> entries;
    if (!backup.RollBackEntries(entries))
        return RefuseInstall(backup.Problem());
    if (const std::optional<std::string> bad = FindUnsafeEntry(entries, m_programDir))
        return RefuseInstall(UnsafeName(*bad));
    const QString updater = Path(m_programDir + update_files::kUpdater);
    if (!QFileInfo(updater).isFile())
        return RefuseInstall(updater.toStdString() + " is missing or not a plain file");
    const std::string version = backup.KeptVersion();
    pugi::xml_document undo;
    // Without recorded settings changes the document stays empty and its root is a null node;
    // RollBackText then writes an empty SettingsUndo element.
    backup.ReadSettingsUndo(undo);
    // The manifest first: a start that finds it without the updater's journal removes
    // whatever is staged for it.
    pugi::xml_document manifest;
    pugi::xml_node root = manifest.append_child("UpdateInfo");
    pugi::xml_node general = root.append_child("General");
    general.append_child("ApplicationName").text() = m_programFile.c_str();
    general.append_child("ApplicationVersion").text() = version.c_str();
    general.append_child("RollBack").text() = "1";
    pugi::xml_node package = root.append_child("UpdatePackage");
    for (const UpdateFileEntry& entry : entries) {
        pugi::xml_node file = package.append_child("File");
        file.append_attribute("name") = entry.name.c_str();
        file.append_attribute("operation") = entry.operation.c_str();
        file.append_attribute("size") = static_cast<long long>(entry.size);
        if (entry.hasSha256)
            file.append_attribute("sha256") = entry.sha256.c_str();
    }
    std::ostringstream text;
    manifest.save(text);
    std::string error;
    // The text is loaded into m_manifest so that SaveManifest, StagePendingSettings and CleanUp
    // work on it as on a downloaded manifest. The temporary string behind data() lives until the
    // whole condition is evaluated, so the pointer is valid during LoadBuffer.
    if (!m_manifest.LoadBuffer(text.str().data(), text.str().size(), &error) || !SaveManifest(&error))
        return RefuseInstall(error);
    for (const UpdateFileEntry& entry : entries) {
        // Entries with another operation are listed in the manifest but get no staged file from
        // the backup.
        if (entry.operation == "patch" && !backup.StageKept(entry.name))
            return RefuseInstall(backup.Problem());
    }
    if (!StagePendingSettings(pending_settings::RollBackText(version, undo.document_element())))
        return false;
    // The second save adds the settings entry that StagePendingSettings has just appended; the
    // manifest saved earlier does not have it.
    if (!SaveManifest(&error))
        return RefuseInstall(error);
    GetActionLog().Write(1, "Roll back to version %s staged for the updater..", version.c_str());
    return true;
}
