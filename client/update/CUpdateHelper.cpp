/*
 * Runs the update cycle: it reads the settings, downloads the manifest, compares its version with
 * the running one, shows a notice and then fetches the listed files one by one to their staged
 * paths. Each step is started by the callback of the one before or by a dialog, and m_checkRunning
 * keeps a second check out until the cycle ends. The staging lock is taken once the program
 * directory is known and is released by CleanUp, which also removes the staged files and the
 * manifest. News for the progress dialog is queued, so it is handled after the network callback
 * has returned.
 */
#include "client/update/CUpdateHelper.h"

#include "client/shell/CMainFrame.h"
#include "client/update/StagedUpdate.h"
#include "client/update/UpdateFileNames.h"
#include "client/update/UpdateVersion.h"
#include "client/update/dlgCheckUpdates.h"
#include "client/update/dlgUpgrade.h"
#include "client/update/dlgUpgradeInfo.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/ProgramDir.h"
#include "core/text/strfuncs.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

#include <ctime>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kReadyText = "Download is finished. Ready To Install. ";
constexpr const char* kProblemText =
    "The process encounter some problem. Please try again later or contact the help desk.";

bool HasPrefixNoCase(const std::string& text, const char* prefix)
{
    // The length is tested first, so a text shorter than the prefix is simply no match.
    const std::string_view p(prefix);
    return text.size() >= p.size() && EqualNoCase(std::string_view(text).substr(0, p.size()), p);
}

void RemoveFile(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

} // namespace

CUpdateHelper& CUpdateHelper::Instance()
{
    static CUpdateHelper instance;
    return instance;
}

void RegisterUpdateClient()
{
    SetUpdateManager(&CUpdateHelper::Instance());
    RegisterOlderUpdateCheck();
}

CUpdateHelper::CUpdateHelper()
{
    // Both calls are members that can be replaced; these are the defaults. Without a main frame no
    // timer is started.
    startCheckTimer = [](int seconds) {
        if (CMainFrame* frame = GetMainFrame())
            frame->StartUpdateCheckTimer(seconds);
    };
    clock = [] { return static_cast<long long>(std::time(nullptr)); };
}

CUpdateHelper::~CUpdateHelper()
{
    // Another manager may have been registered since; only this one's own registration is
    // withdrawn.
    if (&UpdateManager() == this)
        SetUpdateManager(nullptr);
    // When the cycle's files include the updater, the staged files and the manifest stay on disk
    // for it instead of being removed here.
    if (!m_updaterIncluded)
        CleanUp();
    // The download goes first: it works through m_network, and its callbacks post to the dialogs
    // deleted next.
    m_download.reset();
    delete m_progress.data();
    delete m_notice.data();
    if (AutoMessageBox* box = m_catchUpNotice.data()) {
        box->disconnect(); // its end starts no download of a manager that is gone
        delete box;
    }
    // Past the application's end (the process-wide manager at exit) the network's
    // objects can no longer be taken apart; the process is ending anyway.
    if (!QCoreApplication::instance())
        (void)m_network.release();
}

template <typename Dialog, typename Call>
void CUpdateHelper::Post(const QPointer<Dialog>& dialog, Call call)
{
    // A dialog that is already gone gets nothing, and Qt drops a queued call if its target is
    // destroyed before delivery. The call is therefore made on a living dialog or not at all.
    if (Dialog* target = dialog.data())
        QMetaObject::invokeMethod(target, [target, call] { call(*target); }, Qt::QueuedConnection);
}

QNetworkAccessManager& CUpdateHelper::Network()
{
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    return *m_network;
}

// Read anew at the start of a check or catch-up, so changed settings apply without a restart.
// Returns false if the company, login or domain is empty.
bool CUpdateHelper::ReadSettings()
{
    // Set before the settings are tested, so that CleanUp has a directory to work on even after a
    // refusal.
    m_programDir = ::ProgramDirectory();
    m_programFile = std::filesystem::path(ExecutablePath()).filename().string();
    const DBHelper& db = DBHelper::GetInstance();
    const std::string company = db.GetValue("UPDATE", "COMPANY");
    const std::string login = db.GetValue("UPDATE", "LOGIN");
    const std::string domain = db.GetValue("UPDATE", "DOMAIN");
    if (company.empty() || login.empty() || domain.empty())
        return false;
    m_login = login;
    m_domain = domain;
    m_password = db.GetValue("UPDATE", "PASSWORD");
    m_requireHash = db.GetInt("UPDATE", "REQUIREHASH") == 1;
    m_requireHttps = db.GetInt("UPDATE", "REQUIREHTTPS") == 1;
    const int capMb = db.GetInt("UPDATE", "MAXFILEMB");
    // Zero or a negative number selects the default. The widening comes before the multiplication
    // because 2048 MB is already 2,147,483,648 bytes, one more than a 32-bit int holds.
    m_maxFileBytes = int64_t(capMb > 0 ? capMb : kDefaultMaxFileMb) * 1024 * 1024;
    return true;
}

std::optional<QUrl> CUpdateHelper::MakeUrl(const std::string& file) const
{
    // The scheme is cut off in any letter case and put back in lower case. A DOMAIN without one
    // counts as http, so REQUIREHTTPS refuses it as well.
    std::string rest = m_domain;
    QString scheme = QStringLiteral("http");
    if (HasPrefixNoCase(rest, "https://")) {
        scheme = QStringLiteral("https");
        rest.erase(0, 8);
    } else if (HasPrefixNoCase(rest, "http://")) {
        rest.erase(0, 7);
    }
    if (m_requireHttps && scheme == QLatin1String("http")) {
        GetActionLog().Write(1, "Update server refused: DOMAIN is plain http while REQUIREHTTPS is 1..");
        return std::nullopt;
    }
    QUrl url(scheme + QStringLiteral("://") + QString::fromStdString(rest), QUrl::StrictMode);
    // A query or fragment in DOMAIN would clash with the file name and query added below, and a
    // login belongs in the authorization header, not in the address.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) {
        GetActionLog().Write(1, "Update server refused: DOMAIN is not a host and folder..");
        return std::nullopt;
    }
    QString path = url.path(QUrl::FullyDecoded);
    // With or without its closing slash, a folder such as "/updates" and the file "a.dll" give
    // "/updates/a.dll".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // Decoded mode takes the name literally: a '%', '?' or '#' in it is escaped as part of the
    // path and cannot start an escape or a query.
    url.setPath(path + QString::fromStdString(file), QUrl::DecodedMode);
    // The time makes the address differ from one second to the next, so a cache on the way does
    // not answer with an older copy.
    url.setQuery(QStringLiteral("abc=") + QString::number(clock()));
    return url;
}

UpdateDownload::Options CUpdateHelper::DownloadOptions() const
{
    UpdateDownload::Options options;
    options.authorization = "Basic " + QByteArray::fromStdString(m_login + ":" + m_password).toBase64();
    options.trusted = m_trusted;
    options.requireHttps = m_requireHttps;
    options.timeoutMs = m_timeoutMs;
    return options;
}

// Null means that no address could be made. In that case done has not been called, and the caller
// has to carry on by itself.
std::unique_ptr<UpdateDownload> CUpdateHelper::Fetch(const std::string& file, const std::string& targetPath,
                                                     const UpdateDownload::Expect& expect, UpdateDownload::Done done)
{
    const std::optional<QUrl> url = MakeUrl(file);
    if (!url)
        return nullptr;
    return std::make_unique<UpdateDownload>(Network(), *url, targetPath, expect, DownloadOptions(), nullptr,
                                            std::move(done));
}

bool CUpdateHelper::LoadManifest(const std::string& file)
{
    std::string error;
    if (m_manifest.Load(m_programDir + file, &error))
        return true;
    GetActionLog().Write(0, "Could not load UpdateInfo File: %s..", error.c_str());
    return false;
}

bool CUpdateHelper::SaveManifest(std::string* error)
{
    static constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    std::string why;
    if (SaveXmlFile(m_manifest.Document(), m_programDir + update_files::kManifest, kDeclaration,
                    UpdateManifest::kLimits, &why))
        return true;
    GetActionLog().Write(1, "Could not save %s: %s..", update_files::kManifest, why.c_str());
    // The reason is logged in any case, but handed back only to a caller that passed a string for
    // it.
    if (error)
        *error = "Could not save " + m_programDir + update_files::kManifest + ": " + why;
    return false;
}

std::string CUpdateHelper::GetManifestVersion() const
{
    return m_manifest.ApplicationVersion();
}

std::string CUpdateHelper::GetRunningVersion() const
{
    // A version set in m_runningVersion takes the place of the one in the client configuration.
    return RunningVersionText(m_runningVersion.empty() ? GetClientConfig().versionText : m_runningVersion);
}

void CUpdateHelper::SetStatus(std::string text)
{
    m_statusText = std::move(text);
}

// Does nothing while a cycle is under way. Failures on the way end in OnCheckResult(false), which
// tells the dialog, frees m_checkRunning and cleans up.
void CUpdateHelper::CheckForUpdates(bool showDialog)
{
    GetActionLog().Write(1, "Check update version..");
    if (m_checkRunning)
        return;
    m_checkRunning = true;
    if (showDialog) {
        m_progress = new dlgUpgrade(*this, GetMainFrame());
        m_progress->SetCheckingMode();
        m_progress->OnInitDialog();
        m_progress->show();
    }
    if (!ReadSettings()) {
        OnCheckResult(false);
        return;
    }
    // Needs the directory from ReadSettings, and comes before the download that writes the
    // manifest there.
    m_stagingLock.Hold(m_programDir);
    const std::optional<QUrl> url = MakeUrl(update_files::kManifest);
    if (!url) {
        OnCheckResult(false);
        return;
    }
    UpdateDownload::Expect expect;
    expect.maxBytes = UpdateManifest::kMaxBytes;
    m_download = std::make_unique<UpdateDownload>(
        Network(), *url, m_programDir + update_files::kManifest, expect, DownloadOptions(), nullptr,
        [this](bool ok, const std::string& error) {
            if (!ok)
                GetActionLog().Write(1, "Update check: %s not downloaded: %s..", update_files::kManifest, error.c_str());
            // The manifest is parsed only after a good download, so a file left from an earlier
            // cycle is not taken for a new one.
            OnCheckResult(ok && LoadManifest(update_files::kManifest));
        });
}

void CUpdateHelper::OnCheckResult(bool loaded)
{
    // With a newer version m_checkRunning stays set, because the notice carries on the same cycle;
    // its buttons decide how it ends.
    if (loaded && IsNewerVersion()) {
        Post(m_progress, [](dlgUpgrade& dialog) { dialog.OnUpdateChecked(true); });
        m_progress = nullptr; // it closes itself for the notice
        ShowNotice();
        return;
    }
    Post(m_progress, [](dlgUpgrade& dialog) { dialog.OnUpdateChecked(false); });
    m_checkRunning = false;
    CleanUp();
}

bool CUpdateHelper::IsNewerVersion()
{
    // The note is stored whatever the comparison says. An equal or older manifest version is not
    // newer and ends the check.
    m_releaseNote = m_manifest.Note();
    const std::string manifestVersion = m_manifest.ApplicationVersion();
    const std::string running = GetRunningVersion();
    GetActionLog().Write(1, "Compare version..");
    return CompareVersions(manifestVersion, running) == 1;
}

void CUpdateHelper::ShowNotice()
{
    m_notice = new dlgUpgradeInfo(*this, GetMainFrame());
    m_notice->OnInitDialog();
    m_notice->show();
}

void CUpdateHelper::SkipVersion()
{
    GetActionLog().Write(1, "Skip version..");
    m_notice = nullptr; // it goes with its button
    m_checkRunning = false;
    CleanUp();
    // Skipping turns the automatic check off, while RemindLater turns it on and asks for a new
    // check in 3600 seconds, one hour.
    DBHelper::GetInstance().SetInt("UPDATE", "AUTOCHECK", 0);
}

void CUpdateHelper::RemindLater()
{
    GetActionLog().Write(1, "Remind me later..");
    m_notice = nullptr;
    m_checkRunning = false;
    CleanUp();
    DBHelper::GetInstance().SetInt("UPDATE", "AUTOCHECK", 1);
    if (startCheckTimer)
        startCheckTimer(3600);
}

void CUpdateHelper::StartDownload()
{
    GetActionLog().Write(1, "Begin to update..");
    m_notice = nullptr;
    m_progress = new dlgUpgrade(*this, GetMainFrame());
    m_progress->OnInitDialog();
    m_progress->show();

    m_updaterIncluded = false;
    m_downloadOk = true;
    // The list is copied, so the download walks through a fixed set of entries even if the
    // manifest is loaded again.
    m_entries = m_manifest.Files();
    m_nextEntry = 0;
    // Nothing is written for an update that names a file outside the program directory.
    if (const std::optional<std::string> bad = FindUnsafeEntry(m_entries, m_programDir)) {
        GetActionLog().Write(1, "Update refused: the file name \"%s\" is not a file of the program directory..",
                             bad->c_str());
        m_entries.clear();
        OnDownloadDone(false);
        return;
    }
    DownloadNext();
}

// Passes over entries that need no download, starts the first one that does and returns;
// OnFileDone calls it again for the next. A refused or failed file marks the whole update as
// failed, but the remaining files are still fetched.
void CUpdateHelper::DownloadNext()
{
    while (m_nextEntry < m_entries.size()) {
        // The index moves on before the download starts, so an entry that fails is not tried again
        // in this cycle.
        const UpdateFileEntry entry = m_entries[m_nextEntry++];
        GetActionLog().Write(1, "Update %s %s %lld bytes..", entry.name.c_str(), entry.operation.c_str(),
                             static_cast<long long>(entry.size));
        if (!entry.TakenByDownload())
            continue;
        if (entry.name == update_files::kUpdater)
            m_updaterIncluded = true;
        SetStatus("Downloading " + entry.name + "......");
        Post(m_progress, [](dlgUpgrade& dialog) { dialog.OnUpdateStatus(); });

        const std::optional<std::string> staged = StagedPath(entry, m_programDir);
        const char* refusal = nullptr;
        // The first reason that applies is the one logged. An unreadable sha256 is refused even
        // when hashes are optional, whereas a missing one is refused only under REQUIREHASH. A
        // size exactly at the limit passes.
        if (entry.hasSha256 && entry.sha256.empty())
            refusal = "its sha256 is not 64 hex digits";
        else if (m_requireHash && !entry.hasSha256)
            refusal = "it has no sha256 and REQUIREHASH is 1";
        else if (entry.size > m_maxFileBytes)
            refusal = "its size is above MAXFILEMB";
        else if (!staged)
            refusal = "its staged name is a link or leads out of the program directory";
        // No address is built for a refused entry; without a refusal, a missing address means
        // MakeUrl turned the server down.
        const std::optional<QUrl> url = refusal ? std::nullopt : MakeUrl(entry.name);
        if (!url) {
            m_downloadOk = false;
            GetActionLog().Write(1, "Update %s refused: %s..", entry.name.c_str(), refusal ? refusal : "no address");
            continue;
        }
        UpdateDownload::Expect expect;
        expect.size = entry.size;
        expect.sha256 = entry.sha256;
        // The new download replaces the one before in m_download. The entry is captured by value
        // because the local copy is gone when the callback runs.
        m_download = std::make_unique<UpdateDownload>(
            Network(), *url, *staged, expect, DownloadOptions(),
            [this](int64_t received, int64_t total) {
                const int percent = DownloadPercent(received, total);
                Post(m_progress, [percent](dlgUpgrade& dialog) { dialog.OnUpdateProgress(percent); });
            },
            [this, entry](bool ok, const std::string& error) { OnFileDone(entry, ok, error); });
        return;
    }
    // Reached when the list is used up. A list without downloads also ends here, as a success.
    OnDownloadDone(m_downloadOk);
}

void CUpdateHelper::OnFileDone(const UpdateFileEntry& entry, bool ok, const std::string& error)
{
    if (!ok) {
        m_downloadOk = false;
        GetActionLog().Write(1, "Update %s failed: %s..", entry.name.c_str(), error.c_str());
    }
    DownloadNext();
}

void CUpdateHelper::OnDownloadDone(bool ok)
{
    // The text is stored before the event is queued, so the dialog finds the new status when it
    // handles it. The cycle stays open for the install or CloseCheck.
    SetStatus(ok ? kReadyText : kProblemText);
    Post(m_progress, [ok](dlgUpgrade& dialog) { dialog.OnUpdateDone(ok); });
}

void CUpdateHelper::CloseCheck()
{
    GetActionLog().Write(1, "Close check update..");
    m_progress = nullptr;
    CleanUp();
    m_checkRunning = false;
}

// Returns false in every case, so a failing install step can keep its reason and report failure in
// one statement.
bool CUpdateHelper::RefuseInstall(std::string why)
{
    m_installProblem = std::move(why);
    return false;
}

// The install failed: the dialog says so, naming the file and why, and the cycle ends.
void CUpdateHelper::FailInstall()
{
    SetStatus("Update encounter some problem. Please try again later or contact help desk."
              + (m_installProblem.empty() ? std::string() : "\n" + m_installProblem));
    // Cleared once it is in the status text, so that a later failure without a reason of its own
    // does not repeat it.
    m_installProblem.clear();
    Post(m_progress, [](dlgUpgrade& dialog) { dialog.OnUpdateFailed(); });
    m_checkRunning = false;
    CleanUp();
}

void CUpdateHelper::CleanUp()
{
    // No settings have been read yet, so there is no directory to clean; only the lock is given
    // back.
    if (m_programDir.empty()) {
        m_stagingLock.Release();
        return;
    }
    const std::string manifest = m_programDir + update_files::kManifest;
    std::error_code ec;
    // The manifest on disk is the sign that a cycle may have left files; without it nothing is
    // removed. The error code keeps a failed test from throwing.
    if (std::filesystem::exists(manifest, ec)) {
        // A staged file of an entry that takes no download is a leftover the updater
        // would refuse; it goes too, with the updater's verified copies. The manifest
        // goes last: a start after a kill in between finds it and removes the rest.
        RemoveStagedFiles(m_programDir, m_manifest.Files());
        RemoveFile(manifest);
    }
    m_stagingLock.Release(); // nothing of this cycle is left staged
}
