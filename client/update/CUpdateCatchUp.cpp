// The catch-up of skipped versions, after a logon.
#include "client/update/CUpdateHelper.h"

#include "client/shell/CMainFrame.h"
#include "client/update/UpdateFileNames.h"
#include "client/update/UpdateVersion.h"
#include "client/update/UpdateVersionMarker.h"
#include "core/ActionLog.h"
#include "core/ProgramDir.h"

#include <filesystem>
#include <system_error>

// Reads the version marker of the backup, the program's file name plus the backup suffix in the
// program directory, and packs it into one number. A missing marker and one that cannot be packed
// both give no value, but only the second is logged.
std::optional<int> CUpdateHelper::BackupVersion() const
{
    const std::string program = std::filesystem::path(ExecutablePath()).filename().string();
    const std::optional<std::string> marker =
        ReadVersionMarker(::ProgramDirectory() + program + update_files::kBackupSuffix);
    if (!marker)
        return std::nullopt;
    const std::optional<int> packed = PackVersion(*marker);
    if (!packed)
        GetActionLog().Write(1, "Catch-up of skipped versions: the backup's version %s cannot be packed..",
                             marker->c_str());
    return packed;
}

// Returns true once the catch-up has begun, which does not mean it succeeded: the manifest, the
// skipped manifests and the merge follow in callbacks.
bool CUpdateHelper::CatchUpSkippedVersions()
{
    const std::optional<int> backup = BackupVersion();
    if (!backup)
        return false;
    const std::optional<int> running = PackVersion(GetRunningVersion());
    if (!running) {
        GetActionLog().Write(1, "Catch-up of skipped versions: the version %s cannot be packed..",
                             GetRunningVersion().c_str());
        return false;
    }
    // With packed versions 105 for the backup and 108 running, 106 and 107 were skipped. A
    // difference of 1 has nothing in between, and a backup newer than the program gives a negative
    // one; both end here.
    if (*running - *backup < 2)
        return false;
    // A check under way owns the manifest; the catch-up waits for the next logon.
    if (m_checkRunning || !ReadSettings())
        return false;
    // Set before the first download, so that CheckForUpdates turns back while the catch-up is
    // using the manifest and m_download.
    m_checkRunning = true;
    m_stagingLock.Hold(m_programDir);
    const int now = *running;
    const int before = *backup;
    DownloadManifest([this, now, before](bool loaded) {
        if (!loaded) {
            StopCatchUp();
            return;
        }
        DownloadSkippedManifests(now, before, [this, now, before] { OnSkippedManifestsDone(now, before); });
    });
    return true;
}

void CUpdateHelper::StopCatchUp()
{
    m_checkRunning = false;
    CleanUp();
}

// If no address can be made, done is called with false before this method returns, so callers must
// have their state ready beforehand.
void CUpdateHelper::DownloadManifest(std::function<void(bool loaded)> done)
{
    UpdateDownload::Expect expect;
    expect.maxBytes = UpdateManifest::kMaxBytes;
    m_download = Fetch(update_files::kManifest, m_programDir + update_files::kManifest, expect,
                       [this, done](bool ok, const std::string&) { done(ok && LoadManifest(update_files::kManifest)); });
    if (!m_download)
        done(false);
}

bool CUpdateHelper::DownloadSkippedManifests(int running, int backup, std::function<void()> done)
{
    if (running - backup <= 1)
        return false;
    // Both ends are inclusive: backup 105 and running 108 ask for 106 and 107.
    DownloadSkippedManifest(backup + 1, running - 1, std::move(done));
    return true;
}

// Each callback starts the next version, so one manifest is downloaded at a time. A version that
// fails is passed over and does not stop the chain.
void CUpdateHelper::DownloadSkippedManifest(int version, int last, std::function<void()> done)
{
    if (version > last) {
        done();
        return;
    }
    const std::string name = VersionedManifestName(version);
    UpdateDownload::Expect expect;
    expect.maxBytes = UpdateManifest::kMaxBytes;
    m_download = Fetch(name, m_programDir + name, expect, [this, version, last, name, done](bool ok, const std::string&) {
        if (ok) {
            // Parsed once, so that a malformed one is logged; the merges read it again.
            UpdateManifest past;
            std::string error;
            if (!past.Load(m_programDir + name, &error))
                GetActionLog().Write(0, "Could not load UpdateInfo File: %s..", error.c_str());
        }
        DownloadSkippedManifest(version + 1, last, done);
    });
    // The callback took its own copy of done, so the original can still be moved on to the next
    // version.
    if (!m_download)
        DownloadSkippedManifest(version + 1, last, std::move(done));
}

void CUpdateHelper::OnSkippedManifestsDone(int running, int backup)
{
    m_download.reset();
    // Both merges read the skipped manifests from disk, so the deletion has to come after them.
    MergeSkippedFiles(running, backup);
    MergeSkippedPatches(running, backup);
    DeleteSkippedManifests(running, backup);
    if (!m_manifest.IsLoaded()) {
        StopCatchUp();
        return;
    }
    m_catchUpNotice = new AutoMessageBox(GetMainFrame());
    m_catchUpNotice->setAttribute(Qt::WA_DeleteOnClose);
    m_catchUpNotice->setWindowModality(Qt::ApplicationModal);
    // The download starts however the notice is closed, and m_skipBackup is set before it. The box
    // is also the connection's context, so deleting it ends the connection.
    QObject::connect(m_catchUpNotice.data(), &QDialog::finished, m_catchUpNotice.data(), [this] {
        m_skipBackup = true;
        StartDownload();
    });
    m_catchUpNotice->show();
}

void CUpdateHelper::MergeSkippedFiles(int running, int backup)
{
    if (running - backup <= 1 || !LoadManifest(update_files::kManifest))
        return;
    pugi::xml_node package = m_manifest.Root().child("UpdatePackage");
    if (!package)
        package = m_manifest.Root().append_child("UpdatePackage");
    // Newest first, because the first entry found for a name is kept: a file listed in 106 and 107
    // comes from 107, and one already in the current manifest stays as it is.
    for (int version = running - 1; version > backup; --version) {
        UpdateManifest past;
        if (!past.Load(m_programDir + VersionedManifestName(version)))
            continue;
        for (const pugi::xml_node file : past.Root().child("UpdatePackage").children("File")) {
            const char* name = file.attribute("name").value();
            if (package.find_child_by_attribute("File", "name", name))
                continue;
            // Inserted right behind the first File, which therefore stays first. If the manifest
            // lists A and a past one adds B and then C, the result is A, C, B.
            if (const pugi::xml_node first = package.child("File"))
                package.insert_copy_after(file, first);
            else
                package.append_copy(file);
        }
    }
    SaveManifest();
}

void CUpdateHelper::MergeSkippedPatches(int running, int backup)
{
    if (running - backup <= 1 || !LoadManifest(update_files::kManifest))
        return;
    pugi::xml_node config = m_manifest.Root().child("ConfigFile");
    if (!config)
        return;
    pugi::xml_document current;
    // The current nodes are copied to a document of their own before removal, since removing a
    // pugixml node destroys it. They are appended again after the older ones.
    for (const pugi::xml_node node : m_manifest.ConfigNodes()) {
        current.append_copy(node);
        config.remove_child(node);
    }
    // Oldest first, unlike the files: patches of 106, then 107, then the current manifest, so that
    // a later version's patch follows the earlier ones. Duplicates are kept.
    for (int version = backup + 1; version < running; ++version) {
        UpdateManifest past;
        if (!past.Load(m_programDir + VersionedManifestName(version)))
            continue;
        for (const pugi::xml_node node : past.ConfigNodes())
            config.append_copy(node);
    }
    for (const pugi::xml_node node : current.children("Node"))
        config.append_copy(node);
    if (SaveManifest())
        LoadManifest(update_files::kManifest);
}

void CUpdateHelper::DeleteSkippedManifests(int running, int backup)
{
    for (int version = backup + 1; version < running; ++version) {
        // The error is ignored because a version whose download failed may have left no file.
        std::error_code ignored;
        std::filesystem::remove(m_programDir + VersionedManifestName(version), ignored);
    }
}
