// The screen commands of the application object: every menu and toolbar command that
// opens a screen, brings an open one forward or refuses it, and the few commands
// that do more (server switches, route configuration request, feedback program).
#include "client/shell/CClientApp.h"

#include "client/shell/CMDIClient.h"
#include "client/shell/CMainFrame.h"
#include "client/shell/DialogRegistry.h"
#include "client/shell/LangUi.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenFrame.h"
#include "client/shell/ScreenLimits.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/ShellCommands.h"
#include "client/shell/TradesOfOrder.h"
#include "client/shell/frmMessage.h"
#include "client/shell/ITradingCommands.h"
#include "client/shell/IUpdateManager.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/SettingNumber.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "core/ProgramDir.h"
#include "net/CFileHelper.h"
#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/OrderRequest.h"
#include "records/ServerSwitches.h"
#include "records/itemTrader.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <cstdio>
#include <cstring>

namespace {

// Time/sale and quote-info windows: fixed when the program loads.
constexpr int kTimeSaleLimit = 10;
constexpr int kQuoteInfoLimit = 10;
// The tickers' constant of the configuration object.
constexpr int kTickerLimit = 5;

// The format must hold exactly one integer conversion, since the value is its only argument.
// snprintf cuts a result longer than 255 characters and still ends it with a zero.
std::string Format(const char* format, int value)
{
    char text[256];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A counted screen at its limit: the refusal with the limit, or the language texts
// around it when "cant_win2" has one.
void RefuseCount(const char* english, int limit)
{
    // The language table supplies the refusal in two halves with the number between them. An empty
    // second half selects the English text, whose %d takes the same limit.
    const std::string after = GetLangText("cant_win2");
    if (!after.empty()) {
        ShowMessage(GetLangText("cant_win1") + " " + std::to_string(limit) + " " + after);
        return;
    }
    ShowMessage(Format(english, limit));
}

// Administrator status alone is not enough: the branch must be 0 too, so an administrator of
// branch 3 fails this test.
bool IsMasterAdmin()
{
    return CurrentTrader.IsAdmin() && CurrentTrader.branchId == 0;
}

// Traders fail. Managers pass only with branch 0, so a manager of branch 3 fails, and a user who
// is neither trader nor manager passes whatever the branch.
bool IsNotTraderNorBranchManager()
{
    return !CurrentTrader.IsTrader() && (!CurrentTrader.IsManager() || CurrentTrader.branchId == 0);
}

// One command id with the name that RunOrNameLater logs when no dialog answers to it.
// OnScreenCommand checks the right before it uses the entry.
struct MasterAdminDialog
{
    int id;
    const char* name;
};

// Master-administrator dialogs whose screens come with later work.
constexpr MasterAdminDialog kMasterAdminDialogs[] = {
    {32864, "PositionCheck"}, {33294, "Corporate Action"}, {32827, "Reports"}, {32863, "OATS"}, {32866, "Load History"},
};

// Dialogs that neither a trader nor a branch manager may run, with their refusals.
struct FirmDialog
{
    int id;
    const char* name;
    const char* refusal;
};
// The refusal is kept per entry because the two texts differ. Both go through the same test,
// IsNotTraderNorBranchManager.
constexpr FirmDialog kFirmDialogs[] = {
    {32858, "Security control", "No Authority for trader and branch manager"},
    {32942, "Untradable list", "No Authority For Trader and Branch Manger!"},
};

// Ids that do nothing.
constexpr int kNothing[] = {33308, 32791, 32923, 32974, 33197, 33304, 33305, 33306, 33310, 33333};

} // namespace

// Callers check the user's rights first, as nothing is checked here. When no dialog takes the id,
// the user sees nothing and only the action log names it.
void CClientApp::RunOrNameLater(int id, const char* name)
{
    if (!RunDialogCommand(id, m_frame.get()))
        GetActionLog().Write(0, "%s: the dialog is not available yet..", name);
}

// Tests the screen's right against the current trader. With quiet set, a refusal is silent, which
// ReopenScreens needs for screens nobody asked for; OpenScreen passes false so that the user
// learns why nothing opened.
bool CClientApp::MayOpen(const ScreenDef& def, bool quiet)
{
    switch (def.right) {
    case ScreenRight::None:
        return true;
    case ScreenRight::Manager:
        if (!CurrentTrader.IsTrader())
            return true;
        if (!quiet)
            ShowMessage("No authority!");
        return false;
    case ScreenRight::MasterAdmin:
        if (IsMasterAdmin())
            return true;
        if (!quiet)
            ShowMessage("Master Admin Use Only!");
        return false;
    case ScreenRight::NotTraderNorBranch:
        if (IsNotTraderNorBranchManager())
            return true;
        if (!quiet)
            ShowMessage(GetLangTextDef("no_authority", "No Authority for trader and branch manager!"));
        return false;
    }
    // Reached only by a right outside the cases above, which is refused.
    return false;
}

// The two OnNew kinds set the text only for a frame just created, so bringing an open screen
// forward leaves its title alone. The plain kinds set it again each time.
void CClientApp::ApplyCaption(ScreenFrame& frame, const ScreenDef& def, bool isNew)
{
    switch (def.caption) {
    case ScreenCaption::None:
        return;
    case ScreenCaption::TitledOnNew:
        if (!isNew)
            return;
        [[fallthrough]];
    case ScreenCaption::Titled:
        SetFrameLangTitle(&frame, def.captionKey, 0);
        return;
    case ScreenCaption::CaptionOnNew:
        if (!isNew)
            return;
        [[fallthrough]];
    case ScreenCaption::Caption: {
        const std::string text = GetLangText(def.captionKey);
        // A key without a text keeps the caption the frame already has instead of blanking it.
        if (!text.empty())
            frame.SetFrameText(QString::fromStdString(text), true);
        return;
    }
    }
}

// The screen definition picks how an open frame comes forward. OpenScreen uses this only for
// single-instance screens.
void CClientApp::Bring(ScreenFrame& frame, const ScreenDef& def)
{
    switch (def.bring) {
    case ScreenBring::ActivateWindow:
        frame.ActivateWindow();
        return;
    case ScreenBring::MdiActivate:
        frame.MdiActivate();
        return;
    case ScreenBring::MdiActivateRestore:
        frame.MdiActivateRestore();
        return;
    }
}

// Returns the frame that was opened or brought forward, or null when the user lacks the right or a
// limit is reached. The user has then been told already, except when there is no screen manager,
// so callers only need to test for null.
ScreenFrame* CClientApp::OpenScreen(const ScreenDef& def)
{
    // The right is checked before the search for an open frame, so a user without it cannot bring
    // one forward either.
    if (!m_screens || !MayOpen(def, false))
        return nullptr;
    if (def.instances == ScreenInstances::Single) {
        if (ScreenFrame* open = m_screens->Single(def)) {
            Bring(*open, def);
            ApplyCaption(*open, def, false);
            return open;
        }
    }
    // Tickers leave here because they have their own slot tables and limits.
    if (def.instances == ScreenInstances::Ticker)
        return OpenTicker(def);
    if (def.instances == ScreenInstances::Counted) {
        const std::string cls = def.frameClass;
        // Counted before the new frame exists, so the comparison below is with the frames already
        // open.
        const int open = m_screens->Count(def.frameClass);
        struct Limit
        {
            int value;
            const char* text;
        } limit{0, ""};
        // Each counted class has its own limit and English text. A class not named here falls to
        // the quote-info limit, so a new counted class needs its own branch.
        if (cls == "frmTrade")
            limit = {TradingWindowLimit, "you cannot open more than %d trade window!"};
        else if (cls == "frmChart")
            limit = {ChartWindowsAllowed, "you can open no more than %d Chart window!"};
        else if (cls == "frmTimeSell")
            limit = {kTimeSaleLimit, "you can open no more than %d TimeSell window!"};
        else if (cls == "frmOptions")
            limit = {kOptionWindowLimit, "you can open no more than %d option window!"};
        else
            limit = {kQuoteInfoLimit, "you can open no more than %d quoteInfo window!"};
        // With a limit of 10, the tenth window still opens because 9 are counted, and the eleventh
        // is refused.
        if (open >= limit.value) {
            RefuseCount(limit.text, limit.value);
            return nullptr;
        }
        // A trade window also needs a free slot. The configured limit may be higher than the
        // number of slots, so this refusal names the slot count instead.
        if (cls == "frmTrade" && m_screens->FreeTradeSlot() < 0) {
            RefuseCount(limit.text, ScreenManager::kTradeWindowSlots);
            return nullptr;
        }
    }
    ScreenFrame* frame = m_screens->Create(def);
    if (def.serial)
        frame->SetWindowSerial(m_screens->NextWindowSerial());
    if (std::string(def.frameClass) == "frmTrade") {
        // A new window follows the global default orders until its own are stored.
        frame->defaultsNotStored = true;
        // Asked again for the slot itself; the check above only made sure that one was free.
        frame->AssignSlot(m_screens->FreeTradeSlot());
    }
    // Runs the stored-position command on the new frame. It must follow Create, because that
    // command looks the open screen up in the manager.
    if (std::string(def.frameClass) == "frmRiskCtrlNew")
        OnScreenCommand(33216);
    ApplyCaption(*frame, def, true);
    frame->setFocus();
    return frame;
}

// Opens a level-one or high-low ticker in the first slot its finder returns. OpenScreen has
// checked the right before it comes here.
ScreenFrame* CClientApp::OpenTicker(const ScreenDef& def)
{
    const bool l1 = std::string(def.frameClass) == "frmL1TickerNew";
    // The smaller of the ticker limit and the table size, so a slot below the limit is also a
    // valid index. With a limit of 5 and a table of 3, it would be 3.
    const int limit = l1 ? std::min(kTickerLimit, ScreenManager::kL1TickerSlots)
                         : std::min(kTickerLimit, ScreenManager::kHiLowTickerSlots);
    const int slot = l1 ? m_screens->FreeL1Slot(limit) : m_screens->FreeHiLowSlot(limit);
    if (slot < 0) {
        RefuseCount("You can't open more than %d window!", limit);
        return nullptr;
    }
    ScreenFrame* frame = m_screens->Create(def);
    // The frame's own index and the table entry below must name the same slot.
    frame->slotIndex = slot;
    (l1 ? m_screens->L1Ticker(slot) : m_screens->HiLowTicker(slot)) = frame;
    frame->setFocus();
    ApplyCaption(*frame, def, true);
    return frame;
}

// Each section has at most one frame, held in the manager's table under its section number. A
// section outside the table gives null before the table is touched.
ScreenFrame* CClientApp::OpenMarketWatchSection(int section)
{
    if (!m_screens || section < 0 || section >= ScreenManager::kMarketWatchSlots)
        return nullptr;
    const ScreenDef& def = *FindScreenByClass("frmMKTMinderNew");
    ScreenFrame* frame = m_screens->MarketWatch(section);
    if (frame) {
        frame->ActivateWindow();
    } else {
        frame = m_screens->Create(def);
        // Recorded in the table so that the next call for this section finds the frame and
        // activates it instead of creating a second one.
        m_screens->MarketWatch(section) = frame;
        frame->SetSection(section);
        frame->setFocus();
    }
    // Read at each call, for an open frame too, so a section whose name has changed shows the new
    // one when it is next brought forward.
    const QString name = QString::fromStdString(GetMarketWatchName(section));
    frame->SetFrameText(name, true);
    frame->SetFrameTitle(name, true);
    frame->SetStandInText(QStringLiteral("Market Watch: %1").arg(name));
    return frame;
}

// Null means OpenScreen refused. A null or empty symbol leaves the frame's symbol as it is.
ScreenFrame* CClientApp::OpenQuoteInfo(const char* symbol, int linkGroup)
{
    ScreenFrame* frame = OpenScreen(*FindScreenByClass("frmQuoteInfo"));
    if (!frame)
        return nullptr;
    // Zero or less keeps the frame's link group, unlike OpenMarketMinder and OpenNewsForSymbol,
    // which set whatever group they are given.
    if (linkGroup > 0)
        frame->SetLinkGroup(linkGroup);
    if (symbol && *symbol)
        frame->SetSymbol(QString::fromUtf8(symbol), 1);
    return frame;
}

// Works on the section's one frame, so a section already open gets the link group and the symbols
// added to it.
ScreenFrame* CClientApp::OpenMarketMinder(int section, const std::vector<std::string>& symbols, int linkGroup)
{
    ScreenFrame* frame = OpenMarketWatchSection(section);
    if (!frame)
        return nullptr;
    frame->SetLinkGroup(linkGroup);
    frame->AddChartSymbols(symbols);
    return frame;
}

ScreenFrame* CClientApp::OpenNewsForSymbol(const char* symbol, int linkGroup)
{
    ScreenFrame* frame = OpenScreen(*FindScreenByClass("frmNewsView"));
    if (!frame)
        return nullptr;
    if (symbol && *symbol)
        frame->SetSymbol(QString::fromUtf8(symbol), 1);
    frame->SetLinkGroup(linkGroup);
    return frame;
}

// The hook fills the screen for the order. While none is set, the trades screen opens without
// being narrowed to the order here.
ScreenFrame* CClientApp::ShowTradesOfOrder(uint32_t orderId)
{
    ScreenFrame* frame = OpenScreen(*FindScreenByClass("frmAdmTrades"));
    if (frame && TradesOfOrderHook())
        TradesOfOrderHook()(*frame, orderId);
    return frame;
}

// Returns true when the id belongs to this object, even if the command was refused or did nothing,
// and false only for an unknown id. The lookups run in a fixed order: market watch ranges, screen
// table, ignored ids, dialogs with rights, registered dialogs, then the single commands. An id
// found early never reaches a later step.
bool CClientApp::OnScreenCommand(int id)
{
    if (id >= cmd::MarketWatchFirst && id < cmd::MarketWatchFirst + 5) {
        OpenMarketWatchSection(id - cmd::MarketWatchFirst);
        return true;
    }
    // The second range counts from its own base, and its first five ids are not taken here.
    // MarketWatchMore + 5 opens section 5 and MarketWatchMore + 24 opens section 24.
    if (id >= cmd::MarketWatchMore + 5 && id < cmd::MarketWatchMore + 25) {
        OpenMarketWatchSection(id - cmd::MarketWatchMore);
        return true;
    }
    if (const ScreenDef* def = FindScreenByCommand(id)) {
        // Without the analyser module the command counts as handled, but no screen opens and no
        // message appears.
        if (id == 32913 && !GetClientConfig().analyserModule)
            return true;
        ScreenFrame* frame = OpenScreen(*def);
        // A frame that comes up without a symbol lets the user type one; a frame that already has
        // a symbol is left as it is.
        if (frame && id == 32936 && frame->GetCurSymbol().isEmpty())
            frame->EnableSymbolTyping(true);
        return true;
    }
    // Answering true marks these ids as handled, so they do not fall through to the dialogs or to
    // the unknown-id result.
    for (const int nothing : kNothing)
        if (id == nothing)
            return true;
    for (const MasterAdminDialog& dialog : kMasterAdminDialogs) {
        if (id != dialog.id)
            continue;
        if (!IsMasterAdmin())
            ShowMessage("Master Admin use only!");
        else
            RunOrNameLater(id, dialog.name);
        return true;
    }
    // The rights come before any registered dialog of these commands runs.
    for (const FirmDialog& dialog : kFirmDialogs) {
        if (id != dialog.id)
            continue;
        if (!IsNotTraderNorBranchManager())
            ShowMessage(dialog.refusal);
        else
            RunOrNameLater(id, dialog.name);
        return true;
    }
    // Registered dialogs come before the switch, so registering one under an id listed below would
    // replace that case.
    if (RunDialogCommand(id, m_frame.get()))
        return true;
    switch (id) {
    case cmd::FileOpenScreen:
        OnOpenScreen();
        return true;
    case cmd::FileSaveScreen:
        OnSaveScreen();
        return true;
    case 32830:
        OnClearScreen();
        return true;
    case 33316:
        OnOpenServerScreen();
        return true;
    case 33314:
        OnSendDefaultScreen();
        return true;
    case cmd::EnableFlatOut:
    case cmd::EnableStopOut:
        OnServerSwitch(id);
        return true;
    case 33331:
        OnRequestRouteConfig();
        return true;
    case 33354:
        OnFeedback();
        return true;
    case cmd::Home:
        OnOpenLink("Home", "Open home page %s ..");
        return true;
    case cmd::SpeedTest:
        // Logged here with a fixed text, and the null passed below keeps OnOpenLink from logging
        // the link a second time.
        GetActionLog().Write(0, "Speed test..");
        OnOpenLink("SpeedTest", nullptr);
        return true;
    case 32926:
        OnDataWatchList();
        return true;
    case 32921:
        OnCodecSelfTest();
        return true;
    case 32912:
        OnOvernightCheck();
        return true;
    case 33216: {
        // The stored risk-control position, applied to the open risk-control screen.
        int top = 0, bottom = 0, left = 0, right = 0;
        const std::string stored = DBHelper::GetInstance().GetValue("RISKCTRL", "SCREEN").substr(0, 99);
        // The stored order is top, bottom, left, right. The values 10, 410, 20, 620 give a frame
        // at x 20, y 10, 600 wide and 400 high. A text that does not yield exactly four numbers
        // leaves all edges at 0.
        if (const auto edges = StoredWholeList(stored); edges && edges->size() == 4) {
            top = (*edges)[0];
            bottom = (*edges)[1];
            left = (*edges)[2];
            right = (*edges)[3];
        }
        if (ScreenFrame* risk = m_screens->Single(*FindScreenByClass("frmRiskCtrlNew")))
            risk->PlaceFrame(QRect(left, top, right - left, bottom - top));
        return true;
    }
    case 32919:
        if (!IsUpdateEnabled())
            ShowMessage("Function disabled!");
        else
            UpdateManager().CheckForUpdates(true);
        return true;
    case 33351:
        if (!IsUpdateEnabled())
            ShowMessage("Function disabled!");
        else
            UpdateManager().RollBack();
        return true;
    case 33349:
    case 33350:
        for (int section = 0; section < ScreenManager::kMarketWatchSlots; ++section) {
            ScreenFrame* watch = m_screens ? m_screens->MarketWatch(section).data() : nullptr;
            // The two commands share the loop over the sections: 33349 applies the settings again
            // and 33350 the columns. Sections without an open frame are skipped.
            if (watch && id == 33349)
                watch->ReapplySettings();
            else if (watch)
                watch->ReapplyColumns();
        }
        return true;
    default:
        return false;
    }
}

// Passes the mail on only while the message screen is open. The cast gives null both for no frame
// and for a frame of another class, and the mail is then dropped here.
void CClientApp::AddMessage(const itemMail* mail)
{
    if (!m_screens)
        return;
    if (auto* messages = dynamic_cast<frmMessage*>(m_screens->Single(*FindScreenByClass("frmMessage"))))
        messages->AddMessage(mail);
}

// Asks the server to turn flat-out or stop-out to the opposite of its present value. The local
// switch is not changed here, so the menu tick stays as it was until the server answers.
void CClientApp::OnServerSwitch(int id)
{
    const bool flatOut = id == cmd::EnableFlatOut;
    const int current = flatOut ? g_FlatOutSwitch : g_StopOutSwitch;
    // The menu flips the tick as it is chosen; the tick shows the server's value, which
    // only the server's answer changes.
    if (QAction* item = m_frame ? m_frame->Action(id) : nullptr)
        item->setChecked(current == 1);
    // Checked after the tick is put back, so a refused user does not keep a wrongly flipped menu
    // item.
    if (!CurrentTrader.IsAdmin()) {
        ShowMessage("No authority!");
        return;
    }
    const uint8_t kind = flatOut ? 6 : 8;
    const char* what = flatOut ? "FlatOut" : "StopOut";
    // A value other than 0 or 1 has no opposite to ask for, so the command ends without a
    // question.
    if (current != 0 && current != 1)
        return;
    char question[128];
    std::snprintf(question, sizeof question, "Do you want to %s %s for all accounts on the server?",
                  current == 1 ? "disable" : "enable", what);
    if (ShowMessage(question, PromptButtons::OkCancel) != PromptAnswer::Ok)
        return;
    const uint8_t value = current == 1 ? 0 : 1;
    // The kind byte goes first and the wanted value second. With flat-out on now, the body is 6,
    // 0; with stop-out off, it is 8, 1.
    SendOrderRequest(21, [&](CPkgBuff& b) {
        b.PutByte(kind);
        b.PutByte(value);
    });
}

void CClientApp::OnRequestRouteConfig()
{
    GetActionLog().Write(0, "Request route config..");
    // The request is made only when logged on. A result of 0 counts as a failure and gets the same
    // message as a missing logon.
    if (!g_OrderServer.IsLoggedOn() || RequestRouteConfigFile(g_OrderServer) == 0) {
        ShowMessage("Route config cannot be requested: the order server is not connected.");
        return;
    }
    ShowMessage("Route config is done!");
}

void CClientApp::OnFeedback()
{
    // The feedback program sits next to the client; its arguments are one text, no shell.
    const QString program = QString::fromStdString(ProgramDirectory()) + QStringLiteral("Faultnote");
    if (!QFileInfo(program).isExecutable()) {
        ShowMessage("Can't find feedback program!");
        return;
    }
    const ClientConfig& config = GetClientConfig();
    // Firm, login and trader id joined by semicolons, for example ABC;joe;7. The login is a
    // fixed-size field, so strnlen stops at its end even when no zero ends it.
    const QString parameter = QStringLiteral("%1;%2;%3")
                                  .arg(QString::fromStdString(config.firmName),
                                       QString::fromUtf8(CurrentTrader.login, static_cast<int>(strnlen(CurrentTrader.login, sizeof CurrentTrader.login))))
                                  .arg(CurrentTrader.id);
    // The program runs on its own and outlives the client. A failed start is reported like a
    // missing program.
    if (!QProcess::startDetached(program, {parameter}))
        ShowMessage("Can't find feedback program!");
}

// The key names an entry of the Link settings. A log text must hold one %s for the link; null
// skips that log line.
void CClientApp::OnOpenLink(const char* key, const char* logText)
{
    const std::string link = DBHelper::GetInstance().GetValue("Link", key);
    // Logged before the empty test, so the log shows the command even when no link is set.
    if (logText)
        GetActionLog().Write(0, logText, link.c_str());
    if (link.empty())
        return;
    // Only web pages are opened; anything else in the setting is logged and left.
    const QUrl url(QString::fromStdString(link));
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        GetActionLog().Write(0, "Link/%s is not an http(s) address; not opened", key);
        return;
    }
    QDesktopServices::openUrl(url);
}

// Shows one line per subscription of the quote server: symbol, kind and count, as in ABC,1,2. A
// line longer than 127 characters is cut.
void CClientApp::OnDataWatchList()
{
    std::string text;
    g_QuoteServer.ForEachSubscription([&text](const std::string& symbol, int kind, int count) {
        char line[128];
        std::snprintf(line, sizeof line, "%s,%d,%d\r\n", symbol.c_str(), kind, count);
        text += line;
    });
    ShowMessage(text);
}

// Writes three numbers, each relative to the one before, and shows what comes back. The steps are
// 45, 32705 and 200621595, so small and large differences are both tried; the expected messages
// are 45, 32750 and 200654345.
void CClientApp::OnCodecSelfTest()
{
    uint8_t buffer[64];
    CPkgBuff writer;
    writer.Init(buffer, 0);
    writer.PutRelInt(0, 45);
    writer.PutRelInt(45, 32750);
    writer.PutRelInt(32750, 200654345);
    const uint8_t* packet = writer.Finish();
    if (!packet)
        return;
    CPkgBuff reader;
    reader.Attach(packet, 2);
    int32_t value = 0;
    for (int i = 0; i < 3; ++i) {
        // Each decoded value is the base of the next, starting from 0 as the writer did. One wrong
        // value therefore spoils those after it.
        value = reader.GetRelInt(value);
        ShowMessage(std::to_string(value));
    }
}

// Three outcomes: no result means the check could not be made, an empty list means all is well,
// and otherwise the lines are shown together in one message.
void CClientApp::OnOvernightCheck()
{
    GetActionLog().Write(0, "Check overnight buying power..");
    const std::optional<std::vector<std::string>> lines = TradingCommands().OvernightCheck();
    if (!lines) {
        ShowMessage("The overnight buying power of your accounts cannot be checked yet (not available).");
    } else if (lines->empty()) {
        ShowMessage(GetLangTextDef("overnight_bp_ok", "OverNight BuyingPower is OK!"));
    } else {
        std::string text;
        // The break goes before each line but the first, so the lines A and B make A, break, B
        // with none at the end.
        for (const std::string& line : *lines)
            text += (text.empty() ? "" : "\r\n") + line;
        ShowMessage(text);
    }
    GetActionLog().Write(0, "Check overnight buying power done ..");
}

// Acts only on a risk-control screen that is already open, and never opens one.
void CClientApp::RefreshRiskControl()
{
    if (ScreenFrame* risk = m_screens ? m_screens->Single(*FindScreenByClass("frmRiskCtrlNew")) : nullptr)
        risk->OnSessionConnected();
}
