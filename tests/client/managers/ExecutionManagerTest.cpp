// The execution manager against the test servers, and the filter dialog it shares
// with the active order manager.
#include "client/managers/grids/dlgOrderRequestNew.h"
#include "client/managers/trade/DlgOrderConfigure.h"
#include "client/managers/trade/TradeTabColumns.h"
#include "core/DBHelper.h"
#include "records/itemAcctLink.h"
#include "tests/client/managers/ManagerGridFixture.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/TestWait.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

namespace td = tradetabs::trades;

// Keeps the trades window and its view for the tests. Both are null until Open has run, so it
// comes first in each test that uses the grid or waits for a row.
class ExecutionManager : public ManagerGridFixture
{
protected:
    // Each pair of the settings is a piece of the settings text and its replacement, such as a
    // switch changed from 0 to 1. They go in with the logon, before the window is opened.
    void Open(std::map<std::string, std::string> settings = {})
    {
        LogOnAlice(std::move(settings));
        frame = OpenTrades();
        ASSERT_NE(frame, nullptr);
        view = frame->Trades();
    }

    CGridCtrl& Grid() const { return *view->Grid(); }

    // Executions arrive through the event loop, so the row is polled for until the time limit. Row
    // 0 is the header and a missing trade gives a negative row, hence the test for more than 0.
    bool WaitRow(uint32_t tradeid) const
    {
        return QTest::qWaitFor([&] { return view->FindTradeRow(tradeid) > 0; }, kTestWaitMs);
    }

    frmMngTrades* frame = nullptr;
    viewMngTrades* view = nullptr;
};

// The suffix needs three things: the display flag, a reported liquidity and a route other than
// SMTG. The last case sets the adding bit without the valid bit, and the route must still be shown
// bare.
TEST(ExecutionManagerRoute, TheLiquiditySuffixOnlyWhenReportedAndNeverOnSmtg)
{
    const struct
    {
        const char* route;
        bool reported;
        bool adds;
        int flags;
        const char* shown;
    } cases[] = {
        {"ARCA", true, true, 1, "ARCA+"}, {"ARCA", true, false, 1, "ARCA-"}, {"SMTG", true, true, 1, "SMTG"},
        {"SOES", true, true, 1, "SOES+"}, {"ARCA", true, true, 0, "ARCA"},   {"ARCA", false, false, 1, "ARCA"},
        {"ARCA", false, true, 1, "ARCA"},
    };
    for (const auto& c : cases) {
        itemTrade trade;
        CopyText(trade.route, c.route);
        trade.status = (c.reported ? itemTrade::kLiquidityValid : 0) | (c.adds ? itemTrade::kAddsLiquidity : 0);
        EXPECT_EQ(viewMngTrades::RouteText(trade, c.flags), c.shown) << c.route << c.reported << c.adds << c.flags;
    }
}

TEST_F(ExecutionManager, AnExecutionComesOnTopWithItsTexts)
{
    // The liquidity suffix is off unless this flag is 1, and the route texts below need it.
    Open({{"<DISPFLAG>0</DISPFLAG>", "<DISPFLAG>1</DISPFLAG>"}});
    const uint32_t id = Place("IBM", true, 300, 10.5);
    const uint32_t first = Fill(id, 100, {0, 1, 10.25});
    ASSERT_TRUE(WaitRow(first));
    const uint32_t second = Fill(id, 200, {0, 0, 10.5});
    ASSERT_TRUE(WaitRow(second));
    // The newer execution takes the first row under the header and pushes the older one down, so
    // the columns below list 200 before 100.
    EXPECT_EQ(view->FindTradeRow(second), 1);
    // The data word of this cell holds the id of the order, not that of the execution.
    EXPECT_EQ(static_cast<uint32_t>(Grid().GetItemData(1, 1)), id);
    EXPECT_EQ(Column(Grid(), td::Route), (QStringList{"ARCA-", "ARCA+"}));
    EXPECT_EQ(Column(Grid(), td::Qty), (QStringList{"200", "100"}));
    EXPECT_EQ(Column(Grid(), td::Price), (QStringList{"10.5", "10.25"}));
    EXPECT_EQ(Grid().GetItemText(1, td::Side), "B");
    EXPECT_EQ(Grid().GetItemText(1, td::Account), "ALC01");
    EXPECT_EQ(Grid().GetItemText(1, td::Note), "");
    // The colours keep blue in the high byte: 16711680 is 0xFF0000, pure blue, and 16777215 is
    // white.
    EXPECT_EQ(CellTextColour(Grid(), 1, td::Symbol), 16711680u);
    EXPECT_EQ(CellBackColour(Grid(), 1, td::Symbol), 16777215u);
    EXPECT_EQ(Grid().GetItemText(0, td::Symbol), "Symb");
}

TEST_F(ExecutionManager, AFlatOutExecutionIsInvertedAlsoAfterConfig)
{
    Open();
    const uint32_t id = Place("IBM", false, 100, 10.5);
    const uint32_t trade = Fill(id, 100, {orderflow::kFlatOutFill, -1, 10.5});
    ASSERT_TRUE(WaitRow(trade));
    const int row = view->FindTradeRow(trade);
    EXPECT_EQ(Grid().GetItemText(row, td::Note), "FlatOut");
    // White text on 255, which is pure red with the red part in the low byte.
    EXPECT_EQ(CellTextColour(Grid(), row, td::Symbol), 16777215u);
    EXPECT_EQ(CellBackColour(Grid(), row, td::Symbol), 255u);
    // The handler is set up before the command that opens the dialog, so it is there to accept it.
    WhenShown<DlgOrderConfigure>([](DlgOrderConfigure& dialog) { dialog.accept(); });
    view->OnCommand(static_cast<int>(TraderManagerView::Command::Config));
    // The command fills the grid again, so the wait covers both the end of the filling and the
    // return of the row, and the row number is looked up anew.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->FindTradeRow(trade) > 0 && !view->IsFilling(); }, kTestWaitMs));
    const int again = view->FindTradeRow(trade);
    EXPECT_EQ(CellTextColour(Grid(), again, td::Symbol), 16777215u);
    EXPECT_EQ(CellBackColour(Grid(), again, td::Symbol), 255u);
    // The inverted colours belong to the row only; the stored background is still white, kept as
    // decimal text.
    EXPECT_EQ(DBHelper::GetInstance().GetValue("ORDERMGMT", "COLBKTD"), "16777215");
}

TEST_F(ExecutionManager, ACancelledExecutionLosesItsRowAndStillBeeps)
{
    // Created before the logon so that no sound is missed.
    RecordingSoundPlayer sound;
    Open({{"<TRDFile></TRDFile>", "<TRDFile>fill.wav</TRDFile>"}, {"<TRDSwitch>0</TRDSwitch>", "<TRDSwitch>1</TRDSwitch>"}});
    const uint32_t id = Place("IBM", true, 100, 10.5);
    const uint32_t trade = Fill(id, 100);
    ASSERT_TRUE(WaitRow(trade));
    // Only the difference counts from here on: the fill must have played at least once, and the
    // cancel must add exactly one more.
    const size_t plays = sound.Calls().size();
    EXPECT_GE(plays, 1u);
    ASSERT_TRUE(order->Flow().CancelTrade(trade));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->FindTradeRow(trade) < 0; }, kTestWaitMs));
    EXPECT_EQ(sound.Calls().size(), plays + 1);
    EXPECT_EQ(sound.Calls().back().file, "fill.wav");
}

TEST_F(ExecutionManager, AnEmptySoundPathPlaysNothing)
{
    RecordingSoundPlayer sound;
    // The switch is on and the file name is left empty, so the empty name alone has to keep the
    // player quiet.
    Open({{"<TRDSwitch>0</TRDSwitch>", "<TRDSwitch>1</TRDSwitch>"}});
    const uint32_t trade = Fill(Place("IBM", true, 100, 10.5), 100);
    ASSERT_TRUE(WaitRow(trade));
    EXPECT_TRUE(sound.Calls().empty());
}

// The order belongs to trader 201 in account 1002, which the user sees only through an account
// link. Once that link is removed, a new execution gets no row, while the row already shown stays,
// even when its execution is cancelled.
TEST_F(ExecutionManager, RowsOfAnUnlinkedAccountStayAndTakeNoNewExecutions)
{
    Open();
    orderflow::Order others;
    others.trader = others.enteredBy = 201;
    others.account = 1002;
    others.branch = 1;
    others.route = "ARCA";
    others.symbol = "MSFT";
    others.qty = 300;
    others.price = 20;
    others.status = orderflow::kBuy;
    const uint32_t id = order->Flow().PlaceElsewhere(others);
    const uint32_t before = Fill(id, 100);
    ASSERT_TRUE(WaitRow(before));
    ASSERT_EQ(RemoveAcctLink(101, 1002), 1);
    const uint32_t after = Fill(id, 100);
    // Lets the events already waiting be handled before checking that no row was added.
    QTest::qWait(0);
    EXPECT_LT(view->FindTradeRow(after), 0);
    ASSERT_TRUE(order->Flow().CancelTrade(before));
    // Waits for the record itself to close, which proves that the cancel arrived; without this the
    // row could still be there simply because nothing had happened yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FindTrade(before)->IsOpen(); }, kTestWaitMs));
    EXPECT_GT(view->FindTradeRow(before), 0); // the cancel of an unseen account changes nothing
}

TEST_F(ExecutionManager, RequestTradesRefiltersTheRows)
{
    Open();
    const uint32_t ibm = Fill(Place("IBM", true, 100, 10.5), 100);
    const uint32_t msft = Fill(Place("MSFT", true, 100, 20), 100);
    ASSERT_TRUE(WaitRow(ibm) && WaitRow(msft));
    WhenShown<dlgOrderRequestNew>([](dlgOrderRequestNew& dialog) {
        QTest::keyClicks(dialog.findChild<QLineEdit*>("1026"), "MSFT");
        QTest::mouseClick(dialog.findChild<QPushButton*>("IDOK"), Qt::LeftButton);
    });
    view->OnCommand(static_cast<int>(viewMngTrades::Command::RequestTrades));
    // The filling goes on after the command has returned, so the rows are complete only when it
    // ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->IsFilling(); }, kTestWaitMs));
    EXPECT_EQ(Column(Grid(), td::Symbol), QStringList{"MSFT"});
    const auto menu = view->ContextMenu(1);
    std::vector<int> ids;
    for (const auto& item : menu)
        ids.push_back(item.id);
    EXPECT_EQ(ids, (std::vector<int>{32861, 32862, 32853, 32852, 32983, 0, 33202}));
}

// --- the filter dialog ---

class OrderRequestFilter : public ManagerGridFixture
{
};

// A route matches by its beginning, so "IS" accepts ISLD and ISLDN, while a symbol must match
// whole and in the same case. Category 0 takes every trade, 1 leaves out those with the kCFD bit
// and 2 takes only those. The account is given by name and the trade holds its id 1001, so the
// logon has to come first; an unknown name matches nothing.
TEST_F(OrderRequestFilter, TestsEachCriterion)
{
    LogOnAlice();
    const auto trade = [](const char* symbol, const char* route, double price, int32_t qty, bool training) {
        itemTrade t;
        CopyText(t.secsym, symbol);
        CopyText(t.route, route);
        t.price = price;
        t.qty = qty;
        t.accid = 1001;
        t.status = itemTrade::kOpen | (training ? itemTrade::kCFD : 0u);
        return t;
    };
    // The defaults are the values that set no criterion, so each case names only the one it tests.
    struct Criteria
    {
        const char* symbol = "";
        const char* route = "";
        int category = 0;
        double price = 0;
        int shares = 0;
        const char* account = "";
    };
    const struct
    {
        Criteria filter;
        itemTrade trade;
        int passes;
    } cases[] = {
        {{}, trade("MSFT", "ISLD", 1, 1, true), 1},
        {{.route = "IS"}, trade("MSFT", "ISLD", 1, 1, false), 1},
        {{.route = "IS"}, trade("MSFT", "ISLDN", 1, 1, false), 1},
        {{.route = "IS"}, trade("MSFT", "ARCA", 1, 1, false), 0},
        {{.symbol = "MSF"}, trade("MSFT", "ISLD", 1, 1, false), 0},
        {{.symbol = "MSFT"}, trade("MSFT", "ISLD", 1, 1, false), 1},
        {{.symbol = "msft"}, trade("MSFT", "ISLD", 1, 1, false), 0},
        {{.category = 1}, trade("MSFT", "ISLD", 1, 1, true), 0},
        {{.category = 1}, trade("MSFT", "ISLD", 1, 1, false), 1},
        {{.category = 2}, trade("MSFT", "ISLD", 1, 1, true), 1},
        {{.category = 2}, trade("MSFT", "ISLD", 1, 1, false), 0},
        {{.price = 10.25}, trade("MSFT", "ISLD", 10.2500000, 1, false), 1},
        {{.price = 10.25}, trade("MSFT", "ISLD", 10.2501, 1, false), 0},
        {{.shares = 100}, trade("MSFT", "ISLD", 1, 100, false), 1},
        {{.shares = 100}, trade("MSFT", "ISLD", 1, 200, false), 0},
        {{.account = "ALC01"}, trade("MSFT", "ISLD", 1, 1, false), 1},
        {{.account = "ALC02"}, trade("MSFT", "ISLD", 1, 1, false), 0},
        {{.account = "NOBODY"}, trade("MSFT", "ISLD", 1, 1, false), 0},
    };
    for (const auto& c : cases) {
        dlgOrderRequestNew filter;
        filter.symbol = c.filter.symbol;
        filter.route = c.filter.route;
        filter.category = c.filter.category;
        filter.price = c.filter.price;
        filter.shares = c.filter.shares;
        filter.account = c.filter.account;
        EXPECT_EQ(filter.MatchesTrade(c.trade), c.passes)
            << c.filter.symbol << "|" << c.filter.route << "|" << c.filter.category << "|" << c.filter.price << "|"
            << c.filter.account << " on " << c.trade.secsym << " " << c.trade.route;
    }
    // The order test adds the status: "Open" asks for an active order, other texts the status text.
    itemOrder open = NewOrder("MSFT", true, 100, 1);
    open.status |= itemOrder::kOpen | itemOrder::kAccepted;
    dlgOrderRequestNew filter;
    filter.status = "Open";
    EXPECT_EQ(filter.MatchesOrder(open), 1);
    // Uses the order's own status text, so the check holds whatever wording that state has.
    filter.status = open.GetStatusText();
    EXPECT_EQ(filter.MatchesOrder(open), 1);
    filter.status = "Canceled";
    EXPECT_EQ(filter.MatchesOrder(open), 0);
}

// The lower case "ibm" is stored as "IBM", which matters because the symbol comparison is
// case-sensitive, and "1,000" is read as 1000.
TEST_F(OrderRequestFilter, ReopeningKeepsTheCriteriaButNotPriceAndShares)
{
    LogOnAlice();
    dlgOrderRequestNew filter;
    filter.InitDialog();
    filter.show();
    filter.findChild<QComboBox*>("1337")->setCurrentIndex(1);
    QTest::keyClicks(filter.findChild<QLineEdit*>("1026"), "ibm");
    QTest::keyClicks(filter.findChild<QLineEdit*>("1031"), "10.25");
    QTest::keyClicks(filter.findChild<QLineEdit*>("1028"), "1,000");
    filter.findChild<QComboBox*>("1309")->setCurrentText("ARCA");
    filter.accept();
    EXPECT_EQ(filter.category, 1);
    EXPECT_EQ(filter.symbol, "IBM");
    EXPECT_EQ(filter.route, "ARCA");
    EXPECT_DOUBLE_EQ(filter.price, 10.25);
    EXPECT_EQ(filter.shares, 1000);
    // Fills the controls from the stored criteria, as a reopening does, but leaves the price and
    // share boxes empty.
    filter.InitDialog();
    EXPECT_EQ(filter.findChild<QLineEdit*>("1026")->text(), "IBM");
    EXPECT_EQ(filter.findChild<QComboBox*>("1337")->currentIndex(), 1);
    EXPECT_TRUE(filter.findChild<QLineEdit*>("1031")->text().isEmpty());
    EXPECT_TRUE(filter.findChild<QLineEdit*>("1028")->text().isEmpty());
    filter.accept();
    // The empty box was read as no criterion, so the earlier 10.25 is gone, while the symbol came
    // back from its box.
    EXPECT_EQ(filter.price, 0);
    EXPECT_EQ(filter.symbol, "IBM");
}

// An empty price or share box is no criterion; any other text is a number as a whole, or
// the dialog stays open, says which box, and the criteria stay as they were.
TEST_F(OrderRequestFilter, PriceAndSharesAreReadWholeOrRefused)
{
    LogOnAlice();
    const std::string priceWrong = "Price must be a number.", sharesWrong = "Share must be a whole number.";
    const struct
    {
        const char* price;
        const char* shares;
        std::string refusal; // empty: accepted
        double priceSet;
        int sharesSet;
    } cases[] = {
        {"", "", "", 0, 0},
        {"10.25", "1,000", "", 10.25, 1000},
        {" 12 ", " 300 ", "", 12, 300},
        {"12abc", "", priceWrong, 5, 7},
        {"1e3", "", priceWrong, 5, 7},
        {"-1", "", priceWrong, 5, 7},
        {"", "12abc", sharesWrong, 5, 7},
        {"", "2 000", sharesWrong, 5, 7},
        {"", "1.5", sharesWrong, 5, 7},
        {"", "99999999999", sharesWrong, 5, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " / " + c.shares);
        notify.Clear();
        dlgOrderRequestNew filter;
        filter.InitDialog();
        // Values no case enters: after a refusal they must still be there, and after an accepted
        // empty box they must have become 0.
        filter.price = 5;
        filter.shares = 7;
        filter.findChild<QLineEdit*>("1031")->setText(QString::fromLatin1(c.price));
        filter.findChild<QLineEdit*>("1028")->setText(QString::fromLatin1(c.shares));
        filter.accept();
        EXPECT_EQ(filter.result() == QDialog::Accepted, c.refusal.empty());
        EXPECT_EQ(notify.Texts(), c.refusal.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.refusal});
        EXPECT_DOUBLE_EQ(filter.price, c.priceSet);
        EXPECT_EQ(filter.shares, c.sharesSet);
    }
}

} // namespace
