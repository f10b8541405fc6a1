// The screen commands offscreen: every screen command id opens, brings forward or
// refuses its screen per role; counted screens, tickers and sections; the refusals
// and the commands that do more than open a screen.
#include "client/shell/DlgRouteConfigure.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenFrame.h"
#include "client/shell/ScreenLimits.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/frame/CDetachFrame.h"
#include "records/itemTrader.h"
#include "tests/client/ShellFixture.h"
#include "tests/support/TextBytes.h"
#include "ui/controls/MultiLineEdit.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QMdiArea>

namespace {

// The five roles are the combinations that SetRole builds from the manager and admin marks and the
// branch id.
enum class Role
{
    Trader,
    BranchManager,
    FirmManager,
    BranchAdmin,
    MasterAdmin,
};

void SetRole(Role role)
{
    // Starting from an empty record drops the marks and the branch of the role set before;
    // otherwise a trader tested after a manager would still be one.
    CurrentTrader = itemTrader{};
    CurrentTrader.id = 7;
    switch (role) {
    case Role::Trader:
        break;
    case Role::BranchManager:
        CurrentTrader.SetManager();
        // The branch id is all that separates a branch manager from a firm manager, and a branch
        // admin from a master admin: 3 ties the user to a branch, and left unset the role covers
        // the whole firm.
        CurrentTrader.branchId = 3;
        break;
    case Role::FirmManager:
        CurrentTrader.SetManager();
        break;
    case Role::BranchAdmin:
        CurrentTrader.SetAdmin();
        CurrentTrader.branchId = 3;
        break;
    case Role::MasterAdmin:
        CurrentTrader.SetAdmin();
        break;
    }
}

class ScreenCommands : public ShellFixture
{
protected:
    void SetUp() override
    {
        // Nobody is logged on in these tests; the role comes from SetRole alone, and commands that
        // need the order server are refused.
        StartApp();
        GiveTheScreensRoom();
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        // The current trader is a global and would carry its role into the next test. It is
        // cleared after the base class has taken the program down.
        CurrentTrader = itemTrader{};
    }

    ScreenManager& Screens() { return *theApp.Screens(); }

    void Command(int id)
    {
        // Sends the id through the program's own command handler, then runs the event loop so that
        // work the command posted is finished before the test looks at the result.
        theApp.OnCommand(id);
        QApplication::processEvents();
    }

    // Gives an empty text when nothing has been reported, so a missing refusal fails a comparison
    // instead of reading past the end.
    std::string LastMessage() const { return notify.Messages().empty() ? "" : notify.Messages().back().text; }

    void CloseAll()
    {
        theApp.CloseAllScreens();
        QApplication::processEvents();
    }
};

// Every command that opens a screen, per role: opened (its frame class, an empty view
// naming it), or refused with the right text and nothing opened.
TEST_F(ScreenCommands, EveryScreenCommandPerRole)
{
    int count = 0;
    const ScreenDef* defs = ScreenDefs(count);
    // With a limit of 0 the chart command would be refused for every role, so the limit is raised
    // before the loop.
    ChartWindowsAllowed = 10;
    for (Role role : {Role::Trader, Role::BranchManager, Role::FirmManager, Role::BranchAdmin, Role::MasterAdmin}) {
        SetRole(role);
        for (int i = 0; i < count; ++i) {
            const ScreenDef& def = defs[i];
            // A definition with command 0 cannot be opened by a command at all.
            if (def.command == 0 || def.command == 32913)
                continue;
            bool may = true;
            std::string refusal;
            // Works out the expected answer from the definition's right. A screen without a right
            // keeps the defaults: it opens for everybody, with no refusal text.
            switch (def.right) {
            case ScreenRight::None:
                break;
            case ScreenRight::Manager:
                may = role != Role::Trader;
                refusal = "No authority!";
                break;
            case ScreenRight::MasterAdmin:
                may = role == Role::MasterAdmin;
                refusal = "Master Admin Use Only!";
                break;
            case ScreenRight::NotTraderNorBranch:
                // A branch admin passes here although a branch manager does not; only the last two
                // rights tell admins from managers.
                may = role == Role::FirmManager || role == Role::BranchAdmin || role == Role::MasterAdmin;
                refusal = "No Authority for trader and branch manager!";
                break;
            }
            // Remembered so that a screen that opens can be shown to have reported nothing on the
            // way.
            const size_t messages = notify.Messages().size();
            Command(def.command);
            const int open = Screens().Count(def.frameClass);
            if (may) {
                EXPECT_EQ(open, 1) << def.frameClass << " role " << static_cast<int>(role);
                // The count above is only an EXPECT, so the test goes on when nothing opened and
                // must not index an empty list.
                ScreenFrame* frame = Screens().Frames(def.frameClass).empty() ? nullptr : Screens().Frames(def.frameClass)[0];
                if (def.listed && frame && frame->StandIn()) {
                    EXPECT_EQ(frame->StandIn()->text().toStdString(), def.name) << def.frameClass;
                }
                EXPECT_EQ(notify.Messages().size(), messages) << def.frameClass;
                // The second command brings a single screen forward and opens no other.
                Command(def.command);
                // A screen that may be open several times can add another window on the second
                // command, so the count is checked for single screens alone.
                if (def.instances == ScreenInstances::Single) {
                    EXPECT_EQ(Screens().Count(def.frameClass), 1) << def.frameClass;
                }
            } else {
                EXPECT_EQ(open, 0) << def.frameClass << " role " << static_cast<int>(role);
                EXPECT_EQ(LastMessage(), refusal) << def.frameClass;
            }
        }
        // Each role has to start with no screens open, or a window left by the previous role would
        // make a refused command look as if it had worked.
        Screens().CloseEverything();
        QApplication::processEvents();
        EXPECT_TRUE(Screens().Frames().empty());
    }
}

TEST_F(ScreenCommands, ManagerFramesCarryTheirShortTitles)
{
    struct Case
    {
        int command;
        const char* frameClass;
        const char* title;
    };
    const Case cases[] = {
        {33192, "frmMngAccounts", "Account Mng"},
        {33193, "frmMngPositions", "Position Mng"},
        {33194, "frmMngActiveOrders", "ActiveOrders Mng"},
        {33195, "frmMngTrades", "Trades Mng"},
    };
    // Any role except a plain trader may open these four screens.
    SetRole(Role::FirmManager);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameClass);
        Command(c.command);
        const std::vector<ScreenFrame*> frames = Screens().Frames(c.frameClass);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0]->windowTitle().toStdString(), c.title);
    }
}

// The back-office frames' titles, drawn in the caption as the window text.
TEST_F(ScreenCommands, BackOfficeFramesCarryTheirTitles)
{
    struct Case
    {
        const char* frameClass;
        const char* title;
    };
    // The comparison is exact, including the blank at the end of "Account List ".
    const Case cases[] = {
        {"frmAcclist", "Account List "},
        {"frmTraderlist", "Trader List"},
        {"frmAcct_Access", "Account Link"},
        {"frmDealEdit", "DealEdit"},
        {"frmBranch", "Branch Management"},
        {"frmAdmConfirmOrders", "Confirm Orders"},
        {"frmAdmSecInfo", "Symbol Information"},
        {"frmRouteCfg", "Route Configure"},
    };
    // The master admin meets every role condition, so no row fails for want of authority.
    SetRole(Role::MasterAdmin);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameClass);
        const ScreenDef* def = FindScreenByClass(c.frameClass);
        // A class name missing from the screen table stops the test here, before the definition is
        // used.
        ASSERT_NE(def, nullptr);
        // Left out: the allocation screens, which open only on chosen trades or
        // positions, and Symbol Exposure, the bank accounts and the history screens,
        // which need a logon.
        if (def->command)
            Command(def->command);
        else
            Screens().Create(*def);
        const std::vector<ScreenFrame*> frames = Screens().Frames(c.frameClass);
        ASSERT_EQ(frames.size(), 1u);
        // The window text and the title given to the caption are asked for separately and have to
        // agree.
        EXPECT_EQ(frames[0]->WindowText().toStdString(), c.title);
        EXPECT_EQ(frames[0]->FrameTitle().toStdString(), c.title);
    }
}

TEST_F(ScreenCommands, CountedScreensStopAtTheirLimits)
{
    SetRole(Role::Trader);
    struct Case
    {
        // Each row opens its screen up to the limit and then tries once more. The trading,
        // time/sale and quote-info rows come first, in that order, and the serial numbers checked
        // below depend on it.
        int command;
        const char* frameClass;
        int limit;
        const char* refusal;
    } cases[] = {
        {32778, "frmTrade", 5, "you cannot open more than 5 trade window!"},
        {32786, "frmTimeSell", 10, "you can open no more than 10 TimeSell window!"},
        {33172, "frmQuoteInfo", 10, "you can open no more than 10 quoteInfo window!"},
        {32845, "frmL1TickerNew", 5, "You can't open more than 5 window!"},
        {33118, "frmHiLowTicker", 5, "You can't open more than 5 window!"},
        {32782, "frmChart", 0, "you can open no more than 0 Chart window!"}, // before the first logon
    };
    // The trading limit is a variable, so this confirms that it matches the 5 written in the table
    // and in its message.
    ASSERT_EQ(TradingWindowLimit, 5);
    ChartWindowsAllowed = 0;
    for (const Case& c : cases) {
        for (int i = 0; i < c.limit; ++i)
            Command(c.command);
        EXPECT_EQ(Screens().Count(c.frameClass), c.limit) << c.frameClass;
        notify.Script({});
        Command(c.command);
        EXPECT_EQ(Screens().Count(c.frameClass), c.limit) << c.frameClass;
        EXPECT_EQ(LastMessage(), c.refusal) << c.frameClass;
    }
    // Serials: trading, time/sale and quote-info windows share one counter.
    std::vector<int> serials;
    // Frames lists the newest window first; inserting each serial at the front turns the list back
    // into opening order.
    for (ScreenFrame* frame : Screens().Frames("frmTrade"))
        serials.insert(serials.begin(), frame->GetWindowSerial());
    EXPECT_EQ(serials, (std::vector<int>{1, 2, 3, 4, 5}));
    // 5 trading, 10 time/sale and 10 quote-info windows make 25. The tickers and the refused
    // attempts used up no number.
    EXPECT_EQ(Screens().WindowSerial(), 25);
    // Tickers sit in the first free slots, 0 to 4.
    for (int slot = 0; slot < 5; ++slot)
        ASSERT_TRUE(Screens().L1Ticker(slot)) << slot;
    // The refused sixth ticker must not have taken a slot.
    EXPECT_FALSE(Screens().L1Ticker(5));
    // Frames without a size of their own get the frames' default.
    EXPECT_EQ(Screens().L1Ticker(0)->SubWindow()->size(), QSize(650, 320));
    // A quote-info window takes its own.
    EXPECT_EQ(Screens().Frames("frmQuoteInfo")[0]->SubWindow()->size(), QSize(335, 270));
    // Trading windows have indexes 0 to 4, none -1.
    for (ScreenFrame* frame : Screens().Frames("frmTrade"))
        EXPECT_GE(frame->slotIndex, 0);
}

// Uses the base fixture directly because the language file and the changed settings must be in
// place before the program starts, and the ScreenCommands fixture would have started it already.
TEST_F(ShellFixture, CountRefusalWithLanguageTexts)
{
    // With "cant_win2" the refusal is cant_win1, the number and cant_win2.
    dir.WriteFile("X40c.lng", Utf16LeBytes(u"language = Francais\ncant_win1 = Pas plus de\ncant_win2 = graphiques.\n"));
    // Turns the first language entry from 409 into 40c, which makes the program load X40c.lng at
    // start.
    StartApp({{"<ID>1</ID>\n        <TYPE_CODE>409</TYPE_CODE>", "<ID>1</ID>\n        <TYPE_CODE>40c</TYPE_CODE>"}});
    SetRole(Role::Trader);
    ChartWindowsAllowed = 0;
    theApp.OnCommand(32782);
    ASSERT_FALSE(notify.Messages().empty());
    EXPECT_EQ(notify.Messages().back().text, "Pas plus de 0 graphiques.");
    // The base fixture does not clear the trader, so the test does it here.
    CurrentTrader = itemTrader{};
}

TEST_F(ScreenCommands, MarketWatchSections)
{
    SetRole(Role::Trader);
    struct Case
    {
        int command;
        int section;
    } cases[] = {{32914, 0}, {32918, 4}, {33221, 5}, {33240, 24}};
    for (const Case& c : cases) {
        Command(c.command);
        ScreenFrame* frame = Screens().MarketWatch(c.section);
        ASSERT_TRUE(frame) << c.command;
        EXPECT_EQ(frame->windowTitle().toStdString(), theApp.GetMarketWatchName(c.section));
        Command(c.command);
        // The same pointer after the second command means that the section's window was reused;
        // eight commands therefore leave four windows.
        EXPECT_EQ(Screens().MarketWatch(c.section), frame);
    }
    EXPECT_EQ(Screens().Count("frmMKTMinderNew"), 4);
}

TEST_F(ScreenCommands, DetachedSingleScreenComesForwardThroughItsTwin)
{
    SetRole(Role::Trader);
    Command(32777);
    ScreenFrame* account = Screens().Single(*FindScreenByClass("frmAccount"));
    ASSERT_TRUE(account);
    EXPECT_EQ(account->SubWindow()->size(), QSize(1000, 500));
    account->Detach();
    ASSERT_TRUE(account->IsDetached());
    // Detaching hides the window inside the main frame but keeps it, so the screen still counts as
    // open.
    EXPECT_FALSE(account->SubWindow()->isVisible());
    // The command must neither open a second account screen nor attach the detached one.
    Command(32777);
    EXPECT_EQ(Screens().Count("frmAccount"), 1);
    EXPECT_TRUE(account->IsDetached());
    account->GetDetachFrame()->AttachBack();
    // Attaching is complete only after the pending events have run.
    QApplication::processEvents();
    EXPECT_FALSE(account->IsDetached());
    EXPECT_TRUE(account->SubWindow()->isVisible());
    const std::string log = ActionLogText();
    for (const char* text : {"Open account manager..", "Detach account manager..", "Attach account manager.."})
        EXPECT_NE(log.find(text), std::string::npos) << text;
}

TEST_F(ScreenCommands, ClosingClearsTheSlotAndLogs)
{
    SetRole(Role::FirmManager);
    Command(32856);
    ScreenFrame* risk = Screens().Single(*FindScreenByClass("frmRiskCtrlNew"));
    ASSERT_TRUE(risk);
    // No stored position: the frames' default size, or what the controls need.
    EXPECT_EQ(risk->SubWindow()->size(), QSize(650, 320).expandedTo(risk->SubWindow()->minimumSizeHint()));
    risk->SubWindow()->setGeometry(30, 40, 800, 400);
    risk->SubWindow()->close();
    // Closing finishes in the event loop. After this the old pointer must not be used, which is
    // why the screen is looked up again further down.
    QApplication::processEvents();
    EXPECT_FALSE(Screens().Single(*FindScreenByClass("frmRiskCtrlNew")));
    // The position is stored as top, bottom, left, right: 40, 40 + 400, 30, 30 + 800.
    EXPECT_EQ(Setting("RISKCTRL", "SCREEN"), "40, 440, 30, 830");
    const std::string log = ActionLogText();
    EXPECT_NE(log.find("Open risk control.."), std::string::npos);
    EXPECT_NE(log.find("Close risk control.."), std::string::npos);
    // Opened again, it is where it was closed.
    Command(32856);
    risk = Screens().Single(*FindScreenByClass("frmRiskCtrlNew"));
    ASSERT_TRUE(risk);
    EXPECT_EQ(risk->FrameRect(), QRect(30, 40, 800, 400));
}

TEST_F(ScreenCommands, SwitchesRouteConfigAndOtherRefusals)
{
    struct Case
    {
        // These commands carry their own checks and texts, which differ in wording and capitals
        // from those of the screen table, so they are compared letter by letter.
        Role role;
        int command;
        const char* message;
    } cases[] = {
        {Role::FirmManager, 33352, "No authority!"},
        {Role::Trader, 33353, "No authority!"},
        {Role::BranchAdmin, 32864, "Master Admin use only!"},
        {Role::FirmManager, 32827, "Master Admin use only!"},
        {Role::BranchManager, 32858, "No Authority for trader and branch manager"},
        {Role::Trader, 32942, "No Authority For Trader and Branch Manger!"},
        {Role::Trader, 33331, "Route config cannot be requested: the order server is not connected."},
        {Role::Trader, 33354, "Can't find feedback program!"},
    };
    for (const Case& c : cases) {
        SetRole(c.role);
        notify.Script({});
        const size_t before = notify.Messages().size();
        Command(c.command);
        // Exactly one message per command; a second one would mean that the command went on after
        // its refusal.
        ASSERT_EQ(notify.Messages().size(), before + 1) << c.command;
        EXPECT_EQ(LastMessage(), c.message) << c.command;
    }
    // The request is logged even though no server is connected, while the line about completion
    // must not appear after a refusal.
    EXPECT_EQ(ActionLogText().find("Route config is done!"), std::string::npos);
    EXPECT_NE(ActionLogText().find("Request route config.."), std::string::npos);
}

TEST_F(ScreenCommands, UpdateCommandsFollowTheSwitch)
{
    struct Case
    {
        const char* enable;
        // An empty value counts as enabled, like 1; both 0 and 2 switch the commands off.
        bool disabled;
    } cases[] = {{"", false}, {"1", false}, {"0", true}, {"2", true}};
    for (const Case& c : cases) {
        DBHelper::GetInstance().SetValue("UPDATE", "ENABLE", c.enable);
        for (int id : {32919, 33351}) {
            const size_t before = notify.Messages().size();
            Command(id);
            // Enabled, the roll-back finds no backup of the present version.
            const bool rollBack = id == 33351 && !c.disabled;
            // Disabled, both commands report once. Enabled, 33351 reports the missing backup and
            // 32919 stays silent, which gives 1 and 0.
            EXPECT_EQ(notify.Messages().size() - before, c.disabled || rollBack ? 1u : 0u) << c.enable;
            if (c.disabled) {
                EXPECT_EQ(LastMessage(), "Function disabled!");
            } else if (rollBack) {
                EXPECT_EQ(LastMessage(), "Present version has not been backed up yet.");
            }
        }
    }
}

TEST_F(ScreenCommands, CodecSelfTestShowsTheThreeValues)
{
    Command(32921);
    // The command reports each value in a message of its own, so the order of the messages is
    // checked too.
    const std::vector<std::string> texts = notify.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts, (std::vector<std::string>{"45", "32750", "200654345"}));
}

TEST_F(ScreenCommands, OpenQuoteInfoWithSymbolAndGroup)
{
    ScreenFrame* frame = theApp.OpenQuoteInfo("MSFT", 3);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetLinkID(), 3);
    // This is the first window in the test to take a number, so it gets 1.
    EXPECT_EQ(frame->GetWindowSerial(), 1);
    EXPECT_FALSE(frame->StandIn());
    EXPECT_EQ(frame->GetCurSymbol(), "MSFT");
    EXPECT_EQ(frame->GetSubscriptionRequests("MSFT", 0), 1);
    ScreenFrame* news = theApp.OpenNewsForSymbol("IBM", 2);
    ASSERT_TRUE(news);
    // The news screen exists once. A second call with another symbol returns the same frame and
    // moves it from group 2 to group 4.
    EXPECT_EQ(theApp.OpenNewsForSymbol("AAPL", 4), news);
    EXPECT_EQ(news->GetLinkID(), 4);
    ScreenFrame* minder = theApp.OpenMarketMinder(6, {"A", "B"}, 5);
    ASSERT_TRUE(minder);
    // The section number passed in is the slot where the window is later found.
    EXPECT_EQ(Screens().MarketWatch(6), minder);
    EXPECT_EQ(minder->GetLinkID(), 5);
}

TEST(RouteListDefaults, DefaultButtonFillsTheThreeBoxes)
{
    // This test starts no program; the dialog needs only the settings, opened from a directory of
    // their own.
    TempProgramDir dir;
    dir.WriteFile("QelConfig.xml", FixtureSettings({{"<OPTION></OPTION>", "<OPTION>CBOE,ISE</OPTION>"}}));
    ASSERT_EQ(DBHelper::GetInstance().Open(dir.Path()), 1);
    DlgRouteConfigure dialog;
    dialog.OnDefault();
    // 14 line breaks make 15 lines, blank separators included. The box holds single line feeds
    // while the default text itself uses carriage return and line feed, hence the different counts
    // here and below.
    EXPECT_EQ(dialog.AllRoutes()->toPlainText().count('\n'), 14);
    EXPECT_TRUE(dialog.AllRoutes()->toPlainText().startsWith("SOESL\nSOESM\nSNET\n\nISLD"));
    EXPECT_TRUE(dialog.AllRoutes()->toPlainText().endsWith("ARCAM\n\nBRUTL"));
    EXPECT_EQ(DefaultAllRoutes().count("\r\n"), 14);
    EXPECT_EQ(DefaultPreferredRoutes(), "ISLD\r\nSOESL\r\nARCAL");
    // The option routes come from the settings, where a comma separates them; each becomes a line.
    EXPECT_EQ(DefaultOptionRoutes(), "CBOE\r\nISE");

    DBHelper::GetInstance().SetValue("DEFROUTE", "OPTION", "");
    // The button reads the setting anew each time, so an emptied setting clears the option box
    // instead of leaving the earlier routes in it.
    dialog.OnDefault();
    EXPECT_TRUE(dialog.OptionRoutes()->toPlainText().isEmpty());
    // The preferred routes do not depend on that setting and stay filled.
    EXPECT_FALSE(dialog.PreferredRoutes()->toPlainText().isEmpty());
}

} // namespace
