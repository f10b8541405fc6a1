#pragma once

#include "net/IConnectionEvents.h"
#include "net/ILogonShell.h"
#include "client/shell/AgreementCheck.h"
#include "client/shell/Reconnection.h"
#include "records/ISessionScreens.h"

#include <QList>
#include <QSslCertificate>

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class DlgLogin;

// The application object: start-up in a fixed order, the modal login before the
// event loop, the calls the connections make during a logon, the application's own
// commands, and shut-down. It is the shell's implementation of what the connections
// and the record layer tell the windows.
class CClientApp final : public ILogonShell, public IConnectionEvents, public ISessionScreens
{
public:
    CClientApp();
    ~CClientApp() override;

    // Start-up; false ends the program before the event loop.
    bool InitInstance();
    // Configuration, limits, shell services, the packet pool and the version word; 0
    // when the configuration object failed.
    int InitGlobals();
    // Shut-down after the main frame closed. Returns the exit code.
    int ExitInstance(int exitCode = 0);

    // --- logon ---
    // Runs the login dialog modally (command 32771).
    void OnLogon();
    // Runs the open login dialog; by default its modal loop. Tests drive it instead.
    std::function<void(DlgLogin&)> loginRunner;
    DlgLogin* LoginDialog() const { return m_loginDialog; }
    void OnLogonRetry();
    // The change-password dialog (forced 1 after the first logon); 1 when the change
    // was sent. Success is shown once the server confirms it.
    int RunChangePassword(int forced);
    // Runs the change-password dialog; by default its modal loop. Tests drive it instead.
    std::function<void(class DlgChangePassword&)> changePasswordRunner;
    void SetLoggedOn(int value) { m_loggedOn = value; }
    int IsLoggedOn() const { return m_loggedOn; }
    // The automatic reconnection after a lost logon (the one-second timer drives it).
    Reconnection& GetReconnection() { return m_reconnection; }
    uint16_t Version() const { return m_version; }

    // ILogonShell
    void AddLogonMessage(const std::string& text) override;
    void SetServerLineState(int value) override;
    void CloseLogonDialog() override;
    void OnLogonFinish(const std::string& text) override;
    int QueryAgreement(uint8_t agreement, uint32_t traderId, uint32_t traderFlags, int previous) override;
    int CheckAgreement(uint8_t agreement, uint32_t traderId, uint32_t traderFlags, int previous) override;

    // --- agreement check ---
    // The HTTPS GET of the agreement service; null: the built-in request.
    AgreementRequest agreementRequest;
    // Opens a signing address in the default browser; null: the desktop's own opener.
    std::function<bool(const std::string&)> urlOpener;
    // Authorities trusted beside the system's for the agreement service (tests).
    QList<QSslCertificate> agreementAuthorities;
    AgreementRequest DefaultAgreementRequest();
    // Opens http(s) addresses only; false for others and when nothing opened.
    bool OpenAgreementUrl(const std::string& url);

    // IConnectionEvents
    void ConnectionStatusChanged() override;
    void SwitchLine() override { OnLogonRetry(); }

    // ISessionScreens: the screens join as they are built.
    void SessionDataResetting() override {}
    void ReloadDisplaySettings() override;
    void RedrawTradeManager() override {}
    void RefreshRiskControl() override {}
    void ClearSymbolExposure() override {}
    void CloseLeverageAlerts() override {}
    int ChangePassword() override;
    void AddMessage(const itemMail*) override {}
    void OpenScreenLayout(QIODevice& file) override;
    void ScreenDownloadProgress(int) override {}

    // --- market-watch sections ---
    void BuildMarketWatchMenu();
    pugi::xml_node FindMarketWatchSection(int index) const;
    std::string GetMarketWatchName(int index) const;
    const std::vector<std::string>& MarketWatchNames() const { return m_watchNames; }

    // The application's commands: what the main frame does not handle itself.
    void OnCommand(int id);

    CMainFrame* MainFrame() const { return m_frame.get(); }

private:
    bool RunAgreementRequest(struct AgreementCheck& check, uint8_t domainNumber, int traderFlags, int flags);

    std::unique_ptr<CMainFrame> m_frame;
    DlgLogin* m_loginDialog = nullptr;
    int m_loggedOn = 0;
    uint16_t m_version = 0;
    std::vector<std::string> m_watchNames;
    bool m_servicesInstalled = false;
    Reconnection m_reconnection;
};

extern CClientApp theApp;
