// The trade manager's tickets, trades, log and symbols tabs against the test servers:
// alice's orders filled by the order test server's script.
#include "client/managers/trade/DlgOrderConfigure.h"
#include "client/managers/trade/DlgSubtrades.h"
#include "client/managers/trade/DlgTradeAlertEdit.h"
#include "client/managers/trade/TradeTabColumns.h"
#include "client/managers/trade/ViewOrders.h"
#include "client/managers/trade/frmOrders.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "core/DBHelper.h"
#include "core/DBLogHelper.h"
#include "core/time/TimeHelper.h"
#include "net/order/CSocketOrderServer.h"
#include "records/SecInfo.h"
#include "records/StatusText.h"
#include "records/itemOrder.h"
#include "records/itemOrderEvent.h"
#include "records/itemTrade.h"
#include "tests/client/GridCellColours.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/JournalRecords.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/RecordingUserNotify.h"
#include "tests/support/TestWait.h"
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/controls/CColorPickStatic.h"
#include "ui/grid/GridDefs.h"
#include "ui/sheet/CSheetFrame.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <QTest>

#include <algorithm>

namespace {

namespace tk = tradetabs::tickets;
namespace td = tradetabs::trades;
namespace sy = tradetabs::symbols;
using Marks = testserver::OrderFlow::FillMarks;

// Runs the trade manager inside a logged-on client. A test places an order through the client's
// own sending path, has the test server fill or cancel it, waits until the client's store shows
// the change, and then reads the grids. The helpers do the waiting, so the checks after them can
// follow at once.
class TradeManagerTabs : public SeedLogonFixture
{
protected:
    // Automatic filling goes off before any order is placed, so that fills come only from Fill.
    // Tests that need orders or journal entries before the screen exists call LogOn and OpenScreen
    // themselves.
    void Open()
    {
        LogOn("alice", "alice1");
        order->Flow().SetAutoFill(false);
        OpenScreen();
    }

    void OpenScreen()
    {
        // Opened by menu command, as a user would, and then looked up among the application's
        // single screens.
        theApp.OnCommand(32802);
        manager = dynamic_cast<frmOrders*>(theApp.Screens()->Single(*FindScreenByClass("frmOrders")));
        ASSERT_NE(manager, nullptr);
        view = manager->Sheet();
        ASSERT_NE(view, nullptr);
    }

    // A new order of alice's on ALC01; gives the id the order server gave it.
    uint32_t Place(const char* symbol, bool buy, int32_t qty, const char* route = "ARCA")
    {
        itemOrder o;
        // 101 is alice's trader id; the log test uses 102 for somebody else.
        o.trid = o.entrid = 101;
        o.accid = 1001;
        o.brid = 1;
        CopyText(o.route, route);
        CopyText(o.secsym, symbol);
        o.status = buy ? itemOrder::kBuy : 0;
        o.qty = qty;
        o.price = 500;
        // The id is not read from the server but counted along with it, one for each order placed.
        // If the two counts part, the wait below runs out and the test fails here.
        const uint32_t id = nextOrder++;
        EXPECT_EQ(o.SendNew(), 1);
        g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
        // qWaitFor keeps the event loop running, without which the server's answer could not be
        // taken in.
        EXPECT_TRUE(QTest::qWaitFor([id] { return FindOrder(id) != nullptr; }, kTestWaitMs));
        return id;
    }

    // A scripted fill; gives the execution's id once the client holds it.
    uint32_t Fill(uint32_t orderid, int32_t shares, double price, Marks marks = {})
    {
        // The price argument replaces any price already in the marks.
        marks.price = price;
        EXPECT_TRUE(order->Flow().Fill(orderid, shares, marks));
        // The fill just made is the last in the server's list, so the id has to be read before
        // another fill follows.
        const uint32_t id = order->Flow().Trades().back().id;
        EXPECT_TRUE(QTest::qWaitFor([id] { return FindTrade(id) != nullptr; }, kTestWaitMs));
        return id;
    }

    void CancelExecution(uint32_t tradeid)
    {
        ASSERT_TRUE(order->Flow().CancelTrade(tradeid));
        // A cancelled execution stays in the client's store and only stops being open, so the wait
        // asks for both: found, and not open.
        ASSERT_TRUE(QTest::qWaitFor([tradeid] { return FindTrade(tradeid) && !FindTrade(tradeid)->IsOpen(); }, kTestWaitMs));
    }

    CGridCtrlEx& Tickets() const { return *view->TicketsGrid(); }
    CGridCtrlEx& Trades() const { return *view->TradesGrid(); }
    CGridCtrlEx& Symbols() const { return *view->SymbolsGrid(); }

    QStringList Column(const CGridCtrl& grid, int col) const
    {
        // Starts at row 1, because row 0 is the header; a grid without data gives an empty list.
        QStringList texts;
        for (int row = 1; row < grid.GetRowCount(); ++row)
            texts << grid.GetItemText(row, col);
        return texts;
    }

    // Types into a cell of the symbols grid as the in-place edit ends.
    void Type(int row, const QString& text)
    {
        // The text goes into the cell before the notification, because the notification carries
        // only the row and column.
        Symbols().SetItemText(row, sy::Symbol, text);
        view->OnGridNotification(Symbols(), LVN_ENDLABELEDIT, row, sy::Symbol);
    }

    frmOrders* manager = nullptr;
    ViewOrders* view = nullptr;
    // The first id a fresh order server gives out. A test that replaces the server must set this
    // back.
    uint32_t nextOrder = 5001;
};

TEST_F(TradeManagerTabs, FillsSumOnceAndACancelledExecutionLeavesTheSum)
{
    Open();
    const uint32_t id = Place("IBM", true, 400);
    const uint32_t first = Fill(id, 100, 10.00);
    const uint32_t second = Fill(id, 300, 10.20);
    ASSERT_EQ(Tickets().GetRowCount(), 2);
    EXPECT_EQ(Tickets().GetItemText(1, tk::ExeShare), "400");
    // The average is weighted by shares: (100 x 10.00 + 300 x 10.20) / 400 = 4060 / 400 = 10.15.
    EXPECT_EQ(Tickets().GetItemText(1, tk::ExePx), "10.15");
    EXPECT_EQ(Tickets().GetItemText(1, tk::OrderQty), "400");
    EXPECT_EQ(Tickets().GetItemText(1, tk::OrderId), QString::number(id));
    EXPECT_EQ(Tickets().GetItemText(1, tk::Side), "B");
    // The rows carry ids as item data: the order id in column 0 of a ticket, and on a trades row
    // the execution id in column 0 and the order id in column 1.
    EXPECT_EQ(Tickets().GetItemData(1, 0), int32_t(id));
    ASSERT_EQ(Trades().GetRowCount(), 3);
    EXPECT_EQ(Column(Trades(), td::Qty), QStringList({"300", "100"})) << "newest on top";
    EXPECT_EQ(Trades().GetItemData(1, 0), int32_t(second));
    EXPECT_EQ(Trades().GetItemData(1, 1), int32_t(id));

    // The same execution told again counts once.
    itemTrade* again = FindTrade(second);
    ASSERT_NE(again, nullptr);
    // Repeats the announcement of an execution already counted. Adding it again would give 700
    // shares and a fourth trades row.
    again->Notify(0xFFFFFFFFu);
    EXPECT_EQ(Tickets().GetItemText(1, tk::ExeShare), "400");
    EXPECT_EQ(Trades().GetRowCount(), 3);

    // A cancelled execution loses its row and leaves the sum.
    CancelExecution(first);
    // What remains is the second fill alone, 300 shares at 10.20.
    EXPECT_EQ(Column(Trades(), td::Qty), QStringList({"300"}));
    EXPECT_EQ(Tickets().GetItemText(1, tk::ExeShare), "300");
    EXPECT_EQ(Tickets().GetItemText(1, tk::ExePx), "10.2");
    CancelExecution(second);
    // Only the header is left on the trades tab, but the ticket keeps its row and shows 0 shares.
    EXPECT_EQ(Trades().GetRowCount(), 1);
    EXPECT_EQ(Tickets().GetItemText(1, tk::ExeShare), "0");
    EXPECT_EQ(Tickets().GetItemText(1, tk::ExePx), "") << "no average of nothing";
}

TEST_F(TradeManagerTabs, AStopOutShowsItsMarkReversedOnBothTabs)
{
    Open();
    const OrderMgmtSettings& s = view->Settings();
    const uint32_t id = Place("MSFT", false, 200);
    Fill(id, 200, 50.0, {orderflow::kStopOutFill, -1});
    ASSERT_EQ(Tickets().GetRowCount(), 2);
    EXPECT_EQ(Tickets().GetItemText(1, tk::Note), "StopOut");
    EXPECT_EQ(Trades().GetItemText(1, td::Note), "StopOut");
    // Reversed means that the text takes the tab's background colour and the background takes the
    // sell colour, the order being a sell. The casts give both pairs one type, which the braced
    // list needs since the columns come from different enums.
    for (const auto& [grid, col] : {std::pair{&Tickets(), int(tk::Symbol)}, std::pair{&Trades(), int(td::Symbol)}}) {
        EXPECT_EQ(CellTextColour(*grid, 1, col), s.tradesBack);
        EXPECT_EQ(CellBackColour(*grid, 1, col), s.sellText);
    }
    // An ordinary fill keeps the sell text on the tickets-and-trades background.
    const uint32_t plain = Place("MSFT", false, 100);
    // This fill goes on top, so row 1 is now the plain one and the stop-out has moved to row 2.
    Fill(plain, 100, 50.0);
    EXPECT_EQ(Trades().GetItemText(1, td::Note), "");
    EXPECT_EQ(CellTextColour(Trades(), 1, td::Symbol), s.sellText);
    EXPECT_EQ(CellBackColour(Trades(), 1, td::Symbol), s.tradesBack);
    // Config's recolouring leaves the marked row reversed.
    view->ApplyFontAndColours();
    // The recolouring has to look at each row's mark again; painting all rows alike would lose the
    // reversal.
    EXPECT_EQ(CellBackColour(Trades(), 2, td::Symbol), s.sellText);
}

TEST_F(TradeManagerTabs, TheBeeperSoundsForLiveFillsAndCancelsNeverForTheInitialFill)
{
    RecordingSoundPlayer sound;
    LogOn("alice", "alice1");
    order->Flow().SetAutoFill(false);
    // Order and fill are both in the client before the screen opens, so they reach the grid
    // through the initial fill and not as live events.
    const uint32_t before = Place("IBM", true, 200);
    const uint32_t early = Fill(before, 100, 10.0);
    OpenScreen();
    view->Settings().beeperSwitch = 1;
    view->Settings().beeperFile = "exec.wav";
    // The view exists only after OpenScreen, so its first fill ran before the beeper was set here.
    // Running it again with the beeper on is what shows that loading is silent.
    view->FillTrades(); // the initial fill, again: silent
    EXPECT_TRUE(sound.Calls().empty());
    // The header and one execution: the second load replaced the row instead of adding to it.
    EXPECT_EQ(Trades().GetRowCount(), 2);
    Fill(before, 100, 10.5);
    EXPECT_EQ(sound.Files(), std::vector<QString>{"exec.wav"});
    // Cancelling counts as a live event too, so the same file plays a second time.
    CancelExecution(early);
    EXPECT_EQ(sound.Files(), (std::vector<QString>{"exec.wav", "exec.wav"}));
    view->Settings().beeperSwitch = 0;
    Fill(Place("IBM", true, 100), 100, 10.0);
    // Still the two earlier sounds, although a new order was filled in between.
    EXPECT_EQ(sound.Files().size(), 2u) << "switched off";
}

TEST_F(TradeManagerTabs, LiquidityFlagsByRouteAndTab)
{
    Open();
    // Bit 0 turns the liquidity sign on. In the marks below the second value decides it: 1 gives a
    // plus, 0 a minus. Each new order goes on top, so row 1 is the one just filled.
    view->Settings().displayFlags = 1;
    Fill(Place("IBM", true, 100, "ROUTEA"), 100, 10.0, {0, 1});
    EXPECT_EQ(Tickets().GetItemText(1, tk::Route), "ROUTEA+");
    EXPECT_EQ(Trades().GetItemText(1, td::Route), "ROUTEA+");
    Fill(Place("IBM", true, 100, "ROUTEA"), 100, 10.0, {0, 0});
    EXPECT_EQ(Tickets().GetItemText(1, tk::Route), "ROUTEA-");
    Fill(Place("IBM", true, 100, "SOES"), 100, 10.0, {0, 1});
    // For SOES the two tabs differ: the ticket shows the sign and the trades row leaves it out.
    EXPECT_EQ(Tickets().GetItemText(1, tk::Route), "SOES+");
    EXPECT_EQ(Trades().GetItemText(1, td::Route), "SOES");
    view->Settings().displayFlags = 0;
    // The same marks as in the first case, so only the cleared flag can explain the missing sign.
    Fill(Place("IBM", true, 100, "ROUTEA"), 100, 10.0, {0, 1});
    EXPECT_EQ(Trades().GetItemText(1, td::Route), "ROUTEA");
}

TEST_F(TradeManagerTabs, SymbolsAreTypedAskedForAndFilled)
{
    RecordingUserNotify notify;
    Open();
    ASSERT_EQ(Symbols().GetRowCount(), 2) << "the header and the entry row";
    // Packets with this code may have gone out already, so the test counts on from here and
    // expects exactly one more.
    const size_t asked = order->Peer().PacketsWithCode(2030).size();
    Type(1, "xyz");
    EXPECT_EQ(Symbols().GetItemText(1, sy::Symbol), "XYZ");
    ASSERT_EQ(Symbols().GetRowCount(), 3) << "a new entry row";
    ASSERT_TRUE(QTest::qWaitFor([&] { return order->Peer().PacketsWithCode(2030).size() == asked + 1; }, kTestWaitMs));
    const std::vector<testpeer::PeerPacket> queries = order->Peer().PacketsWithCode(2030);
    // The reader moves on with each call, so the second byte must be read, though it is not
    // checked, to reach the symbol behind it.
    testpeer::PacketReader query = queries.back().Body();
    EXPECT_EQ(query.U8(), 1);
    query.U8();
    EXPECT_EQ(query.Str(), "XYZ");

    Type(2, " ibm ");
    // The market cell is filled only when the record arrives, so waiting for it lets the other
    // cells be read afterwards. The typed text is trimmed and put in capitals on the way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Symbols().GetItemText(2, sy::Market) == "N"; }, kTestWaitMs));
    EXPECT_EQ(Symbols().GetItemText(2, sy::Symbol), "IBM");
    EXPECT_EQ(Symbols().GetItemText(2, sy::ShortSize), "120000");
    EXPECT_EQ(Symbols().GetItemText(2, sy::Marginable), "Y");
    EXPECT_EQ(Symbols().GetItemText(2, sy::Tradable), "Y");
    EXPECT_EQ(Symbols().GetItemText(1, sy::Market), "") << "XYZ has no record";
    // Row 3 is the new entry row, where the market cell is closed to typing.
    EXPECT_TRUE(Symbols().GetItemState(3, sy::Market) & GVIS_READONLY);

    // Eleven characters, one over the limit: the cell is cleared, no entry row is added, and the
    // grid stays at the header, XYZ, IBM and the entry row.
    Type(3, "ABCDEFGHIJK");
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"The symbol is over 10 characters!"});
    EXPECT_EQ(Symbols().GetItemText(3, sy::Symbol), "");
    EXPECT_EQ(Symbols().GetRowCount(), 4);

    // Emptying a filled row removes it, so IBM moves up to row 1 and the entry row stays last.
    Type(1, "");
    EXPECT_EQ(Column(Symbols(), sy::Symbol), QStringList({"IBM", ""}));
}

// The log tab reads the day's journal on the journal's worker: an event that comes
// meanwhile goes on top, the day's events go below it, newest first, as many as the tab
// holds; an earlier day's entry leaves the file, another trader's stays unshown.
TEST_F(TradeManagerTabs, TheLogTabReadsTheDayOnTheJournalsWorkerWithWhatCameMeanwhileOnTop)
{
    LogOn("alice", "alice1");
    const std::time_t dayStart = GetMarketTimer().GetDayStart();
    DBLogHelper& journal = DBLogHelper::GetInstance();
    // The quantity doubles as the order id, so an entry seen in the grid by its shares can be
    // found in the journal by its id.
    const auto journalled = [&journal, dayStart](int traderId, int qty, std::time_t time) {
        OrderActiveEntry entry;
        entry.traderId = traderId;
        entry.orderId = qty;
        entry.quantity = qty;
        entry.flags = 2;
        entry.symbol = "IBM";
        entry.logTime = static_cast<int32_t>(time);
        journal.Append(entry);
    };
    journalled(101, 99999, dayStart - 10);
    // One entry a second from the start of the day, so the order by time is the order by number.
    // Number 1500 goes to trader 102.
    for (int n = 1; n <= 3000; ++n)
        journalled(n == 1500 ? 102 : 101, n, dayStart + n);
    // The entries must be in the file before the screen opens, because the load reads them from
    // there.
    ASSERT_TRUE(journal.WritePending());

    OpenScreen(); // the load begins
    itemOrderEvent live;
    live.trid = 101;
    live.flags = 2;
    live.qty = 77777;
    live.logtime = static_cast<uint32_t>(dayStart + 4000);
    // Raised before Settle, so it reaches the tab while the load is still under way and must not
    // be lost or pushed down when the old entries come in.
    live.Notify();
    // Lets the journal's worker finish; the grid can be checked only after this.
    journal.Settle();

    const CGridCtrlEx& log = *view->LogGrid();
    ASSERT_EQ(log.GetRowCount(), ViewOrders::kRowLimit);
    EXPECT_EQ(log.GetItemText(1, tradetabs::log::Shares), "77777");
    EXPECT_EQ(log.GetItemText(2, tradetabs::log::Shares), "3000");
    // The limit includes the header. Below that and the live event come 3000 down to 502, which is
    // 2499 numbers less the skipped 1500, or 2498 rows: 2500 in all.
    EXPECT_EQ(log.GetItemText(ViewOrders::kRowLimit - 1, tradetabs::log::Shares), "502") << "1500 is another trader's";
    ASSERT_TRUE(journal.WritePending());
    const std::vector<std::string> ids = JournalField(journal, "orderid");
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "99999"), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "1500"), 1);
    // The 3000 entries of the day, with 1500 among them and the older one gone. The live event was
    // only shown, not written.
    EXPECT_EQ(ids.size(), 3000u);
}

TEST_F(TradeManagerTabs, ConfigWritesTheSettingsAndRefillsShowDetailOpensTheExecutions)
{
    Open();
    const uint32_t id = Place("IBM", true, 300, "ROUTEA");
    // The two fills carry opposite signs, so the test can tell which of them the ticket takes once
    // signs are switched on.
    Fill(id, 100, 10.0, {0, 1});
    Fill(id, 200, 10.3, {0, 0});
    EXPECT_EQ(Tickets().GetItemText(1, tk::Route), "ROUTEA");
    // The log tab took the order's events, newest on top.
    ASSERT_GE(view->LogGrid()->GetRowCount(), 4);
    EXPECT_EQ(view->LogGrid()->GetItemText(1, tradetabs::log::Event), "Execute");
    EXPECT_EQ(view->LogGrid()->GetItemText(1, tradetabs::log::Side), "Buy");

    // Has to be set up before the command, because OnCommand returns only when the dialog has been
    // closed.
    WhenShown<DlgOrderConfigure>([](DlgOrderConfigure& dialog) {
        dialog.findChild<QCheckBox*>("1489")->setChecked(true);
        dialog.findChild<CColorPickStatic*>("1364")->SetColor(0x00AA00);
        dialog.accept();
    });
    view->OnCommand(int(ViewOrders::Command::Config));
    // The values must arrive in two places: the stored settings, and the view's own copy that the
    // grids are painted from.
    EXPECT_EQ(DBHelper::GetInstance().GetInt("ORDERMGMT", "DISPFLAG"), 1);
    EXPECT_EQ(DBHelper::GetInstance().GetInt("ORDERMGMT", "COLSELL"), 0x00AA00);
    EXPECT_EQ(view->Settings().sellText, COLORREF(0x00AA00));
    ASSERT_EQ(Tickets().GetRowCount(), 2) << "refilled, not doubled";
    EXPECT_EQ(Tickets().GetItemText(1, tk::ExeShare), "300");
    // The ticket shows the sign of the later fill, while each trades row keeps its own.
    EXPECT_EQ(Tickets().GetItemText(1, tk::Route), "ROUTEA-");
    EXPECT_EQ(Column(Trades(), td::Route), QStringList({"ROUTEA-", "ROUTEA+"}));

    // Show Detail on a trades row: the executions of its order.
    manager->SheetFrame()->SelectTab(ViewOrders::kTradesTab);
    Trades().SetFocusCell(1, 0);
    // Both start at 0, so the checks below fail if the dialog never appears.
    uint32_t shown = 0;
    int executions = 0;
    WhenShown<DlgSubtrades>([&](DlgSubtrades& dialog) {
        shown = dialog.GetOrderId();
        executions = dialog.ExecutionsGrid()->GetRowCount() - 1;
        dialog.reject();
    });
    view->OnCommand(int(ViewOrders::Command::ShowDetail));
    EXPECT_EQ(shown, id);
    EXPECT_EQ(executions, 2);

    // Executed Beeper: the dialog's values go to ALERT3.
    WhenShown<DlgTradeAlertEdit>([](DlgTradeAlertEdit& dialog) {
        dialog.findChild<QLineEdit*>("1436")->setText("fill.wav");
        dialog.findChild<QRadioButton*>("1022")->setChecked(true);
        dialog.accept();
    });
    view->OnCommand(int(ViewOrders::Command::ExecutedBeeper));
    EXPECT_EQ(DBHelper::GetInstance().GetValue("ALERT3", "TRDFile"), "fill.wav");
    EXPECT_EQ(DBHelper::GetInstance().GetInt("ALERT3", "TRDSwitch"), 1);
}

TEST_F(TradeManagerTabs, ARestartedOrderServerEmptiesTheTicketsAndOnlyNewFillsCome)
{
    // Created before the logon, so that the client runs on this clock from the start.
    FakeClock clock{std::time(nullptr), 1000};
    StartAndLogOn("alice", "alice1", 1);
    ASSERT_TRUE(QTest::qWaitFor([] { return GetClientConfig().GetRouteCfg(0).IsLoaded(); }, kTestWaitMs));
    frame->StopTimer(CMainFrame::kSecondTimer); // the test ticks it
    order->Flow().SetAutoFill(false);
    OpenScreen();
    Fill(Place("IBM", true, 100), 100, 10.0);
    ASSERT_EQ(Tickets().GetRowCount(), 2);

    // The order server is killed and comes back on its port, knowing nothing.
    const uint16_t orderPort = order->Port();
    testserver::Seed seed;
    std::string error;
    ASSERT_TRUE(testserver::LoadSeedFile(VARENTA_DEMO_SEED, seed, error)) << error;
    // Destroying the server drops the connection. Waiting until the client has noticed keeps the
    // new logon from being mistaken for the old one.
    order.reset();
    ASSERT_TRUE(QTest::qWaitFor([] { return !g_OrderServer.IsLoggedOn(); }, kTestWaitMs));
    order = std::make_unique<testserver::OrderTestServer>(seed);
    ASSERT_TRUE(order->Listen(orderPort));
    order->SetQuoteServerPort(quote->Port());
    // The setting belongs to the server object, so the new one needs it again.
    order->Flow().SetAutoFill(false);
    // The clock moves first, so the timer handler already sees the new time. The real timer is
    // stopped, which leaves these calls as the only ticks.
    const auto tick = [&](int64_t ms) {
        clock.AdvanceMs(ms);
        frame->OnTimer(CMainFrame::kSecondTimer);
    };
    tick(0);
    tick(2000);
    // Being logged on is not enough; the download must be complete before the grid is compared.
    ASSERT_TRUE(QTest::qWaitFor([] { return theApp.IsLoggedOn() == 1 && g_OrderServer.IsDownloadComplete(); }, kTestWaitMs));
    EXPECT_EQ(Tickets().GetRowCount(), 1) << "emptied at the new logon";
    // The new server counts from the beginning again. Without this, Place would wait for 5002
    // while the order came back as 5001.
    nextOrder = 5001;
    Fill(Place("MSFT", true, 50), 50, 20.0);
    // Only the new order may show; an IBM row here would be left over from before the restart.
    EXPECT_EQ(Column(Tickets(), tk::Symbol), QStringList({"MSFT"}));
}

} // namespace
