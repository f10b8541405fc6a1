#include "client/shell/CClientApp.h"

#include "client/shell/CMainFrame.h"
#include "client/shell/CMDIClient.h"
#include "client/shell/DlgLogin.h"
#include "client/shell/LangUi.h"
#include "client/shell/ScreenLimits.h"
#include "client/shell/ShellCommands.h"
#include "client/shell/dlgNetworkTools.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/Globalization.h"
#include "net/VersionWord.h"
#include "net/codec/CEncrypt.h"
#include "net/codec/PkgBlock.h"
#include "net/order/CSocketOrderServer.h"
#include "net/quote/CSocketQuoteServer.h"
#include "platform/AnalyserPlugin.h"
#include "records/DefOrderAccount.h"
#include "records/IssueInfo.h"
#include "records/RecordLayer.h"
#include "records/itemTrader.h"

#include <QApplication>
#include <QIODevice>
#include <QMdiArea>
#include <QMenuBar>

#include <cstdio>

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
}

CClientApp::~CClientApp() = default;

bool CClientApp::InitInstance()
{
    if (InitGlobals() == 0)
        return false;
    ReadWindowLimits();

    m_frame = std::make_unique<CMainFrame>();
    SetMainFrame(m_frame.get());
    if (!m_frame->Create())
        return false;
    m_frame->dispatcher = [this](int id) { OnCommand(id); };

    const ClientConfig& config = GetClientConfig();
    m_frame->show();
    m_frame->setWindowTitle(QString::fromStdString(config.mainTitle.empty() ? "Varenta" : config.mainTitle));

    m_frame->UseSimpleTradeMenu(config.uiVersion);
    m_frame->SetMenuLanguage();
    BuildMarketWatchMenu();
    m_frame->menuBar()->update();

    DBHelper& db = DBHelper::GetInstance();
    if (db.GetValue("Level2", "ShowOrders").empty()) {
        db.SetValue("Level2", "ShowOrders", "1");
        db.SetValue("Level2", "ShowColor", "0");
    }
    OnLogon();
    return true;
}

int CClientApp::InitGlobals()
{
    ClientConfig& config = GetClientConfig();
    if (config.Init() == -1)
        return 0;
    // The password scrambler's rule is the installation's (a log line says when it is missing).
    CEncrypt::LoadRule();
    // The quote-analysis plug-in, when the settings enable it; the decoders feed it.
    LoadAnalyserPlugin(config);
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
    m_servicesInstalled = true;
    return 1;
}

int CClientApp::ExitInstance(int exitCode)
{
    GetActionLog().Write(1, "Client APP exit instance..");
    g_QuoteServer.Disconnect();
    g_OrderServer.Disconnect();
    m_frame.reset();
    if (m_servicesInstalled) {
        SetSessionScreens(nullptr);
        SetConnectionEvents(nullptr);
        SetLogonShell(nullptr);
        UninstallRecordLayer();
        m_servicesInstalled = false;
    }
    ClientConfig& config = GetClientConfig();
    config.Cleanup();
    config.ResetSessionData();
    FreeAllIssueInfos();
    UnloadAnalyserPlugin(config);
    FreeLangTexts();
    m_loggedOn = 0;
    ResetWindowLimits();
    GetActionLog().Close();
    return exitCode;
}

void CClientApp::OpenScreenLayout(QIODevice& file)
{
    // Screen layouts open with the screens they hold; until those exist the layout
    // is only noted.
    GetActionLog().Write(1, "Screen layout of %lld bytes received; no screen can open it yet",
                         static_cast<long long>(file.size()));
}

void CClientApp::OnLogon()
{
    if (!m_loginDialog)
        m_loginDialog = new DlgLogin(m_frame.get());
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
    if (m_loginDialog)
        m_loginDialog->Close();
}

void CClientApp::OnLogonFinish(const std::string& text)
{
    m_loggedOn = 1;
    GetActionLog().Write(0, "Logon Finish - Start..");
    if (!m_loginDialog)
        return;
    AdoptTraderAccount(GetClientConfig().defOrderOther);
    AdoptTraderAccount(GetClientConfig().defOrderListed);
    ChartWindowsAllowed = ChartWindowLimit;
    const int remember = m_loginDialog->OnLogonAccepted(QString::fromStdString(text));
    if (m_frame) {
        m_frame->UpdateCaptionDate();
        m_frame->UpdateStatusPanes();
        if (remember & 4)
            m_frame->StartDefaultScreenTimer();
        m_frame->StartUpdateCheckTimer(3);
    }
    GetActionLog().Write(0, "Logon Finish - End..");
}

int CClientApp::QueryAgreement(uint8_t, uint32_t, uint32_t, int)
{
    GetActionLog().Write(0, "Agreement query: no agreement service..");
    return -1;
}

int CClientApp::CheckAgreement(uint8_t, uint32_t, uint32_t, int)
{
    GetActionLog().Write(0, "Agreement check: no agreement service..");
    return -1;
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
    GetActionLog().Write(1, "Change password: the dialog is not available yet..");
    return 0;
}

void CClientApp::Reconnect()
{
    std::string host;
    int port = 0;
    m_loggedOn = 0;
    if (!OrderServerOfLine(DBHelper::GetInstance().GetValue("SERVERS"), host, port))
        return;
    GetActionLog().Write(1, "Reconnect to %s:%d..", host.c_str(), port);
    g_QuoteServer.Disconnect();
    g_OrderServer.Disconnect();
    g_OrderServer.Connect(host, port);
}

pugi::xml_node CClientApp::FindMarketWatchSection(int index) const
{
    const pugi::xml_node section = DBHelper::GetInstance().FindSection("MarketWatchs");
    if (!section)
        return {};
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
        if (m_watchNames.size() < 100)
            m_watchNames.push_back(name);
        if (m_frame)
            if (QAction* item = m_frame->Action(i < 5 ? cmd::MarketWatchFirst + i : cmd::MarketWatchMore + i))
                item->setText(MenuText(name));
    }
}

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
        m_frame->MdiClient()->cascadeSubWindows();
        return;
    case cmd::WindowTile:
        m_frame->MdiClient()->tileSubWindows();
        return;
    case cmd::SwitchLine:
        OnLogonRetry();
        return;
    default:
        GetActionLog().Write(0, "Command %d: its screen is not available yet..", id);
        return;
    }
}
