// Hot keys on a real trading window against the test servers: command lines run on the
// window's form and what reaches the order test server; key presses named by the
// tracker and run on the window.
#include "client/shell/HotkeyKeyEvents.h"
#include "client/shell/ScreenManager.h"
#include "client/trading/hotkeys/TradeHotkeys.h"
#include "client/trading/tradewnd/CTradeSpinButton.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "client/trading/tradewnd/TradeWndIds.h"
#include "client/trading/window/frmTrade.h"
#include "core/ClientConfig.h"
#include "tests/client/NewOrderPackets.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/RecordingUserNotify.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <functional>

using namespace tradewnd;

namespace {

// Binds rows of the configuration's hot-key table for one test, switched on.
class TableRows
{
public:
    TableRows(std::initializer_list<HotkeyEntry> rows)
    {
        HotkeyTranslation& table = GetClientConfig().hotkeys;
        size_t i = 0;
        for (const HotkeyEntry& row : rows)
            table.Rows()[i++] = row;
        table.SetOn(true);
        table.RebuildKeyMap();
    }
    ~TableRows()
    {
        HotkeyTranslation& table = GetClientConfig().hotkeys;
        table.Rows().fill(HotkeyEntry{});
        table.SetOn(false);
        table.RebuildKeyMap();
        table.ResetKeyState();
    }
};

class HotkeyTradeWndTest : public SeedLogonFixture
{
protected:
    // Two long positions of alice's ALC01 for the automatic shares.
    void AdjustSeed(testserver::Seed& seed) override
    {
        seed.positions.push_back({1001, "LONGB", 2, 200, 20, 0});
        seed.positions.push_back({1001, "LONGC", 1, 700, 30, 0});
    }

    void TearDown() override
    {
        TradeWnd::DialogRunner() = [](QDialog& dialog) { return dialog.exec(); };
        SeedLogonFixture::TearDown();
    }

    TradeWnd& OpenAliceWindow()
    {
        LogOn("alice", "alice1",
              {{"<DEFORDN>\n        <Global></Global>", "<DEFORDN>\n        <Global>500,ARCA,NONE,DAY,1001, ,LIMIT</Global>"},
               {"<DEFORDQ>\n        <Global></Global>", "<DEFORDQ>\n        <Global>500,ARCA,NONE,DAY,1001, ,LIMIT</Global>"}});
        theApp.OnCommand(32778);
        QApplication::processEvents();
        m_frame = dynamic_cast<frmTrade*>(theApp.Screens()->Frames("frmTrade").front());
        return dynamic_cast<TradeWnd&>(m_frame->GetTradeWnd());
    }

    void TypeSymbol(TradeWnd& form, const std::string& symbol)
    {
        QComboBox* box = form.ControlAs<QComboBox>(kSymbolBox);
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), QString::fromStdString(symbol));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return quote->IsSubscribed(symbol, 0); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.QuoteSymbol() == QString::fromStdString(symbol); }, 5000));
    }

    void ShowQuote(TradeWnd& form, const std::string& symbol, double bid, double ask)
    {
        TypeSymbol(form, symbol);
        ASSERT_TRUE(quote->SendLevel1(symbol, bid, ask, bid, bid, 'N'));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.GetQuotePrice(2) == ask && form.GetQuotePrice(1) == bid; }, 5000));
    }

    // Runs a line on the window's slot and lets the posted button commands run.
    int Run(const char* line)
    {
        const int result = TradeHotkeys::Instance().ExecuteCommand(QString::fromLatin1(line), m_frame->slotIndex);
        QApplication::processEvents();
        return result;
    }

    static QString Box(TradeWnd& form, int id) { return form.ControlAs<QLineEdit>(id)->text(); }
    static void SetBox(TradeWnd& form, int id, const char* text) { form.ControlAs<QLineEdit>(id)->setText(text); }

    frmTrade* m_frame = nullptr;
};

} // namespace

TEST_F(HotkeyTradeWndTest, LinesOnAWindowFedByTheTestServers)
{
    TradeWnd& form = OpenAliceWindow();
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
        const size_t shown = notify.Texts().size();
        EXPECT_EQ(Run(c.line), c.result);
        EXPECT_EQ(Box(form, c.box), c.text);
        const std::vector<std::string> texts = notify.Texts();
        EXPECT_EQ(texts.size() > shown ? texts.back() : std::string(), c.message);
    }
    EXPECT_TRUE(NewOrderPackets(*order).empty());

    // The order verb runs after the whole line: the ask is in the box when BUY reads it.
    SetBox(form, kShareBox, "100");
    EXPECT_EQ(Run("BUY;PRICE=ASK"), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !NewOrderPackets(*order).empty(); }, 5000));
    const std::vector<testpeer::Bytes> packets = NewOrderPackets(*order);
    ASSERT_EQ(packets.size(), 1u);
    const itemOrder sent = Decoded(packets.back());
    EXPECT_DOUBLE_EQ(sent.price, 10.5);
    EXPECT_EQ(sent.qty, 100);
    EXPECT_STREQ(sent.secsym, "HKEY");
}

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
        form.SelectAccount(c.account);
        ASSERT_EQ(form.GetAccountText(), c.account);
        EXPECT_EQ(Run(c.line), 1);
        EXPECT_EQ(Box(form, kShareBox), c.shares);
    }
}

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
    SetBox(form, kShareBox, "0");

    // F5 held: the first press runs, the repeats do not; F6 while F5 is down runs nothing.
    QTest::keyPress(box, Qt::Key_F5);
    EXPECT_EQ(Box(form, kShareBox), "100");
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(box, &repeat);
    QTest::keyPress(box, Qt::Key_F6);
    QTest::keyRelease(box, Qt::Key_F6);
    QTest::keyRelease(box, Qt::Key_F5);
    EXPECT_EQ(Box(form, kShareBox), "100");

    // Plain B is no hot key; Ctrl+B is; the pad's plus alone is; Shift+4 names as "Shift+4".
    QTest::keyClick(box, Qt::Key_B);
    EXPECT_EQ(Box(form, kShareBox), "100");
    QTest::keyPress(box, Qt::Key_Control);
    QTest::keyClick(box, Qt::Key_B, Qt::ControlModifier);
    QTest::keyRelease(box, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(Box(form, kShareBox), "101");
    QTest::keyClick(box, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(Box(form, kShareBox), "111");
    QTest::keyPress(box, Qt::Key_Shift);
    QTest::keyClick(box, Qt::Key_Dollar, Qt::ShiftModifier);
    QTest::keyRelease(box, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(Box(form, kShareBox), "1111");
    QTest::keyClick(box, Qt::Key_F6);
    EXPECT_EQ(Box(form, kShareBox), "1116");
}

TEST_F(HotkeyTradeWndTest, SwitchTWndInTheMainWindowBringsTheFirstTradingWindowForward)
{
    OpenAliceWindow();
    TableRows rows{{"Next", "F12", "SwitchTWnd", 0}};
    frmTrade* first = m_frame;
    theApp.OnCommand(32778);
    QApplication::processEvents();
    ASSERT_EQ(theApp.Screens()->Frames("frmTrade").size(), 2u);
    ASSERT_NE(theApp.Screens()->Active(), first);
    QWidget* main = theApp.MainFrame();
    main->activateWindow();
    QTest::keyClick(main, Qt::Key_F12);
    EXPECT_TRUE(QTest::qWaitFor([&] { return theApp.Screens()->Active() == first; }, 2000));
}
