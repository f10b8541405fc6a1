#pragma once

#include "net/IConnectionEvents.h"
#include "net/ILogonShell.h"
#include "client/shell/AgreementCheck.h"
#include "client/shell/Reconnection.h"
#include "records/ISessionScreens.h"

#include <QList>
#include <QSslCertificate>
#include <QString>

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class DlgLogin;
class QString;
class ScreenFrame;
class ScreenLayoutReader;
class ScreenLayoutWriter;
class ScreenManager;
struct ScreenDef;
class TerminationSignals;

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
    // What the user must know before anything else (why an update could not be
    // finished): logged and shown by InitInstance once the main window is up, before
    // the login dialog.
    void SetStartNotice(std::string text) { m_startNotice = std::move(text); }
    // Configuration, limits, shell services, the packet pool and the version word; 0
    // when the configuration object failed.
    int InitGlobals();
    // Shut-down after the main frame closed: the journals' waiting records are written.
    // Returns the exit code.
    int ExitInstance(int exitCode = 0);
    // SIGTERM, SIGHUP or SIGINT from the event loop: the program ends as File > Exit
    // ends it, without the question (TerminationSignals.h).
    void EndOnSignal(int signal);
    // A signal asked the program to end (start-up then runs no event loop).
    bool EndingOnSignal() const { return m_endingOnSignal; }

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

    // ISessionScreens: the screens join as they are built. When the session's records
    // are freed for another user, or because the user asked to delete the buffered
    // data, every open screen drops the previous user's rows at once (ReopenScreens) and
    // opens again once the next logon's download is in.
    void SessionDataResetting() override;
    void ReloadDisplaySettings() override;
    void RedrawTradeManager() override {}
    void RefreshRiskControl() override;
    void ClearSymbolExposure() override
    {
        if (clearSymbolExposure)
            clearSymbolExposure();
    }
    // Frees the symbol-exposure list; set by the exposure screen's registration.
    std::function<void()> clearSymbolExposure;
    void CloseLeverageAlerts() override;
    // Closes the open buying-power alert windows; set by the alert windows.
    std::function<void()> closeLeverageAlerts;
    int ChangePassword() override;
    void AddMessage(const itemMail* mail) override;
    void OpenScreenLayout(QIODevice& file) override;
    void ScreenDownloadProgress(int) override {}

    // --- market-watch sections ---
    void BuildMarketWatchMenu();
    pugi::xml_node FindMarketWatchSection(int index) const;
    std::string GetMarketWatchName(int index) const;
    const std::vector<std::string>& MarketWatchNames() const { return m_watchNames; }
    // The section's main-menu item (and the kept name) takes its name again.
    void RenameMarketWatchItem(int index);

    // The application's commands: what the main frame does not handle itself.
    void OnCommand(int id);

    CMainFrame* MainFrame() const { return m_frame.get(); }
    // Logout with "Delete the buffered data": the session's records are freed, the
    // screens drop their rows and no trader is current any more.
    void DeleteBufferedData();

    // --- screens ---
    // The screen commands: opens, brings forward or refuses a screen, or runs the
    // command's work. False for ids that are no screen command.
    bool OnScreenCommand(int id);
    ScreenManager* Screens() const { return m_screens.get(); }
    // Opens or brings forward a screen as its menu command does; null when refused.
    ScreenFrame* OpenScreen(const ScreenDef& def);
    ScreenFrame* OpenMarketWatchSection(int section);
    ScreenFrame* OpenTicker(const ScreenDef& def);
    ScreenFrame* OpenQuoteInfo(const char* symbol, int linkGroup);
    ScreenFrame* OpenMarketMinder(int section, const std::vector<std::string>& symbols, int linkGroup);
    ScreenFrame* OpenNewsForSymbol(const char* symbol, int linkGroup);
    ScreenFrame* ShowTradesOfOrder(uint32_t orderId);
    // Whether the user may open the screen; says why not unless `quiet`.
    bool MayOpen(const ScreenDef& def, bool quiet);

    // --- screen layouts ---
    int SaveScreenFile(ScreenLayoutWriter& writer);
    // 1 at the end of the stream; 0 on a bad magic or a record cut short (the screens
    // opened so far stay open).
    int LoadScreenFile(ScreenLayoutReader& reader);
    // -1 when the file cannot be read, with `error` (when given) saying why as
    // ReadRegularFile does.
    int LoadScreenFile(const QString& path, std::string* error = nullptr);
    // Checks that `bytes` are a layout, then closes the screens and loads it.
    int ReplaceScreens(std::string bytes);
    int CloseAllScreens();
    void OpenDefaultScreen();
    void OnOpenScreen();
    void OnSaveScreen();
    void OnClearScreen();
    void OnOpenServerScreen();
    void OnSendDefaultScreen();
    std::string ScreenFilePath;
    // The file dialogs of Open and Save Screen: the chosen path, empty on Cancel.
    std::function<QString(bool save, const QString& suggested)> chooseScreenFile;

private:
    void ApplyCaption(ScreenFrame& frame, const ScreenDef& def, bool isNew);
    void Bring(ScreenFrame& frame, const ScreenDef& def);
    void OnServerSwitch(int id);
    // A dialog command that passed its rights check: the registered dialog, or a log
    // line naming it while nothing is registered.
    void RunOrNameLater(int id, const char* name);
    // File > Print: enabled while the active screen has a grid to print.
    void UpdatePrintItem();
    void OnPrint();
    void OnRequestRouteConfig();
    void OnFeedback();
    void OnOpenLink(const char* key, const char* logText);
    void OnDataWatchList();
    void OnCodecSelfTest();
    void OnOvernightCheck();
    void StoreTradeDefaults(ScreenFrame& frame);
    // Puts the chart library in force and hands it its paths and the market-watch names.
    void StartChartLibrary();
    bool LoadRecord(ScreenLayoutReader& reader, int kind, const uint8_t* blob, int size);
    ScreenFrame* FrameForKind(const ScreenDef& def, int kind);
    bool RunAgreementRequest(struct AgreementCheck& check, uint8_t domainNumber, int traderFlags, int flags);

    // Closes every screen and, once control is back in the event loop, opens them again
    // as they were laid out, filled from the records there are then.
    void ReopenScreens();

    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<ScreenManager> m_screens;
    // Firm and user of the session the screens show.
    std::string m_sessionUser;
    bool m_dropRowsAsked = false;
    // The screens dropped their rows: the records of a download arrive without telling
    // them, so they open again when the next download is complete.
    bool m_reopenAfterDownload = false;
    int m_switchListener = -1;
    DlgLogin* m_loginDialog = nullptr;
    std::string m_startNotice;
    int m_loggedOn = 0;
    uint16_t m_version = 0;
    std::vector<std::string> m_watchNames;
    bool m_servicesInstalled = false;
    Reconnection m_reconnection;
    std::unique_ptr<TerminationSignals> m_signals;
    bool m_endingOnSignal = false;
};

extern CClientApp theApp;
