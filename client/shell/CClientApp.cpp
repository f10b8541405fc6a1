/*
 * Runs the client from start to end: InitInstance prepares the globals, the main window, the menus
 * and the chart library and then runs the login dialog, OnCommand carries out menu commands, and
 * ExitInstance takes it all down. The object also registers itself as logon shell, connection
 * listener and session screens, so other layers call back into it while the program runs. Those
 * logon callbacks reach the login dialog through m_loginDialog, which is set only while OnLogon is
 * running, and they have to cope with it being null.
 */
#include "client/shell/CClientApp.h"

#include "client/shell/CMainFrame.h"
#include "client/shell/CMDIClient.h"
#include "client/shell/DlgChangePassword.h"
#include "client/shell/DlgLogin.h"
#include "client/shell/DialogRegistry.h"
#include "client/shell/DlgAbout.h"
#include "client/shell/DlgLogout.h"
#include "client/shell/DlgTwoFactorSetup.h"
#include "client/shell/HotkeyKeyEvents.h"
#include "client/shell/IUpdateManager.h"
#include "client/shell/dlgCfgEcnList.h"
#include "client/shell/dlgCfgNetWork.h"
#include "client/shell/LangUi.h"
#include "client/shell/MdiPlacement.h"
#include "client/shell/ScreenFrame.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/ScreenLimits.h"
#include "client/shell/ShellCommands.h"
#include "client/shell/dlgNetworkTools.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/DBLogHelper.h"
#include "core/DBMailHelper.h"
#include "core/Globalization.h"
#include "core/IAlertEngine.h"
#include "core/IUserNotify.h"
#include "core/ProgramDir.h"
#include "core/ScreenLayoutFile.h"
#include "core/TerminationSignals.h"
#include "net/VersionWord.h"
#include "net/codec/CEncrypt.h"
#include "net/codec/PkgBlock.h"
#include "net/order/CSocketOrderServer.h"
#include "net/quote/CSocketQuoteServer.h"
#include "platform/AnalyserPlugin.h"
#include "platform/chart/ChartStandIn.h"
#include "records/DefOrderAccount.h"
#include "records/FileImports.h"
#include "records/ITraderImportTimer.h"
#include "records/IssueInfo.h"
#include "records/IssueLists.h"
#include "records/RecordLayer.h"
#include "records/ServerSwitches.h"
#include "records/itemTrader.h"
#include "ui/UIResources.h"
#include "ui/grid/CGridCtrl.h"

#include <QAction>
#include <QApplication>
#include <QIODevice>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QLabel>
#include <QPointer>

#include <cstdio>
#include <cstring>
#include <initializer_list>

CClientApp theApp;

namespace {

// Menus show one ampersand for two.
QString MenuText(const std::string& name)
{
    return QString::fromStdString(name).replace('&', QStringLiteral("&&"));
}

} // namespace

CClientApp::CClientApp()
{
    loginRunner = [](DlgLogin& dialog) { dialog.exec(); };
    // A login dialog that is already open does the reconnecting itself; otherwise a temporary one
    // that is not shown does it.
    m_reconnection.reconnectOrder = [this] {
        if (m_loginDialog) {
            m_loginDialog->Reconnect();
            return;
        }
        DlgLogin hidden(m_frame.get());
        hidden.Reconnect();
    };
    m_reconnection.reconnectQuote = [] { g_QuoteServer.ConnectServer(); };
    m_reconnection.showStatus = [this](const std::string& text) {
        if (m_frame)
            m_frame->Pane(0)->setText(QString::fromStdString(text));
    };
}

CClientApp::~CClientApp() = default;

bool CClientApp::InitInstance()
{
    // Cleared on each start, because EndOnSignal ignores signals once the flag is set.
    m_endingOnSignal = false;
    m_signals = std::make_unique<TerminationSignals>([this](int signal) { EndOnSignal(signal); });
    if (InitGlobals() == 0)
        return false;
    ReadWindowLimits();

    // The shared images first: the toolbar takes its buttons' images from them.
    UIResources::GetInstance().Load();
    m_frame = std::make_unique<CMainFrame>();
    SetMainFrame(m_frame.get());
    if (!m_frame->Create())
        return false;
    m_frame->dispatcher = [this](int id) { OnCommand(id); };
    m_frame->openDefaultScreen = [this] { OpenDefaultScreen(); };
    m_frame->traderImport = [](std::vector<std::string>& lines) { ImportTraderFile(lines); };
    SetTraderImportTimer(m_frame.get());
    m_screens = std::make_unique<ScreenManager>(m_frame->MdiClient());
    // Hot keys in the main window: only a key whose whole line is "SwitchTWnd" acts there.
    InstallHotkeyTracker();
    m_frame->hotkeyTranslator = [](const QKeyEvent& key) {
        // A key without a hot-key name gives an empty hit; otherwise the hit pairs the name with
        // the command configured for it.
        const QString name = TranslateHotkeyEvent(key);
        if (name.isEmpty())
            return CMainFrame::HotkeyHit{};
        return CMainFrame::HotkeyHit{name, QString::fromStdString(GetClientConfig().hotkeys.GetCommand(name.toStdString()))};
    };
    m_frame->activateFirstTradeWindow = [this] {
        ScreenFrame* first = nullptr;
        // Picks the trade window with the lowest slot and passes over negative slots: of 4, -1 and
        // 2 it activates 2. With no such window it returns false.
        for (ScreenFrame* frame : m_screens->Frames("frmTrade"))
            if (frame->slotIndex >= 0 && (!first || frame->slotIndex < first->slotIndex))
                first = frame;
        if (first)
            first->ActivateWindow();
        return first != nullptr;
    };
    // The print and export items depend on the active window, so they are refreshed when it
    // changes and again as the File menu opens, in case the same window's content has changed
    // meanwhile.
    QObject::connect(m_frame->MdiClient(), &QMdiArea::subWindowActivated, m_frame.get(), [this] { UpdatePrintItem(); });
    if (QMenu* file = m_frame->TopMenu(QStringLiteral("&File")))
        QObject::connect(file, &QMenu::aboutToShow, m_frame.get(), [this] { UpdatePrintItem(); });
    UpdatePrintItem();
    // The server's flat-out and stop-out switches show as check marks.
    for (int id : {cmd::EnableFlatOut, cmd::EnableStopOut})
        if (QAction* item = m_frame->Action(id))
            item->setCheckable(true);
    // Kind 6 sets the flat-out item and any other kind the stop-out item; only the value 1 checks
    // it. The returned id is kept so that ExitInstance can remove the listener.
    m_switchListener = ServerSwitchChanged().Add([this](int kind, int value) {
        if (QAction* item = m_frame ? m_frame->Action(kind == 6 ? cmd::EnableFlatOut : cmd::EnableStopOut) : nullptr)
            item->setChecked(value == 1);
    });

    const ClientConfig& config = GetClientConfig();
    m_frame->show();
    m_frame->setWindowTitle(QString::fromStdString(config.mainTitle.empty() ? "Varenta" : config.mainTitle));

    m_frame->UseSimpleTradeMenu(config.uiVersion);
    m_frame->SetMenuLanguage();
    BuildMarketWatchMenu();
    m_frame->menuBar()->update();
    // Has to follow BuildMarketWatchMenu, which fills the m_watchNames list that is handed to the
    // chart library here.
    StartChartLibrary();

    DBHelper& db = DBHelper::GetInstance();
    // An empty ShowOrders means that no choice is stored yet, and both defaults are then written
    // together. Once ShowOrders has a value, ShowColor is left alone as well.
    if (db.GetValue("Level2", "ShowOrders").empty()) {
        db.SetValue("Level2", "ShowOrders", "1");
        db.SetValue("Level2", "ShowColor", "0");
    }
    // The login dialog is modal: a notice shown after it would wait for the logon.
    if (!m_startNotice.empty()) {
        GetActionLog().Write(1, "%s", m_startNotice.c_str());
        ShowMessage(m_startNotice);
        m_startNotice.clear();
    }
    // With the default runner this call returns only after the login dialog has ended, so set-up
    // that the dialog or its callbacks rely on belongs above it.
    OnLogon();
    return true;
}

void CClientApp::StartChartLibrary()
{
    // Ours, unless another library is in force already (tests record the calls).
    ChartStandIn& charts = ChartStandIn::GetInstance();
    if (!HasChartLibrary())
        SetChartLibrary(&charts);
    const std::string directory = ProgramDirectory();
    // The file names are appended directly, so the directory text has to end with a separator.
    charts.Chart_SetDefPath((directory + "Default.cst").c_str(), (directory + "Default.cdr").c_str());
    // The array holds pointers into the strings of m_watchNames, so that list must not change
    // before the call below returns.
    std::vector<const char*> names;
    for (const std::string& name : m_watchNames)
        names.push_back(name.c_str());
    charts.Chart_LoadWatchList(names.data(), static_cast<int>(names.size()), 0);
}

// Returns 0 only when the configuration cannot be initialised, and InitInstance then stops before
// it creates a window. The configuration comes first because later steps read from it or store
// into it.
int CClientApp::InitGlobals()
{
    ClientConfig& config = GetClientConfig();
    if (config.Init() == -1)
        return 0;
    // The symbol lists' risk-maintenance set comes from the local database.
    GetIssueLists().LoadRiskMaintainSymbols(DBHelper::GetInstance().GetDatabase());
    // The password scrambler's rule is the installation's (a log line says when it is missing).
    CEncrypt::LoadRule();
    // The ECN list the user keeps in the settings, where the local database has none.
    if (config.GetEcnMap().empty())
        LoadEcnListSetting(config.GetEcnMap());
    // The quote-analysis plug-in, when the settings enable it; the decoders feed it.
    LoadAnalyserPlugin(config);
    // Then the alert engine, before the login dialog: its alerts are checked from now on.
    config.alertManager = MakeAlertEngine();
    ReadTradingWindowLimit();
    if (!config.mainTitle.empty())
        QApplication::setApplicationName(QString::fromStdString(config.mainTitle));
    CurrentTrader = itemTrader{};
    InitPkgBlockPool(400);
    m_version = ApplicationVersionWord();

    InstallRecordLayer();
    SetLogonShell(this);
    SetConnectionEvents(this);
    SetSessionScreens(this);
    // ExitInstance withdraws the registrations above only when this is set, so an exit after a
    // failed config.Init() does not touch them.
    m_servicesInstalled = true;
    return 1;
}

void CClientApp::EndOnSignal(int signal)
{
    // Further signals are ignored once the ending has begun, so the closing steps are not started
    // twice.
    if (m_endingOnSignal)
        return;
    m_endingOnSignal = true;
    GetActionLog().Write(1, "Signal %d (%s): the program ends as File > Exit ends it", signal, strsignal(signal));
    if (m_frame)
        m_frame->CloseWithoutAsking();
    // Every event loop returns, a modal dialog's too.
    QCoreApplication::exit(0);
}

// The order matters. Pending journals are written and both connections closed first; the screens
// then close while the record layer and the database are still there, because they save their
// state as they go. The frame follows, then the registered services, the pending database save and
// the session data. The log closes near the end so that the steps before it can still write to it.
int CClientApp::ExitInstance(int exitCode)
{
    GetActionLog().Write(1, "Client APP exit instance..");
    for (XmlJournal* journal : std::initializer_list<XmlJournal*>{&DBLogHelper::GetInstance(), &DBMailHelper::GetInstance()})
        journal->WritePending();
    g_QuoteServer.Disconnect();
    g_OrderServer.Disconnect();
    if (m_switchListener >= 0) {
        ServerSwitchChanged().Remove(m_switchListener);
        m_switchListener = -1;
    }
    if (m_screens)
        m_screens->CloseEverything();
    // The manager was built on the frame's MDI area, so it has to go before the frame does.
    m_screens.reset();
    SetTraderImportTimer(nullptr);
    m_frame.reset();
    // Only the library that StartChartLibrary puts in force by itself is withdrawn; a different
    // one that was set beforehand stays.
    if (&ChartLibrary() == &ChartStandIn::GetInstance())
        SetChartLibrary(nullptr);
    if (m_servicesInstalled) {
        SetSessionScreens(nullptr);
        SetConnectionEvents(nullptr);
        SetLogonShell(nullptr);
        UninstallRecordLayer();
        m_servicesInstalled = false;
    }
    // The screens saved what they keep as they closed.
    DBHelper::GetInstance().EndPendingSave();
    ClientConfig& config = GetClientConfig();
    config.Cleanup();
    config.ResetSessionData();
    m_sessionUser.clear();
    m_reopenAfterDownload = false;
    FreeAllIssueInfos();
    UnloadAnalyserPlugin(config);
    FreeLangTexts();
    m_loggedOn = 0;
    m_reconnection.Stop();
    ResetWindowLimits();
    GetActionLog().Close();
    m_signals.reset();
    return exitCode;
}

void CClientApp::CloseLeverageAlerts()
{
    if (closeLeverageAlerts)
        closeLeverageAlerts();
}

void CClientApp::OpenScreenLayout(QIODevice& file)
{
    // The size is checked before reading, so an oversized file is never loaded into memory. A file
    // of exactly the maximum size is still opened.
    if (file.size() > screenfile::kMaxFileSize) {
        GetActionLog().Write(0, "Screen layout of %lld bytes is too large; not opened", static_cast<long long>(file.size()));
        return;
    }
    ReplaceScreens(file.readAll().toStdString());
}

void CClientApp::OnLogon()
{
    // A login dialog already running (a second Logon from the menu or the reopen timer
    // while it is open) keeps running alone.
    if (m_loginDialog)
        return;
    // The member is set before the dialog runs because callbacks such as AddLogonMessage and
    // OnLogonFinish use it while loginRunner has not yet returned. Setting it back to null
    // afterwards is what allows the next logon.
    m_loginDialog = new DlgLogin(m_frame.get());
    m_loginDialog->OnInitDialog();
    loginRunner(*m_loginDialog);
    delete m_loginDialog;
    m_loginDialog = nullptr;
}

void CClientApp::AddLogonMessage(const std::string& text)
{
    if (m_loginDialog)
        m_loginDialog->AddMessage(QString::fromStdString(text));
}

void CClientApp::OnLogonRetry()
{
    if (m_loginDialog)
        m_loginDialog->EnableOK();
}

void CClientApp::CloseLogonDialog()
{
    // This only closes the dialog; OnLogon still owns it and deletes it after the runner returns,
    // so it must not be deleted here.
    if (m_loginDialog)
        m_loginDialog->Close();
}

void CClientApp::OnLogonFinish(const std::string& text)
{
    m_loggedOn = 1;
    GetActionLog().Write(0, "Logon Finish - Start..");
    if (m_reopenAfterDownload) {
        // Cleared before the call, so one request reopens the screens once, even if another logon
        // finishes during the reopening.
        m_reopenAfterDownload = false;
        ReopenScreens();
    }
    GetClientConfig().agreementPage.clear();
    // When a logon finishes with no login dialog open, the work ends here: default orders are not
    // read again, and the caption and timers stay as they are.
    if (!m_loginDialog)
        return;
    GetClientConfig().ReadGlobalDefaultOrders();
    AdoptTraderAccount(GetClientConfig().defOrderOther);
    AdoptTraderAccount(GetClientConfig().defOrderListed);
    ChartWindowsAllowed = ChartWindowLimit;
    const int remember = m_loginDialog->OnLogonAccepted(QString::fromStdString(text));
    if (m_frame) {
        m_frame->UpdateCaptionDate();
        m_frame->UpdateStatusPanes();
        // Only bit 4 of the result matters here: 5 starts the default-screen timer, 3 does not.
        if (remember & 4)
            m_frame->StartDefaultScreenTimer();
        m_frame->StartUpdateCheckTimer(3);
    }
    UpdateManager().CatchUpSkippedVersions();
    GetActionLog().Write(0, "Logon Finish - End..");
}

void CClientApp::ConnectionStatusChanged()
{
    if (m_frame)
        m_frame->OnCommand(cmd::ConnectionStatus);
}

void CClientApp::ReloadDisplaySettings()
{
    if (m_frame) {
        m_frame->ApplySettingsToMenu();
        m_frame->UpdateStatusPanes();
    }
}

int CClientApp::ChangePassword()
{
    return RunChangePassword(1);
}

// The menu command passes 0 and ChangePassword passes 1 for `forced`. The result is 1 when the
// dialog was accepted, in which case the confirmation of the sent password is watched for, and 0
// otherwise.
int CClientApp::RunChangePassword(int forced)
{
    DlgChangePassword dialog(forced, m_frame.get());
    if (changePasswordRunner)
        changePasswordRunner(dialog);
    else
        dialog.exec();
    // The outcome is read from the dialog rather than from exec(), so a replacement runner is
    // judged in the same way as the real one.
    if (dialog.result() != QDialog::Accepted)
        return 0;
    WatchPasswordConfirmation(dialog.SentPassword());
    return 1;
}

void CClientApp::SetServerLineState(int value)
{
    DlgLogin::SetServerLineState(value);
}

pugi::xml_node CClientApp::FindMarketWatchSection(int index) const
{
    const pugi::xml_node section = DBHelper::GetInstance().FindSection("MarketWatchs");
    if (!section)
        return {};
    // The first entry with a matching windowid wins. A missing windowid reads as -1, and the
    // second test keeps such an entry from matching a call with index -1.
    for (pugi::xml_node watch : section.children("MarketWatch"))
        if (watch.attribute("windowid").as_int(-1) == index && !watch.attribute("windowid").empty())
            return watch;
    return {};
}

std::string CClientApp::GetMarketWatchName(int index) const
{
    const pugi::xml_node watch = FindMarketWatchSection(index);
    return watch ? watch.attribute("name").as_string() : std::string();
}

// Rebuilds the names in index order and fills gaps in the database on the way. A stored name that
// is not empty is used as it is; an entry without one gets "Market Watch <index>" written into it;
// a missing entry is appended under that name, so that FindMarketWatchSection finds it from then
// on. Without a MarketWatchs section the default name goes only to the list and the menu.
void CClientApp::BuildMarketWatchMenu()
{
    m_watchNames.clear();
    for (int i = 0; i < MarketWatchSectionCount; ++i) {
        char fallback[32];
        std::snprintf(fallback, sizeof fallback, "Market Watch %d", i);
        std::string name;
        pugi::xml_node watch = FindMarketWatchSection(i);
        if (watch && watch.attribute("name") && *watch.attribute("name").as_string()) {
            name = watch.attribute("name").as_string();
        } else if (watch) {
            name = fallback;
            (watch.attribute("name") ? watch.attribute("name") : watch.append_attribute("name")).set_value(fallback);
        } else {
            name = fallback;
            if (pugi::xml_node section = DBHelper::GetInstance().FindSection("MarketWatchs")) {
                pugi::xml_node added = section.append_child("MarketWatch");
                added.append_attribute("name").set_value(fallback);
                added.append_attribute("windowid").set_value(i);
            }
        }
        // The list stops at 100 names, which also limits what the chart library receives; later
        // entries still get their menu text.
        if (m_watchNames.size() < 100)
            m_watchNames.push_back(name);
        // The first five items count from MarketWatchFirst. Later ones add the whole index to
        // MarketWatchMore, not the index less five: index 7 is MarketWatchMore + 7.
        // RenameMarketWatchItem uses the same rule, so the two must change together.
        if (m_frame)
            if (QAction* item = m_frame->Action(i < 5 ? cmd::MarketWatchFirst + i : cmd::MarketWatchMore + i))
                item->setText(MenuText(name));
    }
}

void CClientApp::RenameMarketWatchItem(int index)
{
    if (index < 0)
        return;
    // The name is read back from the database, so a rename has to be stored there before this is
    // called. An index without an entry gives an empty text.
    const std::string name = GetMarketWatchName(index);
    if (static_cast<size_t>(index) < m_watchNames.size())
        m_watchNames[static_cast<size_t>(index)] = name;
    if (m_frame)
        if (QAction* item = m_frame->Action(index < 5 ? cmd::MarketWatchFirst + index : cmd::MarketWatchMore + index))
            item->setText(MenuText(name));
}

// The dialogs opened here live on the stack and run modally, so a command returns only when its
// dialog has closed. Ids without a case of their own go to OnScreenCommand, and those it does not
// take are only logged.
void CClientApp::OnCommand(int id)
{
    switch (id) {
    case cmd::Logon:
        OnLogon();
        return;
    case cmd::AppExit:
        if (m_frame)
            m_frame->close();
        return;
    case cmd::NetworkTools: {
        dlgNetworkTools dialog(m_frame.get());
        dialog.exec();
        return;
    }
    case cmd::WindowBackground:
        if (m_frame)
            m_frame->MdiClient()->EditBackground();
        return;
    case cmd::WindowCascade:
        // A sub-window that holds no ScreenFrame reports an empty size, meaning that it has no
        // default size to offer.
        CascadeAtDefaultSizes(*m_frame->MdiClient(), [](const QMdiSubWindow& sub) {
            const auto* screen = dynamic_cast<const ScreenFrame*>(sub.widget());
            return screen ? screen->DefaultSize() : QSize();
        });
        return;
    case cmd::WindowTile:
        TileInside(*m_frame->MdiClient());
        return;
    case cmd::WindowArrange:
        m_frame->MdiClient()->ArrangeIcons();
        return;
    case cmd::FilePrint:
        OnPrint();
        return;
    case cmd::FileExport:
        // The active screen is tested again here, because the menu item's enabled state is only as
        // fresh as the last UpdatePrintItem call.
        if (ScreenFrame* active = m_screens ? m_screens->Active() : nullptr; active && active->HasFileExport())
            active->OnFileExport();
        return;
    case cmd::SwitchLine:
        // This enables the OK button of an open login dialog again; with no dialog open the
        // command does nothing.
        OnLogonRetry();
        return;
    case cmd::Logout: {
        DlgLogout dialog(m_frame.get());
        dialog.exec();
        return;
    }
    case cmd::ChangePassword:
        RunChangePassword(0);
        return;
    case cmd::TwoFactorSetup: {
        DlgTwoFactorSetup dialog(m_frame.get());
        dialog.OnInitDialog();
        dialog.exec();
        return;
    }
    case cmd::NetworkConfig: {
        dlgCfgNetWork dialog(m_frame.get());
        dialog.OnInitDialog();
        dialog.exec();
        return;
    }
    case cmd::EcnList: {
        dlgCfgEcnList dialog(m_frame.get());
        dialog.OnInitDialog();
        dialog.exec();
        return;
    }
    case cmd::AppAbout: {
        DlgAbout dialog(m_frame.get());
        RunModal(dialog);
        return;
    }
    default:
        if (OnScreenCommand(id))
            return;
        GetActionLog().Write(0, "Command %d: its screen is not available yet..", id);
        return;
    }
}

void CClientApp::UpdatePrintItem()
{
    // ExitInstance resets m_screens before the frame, so an activation signalled while the frame
    // is being destroyed ends here.
    if (!m_frame || !m_screens)
        return;
    ScreenFrame* active = m_screens->Active();
    if (QAction* print = m_frame->Action(cmd::FilePrint))
        print->setEnabled(active && active->PrintableGrid());
    if (QAction* exportList = m_frame->Action(cmd::FileExport))
        exportList->setEnabled(active && active->HasFileExport());
}

void CClientApp::OnPrint()
{
    ScreenFrame* active = m_screens ? m_screens->Active() : nullptr;
    if (CGridCtrl* grid = active ? active->PrintableGrid() : nullptr) {
        // The callback holds a QPointer, which turns null when the screen is destroyed, so
        // preparation is skipped if the screen has gone by the time Print calls back.
        grid->Print([frame = QPointer<ScreenFrame>(active)] {
            if (frame)
                frame->PrepareToPrint();
        });
    }
}
