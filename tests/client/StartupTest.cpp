// Start-up with a fixture settings file: limits, menus per edition, role and
// language, market-watch names, version, and shut-down.
#include "client/shell/LangUi.h"
#include "client/shell/ScreenLimits.h"
#include "core/ClientConfig.h"
#include "core/DBLogHelper.h"
#include "core/QuoteAnalyserEntries.h"
#include "core/Globalization.h"
#include "net/VersionWord.h"
#include "records/itemTrader.h"
#include "ui/UIResources.h"
#include "tests/client/ShellFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TextBytes.h"

#include <QTimer>
#include <QToolBar>

#include <pugixml.hpp>

#include <csignal>
#include <cstring>

namespace {

using Startup = ShellFixture;

// The texts go into the settings file as they are; the numbers are the limits the program must
// hold after reading them.
struct LimitCase
{
    const char* marketWatch;
    const char* maxRow;
    const char* chart;
    const char* tradingWindow;
    int sections, rows, charts, trading;
};

// Adds the parameter to the shell fixture, so each case starts the application anew with its own
// settings.
class StartupLimits : public ShellFixture, public ::testing::WithParamInterface<LimitCase>
{
};

TEST_P(StartupLimits, VersionConfigIsClamped)
{
    const LimitCase& c = GetParam();
    // Each pair is a piece of the fixture's settings text and what takes its place. The four
    // limits are changed together, so one start checks all of them.
    StartApp({{"<MarketWatch>0</MarketWatch>", std::string("<MarketWatch>") + c.marketWatch + "</MarketWatch>"},
              {"<MarketWatchMaxRow>0</MarketWatchMaxRow>", std::string("<MarketWatchMaxRow>") + c.maxRow + "</MarketWatchMaxRow>"},
              {"<Chart>0</Chart>", std::string("<Chart>") + c.chart + "</Chart>"},
              {"<TradingWindow>0</TradingWindow>", std::string("<TradingWindow>") + c.tradingWindow + "</TradingWindow>"}});
    EXPECT_EQ(MarketWatchSectionCount, c.sections);
    EXPECT_EQ(MarketWatchRowLimit, c.rows);
    EXPECT_EQ(ChartWindowLimit, c.charts);
    EXPECT_EQ(TradingWindowLimit, c.trading);
    EXPECT_EQ(ChartWindowsAllowed, 0); // no logon yet
    // The Market Watch pop-up keeps one item per section (none for a negative count).
    QMenu* trade = frame->TopMenu("&Trade");
    ASSERT_NE(trade, nullptr);
    // The pop-up is taken by its position in the Trade menu, so an item added or removed above it
    // moves the index.
    QMenu* sections = trade->actions().at(6)->menu();
    ASSERT_NE(sections, nullptr);
    EXPECT_EQ(sections->actions().size(), std::max(c.sections, 0));
}

// The cases sit on and around the bounds. Sections: 12 is cut to 10, 0 becomes 5, and -3 stays.
// Rows: the limit is one more than the setting, with 100 as the top, so 7 gives 8 while 100 and
// 150 both give 101; 0 gives 40. Charts and trading windows stop at 30, and 0 gives 10 and 5.
INSTANTIATE_TEST_SUITE_P(Cases, StartupLimits,
                         ::testing::Values(LimitCase{"12", "100", "31", "31", 10, 101, 30, 30},
                                           LimitCase{"0", "150", "7", "0", 5, 101, 7, 5},
                                           LimitCase{"-3", "7", "0", "2", -3, 8, 10, 2},
                                           LimitCase{"3", "0", "30", "30", 3, 40, 30, 30}));

TEST_F(Startup, FullEditionMenusWithoutManagerBeforeLogon)
{
    StartApp();
    // This is the full row of titles, in order: before a logon there is no Manager entry between
    // Trade and Config.
    EXPECT_EQ(MenuTitles(), (std::vector<std::string>{"&File", "&Trade", "&Config", "&Logon", "Tools", "Language",
                                                      "&Window", "&Help"}));
    EXPECT_TRUE(frame->ToolBar()->isVisible());
    EXPECT_EQ(frame->windowTitle(), "Varenta");
    EXPECT_EQ(theApp.Version(), ApplicationVersionWord());
    // Level 2 defaults are written on the first start.
    EXPECT_EQ(Setting("Level2", "ShowOrders"), "1");
    EXPECT_EQ(Setting("Level2", "ShowColor"), "0");
    // The display switches are written as 0 when empty.
    EXPECT_EQ(Setting("CLOCK", "GLOBAL"), "0");
    EXPECT_EQ(Setting("TipRanks", "Display"), "0");
    // The research switch leaves the Config pop-up.
    EXPECT_EQ(FindMenuAction(frame->TopMenu("&Config"), 33334), nullptr);
    // English is checked from LANGUAGE/LANGID 1033.
    EXPECT_TRUE(frame->Action(33279)->isChecked());
    // The two language items are checked as a pair, so a menu that ticks both fails.
    EXPECT_FALSE(frame->Action(33285)->isChecked());
    // The shared images are loaded: the frames' caption buttons have their pictures.
    ASSERT_NE(UIResources::GetInstance().GetCaptionButtonImages(0), nullptr);
    // The null check before this is an ASSERT, which ends the test there instead of letting this
    // line follow a null pointer.
    EXPECT_EQ(UIResources::GetInstance().GetCaptionButtonImages(0)->GetImageCount(), 3);
    EXPECT_EQ(UIResources::GetInstance().GetCaptionButtonImages(5)->GetImageCount(), 8);
}

TEST_F(Startup, ReducedEditionTakesTheShortTradeMenuAndHidesTheToolbar)
{
    // The edition is chosen by the ID element alone; the rest of the settings file is the same as
    // for the full edition.
    StartApp({{"<ID>2</ID>", "<ID>1</ID>"}});
    const std::vector<std::string> titles = MenuTitles();
    ASSERT_GE(titles.size(), 2u);
    EXPECT_EQ(titles[1], "Trade");
    // Taken by position, because this edition's title is "Trade" without the ampersand of the full
    // menu.
    QMenu* trade = frame->menuBar()->actions().at(1)->menu();
    EXPECT_NE(FindMenuAction(trade, 33188), nullptr); // Short Hand
    EXPECT_EQ(FindMenuAction(trade, 32786), nullptr); // no Time/Sale
    // The toolbar must be disabled as well as hidden.
    EXPECT_FALSE(frame->ToolBar()->isVisible());
    EXPECT_FALSE(frame->ToolBar()->isEnabled());
}

TEST_F(Startup, ManagerMenuFollowsTheRole)
{
    StartApp();
    // The role is set by hand in the shared trader record, without a logon; the menu picks it up
    // when ApplySettingsToMenu runs.
    CurrentTrader.flags = itemTrader::kRoleManager;
    frame->ApplySettingsToMenu();
    ASSERT_GE(MenuTitles().size(), 3u);
    EXPECT_EQ(MenuTitles()[2], "Manager");
    CurrentTrader.flags = 0;
    // A second run with the role gone must take the Manager entry out again, so the menu is not
    // only ever added to.
    frame->ApplySettingsToMenu();
    EXPECT_EQ(MenuTitles()[2], "&Config");
    // The trader record is global and would carry its role into the next test.
    CurrentTrader = itemTrader{};
}

TEST_F(Startup, AnalysisMenuShowsWhileThePluginIsLoaded)
{
    StartApp();
    // Default entries are enough, since the test only switches the module pointer between this
    // object and null.
    const QuoteAnalyserEntries plugin;
    struct Case
    {
        uint32_t role;
        bool loaded;
        // The titles expected from the left; what follows them is not compared, apart from the
        // last one.
        std::vector<std::string> leading;
    };
    // The menu set-up runs again after every quote logon, with the role and plug-in of the moment.
    for (const Case& c : {Case{0, true, {"&File", "&Trade", "ZUDur", "&Config"}},
                          Case{itemTrader::kRoleManager, true, {"&File", "&Trade", "Manager", "ZUDur", "&Config"}},
                          Case{itemTrader::kRoleManager, false, {"&File", "&Trade", "Manager", "&Config"}},
                          Case{itemTrader::kRoleManager, true, {"&File", "&Trade", "Manager", "ZUDur", "&Config"}},
                          Case{0, true, {"&File", "&Trade", "ZUDur", "&Config"}},
                          Case{0, false, {"&File", "&Trade", "&Config"}}}) {
        // Names the role and the plug-in state in a failure message, because the rows share the
        // same checks.
        SCOPED_TRACE(testing::Message() << c.role << " " << c.loaded);
        CurrentTrader.flags = c.role;
        // Each row starts from the menu the row before it left, so the sequence covers the entry
        // being added, taken out and put back, with and without Manager beside it.
        GetClientConfig().analyserModule = c.loaded ? &plugin : nullptr;
        frame->ApplySettingsToMenu();
        std::vector<std::string> titles = MenuTitles();
        // Cuts the real titles to the length of the expected ones. Taking the smaller size keeps
        // resize from padding a menu that is too short with empty titles: with 4 expected and 9
        // present, the first 4 are compared.
        titles.resize(std::min(titles.size(), c.leading.size()));
        EXPECT_EQ(titles, c.leading);
        EXPECT_EQ(MenuTitles().back(), "&Help");
    }
    // The pop-up keeps its items.
    GetClientConfig().analyserModule = &plugin;
    frame->ApplySettingsToMenu();
    EXPECT_NE(FindMenuAction(frame->TopMenu("ZUdur"), 32926), nullptr);
    // The pointer refers to a local of this test, so it has to be cleared before the test returns.
    GetClientConfig().analyserModule = nullptr;
    CurrentTrader = itemTrader{};
}

TEST_F(Startup, MenusTakeTheLanguageTexts)
{
    // Written before the start, because the texts are put on the menus while the application
    // starts. The 40c in the name matches the TYPE_CODE set in the next statement.
    dir.WriteFile("X40c.lng", Utf16LeBytes(u"language = Francais\nfile = Fichier\nlogon = Connexion\n"
                                           u"exit = Quitter\nsection = Section\n"));
    // The search text runs over the line break and its indent so that it hits the TYPE_CODE that
    // directly follows this ID; the spaces must match the fixture file exactly.
    StartApp({{"<ID>1</ID>\n        <TYPE_CODE>409</TYPE_CODE>", "<ID>1</ID>\n        <TYPE_CODE>40c</TYPE_CODE>"}});
    ASSERT_FALSE(IsEnglishUI());
    EXPECT_EQ(MenuTitles()[0], "Fichier");
    EXPECT_EQ(MenuTitles()[2], "&Config"); // no text for "config": the English one stays
    EXPECT_EQ(frame->Action(57665)->text(), "Quitter");
    EXPECT_EQ(frame->Action(32771)->text(), "Connexion");
    // The menu is still found under its English name after its visible title has changed, so code
    // that looks menus up need not know the language.
    EXPECT_EQ(frame->TopMenu("&Logon")->title(), "Connexion");
    // Market-watch names are put on after the language texts.
    EXPECT_EQ(frame->Action(32914)->text(), "Market Watch 0");
}

TEST_F(Startup, MarketWatchNamesComeFromTheSettings)
{
    // The two entries stand in reverse order and one has no name. A name must therefore follow its
    // windowid and not its place in the file: "A&B" goes to 1, and 2 keeps its default.
    StartApp({{"<MarketWatchs>", "<MarketWatchs><MarketWatch windowid=\"2\" /><MarketWatch name=\"A&amp;B\" windowid=\"1\" />"}});
    EXPECT_EQ(theApp.MarketWatchNames(),
              (std::vector<std::string>{"Market Watch 0", "A&B", "Market Watch 2", "Market Watch 3", "Market Watch 4"}));
    // Qt reads a single ampersand in an action's text as the mark of a shortcut key, so the menu
    // needs it doubled to show one. The stored name keeps the single one.
    EXPECT_EQ(frame->Action(32915)->text(), "A&&B");
    EXPECT_EQ(frame->Action(32916)->text(), "Market Watch 2");
    EXPECT_EQ(theApp.GetMarketWatchName(2), "Market Watch 2");
    // There are five names here, 0 to 4; an index beyond them gives an empty text.
    EXPECT_EQ(theApp.GetMarketWatchName(7), "");
    // Missing sections were added to the document.
    EXPECT_TRUE(theApp.FindMarketWatchSection(4));
}

TEST_F(Startup, TimersRunWithTheirPeriods)
{
    StartApp();
    EXPECT_EQ(frame->TimerInterval(CMainFrame::kBannerTimer), 200);
    EXPECT_EQ(frame->TimerInterval(CMainFrame::kSecondTimer), 1000);
    EXPECT_EQ(frame->TimerInterval(CMainFrame::kMinuteTimer), 60000);
    EXPECT_EQ(frame->TimerInterval(CMainFrame::kReopenLoginTimer), 1000);
    // A running timer cannot have a negative interval, so -1 says that the update check has no
    // period set after the start.
    EXPECT_EQ(frame->TimerInterval(CMainFrame::kUpdateCheckTimer), -1);
}

TEST_F(Startup, CancelledLoginLeavesTheMainWindowOpenAndShutsDownCleanly)
{
    int runs = 0;
    // Takes the place of running the dialog, so the start goes on without a user; rejecting it is
    // the cancelled login.
    loginRunner = [&runs](DlgLogin& dialog) {
        ++runs;
        dialog.reject();
    };
    StartApp();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(theApp.LoginDialog(), nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(theApp.IsLoggedOn(), 0);
    // Logon opens the dialog again.
    frame->OnCommand(32771);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(theApp.ExitInstance(), 0);
    // ExitInstance has destroyed the main window, as the log line below confirms, so the fixture's
    // pointer must not be used again.
    frame = nullptr;
    EXPECT_EQ(GetMainFrame(), nullptr);
    EXPECT_NE(ActionLogText().find("Client APP exit instance.."), std::string::npos);
    EXPECT_NE(ActionLogText().find("Main frame destroy.."), std::string::npos);
}

// SIGTERM (a `kill`, the desktop logging out) ends the program as File > Exit does, but
// without the question: the main window closes, the event loop returns, and the day's
// journal holds the records that were still waiting once the program has shut down.
TEST_F(Startup, ATerminationSignalEndsTheProgramAsExitDoesWithoutAsking)
{
    // Zone and clock are fixed before the start because the day is part of the action log's file
    // name, 20260305, which is read at the end.
    ScopedTimeZone zone{"UTC0"};
    FakeClock clock{kTestNow};
    StartApp();
    DBLogHelper& journal = DBLogHelper::GetInstance();
    // Append only queues the entries, so they are still in memory when the signal arrives.
    for (int id = 1; id <= 3; ++id) {
        OrderActiveEntry entry;
        entry.orderId = id;
        journal.Append(entry);
    }
    // Reads the journal file afresh on each call, so it shows what is on disk and not what the
    // journal object holds. A file that cannot be loaded gives an empty list.
    const auto orderIds = [&journal] {
        std::vector<std::string> ids;
        pugi::xml_document document;
        if (document.load_file(journal.Path().c_str()))
            for (const pugi::xml_node record : document.document_element().child("OrderActives").children("OrderActive"))
                ids.emplace_back(record.child_value("orderid"));
        return ids;
    };
    // Without this check the last comparison would prove little, since the records might have been
    // saved before the signal came.
    EXPECT_NE(orderIds(), (std::vector<std::string>{"1", "2", "3"})) << "records wait for the deferred save";

    // Queued with a zero delay so that the signal is raised from inside the event loop started on
    // the next line, as it would be in a running program.
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(theApp.EndingOnSignal());
    // The window is only hidden at this point; it is destroyed by ExitInstance, so the order of
    // these two checks matters.
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(theApp.ExitInstance(), 0);
    frame = nullptr;
    // File > Exit asks before it ends the program; no text shown during this test may contain that
    // question's "quit".
    for (const std::string& text : notify.Texts())
        EXPECT_EQ(text.find("quit"), std::string::npos) << text;
    // The saving is part of shutting down, so the file is read after ExitInstance and not straight
    // after the loop has returned.
    EXPECT_EQ(orderIds(), (std::vector<std::string>{"1", "2", "3"}));
    // The signal's description is taken from strsignal because its wording belongs to the C
    // library and can differ between systems.
    EXPECT_NE(dir.ReadFile("Log/LogAction20260305.txt")
                  .find("Signal 15 (" + std::string(strsignal(SIGTERM)) + "): the program ends as File > Exit ends it"),
              std::string::npos);
}

// Why an update could not be finished is told at start, over the main window: the
// login dialog is modal, and a user who never logs on must still read it.
TEST_F(Startup, AStartNoticeIsShownAndLoggedBeforeTheLoginDialog)
{
    const std::string notice = "An update was cut short and cannot be finished: the updater's lock file "
                               "/opt/varenta/Refitter.lock cannot be used (Permission denied). Ask the administrator "
                               "of the program folder to remove it, then start the program again to finish the update.";
    // Filled from within the login runner. Looking only after the start could not tell whether the
    // notice came before the dialog or after it.
    std::vector<std::string> shownBeforeLogin;
    bool frameVisible = false;
    std::string loggedBeforeLogin;
    loginRunner = [&](DlgLogin& dialog) {
        shownBeforeLogin = notify.Texts();
        frameVisible = theApp.MainFrame() && theApp.MainFrame()->isVisible();
        loggedBeforeLogin = ActionLogText();
        dialog.reject();
    };
    // Must be set before the start, which is when the notice is shown.
    theApp.SetStartNotice(notice);
    StartApp();
    EXPECT_EQ(shownBeforeLogin, std::vector<std::string>{notice});
    EXPECT_TRUE(frameVisible);
    EXPECT_NE(loggedBeforeLogin.find(notice), std::string::npos);
    // Told once: a second logon does not repeat it.
    frame->OnCommand(32771);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{notice});
}

TEST_F(Startup, ALogonRequestWhileTheLoginDialogRunsLeavesTheOneDialog)
{
    int runs = 0;
    // Everything here happens while the first dialog is still running, so a second one would enter
    // this runner again and raise the count to 2.
    loginRunner = [&runs](DlgLogin& dialog) {
        ++runs;
        CMainFrame* main = theApp.MainFrame();
        // The agreement window closed and the Logon item chosen while the dialog is open.
        GetClientConfig().agreementClosed = 1;
        // Calls the timer handler directly, so the test does not wait out the one-second period.
        main->OnTimer(CMainFrame::kReopenLoginTimer);
        main->Action(32771)->trigger();
        // Both requests must leave the same dialog registered; the child count below would also
        // catch one created without being registered.
        EXPECT_EQ(theApp.LoginDialog(), &dialog);
        EXPECT_EQ(main->findChildren<DlgLogin*>().size(), 1);
        dialog.reject();
    };
    StartApp();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(theApp.LoginDialog(), nullptr);
    // The timer has used up the flag even though no dialog was opened for it, so a later tick does
    // not bring the login back.
    EXPECT_EQ(GetClientConfig().agreementClosed, 0);
    EXPECT_TRUE(frame->findChildren<DlgLogin*>().isEmpty());
}

TEST_F(Startup, BrokenSettingsEndStartUp)
{
    // The root element is never closed, so the XML parser has to report an error.
    dir.WriteFile("QelConfig.xml", "<QelConfig>");
    // Set on the application itself because this test calls InitInstance without StartApp, which
    // expects a start that succeeds.
    theApp.loginRunner = [](DlgLogin&) {};
    EXPECT_FALSE(theApp.InitInstance());
    const std::string box = "Please reinstall your front end or call support! QelConfig.xml Error!\n" + dir.File("QelConfig.xml")
                            + " cannot be read (";
    ASSERT_EQ(notify.Texts().size(), 1u);
    // Only the part up to the bracket is compared; the reason that follows it is left open.
    EXPECT_EQ(notify.Texts()[0].substr(0, box.size()), box);
    EXPECT_EQ(theApp.MainFrame(), nullptr);
}

} // namespace
