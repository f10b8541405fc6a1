// The short-hand screen: the one-line grammar as a table, the wait for a market
// record, the cancel command, the keys the form ignores, and an order sent and
// followed in the status line.
#include "client/trading/shorthand/ShortHandParser.h"
#include "client/trading/shorthand/frmShortHand.h"
#include "client/trading/shorthand/viewShortHandNew.h"
#include "client/trading/tradewnd/CTradeSpinButton.h"
#include "tests/client/BasketFixture.h"
#include "tests/support/TestWait.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

// TheGrammar calls the parser directly after a logon; the tests of the window itself open it first
// and keep its frame in the member below.
class ShortHandTest : public BasketFixture
{
protected:
    // The scheduler is reached through a reference shared by every view, and a test may put in a
    // lambda that captures its own locals by reference. Those locals are gone once the test body
    // returns, so the timer version goes back in before the base class tears anything down.
    void TearDown() override
    {
        // The view is the context object of the single shot: if it is destroyed before kRetryMs
        // has passed, Qt drops the call, and the captured reference is not used after its end.
        viewShortHandNew::RetryScheduler() = [](viewShortHandNew& view) {
            QTimer::singleShot(viewShortHandNew::kRetryMs, &view, [&view] { view.OnTimer(); });
        };
        BasketFixture::TearDown();
    }

    // Logs on, sends the menu command and lets the pending events run before it takes the first
    // short-hand frame from the screen list. The route is set as text on the combo box, which is
    // found by the number kRoute as its object name.
    viewShortHandNew& OpenShortHand(const QString& route)
    {
        LogOn("alice", "alice1");
        theApp.OnCommand(33188);
        QApplication::processEvents();
        frame = dynamic_cast<frmShortHand*>(theApp.Screens()->Frames("frmShortHand").front());
        viewShortHandNew& view = frame->View();
        view.findChild<QComboBox*>(QString::number(viewShortHandNew::kRoute))->setEditText(route);
        return view;
    }

    // Calls OnSend directly, so these tests do not depend on how the command line handles the
    // Enter key.
    static void Send(viewShortHandNew& view, const QString& line)
    {
        view.CommandLine()->setText(line);
        view.OnSend();
    }

    // Null until a test has opened the window; TheGrammar leaves it so.
    frmShortHand* frame = nullptr;
};

// The logon comes first because an accepted order must also carry the trader's ids, checked at the
// end of the loop.
TEST_F(ShortHandTest, TheGrammar)
{
    LogOn("alice", "alice1");
    constexpr uint32_t kBuy = itemOrder::kBuy, kShort = itemOrder::kShort, kMarket = itemOrder::kMarket,
                       kAON = itemOrder::kAON;
    // One line to parse with the route typed beside it. The accepted rows show how the two belong
    // together: ARCAL goes with a price and ARCA with none, and the reverse pairs are refused as
    // not supported. "SS 200 XYZ LIMIT 10 O" on ARCAL gives short and AON, 200 shares at 10.
    struct Case
    {
        const char* line;
        const char* route;
        const char* message; // empty: accepted
        // A plain sell has no bit of its own here: "S100XYZ" sets neither buy nor short, so only
        // the market bit is expected.
        uint32_t bits;       // of buy, short, market and AON
        int32_t qty;
        double price;
        // Rows that end with the price are parsed for ALC01; the last two rows name their own
        // account to reach the account checks.
        const char* account = "ALC01";
    } cases[] = {
        {"B 100 XYZ 25.50", "ARCAL", "", kBuy, 100, 25.5},
        {"S100XYZ", "ARCA", "", kMarket, 100, 0},
        {"SS 200 XYZ LIMIT 10 O", "ARCAL", "", kShort | kAON, 200, 10},
        {"B 100 XYZ AT MARKET WITH AON", "ARCA", "", kBuy | kMarket | kAON, 100, 0},
        {"BUY +300 XYZ.B ANY", "ARCA", "", kBuy | kMarket, 300, 0},
        {"B 0 XYZ", "ARCA", "Short hand:QTY cann't be 0", 0, 0, 0},
        {"B -5 XYZ", "ARCA", "Short hand:Wrong Share of format,Should be {number}", 0, 0, 0},
        {"B 1,000 XYZ 10", "ARCAL", "", kBuy, 1000, 10},
        {"B 1,00 XYZ 10", "ARCAL", "Short hand:Wrong Share of format,Should be {number}", 0, 0, 0},
        {"B 1,0000 XYZ 10", "ARCAL", "Short hand:Wrong Share of format,Should be {number}", 0, 0, 0},
        {"B 1234,567 XYZ 10", "ARCAL", "Short hand:Wrong Share of format,Should be {number}", 0, 0, 0},
        {"B 100 AB1", "ARCA", "Short hand:Wrong format between symbol and price", 0, 0, 0},
        {"B 100 XYZ 0", "ARCA", "Short hand:Wrong format,Should be {A ANY,O AON}", 0, 0, 0},
        {"10 A X", "ARCA", "Short hand:Wrong Side of format,Should be {B,S,SS}", 0, 0, 0},
        {"B 100 XYZ 10 A X", "ARCAL", "Short hand:Have more wrong characters ", 0, 0, 0},
        {"B 100 XYZ LIMIT X", "ARCAL", "Short hand:Wrong Price of format: Should be{LIMIT Price}", 0, 0, 0},
        {"B 100 XYZ AT LIMIT", "ARCA", "Short hand:Wrong format,Should be {AT MARKET}", 0, 0, 0},
        {"B 100 XYZ 10", "ARCA", "Short hand:This router was not supported!", 0, 0, 0},
        {"B 100 XYZ", "ARCAL", "Short hand:This router was not supported!", 0, 0, 0},
        {"B 100 XYZ 10", "", "Short hand:Please input a router", 0, 0, 0},
        {"B 100 ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ARCA", "Short hand:Wrong Symbol of format", 0, 0, 0},
        {"B 100 XYZ 10", "ARCAL", "Short hand:this account was closed!", 0, 0, 0, "ALC03"},
        {"B 100 XYZ 10", "ARCAL", "Error:Please Select an account!", 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " / " + c.route);
        // Order and message are new for each row, so a field left by an earlier line cannot make a
        // later one pass.
        itemOrder order;
        std::string message;
        const bool accepted = ShortHandParser::Parse(c.line, c.account, c.route, order, message);
        EXPECT_EQ(message, c.message);
        // Compares the first character with the terminating NUL: the parser must return true
        // exactly when the row expects no message.
        EXPECT_EQ(accepted, *c.message == 0);
        // The numbers in a refused row are only fillers; what the parser left in the order is not
        // checked.
        if (!accepted)
            continue;
        // The mask lets status carry other bits without failing the row.
        EXPECT_EQ(order.status & (kBuy | kShort | kMarket | kAON), c.bits);
        EXPECT_EQ(order.qty, c.qty);
        EXPECT_EQ(order.price, c.price);
        EXPECT_EQ(order.tmforce, -1);
        // Both ARCAL and ARCA end as ARCA in the order: the typed route also tells priced from
        // market, the stored one does not.
        EXPECT_EQ(TextOf(order.route), "ARCA");
        EXPECT_EQ(order.accid, kAlc01);
        EXPECT_EQ(order.trid, kAlice);
        EXPECT_EQ(order.entrid, kAlice);
    }
}

TEST_F(ShortHandTest, TheRouteListIsTheRouteTableInForceAndItsFirstRouteTheDefault)
{
    LogOn("alice", "alice1");
    theApp.OnCommand(33188);
    QApplication::processEvents();
    frame = dynamic_cast<frmShortHand*>(theApp.Screens()->Frames("frmShortHand").front());
    auto* box = frame->View().findChild<QComboBox*>(QString::number(viewShortHandNew::kRoute));
    QStringList entries;
    for (int row = 0; row < box->count(); ++row)
        entries << box->itemText(row);
    // The whole list is compared, so the order of the routes counts as well as their names.
    EXPECT_EQ(entries, (QStringList{"ARCAL", "ARCA", "INETL", "INET"}));
    EXPECT_EQ(box->currentText(), "ARCAL");
    itemOrder order;
    std::string message;
    // The default route has to work with a priced line as it stands, without the user touching the
    // box.
    EXPECT_TRUE(ShortHandParser::Parse("B 100 LSTD 10", "ALC01", box->currentText().toStdString(), order, message))
        << message;
    // A route typed that the table has stays when the table comes again.
    box->setEditText(QStringLiteral("INET"));
    frame->View().FillRoutes();
    EXPECT_EQ(box->currentText(), "INET");
}

TEST_F(ShortHandTest, ASymbolWithoutAQuoteIsTriedTenTimes)
{
    viewShortHandNew& view = OpenShortHand(QStringLiteral("ARCAL"));
    int scheduled = 0;
    // Only counts the requests and starts no timer, so the test decides itself when each OnTimer
    // call comes and need not wait.
    viewShortHandNew::RetryScheduler() = [&](viewShortHandNew&) { ++scheduled; };
    view.SetConfirm(false);
    Send(view, QStringLiteral("B 100 NOQT 10"));
    // The send has asked for the first wait, and these nine calls ask for the rest: 1 + 9 = 10,
    // with kRetries at 10.
    for (int i = 1; i < viewShortHandNew::kRetries; ++i)
        view.OnTimer();
    EXPECT_EQ(scheduled, 10);
    EXPECT_TRUE(notify.Texts().empty());
    // The tenth tick finds no quote either. It gives up instead of scheduling again, sets the
    // shared count back to 0 for the next send, and only now shows the error.
    view.OnTimer();
    EXPECT_EQ(scheduled, 10);
    EXPECT_EQ(viewShortHandNew::RetryCount(), 0);
    EXPECT_EQ(view.StatusLine()->Text(), "Short hand::Invalid Symbol!");
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Input failed, please check error message!"});
    EXPECT_TRUE(NewOrders().empty());

    // With the confirmation it is refused at once after Yes.
    notify.Clear();
    view.SetConfirm(true);
    // The answer is queued before the send because the question is asked and answered inside that
    // call.
    notify.Script({PromptAnswer::Yes});
    Send(view, QStringLiteral("B 100 NOQT 10"));
    // The count has not moved, so this path did not wait for a quote. The two texts are the
    // question and then the refusal.
    EXPECT_EQ(scheduled, 10);
    ASSERT_EQ(notify.Texts().size(), 2u);
    EXPECT_EQ(notify.Messages()[0].caption, "Order Confirmation");
    EXPECT_EQ(notify.Texts()[0], "\nBuy 100 shares of NOQT at 10 LIMIT, ANY, DAY, for Account:ALC01\t\t\n\n\t\t\tAre you sure?");
    EXPECT_EQ(view.StatusLine()->Text(), "Short hand::Invalid Symbol!");

    // Both sends asked for the symbol's quote; the form holds it once, until it closes.
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("NOQT", 0), 1u);
    // The pointer turns null when the window is deleted, so the wait covers its destruction and
    // not just the close call; the quote count is read after that.
    QPointer<QMdiSubWindow> window = frame->SubWindow();
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.isNull(); }, kTestWaitMs));
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("NOQT", 0), 0u);
}

TEST_F(ShortHandTest, AnOrderIsSentFollowedAndCancelled)
{
    viewShortHandNew& view = OpenShortHand(QStringLiteral("ARCAL"));
    Quote("LSTD", 10.00, 10.05);
    // Keeps the order open after it is accepted, so that there is still something for CANCEL to
    // act on.
    order->Flow().SetAutoFill(false);

    Send(view, QStringLiteral("C"));
    EXPECT_EQ(view.StatusLine()->Text(), "No Order to cancel!");
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Can not send cancel order!"});

    notify.Clear();
    // The confirmation has not been switched off here, so the send needs a Yes.
    notify.Script({PromptAnswer::Yes});
    Send(view, QStringLiteral("B 100 LSTD 9.5"));
    // Read before the event loop has run again: the server's answer is not in yet, and the command
    // line is already empty for the next entry.
    EXPECT_EQ(view.StatusLine()->Text(), "Short hand: order send pending!");
    EXPECT_TRUE(view.CommandLine()->text().isEmpty());
    // The order id stays 0 until the order has been accepted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.LastOrder().orderid != 0; }, kTestWaitMs));
    EXPECT_TRUE(view.StatusLine()->Text().startsWith("Accept Buy 100 LSTD 9.5")) << view.StatusLine()->Text().toStdString();
    ASSERT_EQ(NewOrders().size(), 1u);
    // The top byte of origoid must be 1: a value such as 0x01000005 shifted right by 24 gives 1.
    EXPECT_EQ(view.LastOrder().origoid >> 24, 1u);

    Send(view, QStringLiteral("CANCEL"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.LastOrder().IsActive(); }, kTestWaitMs));
    EXPECT_TRUE(view.StatusLine()->Text().startsWith("Canceled")) << view.StatusLine()->Text().toStdString();
    notify.Clear();
    // The closed order is still remembered, so the answer differs from the one given when no order
    // had been sent.
    Send(view, QStringLiteral("C"));
    EXPECT_EQ(view.StatusLine()->Text(), "Order is closed!");
}

TEST_F(ShortHandTest, TabAndEscapeDoNothingAndTheConfirmationIsKeptInTheLayout)
{
    viewShortHandNew& view = OpenShortHand(QStringLiteral("ARCAL"));
    for (int key : {int(Qt::Key_Tab), int(Qt::Key_Escape)}) {
        // An accepted key event is not passed on to the parent widgets, so neither key can reach
        // the window around the command line.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(view.CommandLine(), &press);
        EXPECT_TRUE(press.isAccepted());
    }
    QApplication::processEvents();
    // Pending events run first, so a close that was only queued would show here as a missing
    // frame.
    EXPECT_EQ(theApp.Screens()->Frames("frmShortHand").size(), 1u);

    view.SetConfirm(false);
    uint8_t blob[5000] = {};
    // The layout takes 17 bytes and the confirmation switch is the last of them, at index 16.
    // Changing that byte and loading the block again must turn the switch on, which ties saving
    // and loading to the same position.
    ASSERT_EQ(frame->SaveLayout(blob, 0), 17);
    EXPECT_EQ(blob[16], 0);
    blob[16] = 1;
    EXPECT_EQ(frame->LoadLayout(blob, 17), 17);
    EXPECT_TRUE(view.IsConfirmOn());
}

} // namespace
