// The main frame's own commands, its closing and the debug console.
#include "client/shell/CMainFrame.h"

#include "client/shell/CConnectionIndicator.h"
#include "client/shell/DebugConsole.h"
#include "client/shell/ITradingCommands.h"
#include "client/shell/MainWindowPlacement.h"
#include "client/shell/ShellCommands.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "core/ProgramDir.h"
#include "core/time/TimeHelper.h"
#include "platform/FileOpener.h"
#include "records/itemAcctLink.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStatusBar>
#include <QToolBar>
#include <QTimer>

#include <cstdio>

namespace {

// English fallbacks for an empty "want_quit" text; the second one is appended to the overnight
// notice.
constexpr const char* kQuitQuestion = "\n\nDo you want to quit?";
constexpr const char* kQuitAfterList = "\r\nDo you want to Quit?";
constexpr const char* kNotChecked = "The overnight buying power of your accounts cannot be checked yet (not available).";
// Takes one account name. OvernightNotice formats it into 400 characters, and snprintf cuts off
// what does not fit.
constexpr const char* kOvernightExceeded =
    "Account %s has exceeded Overnight Buying Power.This will generate a Reg T margin call which can only be met by "
    "depositing funds.However, if you sold an overnight position today, additional OverNight Buying Power may be "
    "availabe. Call your broker for assistance.";

} // namespace

namespace {

// Why the console's "copy xml" copied nothing.
QString CopyXmlFailure()
{
    // The file name is appended without a separator, so the directory text has to end in one. The
    // reason is worked out after the failed copy, from whether the file is there now.
    const QString path = QString::fromStdString(ProgramDirectory()) + QStringLiteral("QelConfig_CopyTo.xml");
    if (!QFileInfo::exists(path))
        return QStringLiteral("copy xml: nothing copied, %1 is missing").arg(path);
    return QStringLiteral("copy xml: nothing copied, %1 could not be read or written or the settings have no "
                          "MarketWatchs section (see the action log)")
        .arg(path);
}

// The account pickers follow the display order of other traders' links at once.
void ApplyAcctTraderOrder(int order)
{
    // Any value but 1 counts as 0. The global is set before the call so that whoever is notified
    // reads the new order.
    g_AcctTraderOrder = order == 1 ? 1 : 0;
    // The first pair of parentheses fetches the callback, the second runs it.
    AcctTraderOrderSwitched()();
}

} // namespace

// Ids that IsMainFrameCommand does not claim go to the dispatcher unchanged. A new command of the
// frame needs a case here as well as that function's consent.
void CMainFrame::OnCommand(int id)
{
    if (!IsMainFrameCommand(id)) {
        dispatcher(id);
        return;
    }
    ClientConfig& config = GetClientConfig();
    const auto command = static_cast<MainFrameCommand>(id);
    switch (command) {
    case MainFrameCommand::CancelAll:
        TradingCommands().CancelAll();
        return;
    case MainFrameCommand::ConnectionStatus:
        m_indicator->Changed();
        return;
    case MainFrameCommand::TempOrders: {
        ShowMessage(std::to_string(TradingCommands().PendingOrderCount()));
        return;
    }
    case MainFrameCommand::ClockFormat: {
        // The new state goes to the timer, the check mark and the settings; refreshing the panes
        // then shows the new format at once instead of at the next tick.
        const bool on = !GetMarketTimer().Is24Hour();
        GetMarketTimer().Set24Hour(on);
        Action(id)->setChecked(on);
        DBHelper::GetInstance().SetInt("CLOCK", "GLOBAL", on ? 1 : 0);
        UpdateStatusPanes();
        return;
    }
    case MainFrameCommand::Linkage:
        ToggleSwitch(id, "LINKAGE", "TRADEWND", config.tradeWndLinkage);
        return;
    case MainFrameCommand::ArrowKeys:
        // Logged before the toggle, so it prints the value about to be set: 1 when the switch is
        // now 0.
        GetActionLog().Write(0, "Set arrow keys %d ..", config.arrowKeys ? 0 : 1);
        ToggleSwitch(id, "CONFIG", "ARROW", config.arrowKeys);
        return;
    case MainFrameCommand::CloseAllLongs:
    case MainFrameCommand::CloseAllShorts:
        // Both commands share this call; the id tells longs from shorts.
        TradingCommands().CloseAllPositions(id);
        return;
    case MainFrameCommand::AcctTraderSwitch:
        ToggleSwitch(id, "TRADEWND", "AcctTrader", config.acctTraderOrder);
        // The switch is already saved and in effect when AskRestart asks; a refusal there undoes
        // both steps.
        ApplyAcctTraderOrder(config.acctTraderOrder);
        AskRestart();
        return;
    case MainFrameCommand::English:
    case MainFrameCommand::ChineseSimplified:
    case MainFrameCommand::ChineseTraditional:
    case MainFrameCommand::Spanish:
    case MainFrameCommand::French:
    case MainFrameCommand::Hebrew:
    case MainFrameCommand::Japanese:
    case MainFrameCommand::Russian:
    case MainFrameCommand::Hungarian:
    case MainFrameCommand::German:
    case MainFrameCommand::Korean:
        OnLanguage(id);
        return;
    case MainFrameCommand::MouseClick:
        // The text names the mode being switched to, so it has to be chosen before ToggleSwitch
        // changes the value.
        GetActionLog().Write(0, config.mouseClickMode ? "Switch to right mouse click.." : "Switch to left mouse click..");
        ToggleSwitch(id, "MOUSECLICK", "Left_Right", config.mouseClickMode);
        return;
    case MainFrameCommand::ResearchPanel:
        ToggleSwitch(id, "TipRanks", "Display", config.researchPanelOn);
        return;
    case MainFrameCommand::DebugConsole:
        OnStartConsole();
        return;
    case MainFrameCommand::ViewToolBar:
    case MainFrameCommand::ViewStatusBar:
        ToggleBar(id);
        return;
    case MainFrameCommand::HelpTopics:
        WinHelp();
        return;
    // Accepted and ignored, without reaching the dispatcher.
    case MainFrameCommand::Nothing57600:
    case MainFrameCommand::Nothing33213:
    case MainFrameCommand::Nothing33220:
        return;
    }
}

void CMainFrame::ToggleBar(int id)
{
    QWidget* bar = id == cmd::ViewToolBar ? static_cast<QWidget*>(m_toolBar) : statusBar();
    // isHidden tells whether the bar itself was hidden. isVisible would also be false for a shown
    // bar while the frame is not on screen, and the toggle would then go the wrong way.
    bar->setVisible(bar->isHidden());
    // The status bar has no visibilityChanged signal to do this, unlike the toolbar.
    SyncBarChecks();
}

// A click toggles only the mark of the item clicked; this sets every item of both commands from
// the real state of the bars.
void CMainFrame::SyncBarChecks()
{
    for (QAction* item : Actions(cmd::ViewToolBar))
        item->setChecked(!m_toolBar->isHidden());
    for (QAction* item : Actions(cmd::ViewStatusBar))
        item->setChecked(!statusBar()->isHidden());
}

QString CMainFrame::HelpFilePath()
{
    // Only the last suffix is dropped: "client.v2.exe" gives "client.v2". An empty name falls back
    // to the fixed one.
    const QString program = QFileInfo(QString::fromStdString(ExecutablePath())).completeBaseName();
    return QString::fromStdString(ProgramDirectory()) + (program.isEmpty() ? QStringLiteral("Varenta") : program) +
           QStringLiteral(".chm");
}

void CMainFrame::WinHelp()
{
    const QString path = HelpFilePath();
    if (!QFileInfo(path).isFile()) {
        ShowMessage("No help file is installed (" + path.toStdString() + ").");
        return;
    }
    const bool opened = CurrentFileOpener().OpenFile(path);
    if (!opened)
        ShowMessage("The help file " + path.toStdString() + " cannot be opened: no program to show it is installed.");
}

// Flips a setting in memory, on its menu item and in the stored settings together. Any nonzero
// value becomes 0; the mark is set from the result, whatever the click did to it.
void CMainFrame::ToggleSwitch(int id, const char* section, const char* key, int& value)
{
    value = value ? 0 : 1;
    if (QAction* action = Action(id)) {
        action->setCheckable(true);
        action->setChecked(value != 0);
    }
    DBHelper::GetInstance().SetInt(section, key, value);
}

void CMainFrame::OnLanguage(int id)
{
    const int langId = LanguageIdOfCommand(id);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", langId);
    GetActionLog().Write(0, "Set language..");
    DBHelper& db = DBHelper::GetInstance();
    // The id is stored twice: 1033 as the hexadecimal text "409" and as the number 1033. Both are
    // saved before the question, so Cancel only puts off the restart and keeps the choice.
    db.SetValue("LANGUAGE", "TYPE_CODE", hex);
    db.SetInt("LANGUAGE", "LANGID", langId);
    const std::string message = GetLangText("lang_msg");
    const std::string proceed = GetLangText("want_continue");
    // Both translated parts are needed; if either is empty the whole English question is used,
    // never a mixture.
    const std::string question = !message.empty() && !proceed.empty()
                                     ? message + "\n\n\t" + proceed
                                     : "You have to close the program in order for the change to take effect.\n\n\tDo you want to continue?";
    // The chosen language takes effect at the next start; till then the marks stay on the
    // one in use (choosing an item toggled its own mark).
    MarkLanguage(m_markedLanguage);
    if (ShowMessage(question, PromptButtons::OkCancel) == PromptAnswer::Ok) {
        // Lets closeEvent skip its own question, as the user has just agreed. The quit is queued
        // so that it runs after this handler has returned to the event loop.
        m_closeWithoutAsking = true;
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
}

std::string CMainFrame::OvernightNotice() const
{
    // Three outcomes: no value means the check could not be made and gives the notice saying so,
    // an empty list gives an empty string, and names give one paragraph each.
    const std::optional<std::vector<std::string>> names = TradingCommands().OvernightCheck();
    if (!names)
        return kNotChecked;
    std::string list;
    for (const std::string& name : *names) {
        char line[400];
        std::snprintf(line, sizeof line, kOvernightExceeded, name.c_str());
        // The line break goes before each paragraph but the first, so the text neither starts nor
        // ends with one.
        list += (list.empty() ? "" : "\r\n") + std::string(line);
    }
    return list;
}

bool CMainFrame::AskToClose()
{
    const std::string notice = OvernightNotice();
    const std::string wantQuit = GetLangText("want_quit");
    std::string question;
    if (notice.empty())
        question = wantQuit.empty() ? kQuitQuestion : wantQuit;
    else
        question = wantQuit.empty() ? notice + kQuitAfterList : wantQuit;
    // Any answer other than Ok keeps the program open.
    return ShowMessage(question, PromptButtons::OkCancel) == PromptAnswer::Ok;
}

void CMainFrame::CloseWithoutAsking()
{
    // Serves for one close: closeEvent clears it again.
    m_closeWithoutAsking = true;
    close();
}

// Called after the account order switch has been changed and saved. Without an overnight notice
// the restart is announced and the frame closes; with one the user may refuse.
void CMainFrame::AskRestart()
{
    const std::string notice = OvernightNotice();
    if (notice.empty()) {
        ShowMessage(GetLangTextDef("need_restart", "\nThe Application must be restart \nto reflect the changes!"));
        CloseWithoutAsking();
        return;
    }
    const std::string wantQuit = GetLangText("want_quit");
    if (ShowMessage(wantQuit.empty() ? notice + kQuitAfterList : wantQuit, PromptButtons::OkCancel) == PromptAnswer::Ok) {
        CloseWithoutAsking();
        return;
    }
    // Refused: toggling a second time restores the old value, its mark and the stored setting, and
    // the pickers are told again.
    ToggleSwitch(33269, "TRADEWND", "AcctTrader", GetClientConfig().acctTraderOrder);
    ApplyAcctTraderOrder(GetClientConfig().acctTraderOrder);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The flag is tested first, so AskToClose with its overnight check does not run when the
    // question was already settled.
    if (!m_closeWithoutAsking && !AskToClose()) {
        event->ignore();
        return;
    }
    m_closeWithoutAsking = false;
    // From here the close is certain. Timers are stopped only now, so a refused close leaves the
    // background work running.
    MainWindowPlacement::Save(*this);
    for (auto& [id, timer] : m_timers)
        timer->stop();
    if (m_console)
        m_console->close();
    event->accept();
}

void CMainFrame::OnStartConsole()
{
    if (!m_console) {
        m_console = new DebugConsole(this);
        m_console->runCommand = [this](const QString& command) { OnConsoleCommand(command); };
        // The console can go away by itself; clearing the pointer makes the next command create a
        // new one instead of using a dead object.
        connect(m_console, &QObject::destroyed, this, [this] { m_console = nullptr; });
    }
    m_console->show();
    // A console already open behind other windows is brought to the front.
    m_console->raise();
}

// Commands must match exactly, case included; other input is ignored without a reply.
void CMainFrame::OnConsoleCommand(const QString& command)
{
    if (command == QLatin1String("sym list")) {
        WriteConsole(QStringLiteral("watch sym list"));
        dispatcher(32926); // the Data Watch List command
    } else if (command == QLatin1String("count position")) {
        WriteConsole(QStringLiteral("Number of itemPositions : ") + QString::number(TradingCommands().PositionCount()));
    } else if (command == QLatin1String("copy xml")) {
        // Only a failure is reported in the console.
        if (!DBHelper::GetInstance().CopyMarketWatchs())
            WriteConsole(CopyXmlFailure());
    }
}

void CMainFrame::WriteConsole(const QString& text)
{
    // Without an open console the text is dropped.
    if (m_console)
        m_console->Write(text);
}
