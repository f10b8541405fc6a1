/*
 * Runs a version check from a dialog: a small INI file is downloaded into the program directory,
 * read and deleted, and its content decides whether the Update button appears. OnInitDialog has to
 * run before the first check, since it sets the directory. OnCheckUpdates loads the settings and
 * starts the download; OnInfoDownloaded then finishes the check through ReadUpdateInfo. m_download
 * is set while a check runs and bars a second one. Update closes the dialog and leaves the rest to
 * the manager.
 */
#include "client/update/dlgCheckUpdates.h"

#include "client/shell/DialogRegistry.h"
#include "client/update/CUpdateHelper.h"
#include "client/update/UpdateIniFile.h"
#include "client/update/UpdateVersion.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/ProgramDir.h"
#include "net/order/CSocketOrderServer.h"
#include "net/quote/CSocketQuoteServer.h"
#include "ui/controls/CFlatButton.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Names both the file on the server and the local copy.
constexpr const char* kInfoFile = "UpdateInfo.ini";
// Builds before this one took the built-in update defaults.
constexpr const char* kDefaultsBefore = "3.11.8.0";
// The built-in defaults of those builds, kept in the settings file.
constexpr const char* kDefaultsSection = "UPDATEDEFAULT";

constexpr const char* kNoUpdateText =
    "There are no updates available at this time.You are using the latest version. \n\nThank for your use.";

} // namespace

dlgCheckUpdates::dlgCheckUpdates(CUpdateHelper& manager, QWidget* parent) : QDialog(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("dlgCheckUpdates"));
    setWindowTitle(QStringLiteral("Check&Update"));
    setModal(true);
    // Defaults for the login tests; a caller can replace them between construction and the check.
    orderLoggedOn = [] { return g_OrderServer.IsLoggedOn(); };
    quoteLoggedOn = [] { return g_QuoteServer.IsLoggedOn(); };

    auto* prompt = new QLabel(QStringLiteral("Click Check Button To Check if there is new version "), this);
    statusText = new QLabel(this);
    statusText->setObjectName(QStringLiteral("1158"));
    statusText->setWordWrap(true);
    statusText->setMinimumHeight(52);
    statusText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("2070"));
    progress->setTextVisible(false);
    checkButton = new CFlatButton(QStringLiteral("Check Updates"), this);
    checkButton->setObjectName(QStringLiteral("2071"));
    updateButton = new CFlatButton(QStringLiteral("Update"), this);
    updateButton->setObjectName(QStringLiteral("2072"));
    okButton = new CFlatButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("1"));
    okButton->setDefault(true);
    connect(checkButton, &QPushButton::clicked, this, [this] { OnCheckUpdates(); });
    connect(updateButton, &QPushButton::clicked, this, [this] { OnUpdate(); });
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->addWidget(prompt, 0, 0, 1, 3);
    grid->addWidget(statusText, 1, 0, 1, 3);
    grid->addWidget(progress, 2, 0, 1, 3);
    grid->addWidget(checkButton, 3, 0);
    grid->addWidget(updateButton, 3, 1);
    grid->addWidget(okButton, 3, 2);
    setMinimumSize(350, 200);
}

dlgCheckUpdates::~dlgCheckUpdates() = default;

void dlgCheckUpdates::OnInitDialog()
{
    updateButton->setEnabled(false);
    updateButton->hide();
    progress->hide();
    // The file name is joined straight to this text, so it has to end in a separator.
    m_programDir = ProgramDirectory();
}

std::string dlgCheckUpdates::RunningVersion() const
{
    return m_runningVersion.empty() ? GetClientConfig().versionText : m_runningVersion;
}

// The arguments swap places because CompareVersions gives 1 when its first one is newer. With a
// "3, 12, 6, 6" and b "3.12.7" the third components decide, 7 against 6, and the result is true;
// equal versions give false.
bool dlgCheckUpdates::IsNewer(std::string_view a, std::string_view b)
{
    // The update manager's rule, so that the two checks never disagree on "newer".
    return CompareVersions(b, RunningVersionText(a)) == 1;
}

std::string dlgCheckUpdates::ProgramName(const std::string& applicationName)
{
    return applicationName.find(".exe") == std::string::npos ? applicationName + ".exe" : applicationName;
}

bool dlgCheckUpdates::LoadSettings()
{
    DBHelper& db = DBHelper::GetInstance();
    m_password = db.GetValue("UPDATE", "PASSWORD");
    // True when the running build is older than kDefaultsBefore: "3, 11, 7, 0" takes the defaults,
    // while "3, 11, 8, 0" and later read section UPDATE.
    if (IsNewer(RunningVersion(), kDefaultsBefore)) {
        m_company = db.GetValue(kDefaultsSection, "COMPANY");
        m_login = db.GetValue(kDefaultsSection, "LOGIN");
        m_domain = db.GetValue(kDefaultsSection, "DOMAIN");
        db.SetValue("UPDATE", "COMPANY", m_company);
        db.SetValue("UPDATE", "LOGIN", m_login);
        db.SetValue("UPDATE", "DOMAIN", m_domain);
        return true;
    }
    m_company = db.GetValue("UPDATE", "COMPANY");
    m_login = db.GetValue("UPDATE", "LOGIN");
    m_domain = db.GetValue("UPDATE", "DOMAIN");
    return !m_company.empty() && !m_login.empty() && !m_domain.empty();
}

void dlgCheckUpdates::OnCheckUpdates()
{
    if (m_download)
        return; // a check is under way
    // Both connections must be logged on. The check button stays enabled, so the user can log on
    // and try again.
    if (!orderLoggedOn() || !quoteLoggedOn()) {
        statusText->setText(QStringLiteral("Please check after login. \n\nThank for your use."));
        return;
    }
    // The manager addresses the update folder from section UPDATE, which the settings
    // step has brought up to date.
    if (!LoadSettings() || !m_manager.ReadSettings()) {
        statusText->setText(QStringLiteral("Cannot find the update information. Please contact help desk."));
        return;
    }
    UpdateDownload::Expect expect;
    // The limit is the INI reader's own constant, so download and reader agree on the largest
    // file.
    expect.maxBytes = UpdateIniFile::kMaxBytes;
    // The callback has to come after Fetch has returned. Called from inside Fetch, it would reset
    // m_download before this assignment fills it, and the check would seem to be under way from
    // then on.
    m_download = m_manager.Fetch(kInfoFile, m_programDir + kInfoFile, expect,
                                 [this](bool ok, const std::string&) { OnInfoDownloaded(ok); });
    // A download that could not start shows the same text as an up-to-date program and leaves the
    // button enabled for another try.
    if (!m_download)
        ShowNoUpdate();
    else
        checkButton->setEnabled(false);
}

void dlgCheckUpdates::OnInfoDownloaded(bool ok)
{
    // Ends the check: Checking turns false and a later click passes the guard in OnCheckUpdates.
    m_download.reset();
    checkButton->setEnabled(true);
    // After a failed download the file is not read, so a leftover copy cannot count as an answer.
    if (ok && ReadUpdateInfo()) {
        statusText->setText(QStringLiteral(
            "Found New Version. \nPlease click Update Button to download. \nApplication will automatic restart. Please Wait."));
        checkButton->setEnabled(false);
        updateButton->show();
        updateButton->setEnabled(true);
        progress->show();
    } else {
        ShowNoUpdate();
    }
    std::error_code ignored;
    // Runs for every outcome, but after ReadUpdateInfo, which needs the file. The error code
    // overload keeps a missing file from throwing.
    std::filesystem::remove(m_programDir + kInfoFile, ignored);
}

void dlgCheckUpdates::ShowNoUpdate()
{
    statusText->setText(QString::fromLatin1(kNoUpdateText));
}

// Needs LoadSettings first, since the company in the file is compared with m_company. The version
// comparison comes last, so m_programName is set even when the version turns out not to be newer.
bool dlgCheckUpdates::ReadUpdateInfo()
{
    const UpdateIniFile info = UpdateIniFile::FromFile(m_programDir + kInfoFile);
    const std::string company = info.Value("General", "CompanyName");
    if (company.empty() || company != m_company)
        return false;
    const std::string version = info.Value("General", "ApplicationVersion");
    const std::string name = info.Value("General", "ApplicationName");
    m_chartName = info.Value("Chart", "ChartName");
    if (version.empty() || name.empty() || m_chartName.empty())
        return false;
    m_programName = ProgramName(name);
    return IsNewer(RunningVersion(), version);
}

void dlgCheckUpdates::OnUpdate()
{
    // The manifest check downloads, checks and installs the new version.
    accept();
    // accept only ends the modal loop. The dialog object lives until exec returns in the command
    // handler, so m_manager can still be used here.
    m_manager.CheckForUpdates(true);
}

void RegisterOlderUpdateCheck()
{
    RegisterDialogCommand(33332, [](QWidget* parent) {
        // A new dialog for each command, so no result of an earlier check carries over.
        dlgCheckUpdates dialog(CUpdateHelper::Instance(), parent);
        dialog.OnInitDialog();
        dialog.exec();
    });
}
