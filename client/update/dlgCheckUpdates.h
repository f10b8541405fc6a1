#pragma once

#include "client/update/UpdateDownload.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class CFlatButton;
class CUpdateHelper;
class QLabel;
class QProgressBar;

// The older update check ("Check&Update"): asks the update server's INI description
// whether a newer version exists. Its "Update" hands over to the update manager's
// check, which downloads and installs through the manifest; this dialog downloads no
// program itself. Modal.
class dlgCheckUpdates : public QDialog
{
public:
    dlgCheckUpdates(CUpdateHelper& manager, QWidget* parent);
    ~dlgCheckUpdates() override;

    void OnInitDialog();
    // Button 2071: the check.
    void OnCheckUpdates();
    // Button 2072: closes and starts the update manager's check with its dialog.
    void OnUpdate();

    // Section UPDATE (or, for builds before 3.11.8.0, the built-in defaults of the
    // settings file written over it); false when a value is missing.
    bool LoadSettings();
    // Reads "UpdateInfo.ini" of the program directory; true when it names a newer
    // version of this company's program.
    bool ReadUpdateInfo();
    // `a` with components separated by commas, `b` by points; true when b is newer by the
    // update manager's comparison (every component counts; a text that is not a
    // version is never newer).
    static bool IsNewer(std::string_view a, std::string_view b);
    // The program's name on the server: ".exe" added when the name does not hold it.
    static std::string ProgramName(const std::string& applicationName);

    const std::string& Company() const { return m_company; }
    const std::string& Login() const { return m_login; }
    const std::string& Domain() const { return m_domain; }
    const std::string& ProgramUrlName() const { return m_programName; }
    const std::string& ChartName() const { return m_chartName; }
    bool Checking() const { return m_download != nullptr; }

    // --- seams ---
    // The running version text ("3, 12, 6, 6") in place of the program's own.
    void SetRunningVersion(std::string text) { m_runningVersion = std::move(text); }
    // Whether the order and the quote connection are logged on.
    std::function<bool()> orderLoggedOn;
    std::function<bool()> quoteLoggedOn;

    QLabel* statusText = nullptr;       // 1158
    QProgressBar* progress = nullptr;   // 2070
    CFlatButton* checkButton = nullptr; // 2071
    CFlatButton* updateButton = nullptr; // 2072
    CFlatButton* okButton = nullptr;    // 1

private:
    void OnInfoDownloaded(bool ok);
    void ShowNoUpdate();
    std::string RunningVersion() const;

    CUpdateHelper& m_manager;
    std::string m_company;
    std::string m_domain;
    std::string m_password;
    std::string m_login;
    std::string m_programDir;
    std::string m_programName;
    std::string m_chartName;
    std::string m_runningVersion;
    std::unique_ptr<UpdateDownload> m_download;
};

// Registers command 33332, the only way to the dialog.
void RegisterOlderUpdateCheck();
