// Hot keys on a real trading window against the test servers: command lines run on the
// window's form and what reaches the order test server; key presses named by the
// tracker and run on the window.
#include "client/managers/trade/ViewOrders.h"
#include "client/managers/trade/frmOrders.h"
#include "client/shell/CMainFrame.h"
#include "client/shell/HotkeyKeyEvents.h"
#include "client/shell/ScreenManager.h"
#include "client/trading/hotkeys/DlgCfgHotButtons.h"
#include "client/trading/hotkeys/HotkeyVerbs.h"
#include "client/trading/hotkeys/TradeHotkeys.h"
#include "client/trading/tradewnd/CTradeSpinButton.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "client/trading/tradewnd/TradeWndIds.h"
#include "client/trading/window/frmTrade.h"
#include "core/ClientConfig.h"
#include "net/order/CSocketOrderServer.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/itemAccount.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"
#include "tests/client/NewOrderPackets.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/OrderFlowPackets.h"
#include "ui/grid/CGridCtrlEx.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/RecordingUserNotify.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <set>

// The tests name the order form's ids (tradewnd) unqualified, in this namespace only.
namespace hotkey_trade_wnd_test {

using namespace tradewnd;

namespace {

// Binds rows of the configuration's hot-key table for one test, switched on.
class TableRows
{
public:
    // Fills the table from row 0 upward in the order given and leaves rows beyond the list as they
    // were. The index isn't checked, so the list must not be longer than the table. The key map is
    // rebuilt last, when the rows it is made from are in place.
    TableRows(std::initializer_list<HotkeyEntry> rows)
    {
        HotkeyTranslation& table = GetClientConfig().hotkeys;
        size_t i = 0;
        for (const HotkeyEntry& row : rows)
            table.Rows()[i++] = row;
        table.SetOn(true);
        table.RebuildKeyMap();
    }
    // The table belongs to the configuration that all tests in the program share. Every row is
    // emptied, not just the bound ones, and the key state is reset so that a key left pressed by a
    // failed test can't hold back the next one.
    ~TableRows()
    {
        HotkeyTranslation& table = GetClientConfig().hotkeys;
        table.Rows().fill(HotkeyEntry{});
        table.SetOn(false);
        table.RebuildKeyMap();
        table.ResetKeyState();
    }
};

// Logs a user on, opens a trading window and gives the tests short helpers to feed it and read it.
// The usual order is OpenAliceWindow, then TypeSymbol or ShowQuote, then Run, since Run needs the
// frame that opening the window stores.
class HotkeyTradeWndTest : public SeedLogonFixture
{
protected:
    // Two long positions of alice's ALC01 for the automatic shares.
    void AdjustSeed(testserver::Seed& seed) override
    {
        // 200 shares lie below the default order of 500 and 700 above it, which gives AUTODEF=BUY
        // its two different outcomes.
        seed.positions.push_back({1001, "LONGB", 2, 200, 20, 0});
        seed.positions.push_back({1001, "LONGC", 1, 700, 30, 0});
    }

    // Puts back the runner that executes dialogs for real, so one set by a test doesn't live on
    // into the next.
    void TearDown() override
    {
        TradeWnd::DialogRunner() = [](QDialog& dialog) { return dialog.exec(); };
        SeedLogonFixture::TearDown();
    }

    TradeWnd& OpenAliceWindow() { return OpenWindow("alice", "alice1"); }

    TradeWnd& OpenWindow(const std::string& user, const std::string& password)
    {
        // Replaces the empty global default orders in the logon data with one of 500 shares,
        // routed to ARCA, as a day limit order for account 1001. The expected shares of AUTODEF
        // and the ARCA route of the closing orders rest on these values.
        LogOn(user, password,
              {{"<DEFORDN>\n        <Global></Global>", "<DEFORDN>\n        <Global>500,ARCA,NONE,DAY,1001, ,LIMIT</Global>"},
               {"<DEFORDQ>\n        <Global></Global>", "<DEFORDQ>\n        <Global>500,ARCA,NONE,DAY,1001, ,LIMIT</Global>"}});
        // This command opens a trading window each time it is sent. Events are processed before
        // the frame is looked up.
        theApp.OnCommand(32778);
        QApplication::processEvents();
        m_frame = dynamic_cast<frmTrade*>(theApp.Screens()->Frames("frmTrade").front());
        // The cast is to a reference, so a window of another type throws here instead of handing a
        // null pointer to the test.
        return dynamic_cast<TradeWnd&>(m_frame->GetTradeWnd());
    }

    // Enters the symbol as a user would and returns only when both ends agree: first the quote
    // server has the subscription, then the form shows the symbol. A failed ASSERT leaves only
    // this helper, not the test that called it.
    void TypeSymbol(TradeWnd& form, const std::string& symbol)
    {
        QComboBox* box = form.ControlAs<QComboBox>(kSymbolBox);
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), QString::fromStdString(symbol));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return quote->IsSubscribed(symbol, 0); }, kTestWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.QuoteSymbol() == QString::fromStdString(symbol); }, kTestWaitMs));
    }

    // The symbol has to be subscribed before the quote is sent, or there would be nobody to send
    // it to. Waiting for both prices on the form keeps a following line from reading the previous
    // quote.
    void ShowQuote(TradeWnd& form, const std::string& symbol, double bid, double ask)
    {
        TypeSymbol(form, symbol);
        ASSERT_TRUE(quote->SendLevel1(symbol, bid, ask, bid, bid, 'N'));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.GetQuotePrice(2) == ask && form.GetQuotePrice(1) == bid; }, kTestWaitMs));
    }

    // Runs a line on the window's slot and lets the posted button commands run.
    int Run(const char* line)
    {
        // The line is addressed to the window by its slot, so it runs on that window whether or
        // not it is the active one. Order verbs are posted, and without the event processing after
        // the call BUY would not yet have acted when Run returns.
        const int result = TradeHotkeys::Instance().ExecuteCommand(QString::fromLatin1(line), m_frame->slotIndex);
        QApplication::processEvents();
        return result;
    }

    static QString Box(TradeWnd& form, int id) { return form.ControlAs<QLineEdit>(id)->text(); }
    static void SetBox(TradeWnd& form, int id, const char* text) { form.ControlAs<QLineEdit>(id)->setText(text); }

    // Set by OpenWindow and null before that. It stays on the first trading window even when a
    // test opens a second one.
    frmTrade* m_frame = nullptr;
};

// The same language as in the interpreter tests, but through the real form: the boxes are widgets,
// messages go through the user notifier, and an order counts only when its packet has reached the
// test server.
TEST_F(HotkeyTradeWndTest, LinesOnAWindowFedByTheTestServers)
{
    TradeWnd& form = OpenAliceWindow();
    // Collects the messages that would otherwise be shown to the user. It has to be there before
    // the first line runs.
    RecordingUserNotify notify;

    // Before any quote: no price, no order, the box as it was.
    TypeSymbol(form, "HKEY");
    SetBox(form, kShareBox, "100");
    SetBox(form, kLimitBox, "9.99");
    EXPECT_EQ(Run("PRICE=BID+0.01;BUY"), 0);
    EXPECT_EQ(Box(form, kLimitBox), "9.99");
    EXPECT_EQ(form.StatusLine()->Text(), "Hot key stopped at PRICE=BID+0.01: no market price");

    ShowQuote(form, "HKEY", 10.0, 10.5);
    // The quote brought the default order; the boxes as the cases expect them.
    SetBox(form, kShareBox, "100");
    SetBox(form, kLimitBox, "9.99");
    // The rows share one window and depend on their order. The stopped rows come before PRICE=1,
    // while the limit box still holds 9.99, and the three UPDATEBID rows build on each other: 10
    // from the bid, then 10.01 and 10.02.
    struct Case
    {
        const char* line;
        int result;
        int box;
        const char* text;
        const char* message;
    } cases[] = {
        {"ORDERTYPE=XYZ;BUY", 0, kLimitBox, "9.99", "Order Type can't be found!"},
        {"ROUTE=ZZZZ;BUY", 0, kLimitBox, "9.99", "Invalid Route!"},
        {"PRICE=AVGCOST;BUY", 0, kLimitBox, "9.99", ""},
        {"SHARE=3/2POS;BUY", 0, kShareBox, "100", "Invalid Fraction!"},
        {"PRICE=1", 1, kLimitBox, "1", ""},
        {"PRICE=0.1", 1, kLimitBox, "0.1", ""},
        {"SHARE=", 1, kShareBox, "0", ""},
        {"STOPBUY;SHARE=300", 1, kShareBox, "300", ""},
        {"TRIGGERPRICE=UPDATEBID+0.01", 1, kStopBox, "10", ""},
        {"TRIGGERPRICE=UPDATEBID+0.01", 1, kStopBox, "10.01", ""},
        {"TRIGGERPRICE=UPDATEBID+0.01", 1, kStopBox, "10.02", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The recorder keeps all texts of the test, so the count before the run tells a new
        // message from an old one. With no new message the row is compared against the empty text.
        const size_t shown = notify.Texts().size();
        EXPECT_EQ(Run(c.line), c.result);
        EXPECT_EQ(Box(form, c.box), c.text);
        const std::vector<std::string> texts = notify.Texts();
        EXPECT_EQ(texts.size() > shown ? texts.back() : std::string(), c.message);
    }
    // Four of the rows carry a BUY behind a failing token, as did the line run before the quote.
    // None of them may have sent an order.
    EXPECT_TRUE(NewOrderPackets(*order).empty());

    // The order verb runs after the whole line: the ask is in the box when BUY reads it.
    SetBox(form, kShareBox, "100");
    EXPECT_EQ(Run("BUY;PRICE=ASK"), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !NewOrderPackets(*order).empty(); }, kTestWaitMs));
    const std::vector<testpeer::Bytes> packets = NewOrderPackets(*order);
    // Exactly one order, so the BUY wasn't sent both where it stands and again at the end of the
    // line.
    ASSERT_EQ(packets.size(), 1u);
    const itemOrder sent = Decoded(packets.back());
    EXPECT_DOUBLE_EQ(sent.price, 10.5);
    EXPECT_EQ(sent.qty, 100);
    EXPECT_STREQ(sent.secsym, "HKEY");
}

// Takes the share count from seeded positions instead of a number in the line. IBM is short 300 in
// ALC02, so half is "150-"; for LONGB the default 500 less the 200 held leaves 300.
TEST_F(HotkeyTradeWndTest, SharesFromThePositionAndTheDefaultOrder)
{
    TradeWnd& form = OpenAliceWindow();
    struct Case
    {
        const char* account;
        const char* symbol;
        const char* line;
        const char* shares;
    } cases[] = {
        {"ALC02", "IBM", "SHARE=1/2POS", "150-"}, // short 300
        {"ALC02", "IBM", "SHARE=POS", "300-"},
        {"ALC01", "LONGB", "AUTODEF=BUY", "300"}, // default 500, long 200
        {"ALC01", "LONGC", "AUTODEF=BUY", "500"}, // default 500, long 700
        {"ALC01", "LONGB", "AUTODEF=SELL", "200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ShowQuote(form, c.symbol, 20, 20.5);
        // Chosen after the quote, because the first quote of a symbol brings the default order
        // into the form and would come after an earlier choice.
        form.SelectAccount(c.account);
        // With the wrong account selected the share count would come from another position, so the
        // row is given up here.
        ASSERT_EQ(form.GetAccountText(), c.account);
        EXPECT_EQ(Run(c.line), 1);
        EXPECT_EQ(Box(form, kShareBox), c.shares);
    }
}

// Sends key events to the symbol box and reads from the share box which lines ran. Every row adds
// a different amount, so the sum shows it: 100 for F5, 1 for Ctrl+B, 10 for the pad's plus, 1000
// for Shift+4 and 5 for F6 end at 1116.
TEST_F(HotkeyTradeWndTest, KeysPressedInTheWindow)
{
    TradeWnd& form = OpenAliceWindow();
    TypeSymbol(form, "HKEY");
    TableRows rows{{"Up", "F5", "SHARE=SHARE+100", 0},
                   {"Ctrl", "Ctrl+B", "SHARE=SHARE+1", 1},
                   {"Pad", "R+", "SHARE=SHARE+10", 2},
                   {"Four", "Shift+4", "SHARE=SHARE+1000", 3},
                   {"Next", "F6", "SHARE=SHARE+5", 4}};
    QWidget* box = form.Control(kSymbolBox);
    box->setFocus();
    // The lines add to what is in the box, so it needs a known number to start from.
    SetBox(form, kShareBox, "0");

    // F5 held: the first press runs, the repeats do not; F6 while F5 is down runs nothing.
    QTest::keyPress(box, Qt::Key_F5);
    EXPECT_EQ(Box(form, kShareBox), "100");
    // Built by hand because the last argument marks it as an auto-repeat, which QTest::keyPress
    // has no way to say.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(box, &repeat);
    QTest::keyPress(box, Qt::Key_F6);
    QTest::keyRelease(box, Qt::Key_F6);
    QTest::keyRelease(box, Qt::Key_F5);
    EXPECT_EQ(Box(form, kShareBox), "100");

    // Plain B is no hot key; Ctrl+B is; the pad's plus alone is; Shift+4 names as "Shift+4".
    QTest::keyClick(box, Qt::Key_B);
    EXPECT_EQ(Box(form, kShareBox), "100");
    // Control is pressed as a key of its own before B, as on a real keyboard, so the tracker sees
    // the modifier go down and up again.
    QTest::keyPress(box, Qt::Key_Control);
    QTest::keyClick(box, Qt::Key_B, Qt::ControlModifier);
    QTest::keyRelease(box, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(Box(form, kShareBox), "101");
    // The keypad modifier is what makes this the pad's plus, which the table names "R+".
    QTest::keyClick(box, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(Box(form, kShareBox), "111");
    QTest::keyPress(box, Qt::Key_Shift);
    // With Shift down, a US keyboard reports the 4 key as the dollar sign. The tracker has to lead
    // it back to the digit to match "Shift+4".
    QTest::keyClick(box, Qt::Key_Dollar, Qt::ShiftModifier);
    QTest::keyRelease(box, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(Box(form, kShareBox), "1111");
    // F6 runs now that no other key is down, which shows that its silence earlier came from the
    // held F5 and not from its row.
    QTest::keyClick(box, Qt::Key_F6);
    EXPECT_EQ(Box(form, kShareBox), "1116");
}

// The key goes to the main window and not to a trading window, so the line has no window of its
// own to run on and must still find the first one.
TEST_F(HotkeyTradeWndTest, SwitchTWndInTheMainWindowBringsTheFirstTradingWindowForward)
{
    OpenAliceWindow();
    TableRows rows{{"Next", "F12", "SwitchTWnd", 0}};
    frmTrade* first = m_frame;
    theApp.OnCommand(32778);
    QApplication::processEvents();
    ASSERT_EQ(theApp.Screens()->Frames("frmTrade").size(), 2u);
    // Opening the second window took the focus from the first. Without this check the final wait
    // could succeed although the key did nothing.
    ASSERT_NE(theApp.Screens()->Active(), first);
    QWidget* main = theApp.MainFrame();
    main->activateWindow();
    QTest::keyClick(main, Qt::Key_F12);
    EXPECT_TRUE(QTest::qWaitFor([&] { return theApp.Screens()->Active() == first; }, kTestWaitMs));
}

TEST_F(HotkeyTradeWndTest, SwitchTWndInTheTradeManagerBringsTheFirstTradingWindowForward)
{
    OpenAliceWindow();
    TableRows rows{{"Next", "F12", "SwitchTWnd", 0}, {"Other", "F11", "SHARE=100", 1}};
    frmTrade* first = m_frame;
    theApp.OnCommand(32778);
    // Opens the trade manager, which becomes the active window; both trading windows are then
    // behind it.
    theApp.OnCommand(32802);
    QApplication::processEvents();
    auto* manager = dynamic_cast<frmOrders*>(theApp.Screens()->Frames("frmOrders").front());
    ASSERT_TRUE(manager);
    ASSERT_EQ(theApp.Screens()->Active(), manager);
    // The manager's own filter acts, not the main window's.
    theApp.MainFrame()->hotkeyTranslator = nullptr;
    CGridCtrlEx* grid = manager->Sheet()->OrdersGrid();
    // F11 is bound to a line that fills a box, and in the manager it must not bring a trading
    // window forward. Only the switch verb under F12 does.
    QTest::keyClick(grid, Qt::Key_F11);
    QApplication::processEvents();
    EXPECT_EQ(theApp.Screens()->Active(), manager);
    QTest::keyClick(grid, Qt::Key_F12);
    EXPECT_TRUE(QTest::qWaitFor([&] { return theApp.Screens()->Active() == first; }, kTestWaitMs));
}

// Alice with a long cash position in ALC01, a short in ALC02 (neither symbol quoted), and
// a link to the desk account DSK01 that is not enabled.
class HotkeyVerbsTest : public HotkeyTradeWndTest
{
protected:
    // Replaces the seeding of the parent fixture, so LONGB and LONGC don't exist in these tests.
    void AdjustSeed(testserver::Seed& seed) override
    {
        // Removes what the standard seed holds in the two accounts. The closing verbs act on every
        // position, so any one left over would add an order that the tests don't expect.
        std::erase_if(seed.positions, [](const testserver::SeedPosition& p) { return p.accountId == 1001 || p.accountId == 1002; });
        seed.positions.push_back({1001, "CLSA", 1, 100, 20, 0});
        seed.positions.push_back({1002, "CLSB", 3, 200, 30, 0});
        // The link is present but switched off with the final 0. It lets the tests check that
        // knowing an account isn't enough to trade in it.
        seed.links.push_back({101, 1004, itemAcctLink::kTrade, 0});
    }

    // A working order of alice's on the server, known to the program.
    uint32_t Place(const char* symbol, uint32_t status, uint32_t account = 1001)
    {
        orderflow::Order o;
        o.trader = o.enteredBy = 101;
        o.account = account;
        o.branch = 1;
        o.route = "ARCA";
        o.symbol = symbol;
        o.qty = 100;
        o.price = 10;
        o.status = status;
        // Enters the order on the server's side and not through the window, so it doesn't become
        // the window's last order and no new-order packet is sent for it.
        const uint32_t id = order->Flow().PlaceElsewhere(o);
        // An EXPECT, since a fatal check can't be used in a function that returns a value. On
        // failure the id is returned all the same.
        EXPECT_TRUE(QTest::qWaitFor([id] { return FindOrder(id) && FindOrder(id)->IsActive(); }, kTestWaitMs));
        return id;
    }

    // An id the server doesn't know counts as not open.
    bool OpenOnServer(uint32_t id) { const orderflow::Order* o = order->Flow().FindOrder(id); return o && o->IsOpen(); }

    // Counts the cancel requests received since logon, not since the last call. Callers take the
    // number before a line and compare the difference. It reads from the order server's peer, so
    // it can't be used once that server has been dropped.
    size_t CancelRequests()
    {
        size_t count = 0;
        for (const testpeer::PeerPacket& packet : order->Peer().PacketsWithCode(1020))
            count += packet.Body().U8() == 4;
        return count;
    }

    // Keeps the whole packets, in the order received, so a test can compare them byte by byte.
    std::vector<testpeer::Bytes> FlatOutRequests()
    {
        std::vector<testpeer::Bytes> requests;
        for (const testpeer::PeerPacket& packet : order->Peer().PacketsWithCode(1101))
            if (packet.Body().U8() == 5)
                requests.push_back(packet.bytes);
        return requests;
    }
};

// A sell is the lack of the buy bit, so plain sell is 0. A buy with the stop bit but not the
// market bit is a stop limit, which CXLTYPE=STOP must find and CXLTYPE=LIMIT must pass over.
constexpr uint32_t kBuy = orderflow::kBuy, kSell = 0, kShort = orderflow::kShort,
                   kBuyStopLimit = orderflow::kBuy | orderflow::kStop, kMarketBuy = orderflow::kBuy | orderflow::kMarket;

// Places a known mix of working orders for each verb and checks three things: the number of cancel
// requests, which orders closed on the server, and that the others stayed open. CXLSELL takes
// short sales as well as plain sells.
TEST_F(HotkeyVerbsTest, CancelVerbsCancelOnlyTheirOrders)
{
    TradeWnd& form = OpenAliceWindow();
    ShowQuote(form, "SYMA", 10, 10.5);
    // The two lists run in parallel and must be equally long: the flag at a position belongs to
    // the order kind at the same position.
    struct Case
    {
        const char* line;
        std::vector<uint32_t> kinds; // the working orders, in this order
        std::vector<bool> cancelled;
    } cases[] = {
        {"CXLBUY", {kBuy, kSell, kShort}, {true, false, false}},
        {"CXLSELL", {kBuy, kSell, kShort}, {false, true, true}},
        {"CXLTYPE=LIMIT", {kBuy, kBuyStopLimit, kMarketBuy}, {true, false, false}},
        {"CXLTYPE=STOP", {kBuy, kBuyStopLimit, kMarketBuy}, {false, true, false}},
        {"CXLTYPE=MARKET", {kBuy, kBuyStopLimit, kMarketBuy}, {false, false, true}},
        {"CXLTYPE=OTHER", {kBuy, kBuyStopLimit}, {false, false}},
        {"CXLALL", {kBuy, kSell, kShort}, {true, true, true}},
        {"CXLSYMBOL;SHARE=5", {kBuy, kSell}, {true, true}}, // a verb never stops the line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<uint32_t> ids;
        for (uint32_t kind : c.kinds)
            ids.push_back(Place("SYMA", kind));
        const size_t before = CancelRequests();
        const size_t expected = static_cast<size_t>(std::count(c.cancelled.begin(), c.cancelled.end(), true));
        // Cleared so that the 5 written by the last row can come only from the token behind the
        // cancel verb.
        SetBox(form, kShareBox, "0");
        EXPECT_EQ(Run(c.line), 1);
        EXPECT_EQ(Box(form, kShareBox), std::string(c.line).ends_with("=5") ? "5" : "0");
        // Waiting for the count first means the requests have arrived before the orders are looked
        // at one by one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return CancelRequests() == before + expected; }, kTestWaitMs));
        for (size_t i = 0; i < ids.size(); ++i) {
            if (c.cancelled[i])
                EXPECT_TRUE(QTest::qWaitFor([&] { return !OpenOnServer(ids[i]); }, kTestWaitMs)) << i;
            else
                EXPECT_TRUE(OpenOnServer(ids[i])) << i;
        }
        // Ends the orders the verb left alone directly on the server, without a request from the
        // program, so the next row begins with none working.
        for (uint32_t id : ids)
            if (OpenOnServer(id))
                order->Flow().OnCancel(id, 0);
        // The program learns of the endings later than the server. The next verb would otherwise
        // still find these orders active and send cancels for them.
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::none_of(ids.begin(), ids.end(), [](uint32_t id) { return FindOrder(id)->IsActive(); }); }, kTestWaitMs));
    }

    // CXLSYMBOL checks the symbol box against the quote shown.
    const uint32_t other = Place("SYMB", kBuy);
    const uint32_t mine = Place("SYMA", kBuy);
    QLineEdit* typed = form.ControlAs<QComboBox>(kSymbolBox)->lineEdit();
    const size_t before = CancelRequests();
    // The text is set without a Return, so the window goes on showing the quote of SYMA and the
    // box no longer agrees with it.
    typed->setText("SYMB");
    EXPECT_EQ(Run("CXLSYMBOL"), 1);
    EXPECT_EQ(form.StatusLine()->Text(), "Mismatch Quotes and Symbol!");
    typed->clear();
    EXPECT_EQ(Run("CXLSYMBOL"), 1);
    EXPECT_EQ(form.StatusLine()->Text(), "Error:Secsym is invalid!");
    typed->setText("SYMA");
    EXPECT_EQ(Run("CXLSYMBOL"), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !OpenOnServer(mine); }, kTestWaitMs));
    EXPECT_TRUE(OpenOnServer(other));
    // Three runs gave one request: the two refused ones sent nothing, although the line returned 1
    // each time.
    EXPECT_EQ(CancelRequests(), before + 1);
}

// Takes CXLLAST through the three states it can meet: no order sent yet, a last order that is
// already filled, and one that is still working. Only the last of them may send a request.
TEST_F(HotkeyVerbsTest, CancelLastFollowsTheWindowsLastOrder)
{
    TradeWnd& form = OpenAliceWindow();
    ShowQuote(form, "SYMA", 10, 10.5);
    EXPECT_EQ(Run("CXLLAST"), 1);
    EXPECT_EQ(form.StatusLine()->Text(), "No Order to cancel!");
    EXPECT_EQ(Run("PRICE=ASK;SHARE=100;BUY"), 1);
    // The id is 0 until the server has answered, so both conditions are needed before the order
    // can be filled by its id.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.LastOrder().orderid != 0 && form.LastOrder().IsActive(); }, kTestWaitMs));
    ASSERT_TRUE(order->Flow().Fill(form.LastOrder().orderid));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.LastOrder().IsActive(); }, kTestWaitMs));
    const size_t before = CancelRequests();
    EXPECT_EQ(Run("CXLLAST"), 1);
    EXPECT_EQ(form.StatusLine()->Text(), "Order is closed!");

    EXPECT_EQ(Run("PRICE=ASK;SHARE=100;BUY"), 1);
    // The previous order is closed, so an active last order can only be the new one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.LastOrder().IsActive() && OpenOnServer(form.LastOrder().orderid); }, kTestWaitMs));
    // Kept in a variable so that the wait below follows this order, whatever the window calls its
    // last order afterwards.
    const uint32_t working = form.LastOrder().orderid;
    EXPECT_EQ(Run("CXLLAST"), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !OpenOnServer(working); }, kTestWaitMs));
    // Counted from before the run on the filled order, so this also proves that the closed order
    // caused no request.
    EXPECT_EQ(CancelRequests(), before + 1);
}

// Each order goes the opposite way of its position and for its full size: the long 100 CLSA is
// sold, the short 200 CLSB is bought back.
TEST_F(HotkeyVerbsTest, CloseAllPositionsSendsOneMarketDayOrderPerPosition)
{
    TradeWnd& form = OpenAliceWindow();
    ShowQuote(form, "SYMA", 10, 10.5);
    // The verb works from the positions the program knows at that moment, so both have to have
    // arrived first.
    ASSERT_TRUE(QTest::qWaitFor([] { return FindPosition(1001, "CLSA", itemPosition::kCash) && FindPosition(1002, "CLSB", itemPosition::kShortType); }, kTestWaitMs));
    // The account is known to the program, so the lack of orders for it comes from the disabled
    // link and not from missing data.
    ASSERT_TRUE(FindAccount(1004));
    EXPECT_EQ(Run("CLOSEALLPOS"), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return NewOrderPackets(*order).size() >= 2; }, kTestWaitMs));
    // Lets further orders go out before the exact count is taken; the wait above would be content
    // with two of three.
    QApplication::processEvents();
    const std::vector<testpeer::Bytes> packets = NewOrderPackets(*order);
    ASSERT_EQ(packets.size(), 2u); // nothing for DSK01, whose link is not enabled
    struct Expected
    {
        const char* symbol;
        uint32_t account;
        bool buy;
        int qty;
    } expected[] = {{"CLSA", 1001, false, 100}, {"CLSB", 1002, true, 200}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].symbol);
        const itemOrder sent = Decoded(packets[i]);
        EXPECT_STREQ(sent.secsym, expected[i].symbol);
        EXPECT_EQ(sent.accid, expected[i].account);
        EXPECT_EQ(sent.trid, 101u);
        EXPECT_EQ(sent.entrid, 101u);
        EXPECT_EQ(sent.brid, 1u);
        EXPECT_EQ(sent.qty, expected[i].qty);
        EXPECT_EQ(sent.IsBuy(), expected[i].buy);
        EXPECT_TRUE(sent.IsMarket());
        EXPECT_TRUE(sent.status & itemOrder::kFlatOut);
        EXPECT_TRUE(sent.status & itemOrder::kNonProprietary);
        EXPECT_FALSE(sent.status & itemOrder::kCFD);
        EXPECT_EQ(sent.tmforce, -1);
        EXPECT_STREQ(sent.route, "ARCA");
        // No quote record yet: the placeholder prices, and the symbol is asked for.
        EXPECT_DOUBLE_EQ(sent.askprice, 100000);
        EXPECT_DOUBLE_EQ(sent.bidprice, 0.00001);
        EXPECT_EQ(sent.exchange, 'Q');
        // Having no quote for the symbol doesn't hold the closing order back; the subscription
        // follows alongside it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return quote->IsSubscribed(expected[i].symbol, 0); }, kTestWaitMs));
    }
    // ALC01 is a margin account: a symbol of no quote keeps the cash bit; ALC02 is cash.
    EXPECT_TRUE(Decoded(packets[0]).status & itemOrder::kCash);
    EXPECT_TRUE(Decoded(packets[1]).status & itemOrder::kCash);
}

// PANIC asks the server to flatten whole accounts and doesn't build orders itself. The test
// follows it from the requests to the result, then repeats it without a server.
TEST_F(HotkeyVerbsTest, PanicFlattensEachTradableAccountAndOfflineOnlyLogs)
{
    TradeWnd& form = OpenAliceWindow();
    ShowQuote(form, "SYMA", 10, 10.5);
    // Placed in the second account, to show that flattening also ends working orders there and not
    // only in the window's default account.
    const uint32_t working = Place("SYMA", kBuy, 1002);
    ASSERT_TRUE(QTest::qWaitFor([] { return FindPosition(1001, "CLSA", itemPosition::kCash); }, kTestWaitMs));
    EXPECT_EQ(Run("PANIC;SHARE=7"), 1);
    EXPECT_EQ(Box(form, kShareBox), "7");
    ASSERT_TRUE(QTest::qWaitFor([&] { return FlatOutRequests().size() >= 2; }, kTestWaitMs));
    QApplication::processEvents();
    // ALC01 and ALC02; not the closed ALC03, not DSK01 through its disabled link.
    const std::vector<testpeer::Bytes> requests = FlatOutRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], (testpeer::Bytes{18, 0, 0x4D, 0x04, 5, 0xE9, 0x03, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(requests[1], (testpeer::Bytes{18, 0, 0x4D, 0x04, 5, 0xEA, 0x03, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The server flattened them: the working order ends, the positions close.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FindOrder(working)->IsActive(); }, kTestWaitMs));
    // The position record stays in the program with 0 shares, which is why it can still be looked
    // up and read here.
    EXPECT_TRUE(QTest::qWaitFor([] { return FindPosition(1001, "CLSA", itemPosition::kCash)->shares == 0; }, kTestWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([] { return FindPosition(1002, "CLSB", itemPosition::kShortType)->shares == 0; }, kTestWaitMs));
    const std::string log = ActionLogText();
    EXPECT_NE(log.find("Flat out account 1001 using hotkey.."), std::string::npos);
    EXPECT_NE(log.find("Flat out account 1002 using hotkey.."), std::string::npos);
    // The closed account must not even be logged, so it is passed over before the log line is
    // written.
    EXPECT_EQ(log.find("Flat out account 1003 using hotkey.."), std::string::npos);

    // Offline: the log lines only.
    order.reset();
    // The program notices the lost connection only after a while. A PANIC run before that would
    // test the online path again.
    ASSERT_TRUE(QTest::qWaitFor([] { return !g_OrderServer.IsLoggedOn(); }, kTestWaitMs));
    EXPECT_EQ(Run("PANIC"), 1);
    const std::string after = ActionLogText();
    size_t lines = 0;
    for (size_t at = after.find("Flat out account 1001 using hotkey.."); at != std::string::npos;
         at = after.find("Flat out account 1001 using hotkey..", at + 1))
        ++lines;
    // One line from the first PANIC and one from the second. The log is carried on through the
    // test, so both are in the text.
    EXPECT_EQ(lines, 2u);
}

// What the verbs hand to their sink, one line a request.
class RecordedRequests : public IHotkeyRequests
{
public:
    // Puts itself in place of the real sender for as long as it lives and clears the sink at the
    // end. Two of them must not overlap, because the first to go would clear the sink for the
    // other too.
    RecordedRequests() { hotkeyverbs::SetRequests(this); }
    ~RecordedRequests() override { hotkeyverbs::SetRequests(nullptr); }
    void SendCancel(const itemOrder& order) override { lines.push_back("cancel " + std::to_string(order.orderid)); }
    void SendNew(itemOrder& order) override
    {
        // Gives texts such as "new 1001 CLSA S 100 ARCA MKT". The ending is added for market
        // orders only, so a limit order would show up as a difference.
        lines.push_back("new " + std::to_string(order.accid) + " " + order.secsym + (order.IsBuy() ? " B " : " S ") +
                        std::to_string(order.qty) + " " + order.route + (order.IsMarket() ? " MKT" : ""));
    }
    void SendFlatOut(uint32_t accountId) override { lines.push_back("flat out " + std::to_string(accountId)); }

    std::vector<std::string> lines;
};

// The verbs must pass on their requests without looking at the connection. The sink only records,
// so nothing is really cancelled or closed, and the same two orders and two positions serve every
// row.
TEST_F(HotkeyVerbsTest, WithTheOrderConnectionDownTheSinkStillHearsEachRequest)
{
    TradeWnd& form = OpenAliceWindow();
    ShowQuote(form, "SYMA", 10, 10.5);
    // Both orders have to be placed and the positions received before the server is dropped,
    // because placing goes through the server.
    const uint32_t buy = Place("SYMA", kBuy);
    const uint32_t sell = Place("SYMA", kSell, 1002);
    ASSERT_TRUE(QTest::qWaitFor([] { return FindPosition(1001, "CLSA", itemPosition::kCash) && FindPosition(1002, "CLSB", itemPosition::kShortType); }, kTestWaitMs));
    order.reset();
    ASSERT_TRUE(QTest::qWaitFor([] { return !g_OrderServer.IsLoggedOn(); }, kTestWaitMs));

    // Ids are given out at run time, so the expected texts are put together from them. The buy was
    // placed first and the sell last, which is what CXLFIRST and CONTINUECXLLAST tell apart.
    const std::string b = std::to_string(buy), s = std::to_string(sell);
    struct Case
    {
        const char* line;
        std::vector<std::string> requests;
    } cases[] = {
        {"CXLALL", {"cancel " + b, "cancel " + s}},
        {"CXLSELL", {"cancel " + s}},
        {"CXLFIRST", {"cancel " + b}},
        {"CONTINUECXLLAST", {"cancel " + s}},
        {"CLOSELONG", {"new 1001 CLSA S 100 ARCA MKT"}},
        {"CLOSESHORT", {"new 1002 CLSB B 200 ARCA MKT"}},
        {"CLOSEALLPOS", {"new 1001 CLSA S 100 ARCA MKT", "new 1002 CLSB B 200 ARCA MKT"}},
        {"PANIC", {"flat out 1001", "flat out 1002"}}, // not the closed ALC03, not DSK01
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new recorder for every row, so each begins with an empty list.
        RecordedRequests recorded;
        EXPECT_EQ(Run(c.line), 1);
        EXPECT_EQ(recorded.lines, c.requests);
    }
}

// A manager who only watches may close positions in the desk's own accounts but not in a
// customer's. The refusal goes to the status line and doesn't keep the remaining accounts from
// being closed.
TEST_F(HotkeyVerbsTest, AWatchingManagerLeavesTheCustomersAccountAlone)
{
    TradeWnd& form = OpenWindow("mark", "mark1");
    ShowQuote(form, "SYMA", 10, 10.5);
    // Waits for a desk position and for the customer's account. Without the latter the verb would
    // have nothing to refuse.
    ASSERT_TRUE(QTest::qWaitFor([] { return FindPosition(1006, "SPY", itemPosition::kShortType) && FindAccount(1001); }, kTestWaitMs));
    CurrentTrader.SetMgrViewOnly(true);
    EXPECT_EQ(Run("CLOSEALLPOS"), 1);
    EXPECT_EQ(form.StatusLine()->Text(), "Can't Trade customer's Account!");
    // DSK01: IBM margin 200, MSFT margin 150, NOVA margin 100, IBM short 100; DSK02: AAPL
    // cash 300 (DEMO has no shares); DSK03 (CFD): SPY short 50. Nothing for alice's ALC01.
    ASSERT_TRUE(QTest::qWaitFor([&] { return NewOrderPackets(*order).size() >= 6; }, kTestWaitMs));
    QApplication::processEvents();
    const std::vector<testpeer::Bytes> packets = NewOrderPackets(*order);
    ASSERT_EQ(packets.size(), 6u);
    // A multiset leaves the order of sending open but still counts duplicates, so a position
    // closed twice would be found.
    std::multiset<std::string> sent;
    for (const testpeer::Bytes& bytes : packets) {
        const itemOrder o = Decoded(bytes);
        sent.insert(std::to_string(o.accid) + " " + o.secsym + (o.IsBuy() ? " B " : " S ") + std::to_string(o.qty) + " " + o.route);
    }
    EXPECT_EQ(sent, (std::multiset<std::string>{"1004 IBM S 200 ARCA", "1004 MSFT S 150 ARCA", "1004 NOVA S 100 ARCA",
                                                "1004 IBM B 100 ARCA", "1005 AAPL S 300 ARCA", "1006 SPY B 50 CFDR"}));
    // The symbols closed without a quote are subscribed once each, IBM's two orders too,
    // and given back when the program leaves.
    for (const char* symbol : {"AAPL", "IBM", "MSFT", "SPY"})
        EXPECT_EQ(g_QuoteServer.GetReferenceCount(symbol, 0), 1u) << symbol;
    // Called here and not left to the tear-down, because the counts have to be read again after
    // the program has given its subscriptions back.
    theApp.ExitInstance();
    frame = nullptr;
    for (const char* symbol : {"AAPL", "IBM", "MSFT", "SPY"})
        EXPECT_EQ(g_QuoteServer.GetReferenceCount(symbol, 0), 0u) << symbol;
}

// Markets N and A take the route of the listed default order, Q and U that of the other one. The
// rows expect a route of four characters unchanged, one of five or six with its last character
// turned into a blank, so "RTA1X" gives "RTA1 ", and anything shorter than four replaced by
// "NITE".
TEST(HotkeyClosingRoute, FromTheGlobalDefaultOrders)
{
    ClientConfig& config = GetClientConfig();
    // The default orders belong to the shared configuration, so both routes are kept here and
    // written back at the end.
    const std::string listed = config.defOrderListed.GetRoute();
    const std::string other = config.defOrderOther.GetRoute();
    struct Case
    {
        const char* listedRoute;
        const char* otherRoute;
        char market;
        const char* route;
    } cases[] = {
        {"RTA1", "RTB2", 'N', "RTA1"}, {"RTA1", "RTB2", 'A', "RTA1"}, {"RTA1", "RTB2", 'Q', "RTB2"},
        {"RTA1X", "RTB2", 'N', "RTA1 "}, {"RTA1XY", "RTB2", 'N', "RTA1X "}, {"", "RTB2", 'N', "NITE"},
        {"RT", "RTB2", 'A', "NITE"}, {"RTA1", "RTB", 'U', "NITE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listedRoute);
        config.defOrderListed.SetRoute(c.listedRoute);
        config.defOrderOther.SetRoute(c.otherRoute);
        EXPECT_EQ(hotkeyverbs::ClosingRoute(c.market), c.route);
    }
    config.defOrderListed.SetRoute(listed);
    config.defOrderOther.SetRoute(other);
}

// Presses the window's hot buttons with the mouse, then changes one through the editor and checks
// that both the window and the saved settings follow.
TEST_F(HotkeyTradeWndTest, HotButtonsActOnTheirWindow)
{
    TradeWnd& form = OpenAliceWindow();
    // Button 0 runs whatever row 0 holds, so this row has to be bound before it is clicked.
    TableRows rows{{"Buy 100 at the ask", "F2", "PRICE=ASK;SHARE=100;BUY", 0}};
    ShowQuote(form, "HKEY", 10.0, 10.5);
    // Relies on the five button ids being consecutive; i counts from 0.
    auto button = [&](int i) { return form.ControlAs<QPushButton>(kHotButton1 + i); };
    // The shipped buttons: "Buy 100" runs row 0, "500 sh" writes 500 shares.
    ASSERT_EQ(button(0)->text(), "Buy 100");
    // Clicked first so that the box holds 500. The 100 shares in the order sent afterwards then
    // come from the line of row 0.
    QTest::mouseClick(button(4), Qt::LeftButton);
    EXPECT_EQ(Box(form, kShareBox), "500");
    QTest::mouseClick(button(0), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !NewOrderPackets(*order).empty(); }, kTestWaitMs));
    const itemOrder sent = Decoded(NewOrderPackets(*order).back());
    EXPECT_DOUBLE_EQ(sent.price, 10.5);
    EXPECT_EQ(sent.qty, 100);

    // The window's Hot Buttons command edits all five; OK saves them and redraws the window's.
    DlgCfgHotButtons::Runner() = [](DlgCfgHotButtons& editor) {
        EXPECT_TRUE(editor.findChild<QComboBox*>("1807")->isEnabled());
        editor.ReadButton();
        editor.ShowButton(4);
        editor.findChild<QLineEdit*>("1802")->setText("Five");
        editor.accept();
        return static_cast<int>(QDialog::Accepted);
    };
    form.OnCommand(kCmdHotButtons);
    // The runner is static, so the real one is put back as soon as the command has returned.
    DlgCfgHotButtons::Runner() = [](DlgCfgHotButtons& dialog) { return dialog.exec(); };
    EXPECT_EQ(button(4)->text(), "Five");
    EXPECT_EQ(button(0)->text(), "Buy 100");
    // Reads the name from the stored settings as well, because the text on the button alone
    // wouldn't show that it was saved.
    EXPECT_STREQ(FindHotButtonElement(4).child("NAME").text().get(), "Five");
}

} // namespace

} // namespace hotkey_trade_wnd_test
