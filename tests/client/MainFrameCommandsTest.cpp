// The main frame's commands, closing question, timers driven by hand, layout blob
// and debug console.
#include "client/shell/CMDIClient.h"
#include "client/shell/DebugConsole.h"
#include "client/shell/ITradingCommands.h"
#include "client/shell/IUpdateManager.h"
#include "core/ClientConfig.h"
#include "records/ITraderImportTimer.h"
#include "core/time/TimeHelper.h"
#include "tests/client/ShellFixture.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QToolBar>

namespace {

// Starts the application for each test and puts a recorder where the frame hands commands on. An
// id the frame does not handle itself therefore lands in `dispatched` and opens no screen. Tests
// send ids through OnCommand or a menu action, then read the settings, the action log, the prompts
// and the frame's timers.
class MainFrameCommands : public ShellFixture
{
protected:
    void SetUp() override
    {
        StartApp();
        // Set after StartApp because it hangs on the frame. It captures the fixture, so it is good
        // only as long as the test object lives.
        frame->dispatcher = [this](int id) { dispatched.push_back(id); };
    }
    // Ids in the order they were handed on. GoogleTest builds a new fixture object for each test,
    // so it starts empty every time.
    std::vector<int> dispatched;
};

TEST_F(MainFrameCommands, MenuAndToolbarCommandsReachTheDispatcher)
{
    frame->Action(32778)->trigger(); // Trade > Trading, also a toolbar button
    frame->Action(32943)->trigger(); // Tools > Network Tools
    frame->Action(57665)->trigger(); // File > Exit
    // The whole sequence is compared, so a command sent twice or out of order fails too. Exit
    // arrives as an ordinary id here, and the frame is used further below.
    EXPECT_EQ(dispatched, (std::vector<int>{32778, 32943, 57665}));
    // The toolbar's buttons are the menu's actions.
    EXPECT_TRUE(frame->ToolBar()->actions().contains(frame->Action(32778)));
    // The frame's own commands stay with the frame.
    frame->OnCommand(32847);
    // Neither this id nor 32847 may be handed on, so the count stays at the three from above.
    frame->OnCommand(57600);
    EXPECT_EQ(dispatched.size(), 3u);
}

TEST_F(MainFrameCommands, SwitchesToggleTheirCheckAndSetting)
{
    // One switch: its command id and the section and key its state is stored under.
    struct Case
    {
        int id;
        const char* section;
        const char* key;
    };
    // Each switch has to start off, since the first command must store "1" and the second "0".
    for (const Case& c : {Case{33210, "CLOCK", "GLOBAL"}, Case{33215, "CONFIG", "ARROW"}, Case{33292, "MOUSECLICK", "Left_Right"},
                          Case{33211, "LINKAGE", "TRADEWND"}, Case{33334, "TipRanks", "Display"}}) {
        SCOPED_TRACE(c.id);
        frame->OnCommand(c.id);
        EXPECT_EQ(Setting(c.section, c.key), "1");
        QAction* item = frame->Action(c.id); // the linkage has no menu item
        // A null item passes, so a switch without a menu entry still has its setting tested in
        // both directions.
        EXPECT_TRUE(!item || item->isChecked());
        frame->OnCommand(c.id);
        EXPECT_EQ(Setting(c.section, c.key), "0");
        EXPECT_TRUE(!item || !item->isChecked());
    }
    // The loop left the clock switch off after its two commands, so this third one turns it on and
    // the market timer follows at once.
    frame->OnCommand(33210);
    EXPECT_TRUE(GetMarketTimer().Is24Hour());
    // The second pass of 33292 switched the mode back, and the live configuration must agree with
    // the stored "0".
    EXPECT_EQ(GetClientConfig().mouseClickMode, 0);
    EXPECT_NE(ActionLogText().find("Switch to left mouse click.."), std::string::npos);
    // The log keeps its earlier lines, so the one written when the arrow keys went on is still
    // found after they were switched off again.
    EXPECT_NE(ActionLogText().find("Set arrow keys 1 .."), std::string::npos);
}

TEST_F(MainFrameCommands, LanguageCommandWritesBothKeysAndCancelKeepsRunning)
{
    // The answer has to be queued before the command, because the question is asked inside
    // OnCommand.
    notify.Script({PromptAnswer::Cancel});
    frame->OnCommand(33285); // Japanese
    EXPECT_EQ(Setting("LANGUAGE", "LANGID"), "1041");
    // Both keys hold the same language id, once in decimal and once in hexadecimal: 1041 is 0x411,
    // and for Spanish below 3082 is 0xc0a.
    EXPECT_EQ(Setting("LANGUAGE", "TYPE_CODE"), "411");
    // Fatal on purpose, since the next check indexes the first text.
    ASSERT_EQ(notify.Texts().size(), 1u);
    EXPECT_EQ(notify.Texts()[0],
              "You have to close the program in order for the change to take effect.\n\n\tDo you want to continue?");
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->Action(33279)->isChecked()); // the check marks follow at the next start
    // The one scripted answer is used up by now. Only the two stored keys are checked for this
    // second choice, not its prompt.
    frame->OnCommand(33282); // Spanish
    EXPECT_EQ(Setting("LANGUAGE", "TYPE_CODE"), "c0a");
    EXPECT_EQ(Setting("LANGUAGE", "LANGID"), "3082");
}

TEST_F(MainFrameCommands, ACancelledLanguageLeavesTheMarkOnTheLanguageInUse)
{
    notify.Script({PromptAnswer::Cancel, PromptAnswer::Cancel});
    QMenu* language = frame->TopMenu("Language");
    ASSERT_NE(language, nullptr);
    // Another language, then the one in use again (its click would clear its mark).
    for (const int chosen : {33285, 33279}) {
        SCOPED_TRACE(chosen);
        // The item is clicked in its menu, so Qt flips the check mark before the command runs.
        // Calling OnCommand directly would skip that flip and could not show whether the frame
        // puts the marks back.
        ClickMenuItem(language, chosen);
        // Goes over all eleven language ids, so a mark left on the chosen item fails as well as
        // one missing from 33279.
        for (int id = 33279; id <= 33289; ++id)
            EXPECT_EQ(frame->Action(id)->isChecked(), id == 33279) << id;
    }
    // One question for each click, even for the language already in use.
    EXPECT_EQ(notify.Texts().size(), 2u);
}

// A trading service that records the calls and reports one exceeded account.
class RecordingTrading final : public ITradingCommands
{
public:
    // Recorded as 0, which cannot be mistaken for a call of CloseAllPositions, where the tests
    // expect the command ids 33255 and 33256.
    void CancelAll() override { calls.push_back(0); }
    void CloseAllPositions(int kind) override { calls.push_back(kind); }
    // The optional holds a value even when the list is empty. That is how a test says the check
    // ran and found no account over its limit.
    std::optional<std::vector<std::string>> OvernightCheck() override { return exceeded; }
    // Differs from the position count, so a prompt showing "4" proves which of the two numbers was
    // used.
    int PendingOrderCount() override { return 4; }
    int PositionCount() override { return 7; }
    std::vector<int> calls;
    std::vector<std::string> exceeded;
};

TEST_F(MainFrameCommands, TradingCommandsGoToTheTradingService)
{
    RecordingTrading trading;
    // The application is given the address of a local object, so it has to be set back to null
    // before the test ends.
    SetTradingCommands(&trading);
    frame->OnCommand(32810);
    frame->OnCommand(33255);
    frame->OnCommand(33256);
    frame->OnCommand(32935);
    SetTradingCommands(nullptr);
    // 32810 ended in CancelAll, and the two closing commands passed their own id on as the kind.
    // 32935 left no entry here; it only showed the pending order count in a message.
    EXPECT_EQ(trading.calls, (std::vector<int>{0, 33255, 33256}));
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{"4"}));
}

TEST_F(MainFrameCommands, ClosingListsTheAccountsOverTheirOvernightBuyingPower)
{
    RecordingTrading trading;
    trading.exceeded = {"ALC01", "ALC02"};
    SetTradingCommands(&trading);
    notify.Script({PromptAnswer::Cancel});
    // QWidget::close returns false when the close event is refused, which is what Cancel must lead
    // to.
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    ASSERT_EQ(notify.Messages().size(), 1u);
    EXPECT_EQ(notify.Messages()[0].buttons, PromptButtons::OkCancel);
    const std::string line = " has exceeded Overnight Buying Power.This will generate a Reg T margin call which can "
                             "only be met by depositing funds.However, if you sold an overnight position today, "
                             "additional OverNight Buying Power may be availabe. Call your broker for assistance.";
    // One sentence for each account, each ended by a line break, with the question once at the
    // end.
    EXPECT_EQ(notify.Texts()[0], "Account ALC01" + line + "\r\nAccount ALC02" + line + "\r\nDo you want to Quit?");

    // The same service now reports a check that found nobody, so the prompt falls back to the
    // plain question.
    trading.exceeded.clear();
    notify.Script({PromptAnswer::Ok});
    EXPECT_TRUE(frame->close());
    // Taken away only after close(), because closing is what asks the service for the overnight
    // check.
    SetTradingCommands(nullptr);
    EXPECT_EQ(notify.Texts()[1], "\n\nDo you want to quit?");
    // An interval of -1 stands for a timer that is not running. The frame object outlives close(),
    // so it can still be asked.
    EXPECT_EQ(frame->TimerInterval(CMainFrame::kSecondTimer), -1);
}

TEST_F(MainFrameCommands, ClosingNeverSaysOkForAccountsItCouldNotCheck)
{
    // No trading service is set here, so nothing can answer the check. The prompt must say so and
    // not show the plain question, which would read as if no account were over.
    notify.Script({PromptAnswer::Cancel});
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(notify.Texts()[0], "The overnight buying power of your accounts cannot be checked yet (not available).\r\n"
                                 "Do you want to Quit?");
}

TEST_F(MainFrameCommands, AcctTraderSwitchAsksToRestartAndCancelTogglesBack)
{
    RecordingTrading trading;
    trading.exceeded = {"ALC01"}; // a list to read: the restart is a question
    SetTradingCommands(&trading);
    notify.Script({PromptAnswer::Cancel});
    frame->OnCommand(33269);
    // After Cancel the stored value and the check mark are both off, so the setting and the menu
    // agree.
    EXPECT_EQ(Setting("TRADEWND", "AcctTrader"), "0");
    EXPECT_FALSE(frame->Action(33269)->isChecked());
    EXPECT_TRUE(frame->isVisible());

    trading.exceeded.clear(); // none exceeded: restart at once
    // The switch was toggled back, so the same command turns it on again. No answer is scripted:
    // with an empty list the message is shown and the frame goes away.
    frame->OnCommand(33269);
    SetTradingCommands(nullptr);
    EXPECT_EQ(Setting("TRADEWND", "AcctTrader"), "1");
    // The last text is taken because the cancelled attempt has left its own prompt in the list.
    EXPECT_EQ(notify.Texts().back(), "\nThe Application must be restart \nto reflect the changes!");
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(MainFrameCommands, BannerTimerSpeedsUpWhileMessagesAreUnread)
{
    ClientConfig& config = GetClientConfig();
    config.unreadMail = 0; // an earlier test's logon may have left mail unread
    frame->OnTimer(CMainFrame::kBannerTimer);
    EXPECT_EQ(frame->TimerInterval(CMainFrame::kBannerTimer), 200); // nothing unread: no change
    config.unreadMail = 1;
    // Read before the tick, since the test is about the distance moved and not about where the
    // banner starts.
    const int start = frame->bannerLeft;
    frame->OnTimer(CMainFrame::kBannerTimer);
    EXPECT_EQ(frame->TimerInterval(CMainFrame::kBannerTimer), 100);
    // A tick with unread mail moves the banner ten to the left and shortens the interval to 100.
    EXPECT_EQ(frame->bannerLeft, start - 10);
    config.unreadMail = 0;
    frame->OnTimer(CMainFrame::kBannerTimer);
    // Once the mail is read the interval becomes 1000, not the 200 it had at the start. The tick
    // must therefore tell a banner that was running from one that never ran.
    EXPECT_EQ(frame->TimerInterval(CMainFrame::kBannerTimer), 1000);
}

TEST_F(MainFrameCommands, OneShotTimersStopThemselves)
{
    DBHelper& db = DBHelper::GetInstance();
    // With no ENABLE value stored the check is allowed; only the explicit 0 written further down
    // turns it off.
    db.SetInt("UPDATE", "AUTOCHECK", 1); // ENABLE stays empty
    struct CountingUpdates final : IUpdateManager
    {
        void CheckForUpdates(bool showDialog) override
        {
            ++checks;
            // A check started by the timer has to run without its dialog.
            EXPECT_FALSE(showDialog);
        }
        int checks = 0;
    } updates;
    // Kept so that the shared update manager can be put back before the local `updates` goes out
    // of scope.
    IUpdateManager& previous = UpdateManager();
    SetUpdateManager(&updates);
    int& checks = updates.checks;
    frame->StartUpdateCheckTimer(3);
    // The delay is given in seconds and the timer runs in milliseconds, so 3 becomes 3000.
    EXPECT_EQ(frame->TimerInterval(CMainFrame::kUpdateCheckTimer), 3000);
    // Ticks are made by calling OnTimer, so the test does not wait and does not depend on real
    // time.
    frame->OnTimer(CMainFrame::kUpdateCheckTimer);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(frame->TimerInterval(CMainFrame::kUpdateCheckTimer), -1);
    db.SetInt("UPDATE", "ENABLE", 0);
    frame->OnTimer(CMainFrame::kUpdateCheckTimer);
    // ENABLE is 0 for this tick, so the count stays at one.
    EXPECT_EQ(checks, 1);
    SetUpdateManager(&previous);

    std::vector<std::string> imported;
    // Copies the lines it is handed, so they can be compared after the frame has emptied its own
    // list.
    frame->traderImport = [&imported](std::vector<std::string>& lines) { imported = lines; };
    frame->pendingTraderLines = {"t1,pw1", "t2,pw2"};
    frame->StartTimer(CMainFrame::kTraderImportTimer, 100);
    frame->OnTimer(CMainFrame::kTraderImportTimer);
    EXPECT_EQ(imported, (std::vector<std::string>{"t1,pw1", "t2,pw2"}));
    // The tick has to empty the pending list, or a later tick would import the same traders twice.
    EXPECT_TRUE(frame->pendingTraderLines.empty());
    EXPECT_EQ(frame->TimerInterval(CMainFrame::kTraderImportTimer), -1);
    // The import hands the rest of its file to the frame's timer.
    TraderImportTimer().ContinueLater({"t3,pw3"}, 250);
    // The list was empty after the tick, so this content can only come from ContinueLater, and the
    // 250 handed in with it becomes the interval.
    EXPECT_EQ(frame->pendingTraderLines, (std::vector<std::string>{"t3,pw3"}));
    EXPECT_EQ(frame->TimerInterval(CMainFrame::kTraderImportTimer), 250);

    int screens = 0;
    frame->openDefaultScreen = [&screens] { ++screens; };
    frame->StartDefaultScreenTimer();
    // Zero is a running timer that fires as soon as the event loop gets to it; a stopped one reads
    // -1.
    EXPECT_EQ(frame->TimerInterval(CMainFrame::kDefaultScreenTimer), 0);
    frame->OnTimer(CMainFrame::kDefaultScreenTimer);
    EXPECT_EQ(screens, 1);
    EXPECT_EQ(frame->TimerInterval(CMainFrame::kDefaultScreenTimer), -1);
}

TEST_F(MainFrameCommands, ReopenLoginTimerOpensTheLoginAfterTheAgreementWindow)
{
    int runs = 0;
    // Takes the place of the login dialog and counts how often it would have been opened.
    theApp.loginRunner = [&runs](DlgLogin&) { ++runs; };
    frame->OnTimer(CMainFrame::kReopenLoginTimer);
    EXPECT_EQ(runs, 0);
    GetClientConfig().agreementClosed = 1;
    frame->OnTimer(CMainFrame::kReopenLoginTimer);
    EXPECT_EQ(runs, 1);
    // The tick uses the flag up, so the next one does not open a second login.
    EXPECT_EQ(GetClientConfig().agreementClosed, 0);
}

TEST_F(MainFrameCommands, ClockPaneInTwelveHourMode)
{
    struct Case
    {
        int hour, minute;
        const char* shown;
    };
    // Only hours above 12 lose 12: 13 becomes 01 and 23 becomes 11. Midnight stays 00 and noon
    // stays 12, and no AM or PM is added.
    for (const Case& c : {Case{13, 5, "01:05:09"}, Case{0, 30, "00:30:09"}, Case{12, 10, "12:10:09"}, Case{23, 59, "11:59:09"}}) {
        tm t{};
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        t.tm_sec = 9;
        EXPECT_EQ(CMainFrame::FormatClock(t, false), c.shown);
    }
    tm t{};
    t.tm_hour = 13;
    EXPECT_EQ(CMainFrame::FormatClock(t, true), "13:00:00");
}

TEST_F(MainFrameCommands, LayoutBlobIsTheWindowRectangle)
{
    frame->setGeometry(40, 50, 800, 600);
    // Four 32-bit little-endian numbers: left, top, right and bottom.
    uint8_t blob[16];
    ASSERT_EQ(frame->SaveLayout(blob), 16);
    EXPECT_EQ(blob[0], 40);
    EXPECT_EQ(blob[4], 50);
    // The right edge is left plus width, 40 + 800 = 840, stored as the bytes 72 and 3 (72 + 3 *
    // 256). It lies one past QRect::right(), which would give 839.
    EXPECT_EQ(blob[8] | blob[9] << 8, 840);
    EXPECT_EQ(blob[12] | blob[13] << 8, 650);
    // Moves the window elsewhere first, so only LoadLayout can bring the old rectangle back.
    frame->setGeometry(0, 0, 300, 200);
    EXPECT_EQ(frame->LoadLayout(blob), 16);
    EXPECT_EQ(frame->geometry(), QRect(40, 50, 800, 600));
}

TEST_F(MainFrameCommands, HotKeySwitchTWndIsConsumed)
{
    int activations = 0;
    // A default HotkeyHit stands for a key without a hot key.
    frame->hotkeyTranslator = [](const QKeyEvent& key) {
        return key.key() == Qt::Key_F5 ? CMainFrame::HotkeyHit{"F5", "switchtwnd"} : CMainFrame::HotkeyHit{};
    };
    frame->activateFirstTradeWindow = [&activations] { return ++activations > 0; };
    QLineEdit edit;
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    // The edit has no parent and is not part of the frame, so the frame must catch the key before
    // it reaches the widget in question.
    QApplication::sendEvent(&edit, &f5);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(frame->lastHotkeyName, "F5");
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(&edit, &a);
    EXPECT_EQ(activations, 1);
    // A key that is no hot key goes on to the widget and is typed as usual.
    EXPECT_EQ(edit.text(), "a");
    // With the translator gone, a later key no longer leads to the callback that refers to this
    // test's local counter.
    frame->hotkeyTranslator = nullptr;
}

TEST_F(MainFrameCommands, DebugConsoleRunsItsThreeCommands)
{
    frame->OnCommand(33346);
    DebugConsole* console = frame->Console();
    ASSERT_NE(console, nullptr);
    console->Submit("count position");
    EXPECT_TRUE(console->Text().contains("Number of itemPositions : 0"));
    console->Submit("COUNT POSITION");
    // The commands are matched by case: the capitals run nothing, so the answer still stands there
    // once.
    EXPECT_EQ(console->Text().count("Number of itemPositions"), 1);
    console->Submit("sym list");
    EXPECT_TRUE(console->Text().contains("watch sym list"));
    // "sym list" is carried out by a frame command, which reaches the recorder as 32926. The empty
    // line after it must send nothing.
    EXPECT_EQ(dispatched, (std::vector<int>{32926}));
    console->Submit("");
    EXPECT_EQ(dispatched.size(), 1u);
    console->Submit("exit");
    QApplication::processEvents();
    // processEvents does not carry out a deferred deletion requested at the same event loop level,
    // so those events are sent explicitly. Without this the console would still exist at the next
    // check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame->Console(), nullptr);
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(MainFrameCommands, DebugConsoleSaysWhyCopyXmlCopiedNothing)
{
    frame->OnCommand(33346);
    DebugConsole* console = frame->Console();
    ASSERT_NE(console, nullptr);
    console->Submit("copy xml");
    EXPECT_TRUE(console->Text().contains("copy xml: nothing copied, " + QString::fromStdString(dir.File("QelConfig_CopyTo.xml")) +
                                         " is missing"))
        << console->Text().toStdString();

    // A bare configuration is enough as the target; the copy must add the market watch section to
    // it.
    dir.WriteFile("QelConfig_CopyTo.xml", "<?xml version=\"1.0\"?>\n<QelConfig><MargOTCBB/></QelConfig>\n");
    console->Submit("copy xml");
    // The console text accumulates, so the count stays at the one message of the first attempt.
    EXPECT_EQ(console->Text().count("nothing copied"), 1);
    EXPECT_NE(dir.ReadFile("QelConfig_CopyTo.xml").find("<MarketWatchs"), std::string::npos);
    console->Submit("exit");
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(MainFrameCommands, ShuttingDownWithTheConsoleOpenGoesCleanly)
{
    frame->OnCommand(33346);
    // A QPointer turns null when its object is destroyed, so it can be checked after the shutdown
    // without touching freed memory.
    QPointer<DebugConsole> console = frame->Console();
    ASSERT_FALSE(console.isNull());
    theApp.ExitInstance(); // deletes the frame, and the open console with it
    // The fixture's pointer would dangle once the application has deleted the frame.
    frame = nullptr;
    EXPECT_TRUE(console.isNull());
}

TEST_F(MainFrameCommands, MdiBackgroundDefaults)
{
    CMDIClient* mdi = frame->MdiClient();
    EXPECT_EQ(mdi->backColour, CMDIClient::kDefaultBack);
    EXPECT_EQ(mdi->textColour, CMDIClient::kDefaultText);
    EXPECT_EQ(mdi->fontText, CMDIClient::kDefaultFont);
    EXPECT_EQ(mdi->displayText, CMDIClient::kBuiltInText);
}

TEST_F(MainFrameCommands, AWindowTallerThanTheClientAreaCanBeScrolledTo)
{
    CMDIClient* mdi = frame->MdiClient();
    frame->show();
    auto* tall = mdi->addSubWindow(new QWidget);
    // 200 taller than the visible area. The size is fixed, so the layout cannot shrink the window
    // to fit.
    tall->setFixedSize(300, mdi->viewport()->height() + 200);
    tall->move(0, 0);
    tall->show();
    QApplication::processEvents();
    // The scroll bar shows up only after the pending layout events have run.
    ASSERT_TRUE(mdi->verticalScrollBar()->isVisible());
    mdi->verticalScrollBar()->setValue(mdi->verticalScrollBar()->maximum());
    QApplication::processEvents();
    // At the end of the scroll range the window's lower edge has to lie within the visible area.
    // Unscrolled it would be almost 200 below it.
    EXPECT_LE(tall->geometry().bottom(), mdi->viewport()->height());
    delete tall;
}

} // namespace
