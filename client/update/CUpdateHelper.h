#pragma once

#include "client/shell/AutoMessageBox.h"
#include "client/shell/IUpdateManager.h"
#include "client/update/StagedUpdate.h"
#include "client/update/UpdateDownload.h"
#include "client/update/UpdateManifest.h"
#include "client/update/dlgUpgrade.h"
#include "client/update/dlgUpgradeInfo.h"

#include <QList>
#include <QStringList>
#include <QPointer>
#include <QSslCertificate>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QNetworkAccessManager;

// The update manager: asks the update server whether a newer version exists, tells
// the user, and downloads the changed files under their staged names for the
// install. One cycle at a time: the check-running flag is set from the start of a
// check until the cycle ends, and every check asked for meanwhile only logs.
//
// Settings, section UPDATE: COMPANY, LOGIN and DOMAIN must not be empty; DOMAIN is
// the host and folder of the update server ending in '/', optionally with "https://"
// (plain http otherwise); PASSWORD is the update folder's password, sent with LOGIN in
// an Authorization header (never in an address); REQUIREHTTPS 1 refuses a plain
// server; REQUIREHASH 1 refuses a file whose manifest entry has no sha256 (the install
// refuses such a file in any case); MAXFILEMB is the largest file downloaded, in MB
// (512 when not above 0).
//
// Everything runs on the user-interface thread: requests are asynchronous and their
// results reach the dialogs as queued calls.
class CUpdateHelper final : public IUpdateManager
{
public:
    // The process-wide manager.
    static CUpdateHelper& Instance();

    // Tests make managers of their own.
    CUpdateHelper();
    ~CUpdateHelper() override;
    CUpdateHelper(const CUpdateHelper&) = delete;
    CUpdateHelper& operator=(const CUpdateHelper&) = delete;

    // --- the cycle ---
    void CheckForUpdates(bool showDialog) override;
    void OnCheckResult(bool loaded);
    bool IsNewerVersion();
    void ShowNotice();
    void SkipVersion();
    void RemindLater();
    void StartDownload();
    void OnDownloadDone(bool ok);
    void CloseCheck();
    // The install hand-over that follows a finished download: the backup script, the
    // updater put in place, every staged file checked, the patched settings staged, then
    // the updater started and the client ended. On any failure the settings and the
    // updater are as before, the cycle ends and the client stays running.
    void Install();
    bool PrepareUpdater();
    bool VerifyDownloads();
    // Stages the manifest's settings patches (PendingSettings.h) and lists them in the
    // manifest as a file the update adds: the updater swaps them in under its journal with
    // the other files, and the first start of the version installed applies them to the
    // settings file as it then is. True when there are none, or when the update lists the
    // settings file itself (which it then replaces whole); false when the settings file is
    // read-only or a file cannot be written.
    bool ApplyConfigPatches();
    // Puts the version kept by the last install back the way an install comes in: the
    // kept files that differ are staged with a manifest marked RollBack, together with
    // the reversal of the update's settings changes (PendingSettings.h), and the updater
    // is started as for an install, which swaps them in under its journal (finished or
    // undone by the next start when cut short) and starts the program again; this client
    // then ends. Without a backup it says so; a roll-back that cannot be staged or
    // handed over says why and leaves everything as it was.
    void RollBack() override;
    bool HasBackup();
    // After a logon, when the program's backup copy is more than one version behind:
    // fetches the current manifest and those of the versions in between, merges their
    // files and patches into the current one, says so for three seconds and starts the
    // download, whose install then leaves the backup alone. A chain of asynchronous
    // steps; true when it started. It holds the check-running flag while it runs.
    bool CatchUpSkippedVersions() override;
    // The packed version of the program's backup copy, from its version marker.
    std::optional<int> BackupVersion() const;
    void DownloadManifest(std::function<void(bool loaded)> done);
    // Fetches the manifest of every version strictly between the two (packed); false
    // (nothing fetched) when they differ by 1 or less.
    bool DownloadSkippedManifests(int running, int backup, std::function<void()> done);
    void MergeSkippedFiles(int running, int backup);
    void MergeSkippedPatches(int running, int backup);
    void DeleteSkippedManifests(int running, int backup);
    AutoMessageBox* CatchUpNotice() const { return m_catchUpNotice; }
    bool SkipsBackup() const { return m_skipBackup; }
    // Deletes the manifest and, for every entry a download takes, its staged file.
    void CleanUp();

    // --- parts of it ---
    // Reads section UPDATE and the program directory; false when COMPANY, LOGIN or
    // DOMAIN is empty.
    bool ReadSettings();
    // The address of a file of the update folder, with "?abc=<seconds>"; nothing when
    // DOMAIN does not make a usable address (or is plain http while https is required).
    std::optional<QUrl> MakeUrl(const std::string& file) const;
    // Downloads a file of the update folder (addressed as MakeUrl does) into
    // `targetPath` with the manager's login and transport rules; nothing when there is
    // no address (ReadSettings first). Destroying the download aborts it.
    std::unique_ptr<UpdateDownload> Fetch(const std::string& file, const std::string& targetPath,
                                          const UpdateDownload::Expect& expect, UpdateDownload::Done done);
    // Loads a manifest of the program directory; false when it does not load.
    bool LoadManifest(const std::string& file);
    // Writes the loaded manifest over the program directory's "UpdateInfo.xml"; false
    // (the action log and `error` say why) when it was not written.
    bool SaveManifest(std::string* error = nullptr);

    std::string GetManifestVersion() const;
    std::string GetRunningVersion() const;
    std::string GetReleaseNote() const { return m_releaseNote; }
    std::string GetStatusText() const { return m_statusText; }
    bool IsCheckRunning() const { return m_checkRunning; }
    bool UpdaterIncluded() const { return m_updaterIncluded; }
    const UpdateManifest& Manifest() const { return m_manifest; }
    const std::string& ProgramDirectory() const { return m_programDir; }

    dlgUpgrade* ProgressDialog() const { return m_progress; }
    dlgUpgradeInfo* NoticeDialog() const { return m_notice; }

    // --- seams ---
    // The running version text in place of the program's own ("3, 12, 6, 6").
    void SetRunningVersion(std::string text) { m_runningVersion = std::move(text); }
    // Certificates trusted beside the system's authorities (a test server's).
    void AddTrustedCertificate(const QSslCertificate& certificate) { m_trusted.append(certificate); }
    // Longest wait for the next bytes of an answer.
    static constexpr int kTransferTimeoutMs = 60000;
    void SetTransferTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    // Starts the main frame's timer 107 with a period in seconds.
    std::function<void(int seconds)> startCheckTimer;
    // The program's seconds since 1970, for the address's "?abc=".
    std::function<long long()> clock;
    // Starts a program detached, by absolute path; false when it did not start.
    std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
    // Ends the client after a hand-over; by default the journals and the action log are
    // written out (the settings file is saved on every change) and the process ends at
    // once with exit code 0, without the shut-down of its windows and connections.
    std::function<void()> endProcess;
    // Renames a file over whatever has the new name, in one step; false when it fails.
    std::function<bool(const QString& from, const QString& to)> renameFile;

private:
    QNetworkAccessManager& Network();
    UpdateDownload::Options DownloadOptions() const;
    void DownloadNext();
    void OnFileDone(const UpdateFileEntry& entry, bool ok, const std::string& error);
    void SetStatus(std::string text);
    void EndCycle();
    // Keeps the files the install may change for a roll-back (UpdateBackup).
    bool KeepPresentVersion();
    // Writes `text` as the settings changes' staged file and lists that file in the
    // loaded manifest (not saved); false, with the install's problem, when not written.
    bool StagePendingSettings(const std::string& text);
    bool StageRollBack();
    bool IsStagedFileRight(const UpdateFileEntry& entry);
    // Keeps why the install cannot go on, for the failure's message; false.
    bool RefuseInstall(std::string why);
    void RestoreUpdater();
    bool RenameOver(const QString& from, const QString& to) const;
    void FailInstall();
    void EndProcess();
    void DownloadSkippedManifest(int version, int last, std::function<void()> done);
    void OnSkippedManifestsDone(int running, int backup);
    void StopCatchUp();
    // The dialog's call, queued as a posted message would be.
    template <typename Dialog, typename Call>
    static void Post(const QPointer<Dialog>& dialog, Call call);

    UpdateManifest m_manifest;
    std::string m_programDir;
    std::string m_programFile;
    std::string m_domain;
    std::string m_login;
    std::string m_password;
    bool m_requireHash = false;
    bool m_requireHttps = false;
    static constexpr int kDefaultMaxFileMb = 512;
    int64_t m_maxFileBytes = int64_t(kDefaultMaxFileMb) * 1024 * 1024;
    std::string m_releaseNote;
    bool m_updaterIncluded = false;
    QPointer<dlgUpgrade> m_progress;
    QPointer<dlgUpgradeInfo> m_notice;
    QPointer<AutoMessageBox> m_catchUpNotice;
    std::string m_statusText;
    bool m_checkRunning = false;
    bool m_skipBackup = false;

    std::string m_runningVersion;
    QList<QSslCertificate> m_trusted;
    int m_timeoutMs = kTransferTimeoutMs;
    bool m_updaterReplaced = false; // the old updater waits under its backup name
    std::string m_installProblem;   // the file and why, when the install failed

    StagingLock m_stagingLock; // held while this cycle may leave an update staged
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<UpdateDownload> m_download;
    std::vector<UpdateFileEntry> m_entries; // of the running download
    size_t m_nextEntry = 0;
    bool m_downloadOk = true;
};

// Installs the process-wide update manager as the shell's (start-up).
void RegisterUpdateClient();
