// Order placement from the trading window against the test servers: what each press of
// an order button puts on the wire (message 1020 sub-code 3, as the order test server
// captures it), and for every refusal its text and nothing sent.
#include "client/trading/dialogs/dlgOrderConfirmation.h"
#include "client/trading/orderroad/TradeOrderRoad.h"
#include "client/trading/orderroad/dlgCallingTime.h"
#include "client/trading/tradewnd/CTradeSpinButton.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "client/trading/tradewnd/TradeWndIds.h"
#include "client/trading/window/frmTrade.h"
#include "client/shell/ScreenManager.h"
#include "core/ClientConfig.h"
#include "core/DefOrderRule.h"
#include "core/time/TimeHelper.h"
#include "net/order/CSocketOrderServer.h"
#include "records/IssueInfo.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemTrader.h"
#include "tests/client/NewOrderPackets.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/ReferenceData.h"
#include "ui/controls/TimeBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <functional>

// The tests name the order form's ids (tradewnd) unqualified, in this namespace only.
namespace order_road_test {

using namespace tradewnd;

namespace {

// The trader and account ids the server data gives alice and ALC01. The first test expects them in
// the packet as trid, entrid and accid, and the logon defaults below repeat 1001 as text, so a
// change has to reach both places.
constexpr uint32_t kAlice = 101, kAlc01 = 1001;

// The stop kinds on ARCA, beside the demo firm's limit and market orders.
constexpr const char* kStopTypes = "E:ARCA,,STOP:DAY,NONE;E:ARCA,,STOP LIMIT:DAY,NONE;E:ARCA,,TRAILING(%):DAY,NONE;"
                                   "E:ARCA,,TRAILING($):DAY,NONE;E:ARCA,,RANGE:DAY,NONE;";

// Drives the real trading window through its widgets, and reads results back from the window, the
// message boxes and the packets the order server captured. Each test opens its window first, then
// shows a quote, fills the boxes and presses a button.
class OrderRoadTest : public SeedLogonFixture
{
protected:
    // Appends rather than assigns, so the limit and market types already in the seed stay
    // selectable beside the stop kinds.
    void AdjustSeed(testserver::Seed& seed) override { seed.routeFile += kStopTypes; }

    // Undoes what tests leave in shared state, before the base fixture shuts down.
    void TearDown() override
    {
        // Some tests install a runner whose lambda captures their locals by reference. Left in
        // place, it would dangle once the test returns, so the plain exec() runner is put back.
        TradeWnd::DialogRunner() = [](QDialog& dialog) { return dialog.exec(); };
        ClientConfig& config = GetClientConfig();
        // The price band and cent rules read this configuration, so a leftover flag could make a
        // later test ask a question or move a price.
        config.defOrderFlags = 0;
        config.defOrderPcent = config.defOrderDollar = 0;
        SeedLogonFixture::TearDown();
    }

    // Alice's window on ALC01, ARCA limit orders for listed and other stocks.
    TradeWnd& OpenAliceWindow()
    {
        // Each pair holds an empty default-order section and the same section filled with 100,
        // ARCA, NONE, DAY, account 1001 and LIMIT. Tests that choose no type or account rely on
        // these defaults.
        LogOn("alice", "alice1",
              {{"<DEFORDN>\n        <Global></Global>", "<DEFORDN>\n        <Global>100,ARCA,NONE,DAY,1001, ,LIMIT</Global>"},
               {"<DEFORDQ>\n        <Global></Global>", "<DEFORDQ>\n        <Global>100,ARCA,NONE,DAY,1001, ,LIMIT</Global>"}});
        theApp.OnCommand(32778);
        // front() below needs the frame to be in the list already, so pending events run before
        // the lookup.
        QApplication::processEvents();
        auto* frame = dynamic_cast<frmTrade*>(theApp.Screens()->Frames("frmTrade").front());
        return dynamic_cast<TradeWnd&>(frame->GetTradeWnd());
    }

    // Types the symbol and waits for the quote's bid and ask in the window.
    void ShowQuote(TradeWnd& form, const std::string& symbol, double bid, double ask, char market)
    {
        // Selecting the old text first makes the typed symbol replace it; Return then commits the
        // entry.
        QComboBox* box = form.ControlAs<QComboBox>(kSymbolBox);
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), QString::fromStdString(symbol));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        // The quote is pushed once, so the window must have subscribed before it is sent. A failed
        // ASSERT in this helper ends the helper alone and the calling test runs on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return quote->IsSubscribed(symbol, 0); }, kTestWaitMs));
        ASSERT_TRUE(quote->SendLevel1(symbol, bid, ask, bid, bid, market));
        // Price 1 is the bid and 2 the ask. The symbol is checked as well, because prices from the
        // previous symbol could otherwise satisfy the wait.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return form.QuoteSymbol() == QString::fromStdString(symbol) && std::abs(form.GetQuotePrice(2) - ask) < 1e-6 &&
                         std::abs(form.GetQuotePrice(1) - bid) < 1e-6; },
            kTestWaitMs))
            << form.QuoteSymbol().toStdString() << " " << form.GetQuotePrice(1) << " " << form.GetQuotePrice(2);
    }

    // Replaces the whole text in one step, without key events. Qt emits textChanged for this but
    // not textEdited.
    static void SetBox(TradeWnd& form, int id, const QString& text) { form.ControlAs<QLineEdit>(id)->setText(text); }

    // The click is handled before this returns, so the status line and message boxes can be
    // checked at once. Packets travel to the server and have to be waited for.
    static void Press(TradeWnd& form, int button)
    {
        QTest::mouseClick(form.ControlAs<QAbstractButton>(button), Qt::LeftButton);
    }

    // Waits until the server holds `count` new orders; the newest, decoded.
    itemOrder WaitForNewOrder(size_t count)
    {
        // The count is the total since the test began, not the number since the last call. Waiting
        // for "at least" lets a surplus order end the wait, and the exact comparison below then
        // reports it. EXPECT is used because ASSERT cannot leave a function that returns a value.
        EXPECT_TRUE(QTest::qWaitFor([&] { return NewOrderPackets(*order).size() >= count; }, kTestWaitMs));
        const std::vector<testpeer::Bytes> packets = NewOrderPackets(*order);
        EXPECT_EQ(packets.size(), count);
        // With no packet a default order comes back, so the caller's field checks fail instead of
        // reading past an empty vector.
        return packets.empty() ? itemOrder() : Decoded(packets.back());
    }
};

// Compares the whole packet byte by byte with one built here, so a field the client fills wrongly
// shows up even if no line names it. The price comes from the quote: ask 10.05 plus 0.02 gives
// 10.07.
TEST_F(OrderRoadTest, BuyWithAnEmptyLimitSendsTheAskPlusTheAccountsOffset)
{
    TradeWnd& form = OpenAliceWindow();
    FindAccount(kAlc01)->main.flags2 = 2; // two cents of slippage
    ShowQuote(form, "LSTD", 10.00, 10.05, 'N');
    SetBox(form, kShareBox, "100");
    // Empty is not the same as "0": an empty box asks for a price from the quote, while a typed 0
    // is refused for a limit order.
    SetBox(form, kLimitBox, "");

    Press(form, kBuyButton);
    EXPECT_EQ(form.StatusLine()->Text(), "order send pending!");
    ASSERT_TRUE(QTest::qWaitFor([&] { return NewOrderPackets(*order).size() == 1; }, kTestWaitMs));
    const testpeer::Bytes sent = NewOrderPackets(*order).front();

    // The order as the trader means it, written by the order writer.
    itemOrder expected;
    expected.trid = kAlice;
    expected.accid = kAlc01;
    expected.entrid = kAlice;
    expected.brid = 1;
    // The client picks this token, so it is copied from the window. The non-zero check further
    // down keeps the comparison from passing on a token that was never set.
    expected.origtkn = form.LastOrder().origtkn;
    CopyText(expected.route, "ARCA");
    expected.status = itemOrder::kOpen | itemOrder::kBuy | 1u << 16 | 1u << 25; // not proprietary, no broker
    expected.qty = expected.lvsqty = 100;
    CopyText(expected.secsym, "LSTD");
    expected.exchange = 'N';
    expected.price = 10.07;
    expected.askprice = 10.05;
    expected.bidprice = 10.00;
    CopyText(expected.rrno, TextOf(FindAccount(kAlc01)->main.rrno));
    expected.SetTIFText("DAY");
    expected.SetInstructionText("NONE");
    uint8_t buffer[CPkgBuff::kMaxPacket];
    CPkgBuff writer;
    writer.Init(buffer, 0);
    // The comparison covers raw bytes, so the message number, sub-code and order body must be
    // written in this order.
    writer.PutShort(1020);
    writer.PutByte(3);
    expected.Write(writer, 0xFFFFFFFF);
    // The short requirement closes the message as the account figures give it.
    CPkgBuff tail;
    // The last 8 bytes of the message are one double. It is taken from the captured packet itself,
    // so this test does not verify its value.
    tail.Attach(sent.data(), static_cast<uint16_t>(sent.size() - 8));
    writer.PutDouble(tail.GetDouble());
    const uint8_t* packet = writer.Finish();
    ASSERT_NE(expected.origtkn, 0u);
    // The first two bytes hold the packet's total length, low byte first: 0x2C 0x01 would mean 300
    // bytes. Comparing hex text makes a mismatch readable in the failure output.
    EXPECT_EQ(testpeer::Hex(sent), testpeer::Hex(testpeer::Bytes(packet, packet + (packet[0] | packet[1] << 8))));
    EXPECT_DOUBLE_EQ(form.LastOrder().price, 10.07);

    // "R": a buy takes the bid less the offset.
    form.SetBidAskSwitch(true);
    // The limit box is still empty here, so the price is derived again: bid 10.00 less 0.02 gives
    // 9.98.
    SetBox(form, kShareBox, "100");
    Press(form, kBuyButton);
    EXPECT_DOUBLE_EQ(WaitForNewOrder(2).price, 9.98);
    form.SetBidAskSwitch(false);
}

// Runs a table of presses against one window and one quote, 10.00 bid and 10.10 ask. The rows
// share state, so their order matters: configuration set by one row, and text in the stop and
// trailing boxes, stays until a later row changes it.
TEST_F(OrderRoadTest, EachPressSendsOneOrderOrRefusesWithItsText)
{
    TradeWnd& form = OpenAliceWindow();
    FindTrader(kAlice)->flags |= 1u << 17; // "Check Pos#"
    ShowQuote(form, "LSTD", 10.00, 10.10, 'N');
    ClientConfig& config = GetClientConfig();

    struct Case
    {
        const char* name;
        int button;
        const char* type;
        const char* limit;
        const char* shares;
        // Runs after the common boxes are filled, so it can add to or override them. An empty
        // function means the row needs nothing more.
        std::function<void()> setUp;
        // The arrays behind these lists live as long as the cases table, because it is
        // brace-initialised in place. A Case copied out to outlive the table would hold a dangling
        // list.
        std::initializer_list<PromptAnswer> answers;
        const char* status;                     // the status line after the press
        std::vector<std::string> messages;     // the message boxes shown
        std::function<void(const itemOrder&)> sent; // null: nothing may be sent
    };
    // Builds a setUp step that applies one band setting. The numbers are captured by value because
    // the step runs later, in the loop; the configuration is captured by reference so the real one
    // changes.
    auto band = [&](int32_t flags, double percent, double dollars) {
        return [&config, flags, percent, dollars] {
            config.defOrderFlags = flags;
            config.defOrderPcent = percent;
            config.defOrderDollar = dollars;
        };
    };
    // With 5 percent the lower edge is the bid less 5 %, 10.00 to 9.50, and the upper edge the ask
    // plus 5 %, 10.10 to 10.605. So 9.40 asks and 10.60 does not. A value of -1 turns that kind of
    // limit off; with dollars at 0.5, 9.40 lies more than 0.5 below the bid and asks again.
    const std::string bandQuestion = "Price out of range!\nSend this Order?";
    const Case cases[] = {
        {"typed 0", kBuyButton, "LIMIT", "0", "100", {}, {}, "Price can not be zero for limited orders!", {}, nullptr},
        {"leading point", kBuyButton, "LIMIT", ".5", "100", {}, {}, "Price format is wrong!", {}, nullptr},
        {"no shares", kSellButton, "LIMIT", "10", "0", {}, {}, "Error:Invalid Shares!", {}, nullptr},
        {"market order takes no price", kBuyButton, "MARKET", "0", "100", {}, {}, "order send pending!", {},
         [](const itemOrder& o) {
             // The same "0" that a limit order refuses is accepted here, and the order carries
             // price 0.
             EXPECT_TRUE(o.IsMarket());
             EXPECT_EQ(o.price, 0);
         }},
        {"fraction", kSellButton, "LIMIT", "12 1/2", "100", {}, {}, "order send pending!", {},
         [](const itemOrder& o) {
             // A whole number, a space and a fraction are read together: 12 + 1/2 = 12.5. A plain
             // sell has neither the buy nor the short mark.
             EXPECT_DOUBLE_EQ(o.price, 12.5);
             EXPECT_FALSE(o.IsBuy());
             EXPECT_FALSE(o.IsShort());
         }},
        {"band: 9.40 below 9.50 asks, No", kBuyButton, "LIMIT", "9.40", "100", band(0x100, 5, -1), {PromptAnswer::No},
         "", {bandQuestion}, nullptr},
        {"band: 9.40 asks, Yes", kBuyButton, "LIMIT", "9.40", "100", band(0x100, 5, -1), {PromptAnswer::Yes},
         "order send pending!", {bandQuestion}, [](const itemOrder& o) { EXPECT_DOUBLE_EQ(o.price, 9.4); }},
        {"band: 10.60 not above 10.605", kBuyButton, "LIMIT", "10.60", "100", band(0x100, 5, -1), {},
         "order send pending!", {}, [](const itemOrder& o) { EXPECT_DOUBLE_EQ(o.price, 10.6); }},
        {"band: -1 switches both off", kBuyButton, "LIMIT", "9.40", "100", band(0x100, -1, -1), {},
         "order send pending!", {}, [](const itemOrder& o) { EXPECT_DOUBLE_EQ(o.price, 9.4); }},
        {"band: dollars 0.5", kSellButton, "LIMIT", "9.40", "100", band(0x100, -1, 0.5), {PromptAnswer::No}, "",
         {bandQuestion}, nullptr},
        {"short", kShortButton, "LIMIT", "10.5", "200", band(0, 0, 0), {}, "order send pending!", {},
         [](const itemOrder& o) {
             // Short without buy is a short sale. Both marks together mean buy to cover, so
             // neither test is enough alone. This row also resets the band settings the rows above
             // left behind.
             EXPECT_TRUE(o.IsShort());
             EXPECT_FALSE(o.IsBuy());
             EXPECT_FALSE(o.status & itemOrder::kCash);
             EXPECT_EQ(o.qty, 200);
         }},
        {"buy to cover", kBtcButton, "LIMIT", "10.1", "100", {}, {}, "order send pending!", {},
         [](const itemOrder& o) {
             EXPECT_TRUE(o.IsShort());
             EXPECT_TRUE(o.IsBuy());
         }},
        {"trailing 99.99 %", kSellButton, "TRAILING(%)", "", "100",
         [&] { SetBox(form, kTrailingBox, "99.99"); }, {}, "order send pending!", {},
         [](const itemOrder& o) {
             // The percentage travels as a fraction: 99.99 / 100 = 0.9999. The limit box is empty,
             // and the order counts as a market order. The next two rows sit just outside the
             // accepted range of 0.01 to 99.99.
             EXPECT_DOUBLE_EQ(o.stopprice, 0.9999);
             EXPECT_TRUE(o.status & itemOrder::kTrailing);
             EXPECT_TRUE(o.IsMarket());
         }},
        {"trailing 100 %", kSellButton, "TRAILING(%)", "", "100", [&] { SetBox(form, kTrailingBox, "100"); }, {}, "",
         {"Trailing (%) is invalid, should be between 0.01 to 99.99"}, nullptr},
        {"trailing 0.009 %", kSellButton, "TRAILING(%)", "", "100", [&] { SetBox(form, kTrailingBox, "0.009"); }, {},
         "", {"Trailing (%) is invalid, should be between 0.01 to 99.99"}, nullptr},
        {"range high = low", kBuyButton, "RANGE", "10", "100", [&] { SetBox(form, kStopBox, "10"); }, {}, "",
         {"High price should be more than low price"}, nullptr},
        {"range on a buy", kBuyButton, "RANGE", "11", "100", [&] { SetBox(form, kStopBox, "10"); }, {},
         "order send pending!", {},
         [](const itemOrder& o) {
             // For a range order the limit box holds the high price and goes out as stopprice,
             // while the stop box holds the low price and goes out as trailprice. The high must be
             // strictly greater, so 10 against 10 is refused in the row above.
             EXPECT_DOUBLE_EQ(o.stopprice, 11);
             EXPECT_DOUBLE_EQ(o.trailprice, 10);
             EXPECT_TRUE(o.IsRange());
         }},
        {"stop limit reads 12 1/2 as 12.5", kSellButton, "STOP LIMIT", "12 1/2", "100",
         [&] { SetBox(form, kStopBox, "11"); }, {}, "order send pending!", {},
         [](const itemOrder& o) {
             // Here the limit box stays the price and the stop box becomes stopprice, unlike the
             // range order above.
             EXPECT_DOUBLE_EQ(o.price, 12.5);
             EXPECT_DOUBLE_EQ(o.stopprice, 11);
             EXPECT_FALSE(o.IsMarket());
         }},
        {"reserve 100 of 500", kBuyButton, "LIMIT", "10", "500", [&] { SetBox(form, kReserveBox, "100"); }, {},
         "order send pending!", {"The reserve order share is not correct!"},
         [](const itemOrder& o) {
             // The message box does not stop this order: it still leaves for the full 500 shares,
             // with the 100 from the reserve box in serverWord2.
             EXPECT_EQ(o.qty, 500);
             EXPECT_EQ(o.serverWord2, 100u);
         }},
    };
    // Running total of orders expected so far, as WaitForNewOrder compares against all orders
    // since the test began.
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.SelectOrderType(QString::fromLatin1(c.type));
        // Stops here if the type could not be selected; otherwise the row would test whatever type
        // was chosen before.
        ASSERT_EQ(form.GetOrderType(), c.type);
        SetBox(form, kLimitBox, c.limit);
        SetBox(form, kShareBox, c.shares);
        SetBox(form, kReserveBox, "");
        // Rows that expect an empty status need the previous row's text gone, or they would
        // compare against a leftover.
        form.StatusLine()->Clear(false);
        if (c.setUp)
            c.setUp();
        notify.Clear();
        // The scripted answers must be in place before the press, because the questions come up
        // while the click is being handled.
        notify.Script(c.answers);
        Press(form, c.button);
        EXPECT_EQ(form.StatusLine()->Text().toStdString(), c.status);
        EXPECT_EQ(notify.Texts(), c.messages);
        // Refused rows check only text here. An order sent by mistake raises the server's count
        // and fails the next sending row, or the final count if none follows.
        if (c.sent)
            c.sent(WaitForNewOrder(++sent));
    }
    // A refusal that slipped through would show here.
    EXPECT_EQ(NewOrderPackets(*order).size(), sent);
}

TEST_F(OrderRoadTest, NasdaqShortSaleOnADownTickGoesOutAtTheBidPlusACent)
{
    TradeWnd& form = OpenAliceWindow();
    GetClientConfig().defOrderFlags = OrderHandleFlags::kShortAddCent;
    // Moves the start of the day to 36,000 seconds before now, so the client sees the same time of
    // day at whatever hour the test runs.
    TimeHelper::GetInstance().SetTodayStart(GetMarketTimer().Now() - 10 * 3600); // 10:00
    ShowQuote(form, "NQSH", 10.05, 10.10, 'Q');
    // The bid falls from 10.05 to 10.00, which makes this a down tick. Two quotes are needed
    // because a direction comes from comparing one with the one before.
    ASSERT_TRUE(quote->SendLevel1("NQSH", 10.00, 10.10, 10.00, 10.05, 'Q'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(form.GetQuotePrice(1) - 10.00) < 1e-6; }, kTestWaitMs));
    ASSERT_EQ(form.QuoteRecord()->GetTickDirection(), 2);

    SetBox(form, kShareBox, "100");
    SetBox(form, kLimitBox, "");
    Press(form, kShortButton);
    // Bid 10.00 plus 0.01 gives 10.01. The tolerance absorbs rounding in the computed sum.
    EXPECT_NEAR(WaitForNewOrder(1).price, 10.01, 1e-9);
    // A typed price stays.
    SetBox(form, kShareBox, "100");
    SetBox(form, kLimitBox, "9.9");
    Press(form, kShortButton);
    // 9.9 lies below the bid and still goes out unchanged: the added cent applies to a derived
    // price, not to a typed one.
    EXPECT_DOUBLE_EQ(WaitForNewOrder(2).price, 9.9);
}

TEST_F(OrderRoadTest, ShortExemptBeyondTheLongPositionSendsAShortSale)
{
    // The position is placed on the server before the logon, and the check on GetPositionShares
    // confirms the window knows of it before the order is entered.
    orderflow::Position held;
    held.account = kAlc01;
    held.symbol = "SXPO";
    held.type = 2;
    held.branch = 1;
    held.initShares = held.shares = 100;
    held.initPrice = held.avgCost = 10;
    order->Flow().AddPosition(held);
    TradeWnd& form = OpenAliceWindow();
    FindTrader(kAlice)->flags |= 1u << 17; // "Check Pos#"
    ShowQuote(form, "SXPO", 10.00, 10.10, 'N');
    ASSERT_EQ(form.GetPositionShares(), 100);

    SetBox(form, kShareBox, "300");
    SetBox(form, kLimitBox, "10.2");
    Press(form, kShortExButton);
    EXPECT_EQ(form.StatusLine()->Text(), "order send pending!");
    // The final status is the pending text, so the warning has to be looked up in the history.
    // Selling 300 against 100 held is noted but not refused, and the order is not split.
    EXPECT_NE(form.StatusLine()->History().indexOf("Order exceeds position"), -1);
    const itemOrder sent = WaitForNewOrder(1);
    EXPECT_EQ(sent.qty, 300);
    EXPECT_TRUE(sent.IsShort());
    EXPECT_FALSE(sent.IsBuy());

    // Confirmation asks in words; No sends nothing.
    form.SetChecked(ITradePanel::kConfirmSending, true);
    SetBox(form, kShareBox, "50");
    notify.Clear();
    notify.Script({PromptAnswer::No});
    Press(form, kShortExButton);
    // The limit box was not refilled, so the question shows the 10.2 from the first order. It says
    // "Sell" although the short exempt button was pressed.
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{"Send ARCA Sell SXPO 50 share at 10.2?"}));
    form.SetChecked(ITradePanel::kConfirmSending, false);
    SetBox(form, kShareBox, "50");
    Press(form, kShortExButton);
    // Exactly two orders in total also proves that the declined one was not sent.
    EXPECT_EQ(WaitForNewOrder(2).qty, 50);
}

TEST_F(OrderRoadTest, BuyWhileTheOrderServerIsDownSendsNothingAndKeepsTheWindowsOpenOrder)
{
    TradeWnd& form = OpenAliceWindow();
    ShowQuote(form, "LSTD", 10.00, 10.05, 'N');
    SetBox(form, kShareBox, "300");
    SetBox(form, kLimitBox, "9.5");
    Press(form, kBuyButton);
    const itemOrder open = WaitForNewOrder(1);
    // Ties the window's last order to the packet on the server, so the checks after the cut
    // compare against a known token.
    ASSERT_EQ(form.LastOrder().origtkn, open.origtkn);

    order->SetEchoHeartbeats(false);
    order->Peer().Cut();
    // The client notices the lost connection with a delay. Pressing earlier could meet a client
    // that still believes it is logged on.
    ASSERT_TRUE(QTest::qWaitFor([] { return !g_OrderServer.IsLoggedOn(); }, kTestWaitMs));
    SetBox(form, kShareBox, "100");
    SetBox(form, kLimitBox, "10");
    Press(form, kBuyButton);
    EXPECT_EQ(form.StatusLine()->Text(), "ERROR:order server is not connected");
    // The order that could not leave does not hide the open one from CANCEL.
    EXPECT_EQ(form.LastOrder().origtkn, open.origtkn);
    // The failed press used 100 shares, so 300 shows that the window still holds the first order.
    EXPECT_EQ(form.LastOrder().qty, 300);
    EXPECT_EQ(NewOrderPackets(*order).size(), 1u);
}

TEST_F(OrderRoadTest, AnEmptiedSymbolBoxSendsNothingAndClearsTheCaption)
{
    TradeWnd& form = OpenAliceWindow();
    auto* frame = dynamic_cast<frmTrade*>(theApp.Screens()->Frames("frmTrade").front());
    ShowQuote(form, "LSTD", 10.00, 10.05, 'N');
    // The caption must show the ask first; otherwise finding the plain title later would not prove
    // that it was cleared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->FrameTitle().contains(QStringLiteral("10.05")); }, kTestWaitMs));

    QComboBox* box = form.ControlAs<QComboBox>(kSymbolBox);
    box->lineEdit()->selectAll();
    QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.QuoteSymbol().isEmpty(); }, kTestWaitMs));
    EXPECT_EQ(frame->FrameTitle(), "Trading");
    EXPECT_EQ(form.GetQuotePrice(2), 0);

    // Shares and price are valid, which leaves the empty symbol as the one reason for the refusal.
    SetBox(form, kShareBox, "100");
    SetBox(form, kLimitBox, "10");
    Press(form, kBuyButton);
    EXPECT_EQ(form.StatusLine()->Text(), "Error:Security symbol is invalid!");
    QApplication::processEvents();
    EXPECT_TRUE(NewOrderPackets(*order).empty());
}

TEST_F(OrderRoadTest, TheOrderPreviewDecidesAndAnOptionSellSendsItsDataFirst)
{
    quote->Reference() = testserver::DemoReferenceData();
    TradeWnd& form = OpenAliceWindow();
    ShowQuote(form, "LSTD", 10.00, 10.10, 'N');
    form.SetChecked(ITradePanel::kConfirmSending, true);
    std::vector<QString> previews;
    int answer = QDialog::Accepted;
    // Stands in for the modal exec(), which would block the test. It records the previewed symbol
    // and returns the current answer; that is captured by reference, so the test can switch
    // between Yes and No. The reference cast throws if a different dialog appears.
    TradeWnd::DialogRunner() = [&](QDialog& dialog) {
        auto& preview = dynamic_cast<dlgOrderConfirmation&>(dialog);
        previews.push_back(QString::fromUtf8(TextOf(preview.Order().secsym).data()));
        return answer;
    };
    // Yes sends, No does not.
    SetBox(form, kShareBox, "100");
    SetBox(form, kLimitBox, "10");
    Press(form, kBuyButton);
    EXPECT_EQ(WaitForNewOrder(1).qty, 100);
    answer = QDialog::Rejected;
    SetBox(form, kShareBox, "100");
    Press(form, kBuyButton);
    // Both presses opened a preview. That the second sent nothing is proved later, when the option
    // sell is counted as order 2.
    EXPECT_EQ(previews, (std::vector<QString>{"LSTD", "LSTD"}));

    // An option: the window shows its quote; SELL sends the option data, then asks.
    QComboBox* box = form.ControlAs<QComboBox>(kSymbolBox);
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), "+DEMO\\26C20\\40.0");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    // Waits for the option record as well as a bid, since the stock's bid alone would already
    // satisfy the price check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.OptionRecord() && form.GetQuotePrice(1) > 0; }, kTestWaitMs));
    SetBox(form, kShareBox, "5");
    SetBox(form, kLimitBox, "5.4");
    Press(form, kSellButton);
    // The answer is still No at this point, yet the option data arrives: it leaves before the
    // preview is answered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !order->OptionOrderData().empty(); }, kTestWaitMs));
    EXPECT_EQ(order->OptionOrderData(), (std::vector<std::string>{"+DEMO\\26C20\\40.0"}));
    EXPECT_EQ(previews.size(), 3u);
    EXPECT_EQ(previews.back(), "+DEMO\\26C20\\40.0");
    // The last new order is still the first buy: neither No went out.
    answer = QDialog::Accepted;
    form.SetChecked(ITradePanel::kConfirmSending, false);
    SetBox(form, kShareBox, "5");
    Press(form, kSellButton);
    const itemOrder option = WaitForNewOrder(2);
    EXPECT_EQ(std::string(TextOf(option.secsym)), "+DEMO\\26C20\\40.0");
    EXPECT_EQ(option.qty, 5);
    // The data goes out again with the second sell, although the option is the same.
    EXPECT_EQ(order->OptionOrderData().size(), 2u);
}

TEST_F(OrderRoadTest, ANasdaqOrderWithRecvTimeCarriesTheCallingTime)
{
    TradeWnd& form = OpenAliceWindow();
    ShowQuote(form, "NQCT", 10.00, 10.10, 'Q');
    form.ControlAs<QCheckBox>(kRecvTime)->setChecked(true);
    // Read once, so the picker values set below and the sent times are compared with the same
    // instant.
    const std::time_t now = GetMarketTimer().Now();
    int runs = 0;
    // Plays the user inside the dialog: first a time that must be refused, then one that must be
    // taken. It returns the dialog's own result, as exec() would.
    TradeWnd::DialogRunner() = [&](QDialog& dialog) {
        auto& asked = dynamic_cast<dlgCallingTime&>(dialog);
        ++runs;
        EXPECT_EQ(asked.windowTitle(), "Calling Time for OATS ");
        const QDateTime shown = asked.picker->Typed().value_or(QDateTime()); // this computer's wall time
        // Rebuilding the value from its date and time reads it as local time, whatever time zone
        // it carried. Five seconds allow for the time between taking now and opening the dialog.
        EXPECT_LE(std::abs(QDateTime(shown.date(), shown.time()).toSecsSinceEpoch() - now), 5); // the market clock
        // 25 hours back is 90,000 seconds, past the 24-hour limit of 86,400, so the button must
        // show the message and leave the dialog unaccepted.
        asked.picker->SetMoment(QDateTime::fromSecsSinceEpoch(now - 25 * 3600));
        asked.changeButton->click();
        EXPECT_FALSE(asked.result() == QDialog::Accepted); // stays open
        asked.picker->SetMoment(QDateTime::fromSecsSinceEpoch(now - 3600));
        asked.changeButton->click();
        return asked.result();
    };
    SetBox(form, kShareBox, "100");
    SetBox(form, kLimitBox, "10");
    Press(form, kBuyButton);
    EXPECT_EQ(runs, 1);
    // The text must match what the program shows letter for letter. A single entry also proves
    // that the second time, one hour back, was accepted without complaint.
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{"Out of time range, onlu can delay in 24 hours!"}));
    EXPECT_EQ(WaitForNewOrder(1).firstEntryTime, static_cast<uint32_t>(now - 3600));

    // "No change" keeps none.
    TradeWnd::DialogRunner() = [&](QDialog& dialog) {
        dynamic_cast<dlgCallingTime&>(dialog).keepButton->click();
        return dialog.result();
    };
    SetBox(form, kShareBox, "100");
    Press(form, kBuyButton);
    // The box is still ticked and the dialog still runs, but the order carries 0, which stands for
    // no calling time.
    EXPECT_EQ(WaitForNewOrder(2).firstEntryTime, 0u);
}

} // namespace

} // namespace order_road_test
