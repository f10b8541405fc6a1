// The order form of the trading windows: its rules, its status line, and the form in a
// trading frame against the test servers (accounts, routes, default orders, quotes,
// steps, positions, links, the tracking of its last order and CANCEL).
#include "client/managers/accounts/AccountColumns.h"
#include "client/managers/accounts/ViewAccount.h"
#include "client/managers/accounts/frmAccount.h"
#include "client/shell/ScreenManager.h"
#include "client/trading/ComboText.h"
#include "client/trading/DlgDefOrder.h"
#include "client/trading/hotkeys/TradeHotkeys.h"
#include "client/trading/orderroad/TradeOrderRoad.h"
#include "client/trading/window/IBookPane.h"
#include "client/trading/window/TradeWindowPanes.h"
#include "client/trading/tradewnd/CTradeSpinButton.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "client/trading/tradewnd/TradeWndIds.h"
#include "client/trading/tradewnd/TradeWndRules.h"
#include "client/trading/window/TradePanelTransfer.h"
#include "client/trading/window/frmTrade.h"
#include "client/trading/window/frmTradeDtc.h"
#include "core/ClientConfig.h"
#include "core/DefOrderRule.h"
#include "core/ScreenLayoutFile.h"
#include "platform/chart/ChartStandIn.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemOrder.h"
#include "records/itemOrderEvent.h"
#include "records/itemTrader.h"
#include "tests/client/NewOrderPackets.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/OrderFlowPackets.h"
#include "ui/grid/CGridCtrlEx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>

// The tests name the order form's ids (tradewnd) unqualified, in this namespace only.
namespace trade_wnd_test {

using namespace tradewnd;

namespace {

TEST(TradeWndRulesTest, TheEndKeyTakesTheLineAfterTheWholeRoute)
{
    struct Case
    {
        const char* preferred;
        const char* current;
        const char* next;
    } cases[] = {
        {"ISLD\r\nSOESL\r\nARCA", "ARCA", "ISLD"},    // the last: back to the first
        {"ISLD\r\nSOESL\r\nARCA", "ISLD", "SOESL"},
        {"ISLD\r\nARCAL\r\nINET", "ARCA", "ISLD"},    // only contained in a line: not taken
        {"ISLD\r\nSOESL\r\n", "SOESL", "ISLD"},       // a closing line break
        {"ISLD\nINET", "ISLD", "INET"},               // line feeds alone
        {"ABCDEFGHIJKLMN\r\nX", "X", "ABCDEFGHIJ"},   // at most 10 characters
        {"", "ARCA", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextPreferredRoute(c.preferred, c.current), c.next) << c.preferred << " / " << c.current;
}

TEST(TradeWndRulesTest, PriceAndShareSteps)
{
    const PriceSteps steps;
    EXPECT_DOUBLE_EQ(StepPriceValue(10, 1, false, steps), 10.1);
    EXPECT_DOUBLE_EQ(StepPriceValue(12.5, -2, true, steps), 12.46875);
    EXPECT_DOUBLE_EQ(StepPriceValue(12.5, 1, true, steps), 12.625);
    EXPECT_DOUBLE_EQ(StepPriceValue(0.005, -1, false, steps), 0);
    EXPECT_DOUBLE_EQ(StepPriceValue(1, 4, false, steps), 1.001);
    EXPECT_DOUBLE_EQ(StepPriceValue(1, 5, false, steps), 1);
    EXPECT_EQ(StepPriceValue(0.011, -2, false, steps), 0.001); // not 0.000999999999999999
    EXPECT_EQ(StepPriceValue(10.07, -1, false, steps), 9.97);
    EXPECT_EQ(SeedQuoteKind(1), 1);
    EXPECT_EQ(SeedQuoteKind(-2), 2);
    EXPECT_EQ(SeedQuoteKind(4), 3);
    EXPECT_EQ(SeedQuoteKind(-4), 4);
    EXPECT_EQ(StepShareText(0, -1, 0, 100), "0");
    EXPECT_EQ(StepShareText(50, -1, 0, 100), "0");
    EXPECT_EQ(StepShareText(200, 1, 0, 100), "300");
    EXPECT_EQ(StepShareText(200, 0, 0, 100), "");
    EXPECT_EQ(StepShareText(200, 0, 75, 100), "75");
    EXPECT_FALSE(StepShareText(200, 2, 0, 100).has_value());
    EXPECT_EQ(PositionText(-300), "300-");
    EXPECT_EQ(PositionText(200), "200");
    EXPECT_EQ(PositionText(0), "");
    EXPECT_EQ(NetPosition(200, 200), -200);
    EXPECT_EQ(NetPosition(200, 100), 200);
}

TEST(TradeWndRulesTest, ChangeTextAndColour)
{
    const ChangeDisplay up = Level1Change(10.5, 10);
    EXPECT_EQ(up.text, "0.5   (5%)");
    EXPECT_EQ(up.colour, RGB(0, 0, 255));
    EXPECT_EQ(Level1Change(10.01, 10).text, "0.01   (0.1%)");
    const ChangeDisplay down = Level1Change(9, 10);
    EXPECT_EQ(down.text, "-1   (-10%)");
    EXPECT_EQ(down.colour, RGB(255, 0, 0));
    EXPECT_EQ(Level1Change(10, 10).colour, RGB(0, 0, 0));
    EXPECT_EQ(Level1Change(10, 0).text, "");
}

TEST(TradeWndRulesTest, ArrowUnitBoxes)
{
    struct Case
    {
        int box;
        const char* text;
        const char* message;
        double value;
    } cases[] = {
        {1130, "0.00001", "", 0.00001},
        {1130, "1", "", 1},
        {1130, "0.000009", "the Min value is 0.00001", 0},
        {1130, "1.0001", "The max value is 1", 0},
        {1517, "", "The min value is 0.00001!", 0},
        {1517, "1.5", "the Max value is 1", 0},
        {1519, "0", "the value is  between 1 and 1000000", 0},
        {1519, "-5", "the value is  between 1 and 1000000", 0},
        {1519, "1000001", "the value is  between 1 and 1000000", 0},
        {1519, "1000000", "", 1000000},
        // The whole text or nothing: letters after the digits, an exponent or a
        // decimal comma are no unit.
        {1519, "1,000", "", 1000},
        {1519, "12abc", "the value is  between 1 and 1000000", 0},
        {1519, "1e3", "the value is  between 1 and 1000000", 0},
        {1519, "99999999999", "the value is  between 1 and 1000000", 0},
        {1130, "0.5x", "the Min value is 0.00001", 0},
        {1130, "1e-2", "the Min value is 0.00001", 0},
        {1517, "0,5", "The min value is 0.00001!", 0},
        {1517, "0.05", "", 0.05},
    };
    for (const Case& c : cases) {
        if (c.box == 1519) {
            int32_t value = 0;
            EXPECT_EQ(CheckShareStepText(c.text, value), c.message) << c.text;
            if (!*c.message) {
                EXPECT_EQ(value, c.value) << c.text;
            }
        } else {
            double value = 0;
            EXPECT_EQ(CheckPriceStepText(c.box, c.text, value), c.message) << c.box << " " << c.text;
            if (!*c.message) {
                EXPECT_DOUBLE_EQ(value, c.value) << c.text;
            }
        }
    }
}

TEST(CTradeSpinButtonTest, TheHistoryKeepsItsFirst2000Characters)
{
    CTradeSpinButton line;
    line.SetText(QString(1996, 'a'));
    EXPECT_EQ(line.History().size(), 1998);
    line.SetText(QStringLiteral("b"));
    EXPECT_EQ(line.Text(), "b");
    EXPECT_EQ(line.History().size(), 2000);
    EXPECT_TRUE(line.History().startsWith("b\r\naaa"));
    line.Clear(false);
    EXPECT_TRUE(line.Text().isEmpty());
    EXPECT_FALSE(line.History().isEmpty());
    line.Clear(true);
    EXPECT_TRUE(line.History().isEmpty());
}

QStringList Entries(const QComboBox* box)
{
    return ComboTexts(box);
}

class TradeWndTest : public SeedLogonFixture
{
protected:
    void TearDown() override
    {
        TradeWnd::DialogRunner() = [](QDialog& dialog) { return dialog.exec(); };
        SeedLogonFixture::TearDown();
    }

    // Logs on as alice with the global default orders (listed, OTC).
    void LogOnAlice(const std::string& listed = "", const std::string& otc = "")
    {
        LogOn("alice", "alice1",
              {{"<DEFORDN>\n        <Global></Global>", "<DEFORDN>\n        <Global>" + listed + "</Global>"},
               {"<DEFORDQ>\n        <Global></Global>", "<DEFORDQ>\n        <Global>" + otc + "</Global>"}});
    }

    frmTrade* OpenTrade()
    {
        const size_t before = Trades().size();
        theApp.OnCommand(32778);
        QApplication::processEvents();
        std::vector<frmTrade*> now = Trades();
        return now.size() > before ? now.front() : nullptr;
    }

    std::vector<frmTrade*> Trades()
    {
        std::vector<frmTrade*> trades;
        for (ScreenFrame* frame : theApp.Screens()->Frames("frmTrade"))
            trades.push_back(dynamic_cast<frmTrade*>(frame));
        return trades;
    }

    static TradeWnd& Form(frmTrade* frame) { return dynamic_cast<TradeWnd&>(frame->GetTradeWnd()); }

    // Types the symbol and presses Enter, as the user does, and waits until the quote
    // server holds the subscription.
    void TypeSymbol(TradeWnd& form, const QString& symbol)
    {
        QComboBox* box = form.ControlAs<QComboBox>(kSymbolBox);
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), symbol);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return quote->IsSubscribed(symbol.toStdString(), 0); }, kTestWaitMs));
    }

    // After alice's session: mark logs on and off deleting the buffered data, zed logs on
    // and off, alice logs on again. The trading windows open again at each other user.
    void LogOnMarkZedAndAliceAgain()
    {
        const struct
        {
            const char* user;
            const char* password;
            bool deleteData;
        } road[] = {{"mark", "mark1", true}, {"zed", "zed1", false}, {"alice", "alice1", false}};
        bool deleteData = false;
        for (const auto& step : road) {
            std::vector<QPointer<frmTrade>> open;
            for (frmTrade* trade : Trades())
                open.emplace_back(trade);
            LogOut(deleteData);
            theApp.GetReconnection().Stop();
            LogOnAgain(step.user, step.password);
            deleteData = step.deleteData;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return Trades().size() == open.size() &&
                           std::all_of(open.begin(), open.end(), [](const QPointer<frmTrade>& gone) { return gone.isNull(); });
                },
                kTestWaitMs));
        }
        ASSERT_TRUE(QTest::qWaitFor([] { return !GetOwnLinkChoices().entries.empty(); }, kTestWaitMs));
    }

    // The account, route, sub-route, type, time-in-force and strategy lists, each with its
    // choice last.
    static std::vector<QStringList> OrderLists(TradeWnd& form)
    {
        std::vector<QStringList> lists;
        for (int id : {kAccountBox, kRouteBox, kSubRouteBox, kTypeBox, kTifBox, kStrategyBox}) {
            const auto* box = form.ControlAs<QComboBox>(id);
            lists.push_back(Entries(box) << QStringLiteral("chosen: ") + box->currentText());
        }
        return lists;
    }

    // Waits for the symbol's quote, which brings its default order to the form.
    void WaitForQuote(TradeWnd& form, const QString& symbol)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.QuoteSymbol() == symbol; }, kTestWaitMs));
        QApplication::processEvents();
    }

    // BUY with a limit price reaches the order server as a limit order of alice's account.
    void BuyAtLimit(TradeWnd& form, const char* price)
    {
        form.ControlAs<QLineEdit>(kShareBox)->setText("100");
        form.ControlAs<QLineEdit>(kLimitBox)->setText(price);
        const uint32_t before = form.LastOrder().orderid;
        QTest::mouseClick(form.ControlAs<QAbstractButton>(kBuyButton), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.LastOrder().orderid != before && form.LastOrder().orderid != 0; }, kTestWaitMs))
            << form.StatusLine()->History().toStdString();
        const orderflow::Order* held = order->Flow().FindOrder(form.LastOrder().orderid);
        ASSERT_TRUE(held);
        EXPECT_EQ(held->account, 1001u);
        EXPECT_DOUBLE_EQ(held->price, std::stod(price));
        EXPECT_EQ(held->status & orderflow::kMarket, 0u);
    }

    static QString Text(TradeWnd& form, int id)
    {
        if (auto* label = form.ControlAs<QLabel>(id))
            return label->text();
        if (auto* edit = form.ControlAs<QLineEdit>(id))
            return edit->text();
        return form.ControlAs<QComboBox>(id)->currentText();
    }
};

TEST_F(TradeWndTest, APlainTraderFillsAccountsRoutesDefaultsAndFollowsLevel1)
{
    LogOnAlice("100,INET,NONE,DAY,1001,POST,LIMIT", "200,ARCA,NONE,DAY,1001, ,MARKET");
    frmTrade* trade = OpenTrade();
    ASSERT_TRUE(trade);
    TradeWnd& form = Form(trade);
    EXPECT_EQ(Entries(form.ControlAs<QComboBox>(kAccountBox)), (QStringList{"ALC01", "ALC02"}));
    EXPECT_EQ(Entries(form.ControlAs<QComboBox>(kRouteBox)), (QStringList{"ARCA", "INET"}));

    // A listed symbol ('N') takes the listed default, an OTC one ('Q') the other.
    TypeSymbol(form, "LSTD");
    ASSERT_TRUE(quote->SendLevel1("LSTD", 10, 10.2, 10.5, 10, 'N'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Text(form, kLast) == "10.5"; }, kTestWaitMs));
    EXPECT_EQ(form.QuoteSymbol(), "LSTD");
    EXPECT_EQ(form.GetRoute(), "INET");
    EXPECT_EQ(form.GetSubRoute(), "POST");
    EXPECT_EQ(form.GetEntryText(ITradePanel::Entry::Shares), "100");
    EXPECT_EQ(Text(form, kChange), "0.5   (5%)");
    EXPECT_EQ(form.ControlAs<QLabel>(kChange)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(Text(form, kPrevClose), "10");
    EXPECT_EQ(Text(form, kMarket), "N");
    EXPECT_EQ(Text(form, kSpread), "0.2");

    TypeSymbol(form, "OTCS");
    ASSERT_TRUE(quote->SendLevel1("OTCS", 10, 10.2, 10, 10, 'Q'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.QuoteSymbol() == "OTCS" && Text(form, kMarket) == "Q"; }, kTestWaitMs));
    EXPECT_EQ(form.GetRoute(), "ARCA");
    EXPECT_EQ(form.GetOrderType(), "MARKET");
    EXPECT_EQ(form.GetEntryText(ITradePanel::Entry::Shares), "200");
    EXPECT_EQ(Text(form, kChange), "0   (0%)");

    // The steppers: coarse up on an empty box starts from the bid, fine down on a
    // fraction steps by 1/32.
    form.ControlAs<QLineEdit>(kLimitBox)->clear();
    form.OnSpinButton(1, kLimitSpin);
    EXPECT_EQ(Text(form, kLimitBox), "10.1");
    form.ControlAs<QLineEdit>(kLimitBox)->setText("12 1/2");
    form.OnSpinButton(0, kLimitFineSpin);
    EXPECT_EQ(Text(form, kLimitBox), "12.46875");
    // A step keeps the decimals of the price and the step: no float noise that the
    // order would then refuse, and the arrows step on.
    form.ControlAs<QLineEdit>(kLimitBox)->setText("0.011");
    form.OnSpinButton(0, kLimitFineSpin);
    EXPECT_EQ(Text(form, kLimitBox), "0.001");
    form.OnSpinButton(1, kLimitFineSpin);
    EXPECT_EQ(Text(form, kLimitBox), "0.011");
    form.ControlAs<QLineEdit>(kShareBox)->setText("0");
    form.OnSpinButton(0, kShareSpin);
    EXPECT_EQ(Text(form, kShareBox), "0");
    form.OnSpinButton(2, kShareSpin);
    EXPECT_EQ(Text(form, kShareBox), "");
}

// alice, mark (deleting the buffered data), zed, then alice again: mark and zed have no
// link to alice's account, which once left the CFD fallback (MARKET, 100 shares, route
// CFDR) in the global defaults for alice's second session.
TEST_F(TradeWndTest, EachLogonAdoptsItsAccountIntoTheStoredDefaults)
{
    LogOnAlice();
    const std::string listed = GetClientConfig().defOrderListed.ToString();
    const std::string other = GetClientConfig().defOrderOther.ToString();
    EXPECT_EQ(listed, "0,,,,1001,,");
    LogOnMarkZedAndAliceAgain();
    EXPECT_EQ(GetClientConfig().defOrderListed.ToString(), listed);
    EXPECT_EQ(GetClientConfig().defOrderOther.ToString(), other);

    ASSERT_TRUE(QTest::qWaitFor([] { return !GetOwnLinkChoices().entries.empty(); }, kTestWaitMs));
    frmTrade* trade = OpenTrade();
    ASSERT_TRUE(trade);
    TradeWnd& form = Form(trade);
    TypeSymbol(form, "DEMO");
    EXPECT_NE(form.GetOrderType(), "MARKET");
    EXPECT_EQ(Text(form, kShareBox), "0");
    EXPECT_EQ(Text(form, kAccountBox), "ALC01");
    EXPECT_EQ(form.GetRoute(), "ARCA");
}

// After the same road, the window alice had open takes new symbols as it did in her first
// session: her account, a regular route, its time in force and strategy, and BUY sends a
// limit order at the typed price for each of them, the first order changing nothing.
TEST_F(TradeWndTest, NewSymbolsAfterTheReLogonSendTheTypedLimitPrices)
{
    LogOnAlice();
    frmTrade* first = OpenTrade();
    ASSERT_TRUE(first);
    TypeSymbol(Form(first), "DEMO");
    WaitForQuote(Form(first), "DEMO");
    LogOnMarkZedAndAliceAgain();
    ASSERT_EQ(Trades().size(), 1u);
    TradeWnd& form = Form(Trades().front());

    const struct
    {
        const char* symbol;
        const char* price;
    } buys[] = {{"IBM", "1.11"}, {"AAPL", "1.21"}, {"NOVA", "1.31"}};
    for (const auto& buy : buys) {
        SCOPED_TRACE(buy.symbol);
        TypeSymbol(form, buy.symbol);
        WaitForQuote(form, buy.symbol);
        EXPECT_EQ(Text(form, kAccountBox), "ALC01");
        const QString route = form.GetRoute();
        EXPECT_TRUE(route == "ARCA" || route == "INET") << route.toStdString();
        EXPECT_FALSE(Text(form, kTifBox).isEmpty());
        EXPECT_FALSE(Text(form, kStrategyBox).isEmpty());
        EXPECT_EQ(form.GetOrderType().toStdString(), "LIMIT");
        EXPECT_TRUE(form.ControlAs<QLineEdit>(kLimitBox)->isEnabled());
        BuyAtLimit(form, buy.price);

        // The order as it went out.
        const std::vector<testpeer::Bytes> sent = ReceivedRequests(1020, 3);
        ASSERT_FALSE(sent.empty());
        orderflow::Order wire;
        ASSERT_TRUE(orderflow::ReadNewOrder(testpeer::PacketReader(sent.back(), 4), wire)) << testpeer::Hex(sent.back());
        EXPECT_EQ(wire.symbol, buy.symbol);
        EXPECT_EQ(wire.account, 1001u);
        EXPECT_EQ(wire.route, route.toStdString());
        EXPECT_EQ(wire.qty, 100);
        EXPECT_DOUBLE_EQ(wire.price, std::stod(buy.price));
        EXPECT_TRUE(wire.status & orderflow::kBuy);
        EXPECT_EQ(wire.status & orderflow::kMarket, 0u);
    }
}

// A trading window a screen layout brings back offers what a new window offers, with its
// saved account, and sends.
TEST_F(TradeWndTest, ARestoredWindowHasANewWindowsListsAndSends)
{
    LogOnAlice();
    frmTrade* saved = OpenTrade();
    ASSERT_TRUE(saved);
    TypeSymbol(Form(saved), "DEMO");
    WaitForQuote(Form(saved), "DEMO");
    SelectComboText(Form(saved).ControlAs<QComboBox>(kAccountBox), "ALC02");
    Form(saved).OnAccountSelChange();
    ScreenLayoutWriter writer;
    ASSERT_EQ(theApp.SaveScreenFile(writer), 1);
    theApp.CloseAllScreens();
    QApplication::processEvents();
    ASSERT_TRUE(Trades().empty());

    ScreenLayoutReader reader(writer.Bytes());
    theApp.LoadScreenFile(reader);
    ASSERT_EQ(Trades().size(), 1u);
    TradeWnd& restored = Form(Trades().front());
    WaitForQuote(restored, "DEMO");
    frmTrade* fresh = OpenTrade();
    ASSERT_TRUE(fresh);
    TypeSymbol(Form(fresh), "DEMO");
    WaitForQuote(Form(fresh), "DEMO");
    SelectComboText(Form(fresh).ControlAs<QComboBox>(kAccountBox), "ALC02");
    Form(fresh).OnAccountSelChange();
    EXPECT_EQ(Text(restored, kAccountBox), "ALC02");
    EXPECT_EQ(OrderLists(restored), OrderLists(Form(fresh)));

    SelectComboText(restored.ControlAs<QComboBox>(kAccountBox), "ALC01");
    restored.OnAccountSelChange();
    BuyAtLimit(restored, "1.21");
}

TEST_F(TradeWndTest, PositionsAndALinkMadeNonTrading)
{
    LogOnAlice();
    frmTrade* trade = OpenTrade();
    ASSERT_TRUE(trade);
    TradeWnd& form = Form(trade);
    form.SelectAccountById(1002);
    EXPECT_EQ(form.GetAccountText(), "ALC02");
    form.ShowPositionShares("IBM");
    EXPECT_EQ(Text(form, kShareBox), "300-");
    // Long 200 (cash 100 and margin 100) against short 200: short wins the tie.
    form.ShowPositionShares("GADG");
    EXPECT_EQ(Text(form, kShareBox), "200-");
    form.ShowPositionShares("NONE");
    EXPECT_EQ(Text(form, kShareBox), "");

    // The order server takes the trade right from ALC02's link.
    const itemAcctLink* link = FindAcctLink(101, 1002);
    ASSERT_TRUE(link);
    order->SendLinkUpdate(101, 1002, link->flags & ~itemAcctLink::kTrade);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Entries(form.ControlAs<QComboBox>(kAccountBox)) == QStringList{"ALC01"}; }, kTestWaitMs));
    // The same notification again changes nothing.
    order->SendLinkUpdate(101, 1002, link->flags & ~itemAcctLink::kTrade);
    QTest::qWait(0);
    EXPECT_EQ(Entries(form.ControlAs<QComboBox>(kAccountBox)), QStringList{"ALC01"});
}

// A link the administrator removes leaves the trader's open screens: the Trading
// window's account box and the Account Manager's account rows.
TEST_F(TradeWndTest, ARemovedLinkLeavesTheTradingWindowAndTheAccountManager)
{
    LogOnAlice();
    frmTrade* trade = OpenTrade();
    ASSERT_TRUE(trade);
    TradeWnd& form = Form(trade);
    ASSERT_EQ(Entries(form.ControlAs<QComboBox>(kAccountBox)), (QStringList{"ALC01", "ALC02"}));
    theApp.OnCommand(32777);
    auto* manager = dynamic_cast<frmAccount*>(theApp.Screens()->Single(*FindScreenByClass("frmAccount")));
    ASSERT_NE(manager, nullptr);
    ViewAccount* view = manager->Sheet();
    const auto shows = [view](uint32_t accountId) {
        CGridCtrlEx& grid = *view->AccountGrid();
        const int col = view->AccountColumns().GetColumnIndex(accountcolumns::kAccount);
        for (int row = 1; row < grid.GetRowCount(); ++row)
            if (static_cast<uint32_t>(grid.GetItemData(row, col)) == accountId)
                return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            view->OnTimerTick();
            return shows(1002) && shows(1001);
        },
        kTestWaitMs));
    // The administrator removes the link: the server pushes the deletion to alice.
    ASSERT_TRUE(FindAcctLink(101, 1002)->CanTrade());
    order->RemoveLink(101, 1002);
    ASSERT_TRUE(QTest::qWaitFor([] { return FindAcctLink(101, 1002) == nullptr; }, kTestWaitMs));
    EXPECT_EQ(Entries(form.ControlAs<QComboBox>(kAccountBox)), QStringList{"ALC01"});
    view->OnTimerTick();
    EXPECT_FALSE(shows(1002));
    EXPECT_TRUE(shows(1001));
}

TEST_F(TradeWndTest, OnlyTheWindowHoldingTheOrderFollowsIt)
{
    LogOnAlice();
    frmTrade* first = OpenTrade();
    frmTrade* second = OpenTrade();
    ASSERT_TRUE(first && second);
    TradeWnd& one = Form(first);
    TradeWnd& two = Form(second);
    itemOrder sent;
    sent.accid = 1001;
    sent.trid = CurrentTrader.id;
    std::strcpy(sent.secsym, "TRAK");
    sent.status = itemOrder::kBuy | itemOrder::kOpen;
    sent.qty = sent.lvsqty = 100;
    two.SetLastOrder(sent);

    itemOrder received = sent;
    received.orderid = 7001;
    std::strcpy(received.conftxt, "OK1");
    OrderChanged()(received, itemOrder::kBitOrderId | itemOrder::kBitStatus | itemOrder::kBitConfText);
    EXPECT_EQ(two.LastOrder().orderid, 7001u);
    EXPECT_EQ(one.LastOrder().orderid, 0u);
    EXPECT_EQ(two.StatusLine()->Text(), "Order ID:7001,OK1");
    EXPECT_TRUE(one.StatusLine()->Text().isEmpty());

    // Executions by the order-handling flags.
    struct Case
    {
        int32_t flags;
        const char* shares;
    } cases[] = {{0, "0"}, {OrderHandleFlags::kResetShares, "300"}, {OrderHandleFlags::kConstantShares, "80"}};
    ClientConfig& config = GetClientConfig();
    const int32_t flagsBefore = config.defOrderFlags;
    config.defOrderOther.SetShares(300);
    for (const Case& c : cases) {
        config.defOrderFlags = c.flags;
        two.ControlAs<QLineEdit>(kShareBox)->setText("80");
        itemOrderEvent event;
        event.accid = 1001;
        event.trid = CurrentTrader.id;
        event.orderid = 7001;
        event.flags = 9 | itemOrderEvent::kBuyBit;
        event.qty = 100;
        event.price = 10.25;
        std::strcpy(event.secsym, "TRAK");
        std::strcpy(event.route, "ARCA");
        OrderEventReceived()(event);
        EXPECT_EQ(Text(two, kShareBox), c.shares) << c.flags;
        EXPECT_TRUE(two.StatusLine()->Text().startsWith("Execute Buy 100 TRAK 10.25")) << two.StatusLine()->Text().toStdString();
    }
    config.defOrderFlags = flagsBefore;
    // An event of another order of the same account and symbol reaches nobody's window.
    itemOrderEvent other;
    other.accid = 1001;
    other.trid = CurrentTrader.id;
    other.orderid = 7002;
    std::strcpy(other.secsym, "TRAK");
    const QString before = two.StatusLine()->Text();
    OrderEventReceived()(other);
    EXPECT_EQ(two.StatusLine()->Text(), before);
}

TEST_F(TradeWndTest, CancelRefusesByTextAndSendsTheCancel)
{
    LogOnAlice();
    frmTrade* trade = OpenTrade();
    ASSERT_TRUE(trade);
    TradeWnd& form = Form(trade);
    auto* cancel = form.ControlAs<QAbstractButton>(kCancelButton);
    itemOrder last;
    last.accid = 1001;
    last.trid = CurrentTrader.id;
    std::strcpy(last.secsym, "CNCL");
    struct Case
    {
        uint32_t orderid;
        uint32_t status;
        int32_t leaves;
        const char* text;
    } cases[] = {
        {0, itemOrder::kOpen, 100, "No Order to cancel!"},
        {5001, 0, 100, "The order is closed!"},
        {5001, itemOrder::kOpen, 0, "No shares left to cancel!"},
    };
    for (const Case& c : cases) {
        last.orderid = c.orderid;
        last.status = c.status;
        last.lvsqty = c.leaves;
        form.SetLastOrder(last);
        QTest::mouseClick(cancel, Qt::LeftButton);
        EXPECT_EQ(form.StatusLine()->Text(), c.text);
    }
    last.orderid = 5001;
    last.status = itemOrder::kOpen;
    last.lvsqty = 100;
    form.SetLastOrder(last);
    QTest::mouseClick(cancel, Qt::LeftButton);
    auto cancelSent = [&] {
        for (const testpeer::PeerPacket& packet : order->Peer().PacketsWithCode(1020)) {
            testpeer::PacketReader body = packet.Body();
            if (body.U8() == 4 && body.U32() == 5001)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(cancelSent, kTestWaitMs));

    // Locked order buttons do nothing, and without an order road the order buttons say
    // order entry is not ready.
    form.OnLockButton();
    EXPECT_FALSE(cancel->isEnabled());
    form.OnLockButton();
    form.ControlAs<QLineEdit>(kShareBox)->setText("100");
    SetTradeOrderRoad(nullptr);
    QTest::mouseClick(form.ControlAs<QAbstractButton>(kBuyButton), Qt::LeftButton);
    TradeOrderRoad::Install();
    EXPECT_EQ(form.StatusLine()->Text(), "Order entry is not available yet.");
}

// An armed price trigger whose price does not read can never fire: the next quote takes
// the trigger off and the status line says why; no order leaves. A price that reads keeps
// it armed.
TEST_F(TradeWndTest, ATriggerPriceThatDoesNotReadTurnsTheTriggerOffWithAStatus)
{
    LogOnAlice();
    frmTrade* trade = OpenTrade();
    ASSERT_TRUE(trade);
    TradeWnd& form = Form(trade);
    auto* trigger = form.ControlAs<QLineEdit>(kTriggerPrice);
    for (const QString& text : {QString("2O"), QString("1e3"), QString("0,500"), QString("nan"), QString("12abc"),
                               QString::fromUtf8("\xC2\xA0" "12")}) {
        SCOPED_TRACE(text.toStdString());
        form.SetPriceSideMode(1 | 0x10);
        trigger->setText(text);
        form.CheckPriceTrigger();
        EXPECT_EQ(form.PriceSideMode(), 0);
        EXPECT_EQ(trigger->text(), "");
        EXPECT_EQ(form.StatusLine()->Text(), "Trigger price \"" + text + "\" is no price: the trigger is off.");
        EXPECT_EQ(form.LastOrder().orderid, 0u);
    }
    form.SetPriceSideMode(1 | 0x10);
    trigger->setText("12.5");
    form.CheckPriceTrigger();
    EXPECT_EQ(form.PriceSideMode(), 1 | 0x10);
    EXPECT_EQ(trigger->text(), "12.5");
    form.OnTriggerReset();
}

TEST_F(TradeWndTest, ImplementRangeEndKeyAndDetachAttach)
{
    LogOnAlice();
    frmTrade* trade = OpenTrade();
    ASSERT_TRUE(trade);
    TradeWnd& form = Form(trade);
    ChartStandIn& chart = ChartStandIn::GetInstance();
    auto complexCalls = [&] {
        int n = 0;
        for (const std::string& call : chart.Calls())
            n += call.rfind("Chart_SetComplexOrder", 0) == 0 ? 1 : 0;
        return n;
    };
    // Creation switched it off once, untold; the next switch-off is told.
    const int before = complexCalls();
    EXPECT_EQ(form.RangeOffCount(), 1);
    form.SetImplementRange(true);
    EXPECT_EQ(complexCalls(), before + 1);
    EXPECT_TRUE(form.ControlAs<QLineEdit>(kRangeHighBox)->isEnabled());
    form.SetImplementRange(false);
    EXPECT_EQ(complexCalls(), before + 2);
    EXPECT_FALSE(form.ControlAs<QLineEdit>(kRangeHighBox)->isEnabled());

    // End: the route after the box's route in the preferred list.
    GetClientConfig().preferredRoutes = "INET\r\nARCA";
    form.SelectRoute("ARCA");
    QTest::keyClick(form.ControlAs<QLineEdit>(kShareBox), Qt::Key_End);
    EXPECT_EQ(form.GetRoute(), "INET");
    QTest::keyClick(form.ControlAs<QLineEdit>(kShareBox), Qt::Key_End);
    EXPECT_EQ(form.GetRoute(), "ARCA");

    // Tab walks the price boxes that are enabled. Keys go to the focus of the active
    // window, so the test waits for the window and for each focus change.
    QWidget* shares = form.Control(kShareBox);
    QWidget* limit = form.Control(kLimitBox);
    ASSERT_TRUE(limit->isEnabled()) << "a limit order by default";
    form.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.window(), kTestWaitMs));
    shares->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == shares; }));
    QTest::keyClick(shares, Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == limit; }));

    // Detach and attach back keep symbol, account and route.
    trade->SetSymbol("KEEP", 0);
    form.SelectAccountById(1002);
    form.SelectRoute("INET");
    form.OnRouteSelChange();
    trade->Detach();
    frmTradeDtc* twin = trade->Twin();
    ASSERT_TRUE(twin);
    TradeWnd& twinForm = dynamic_cast<TradeWnd&>(twin->GetTradeWnd());
    EXPECT_EQ(twinForm.GetAccountText(), "ALC02");
    EXPECT_EQ(twinForm.GetRoute(), "INET");
    twinForm.SelectRoute("ARCA");
    twin->AttachBack();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.GetRoute() == "ARCA"; }));
    EXPECT_EQ(form.GetAccountText(), "ALC02");
    EXPECT_EQ(trade->Symbol(), "KEEP");
}

// Once a trading window is detached, the next one the command opens still opens inside
// the main window's screen area, shown and active, as the first did.
// The Implement Range row shows its check box and labels whole in the form's font, each
// label before its box and the low range after the high range's spins.
TEST_F(TradeWndTest, TheRangeRowShowsItsTextsWhole)
{
    LogOnAlice();
    frame->show();
    frmTrade* trade = OpenTrade();
    ASSERT_TRUE(trade);
    TradeWnd& form = Form(trade);
    QApplication::processEvents();
    const QWidget* implement = form.Control(kImplementRange);
    EXPECT_GE(implement->width(), implement->sizeHint().width());
    int left = implement->geometry().right();
    for (auto [labelId, boxId, fineId] : {std::tuple{kRangeHighLabel, kRangeHighBox, kRangeHighFineSpin},
                                          std::tuple{kRangeLowLabel, kRangeLowBox, kRangeLowFineSpin}}) {
        const auto* label = form.ControlAs<QLabel>(labelId);
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << "cut";
        EXPECT_GT(label->x(), left);
        EXPECT_LE(label->geometry().right(), form.Control(boxId)->x());
        left = form.Control(fineId)->geometry().right();
        EXPECT_LE(left, form.width());
    }
}

TEST_F(TradeWndTest, ATradingWindowOpenedAfterADetachOpensInTheScreenArea)
{
    LogOnAlice();
    frame->show();
    frmTrade* detached = OpenTrade();
    ASSERT_TRUE(detached);
    detached->Detach();
    ASSERT_TRUE(detached->Twin());
    QApplication::processEvents();

    frmTrade* opened = OpenTrade();
    ASSERT_TRUE(opened);
    QApplication::processEvents();
    QMdiSubWindow* sub = opened->SubWindow();
    QMdiArea* area = theApp.Screens()->Area();
    EXPECT_FALSE(opened->IsDetached());
    EXPECT_EQ(sub->mdiArea(), area);
    EXPECT_EQ(sub->parentWidget(), area->viewport());
    EXPECT_FALSE(sub->isWindow());
    EXPECT_EQ(opened->window(), frame);
    EXPECT_TRUE(sub->isVisible());
    EXPECT_TRUE(opened->isVisible());
    EXPECT_EQ(area->activeSubWindow(), sub);
    EXPECT_TRUE(area->viewport()->rect().intersects(sub->geometry()));
}

TEST_F(TradeWndTest, TheAccountDisplayOrderRefillsOpenWindows)
{
    LogOn("mark", "mark1");
    frmTrade* trade = OpenTrade();
    ASSERT_TRUE(trade);
    TradeWnd& form = Form(trade);
    const QStringList before = Entries(form.ControlAs<QComboBox>(kAccountBox));
    ASSERT_TRUE(before.contains("alice:ALC02")) << before.join(',').toStdString();
    ASSERT_TRUE(SelectComboText(form.ControlAs<QComboBox>(kAccountBox), "alice:ALC02"));
    notify.Script({PromptAnswer::Ok}); // restart later
    frame->OnCommand(33269);
    const QStringList after = Entries(form.ControlAs<QComboBox>(kAccountBox));
    EXPECT_TRUE(after.contains("ALC02:alice")) << after.join(',').toStdString();
    // The same link stays shown under its new text.
    EXPECT_EQ(Text(form, kAccountBox), "ALC02:alice");
}

// A Trading window left open across Logout and Logon (the data kept) shows the link it
// showed, by its account and trader, when the user may still trade through it, and the
// user's default otherwise; its list is a new window's, and BUY goes out on the account
// and trader the box shows.
TEST_F(TradeWndTest, AWindowOpenAcrossANewLogonKeepsItsLinkAndSendsOnIt)
{
    const struct
    {
        const char* chosen;
        bool linkRemoved; // alice's ALC02 link goes while mark is logged out
        const char* shown;
        uint32_t account;
        uint32_t trader;
    } cases[] = {
        {"ALC01", false, "ALC01", 1001, 201},
        {"DSK02", false, "DSK02", 1005, 201},
        {"alice:ALC01", false, "alice:ALC01", 1001, 101},
        {"alice:ALC02", false, "alice:ALC02", 1002, 101},
        {"alice:ALC02", true, "ALC01", 1001, 201},
    };
    LogOn("mark", "mark1");
    frmTrade* trade = OpenTrade();
    ASSERT_TRUE(trade);
    const QPointer<frmTrade> open(trade);
    TradeWnd& form = Form(trade);
    auto* box = form.ControlAs<QComboBox>(kAccountBox);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        TypeSymbol(form, "DEMO");
        WaitForQuote(form, "DEMO");
        ASSERT_TRUE(SelectComboText(box, c.chosen));
        form.OnAccountSelChange();
        LogOut(false);
        theApp.GetReconnection().Stop();
        if (c.linkRemoved)
            order->RemoveLink(101, 1002);
        LogOnAgain("mark", "mark1");
        ASSERT_FALSE(open.isNull()) << "the same window stays open";
        EXPECT_EQ(Text(form, kAccountBox), c.shown);
        QStringList offered;
        for (const AccountChoice& entry : GetAccountChoices().entries)
            offered << QString::fromStdString(entry.text);
        EXPECT_EQ(Entries(box), offered);

        TypeSymbol(form, "DEMO");
        WaitForQuote(form, "DEMO");
        const size_t sent = NewOrderPackets(*order).size();
        form.ControlAs<QLineEdit>(kShareBox)->setText("1");
        form.ControlAs<QLineEdit>(kLimitBox)->setText("1.00");
        QTest::mouseClick(form.ControlAs<QAbstractButton>(kBuyButton), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return NewOrderPackets(*order).size() > sent; }, kTestWaitMs))
            << form.StatusLine()->History().toStdString();
        const itemOrder wire = Decoded(NewOrderPackets(*order).back());
        EXPECT_EQ(wire.accid, c.account);
        EXPECT_EQ(wire.trid, c.trader);
        EXPECT_EQ(wire.entrid, 201u);
    }
}

TEST_F(TradeWndTest, DefaultOrderCommandStoresTheWindowsOwnDefaults)
{
    LogOnAlice("100,INET,NONE,DAY,1001,POST,LIMIT", "200,ARCA,NONE,DAY,1001, ,MARKET");
    frmTrade* trade = OpenTrade();
    ASSERT_TRUE(trade);
    TradeWnd& form = Form(trade);
    const std::string key = "id" + std::to_string(trade->slotIndex);
    EXPECT_TRUE(form.DefaultsNotStored());
    // Cancelled: the global records were shown and nothing is written.
    std::string shown;
    TradeWnd::DialogRunner() = [&](QDialog& dialog) {
        shown = dynamic_cast<DlgDefOrder&>(dialog).GetGroup(1).shares->text().toStdString();
        return int(QDialog::Rejected);
    };
    const std::string before = Setting("DEFORDN", key.c_str());
    form.OnCommand(kCmdDefaultOrder);
    EXPECT_EQ(shown, "100");
    EXPECT_EQ(Setting("DEFORDN", key.c_str()), before);
    EXPECT_TRUE(form.DefaultsNotStored());
    // OK: the window's own records under its key, and it no longer follows the global ones.
    TradeWnd::DialogRunner() = [](QDialog& dialog) {
        auto& defaults = dynamic_cast<DlgDefOrder&>(dialog);
        defaults.GetGroup(1).shares->setText("700");
        defaults.OnOK();
        return int(QDialog::Accepted);
    };
    form.OnCommand(kCmdDefaultOrder);
    EXPECT_FALSE(form.DefaultsNotStored());
    EXPECT_EQ(form.DefaultOrder(0).GetShares(), 700);
    EXPECT_EQ(Setting("DEFORDN", key.c_str()).substr(0, 4), "700,");
}

TEST_F(TradeWndTest, ShowEcnOnlyAndPricesFromTheChart)
{
    LogOnAlice();
    frmTrade* trade = OpenTrade();
    ASSERT_TRUE(trade);
    TradeWnd& form = Form(trade);
    QTest::mouseClick(form.ControlAs<QCheckBox>(kShowEcnOnly), Qt::LeftButton, {}, QPoint(6, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (trade->Panes()->BidBook().Settings().optionWord & 1) != 0; }, kTestWaitMs));
    EXPECT_TRUE(trade->Panes()->AskBook().Settings().optionWord & 1);

    struct Case
    {
        int type;
        const char* marker;
        double second;
        const char* stop;
        const char* limit;
    } cases[] = {
        {4, "Up", 5, "12.5", ""},
        {4, "XX", 5, "12.5", "5"},
        {4, "XX", 20000, "12.5", ""},
        {4, "Dn", 5, "", "12.5"},
        {3, "", 5, "12.5", ""},
    };
    for (const Case& c : cases) {
        form.ControlAs<QLineEdit>(kStopBox)->clear();
        form.ControlAs<QLineEdit>(kLimitBox)->clear();
        form.SetPricesFromChart(12.5, c.second, 0, c.type, 0, c.marker);
        EXPECT_EQ(Text(form, kStopBox), c.stop) << c.type << c.marker << c.second;
        EXPECT_EQ(Text(form, kLimitBox), c.limit) << c.type << c.marker << c.second;
    }
}

TEST_F(TradeWndTest, AWindowTakesTheKeysInItsSymbolBoxWhenOpenedAndWhenBroughtForward)
{
    LogOnAlice("100,ARCA,NONE,DAY,1001, ,LIMIT", "100,ARCA,NONE,DAY,1001, ,LIMIT");
    // The symbol box holds the focus itself and hands the keys to its line edit.
    const auto symbolBox = [this](frmTrade* frame) { return Form(frame).ControlAs<QComboBox>(kSymbolBox); };
    const auto hasKeys = [](frmTrade* frame, QComboBox* box) {
        return QApplication::focusWidget() == box && frame->focusWidget() == box;
    };
    frmTrade* first = OpenTrade();
    TradeWnd& form = Form(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasKeys(first, symbolBox(first)); }, kTestWaitMs));

    // The share box had the keys last; another window opens and takes them, then the
    // first is brought forward: its symbol box has them again.
    form.ControlAs<QLineEdit>(kShareBox)->setFocus();
    frmTrade* second = OpenTrade();
    ASSERT_NE(second, first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasKeys(second, symbolBox(second)); }, kTestWaitMs));
    first->ActivateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasKeys(first, symbolBox(first)); }, kTestWaitMs));

    // What the user types now lands in that box.
    symbolBox(first)->lineEdit()->clear();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("DEMO"));
    EXPECT_EQ(symbolBox(first)->lineEdit()->text(), "DEMO");
    EXPECT_EQ(symbolBox(second)->lineEdit()->text(), "");
}

TEST_F(TradeWndTest, TheHotKeysPreferredRouteTurnsTheRouteAloneAndRouteConfigIsGreyed)
{
    LogOnAlice("100,ARCA,NONE,DAY,1001, ,LIMIT", "100,ARCA,NONE,DAY,1001, ,LIMIT");
    frmTrade* trade = OpenTrade();
    TradeWnd& form = Form(trade);
    GetClientConfig().preferredRoutes = "INET\r\nARCA";
    form.SelectRoute("ARCA");
    form.OnRouteSelChange();
    auto entries = [&](int id) {
        QStringList list;
        const QComboBox* box = form.ControlAs<QComboBox>(id);
        for (int row = 0; row < box->count(); ++row)
            list << box->itemText(row);
        return list;
    };
    const QStringList types = entries(kTypeBox), times = entries(kTifBox), subRoutes = entries(kSubRouteBox);
    ASSERT_FALSE(types.isEmpty());
    form.ControlAs<QLineEdit>(kLimitBox)->setText(QStringLiteral("10.5"));

    EXPECT_EQ(TradeHotkeys::Instance().ExecuteCommand(QStringLiteral("SWITCHPREFROUTE"), trade->slotIndex), 1);
    EXPECT_EQ(form.GetRoute(), "INET");
    EXPECT_EQ(entries(kTypeBox), types);
    EXPECT_EQ(entries(kTifBox), times);
    EXPECT_EQ(entries(kSubRouteBox), subRoutes);
    EXPECT_EQ(form.GetStrategy(), "");
    EXPECT_EQ(form.ControlAs<QLineEdit>(kLimitBox)->text(), "");

    // "Route Config" is in the menu, greyed, and its command opens nothing.
    TradeWnd::DialogRunner() = [](QDialog& dialog) {
        ADD_FAILURE() << "a dialog opened: " << dialog.windowTitle().toStdString();
        return int(QDialog::Rejected);
    };
    QMenu* menu = form.ContextMenu();
    const QList<QAction*> actions = menu->actions();
    const auto routeConfig = std::find_if(actions.begin(), actions.end(), [](QAction* a) { return a->data().toInt() == 32971; });
    ASSERT_NE(routeConfig, actions.end());
    EXPECT_EQ((*routeConfig)->text(), "Route Config");
    EXPECT_FALSE((*routeConfig)->isEnabled());
    form.OnCommand(32971);
    delete menu;
}

// The form checks the account as every order road does: a link without the trade
// right or a closed account stops the order with the shared texts.
TEST_F(TradeWndTest, TheAccountCheckIsTheOneEveryOrderRoadShares)
{
    struct Case
    {
        const char* what;
        uint32_t linkFlags; // 0: as seeded
        uint32_t accountStatus; // the flag word's two status bits: 0 closed, 1 open, 2 deleted
        int accepted;
        const char* status;
    };
    LogOnAlice();
    frmTrade* frame = OpenTrade();
    ASSERT_TRUE(frame);
    TradeWnd& form = Form(frame);
    form.SelectAccountById(1001);
    itemAcctLink* link = FindAcctLink(101, 1001);
    itemAccount* account = FindAccount(1001);
    ASSERT_TRUE(link && account);
    const uint32_t seededLink = link->flags;
    const uint32_t seededAccount = account->main.flags;
    ASSERT_EQ(seededAccount & 3u, 1u);
    for (const Case& c : {Case{"as seeded", 0, 1, 1, ""},
                          Case{"no trade right", itemAcctLink::kEnable, 1, 0, "Trader has no authority to this account!"},
                          Case{"closed account", 0, 0, 0, "Error:Account Closed!"},
                          // A deleted account's name names no account any more.
                          Case{"deleted account", 0, 2, 0, "Error:Please Select an account!"}}) {
        SCOPED_TRACE(c.what);
        link->flags = c.linkFlags ? c.linkFlags : seededLink;
        account->main.flags = (seededAccount & ~3u) | c.accountStatus;
        form.ShowStatus(QString());
        itemOrder order{};
        EXPECT_EQ(form.CheckAccount(order), c.accepted);
        EXPECT_EQ(form.StatusLine()->Text(), c.status);
        if (c.accepted) {
            EXPECT_EQ(order.accid, 1001u);
            EXPECT_EQ(order.brid, 1u);
        }
    }
    link->flags = seededLink;
    account->main.flags = seededAccount;
}

} // namespace

} // namespace trade_wnd_test
