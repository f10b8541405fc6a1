// Trading windows: the kind-2 layout record, slots and their default orders, symbol
// changes and their subscriptions, the caption throttle, detaching and attaching
// back, and the requests of the panel.
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenLimits.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/frame/LayoutBytes.h"
#include "client/market/level2/ViewLv2.h"
#include "tests/support/TestWait.h"
#include "ui/grid/CGridCtrlEx.h"
#include "client/trading/window/TradeLayout.h"
#include "client/trading/window/TradePanelStandIn.h"
#include "client/trading/window/TradePanelTransfer.h"
#include "client/trading/window/TradeWindowPanes.h"
#include "client/trading/window/frmTrade.h"
#include "client/trading/window/frmTradeDtc.h"
#include "core/ScreenLayoutFile.h"
#include "records/IssueInfo.h"
#include "records/MarketScreens.h"
#include "records/itemTrader.h"
#include "tests/client/ShellFixture.h"
#include "tests/support/FakeClock.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstring>

namespace {

// Exercises the trading window from its stored byte record up to its traffic with a quote server.
// FullLayout supplies the record that the round-trip test writes, cuts short and reads back. The
// other tests start the program through the fixture, open windows by command and read the outcome
// off a recording panel that replaces the real form. Quotes are pushed straight into the market
// screens callback, except in the last test, which logs on to test servers and reads their
// subscription log. The window limits, the panel factory and the current trader outlive a test, so
// they are put back at its end.
TradeLayout FullLayout()
{
    TradeLayout t;
    t.rect = QRect(10, 20, 500, 400);
    t.windowSerial = 7;
    t.linkGroup = 3;
    t.slotIndex = 2;
    t.panelHeight = 150;
    t.panelMinimum = 60;
    t.bidWidth = 240;
    t.bidMinimum = 60;
    t.symbol = "DEMO";
    t.bidWidths = {50, 60, 70, 80};
    t.askWidths = {51, 61, 71, 81};
    t.groups = TradeLayout::kGroups;
    t.books.ecnSign = true;
    t.books.isbNum = 4;
    t.books.grid = 1;
    t.books.font = "Arial,-12,0,400,0,0,0";
    t.books.colorBand = 0.25;
    t.books.bandColours = {1, 2, 3, 4, 5, 6, 7, 8};
    t.books.monitor1List = "ARCA NSDQ";
    t.books.monitor1Back = 100;
    t.books.monitor1Text = 200;
    t.books.monitor2List = "EDGX";
    t.books.monitor2Back = 300;
    t.books.monitor2Text = 400;
    t.priceStep1 = 0.01;
    t.priceStep2 = 0.05;
    t.lockAccount = 1;
    t.accountText = "ACC-101";
    t.books.acaNum = 9;
    t.priceStep3 = 0.1;
    t.confirmSending = 1;
    t.shortExempt = 1;
    t.books.ignore = true;
    t.books.ignoredEcns = {"ARCA", "BATS", "", "EDGX", "NSDQ"};
    t.shareStep = 100;
    return t;
}

// One full record is read back at several lengths. The fixed part is followed by the column widths
// and then by nine optional groups. A group that is cut short is left out as a whole, and the
// settings it would have set stay at what the caller put there before Read.
TEST(TradeLayoutTest, EveryGroupRoundTripsAndShortRecordsKeepWhatTheyLack)
{
    const TradeLayout full = FullLayout();
    uint8_t blob[screenfile::kRecordBufferSize] = {};
    const int length = full.Write(blob, sizeof blob);
    ASSERT_GT(length, TradeLayout::kFixedSize + 32);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(blob + 44)), "DEMO");
    // Four bid and four ask widths of 4 bytes each make up the 32 bytes, so this is the offset at
    // which the first optional group starts.
    const int afterWidths = TradeLayout::kFixedSize + 32;

    TradeLayout read;
    read.books = BookSettings{};
    ASSERT_EQ(read.Read(blob, length, 4, 4), length);
    EXPECT_EQ(read.groups, TradeLayout::kGroups);
    EXPECT_EQ(read.books, full.books);
    EXPECT_EQ(read.accountText, "ACC-101");
    EXPECT_EQ(read.shareStep, 100);
    EXPECT_EQ(read.bidWidths, full.bidWidths);
    EXPECT_EQ(read.askWidths, full.askWidths);
    EXPECT_EQ(read.rect, full.rect);

    BookSettings global;
    global.font = "global font";
    global.isbNum = 77;
    // `used` is the offset Read returns, which is the end of the last complete part. With 15 bytes
    // of the book group present it stays at afterWidths; with the last byte missing, the four-byte
    // share step is dropped, which gives length - 4 and 8 groups. One byte short of the fixed
    // part, nothing is taken and the result is 0.
    struct Case
    {
        const char* what;
        int length;
        int used;
        int groups;
    } cases[] = {
        {"no fixed part", TradeLayout::kFixedSize - 1, 0, 0},
        {"ends after the ask widths", afterWidths, afterWidths, 0},
        {"book group cut in its font text", afterWidths + 15, afterWidths, 0},
        {"ends one byte before the share step", length - 1, length - 4, 8},
        {"whole", length, length, 9},
    };
    for (const Case& c : cases) {
        TradeLayout t;
        t.books = global;
        EXPECT_EQ(t.Read(blob, c.length, 4, 4), c.used) << c.what;
        EXPECT_EQ(t.groups, c.groups) << c.what;
        // Where the record ended before the book group, the books must still be the global ones,
        // font and isbNum included. The case that returns 0 is not part of this check.
        if (c.used > 0 && c.groups == 0) {
            EXPECT_EQ(t.books, global) << c.what;
        }
    }

    // More columns asked for than the blob has: what is there, and no more.
    TradeLayout wide;
    EXPECT_EQ(wide.Read(blob, afterWidths, 4, 10), afterWidths);
    EXPECT_EQ(wide.askWidths.size(), 4u);
    // A negative width repeats the one before it.
    PutInt32LE(blob + TradeLayout::kFixedSize + 4, -1);
    // The value just overwritten is the second bid width, 60, so the list comes back as 50, 50,
    // 70, 80. This has to stay the last step, because it changes the blob that the reads above
    // share.
    TradeLayout negative;
    negative.Read(blob, length, 4, 4);
    EXPECT_EQ(negative.bidWidths, (std::vector<int32_t>{50, 50, 70, 80}));
}

// Fixture for the cases that need the running program. A test calls StartApp itself, since the
// settings it replaces have to be chosen before the program reads them.
class TradingWindowTest : public ShellFixture
{
protected:
    // These cases look at what the frame asks of its panel: the recording stand-in.
    void SetUp() override { m_form = TradePanels::Register({}); }

    void TearDown() override
    {
        ShellFixture::TearDown();
        ResetWindowLimits();
        TradePanels::Register(std::move(m_form));
    }

    // The factory that Register returned in SetUp, held here until TearDown moves it back.
    TradePanels::Make m_form;

    // Counts the windows before and after the command, because the command itself reports nothing.
    // If the count did not grow, the limit refused the window and the result is null; otherwise
    // the new window is at the front of the newest-first list.
    frmTrade* OpenTrade()
    {
        const size_t before = Trades().size();
        theApp.OnCommand(32778);
        QApplication::processEvents();
        std::vector<frmTrade*> now = Trades();
        return now.size() > before ? now.front() : nullptr;
    }

    // Newest first.
    std::vector<frmTrade*> Trades()
    {
        std::vector<frmTrade*> trades;
        for (ScreenFrame* frame : theApp.Screens()->Frames("frmTrade"))
            trades.push_back(dynamic_cast<frmTrade*>(frame));
        return trades;
    }

    static TradePanelStandIn& Panel(frmTrade* frame) { return dynamic_cast<TradePanelStandIn&>(frame->GetTradeWnd()); }
};

TEST_F(TradingWindowTest, SlotsFollowTheLimitAndNameTheDefaultOrders)
{
    // Each pair is a piece of the settings text and its replacement. The key id5 belongs to the
    // sixth window because slots count from 0, which is why the default order of 300 shares is
    // looked for in slotIndex 5.
    StartApp({{"<TradingWindow>0</TradingWindow>", "<TradingWindow>6</TradingWindow>"},
              {"<DEFORDN>\n        <Global></Global>", "<DEFORDN>\n        <id5>300,ARCA,,DAY,-1, ,LIMIT</id5>\n        <Global></Global>"}});
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(OpenTrade()) << i;
    frmTrade* sixth = Trades().front();
    EXPECT_EQ(sixth->slotIndex, 5);
    EXPECT_EQ(TradeWindowCount, 6);
    EXPECT_EQ(Panel(sixth).GetWindowIndex(), 5);
    EXPECT_EQ(sixth->GetTradeWnd().DefaultOrder(0).GetShares(), 300);
    EXPECT_EQ(sixth->GetTradeWnd().DefaultOrder(0).GetRoute(), "ARCA");
    EXPECT_EQ(sixth->StandIn(), nullptr);
    // The panel on top of the two books, side by side.
    const QRect bid = sixth->Panes()->BidBook().Widget()->geometry();
    const QRect ask = sixth->Panes()->AskBook().Widget()->geometry();
    EXPECT_LT(bid.left(), ask.left());
    EXPECT_EQ(sixth->Panes()->orientation(), Qt::Vertical);

    EXPECT_EQ(OpenTrade(), nullptr);
    EXPECT_EQ(notify.Messages().back().text, "you cannot open more than 6 trade window!");
}

TEST_F(TradingWindowTest, TheFifthIsTheLastUnderTheDefaultLimit)
{
    StartApp();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(OpenTrade()) << i;
    EXPECT_EQ(OpenTrade(), nullptr);
    EXPECT_EQ(notify.Messages().back().text, "you cannot open more than 5 trade window!");
    EXPECT_EQ(Trades().size(), 5u);
}

TEST_F(TradingWindowTest, TenQuotesWithin50MsRefreshTheCaptionOnce)
{
    FakeClock clock{1772719623, 5000};
    StartApp();
    frmTrade* trade = OpenTrade();
    ASSERT_TRUE(trade);
    trade->SetSymbol("THRT", 0);
    IssueInfo* record = GetIssueInfo("THRT", 1);
    ASSERT_TRUE(record);
    record->last = 12.5;
    record->bid = 12.4;
    record->ask = 12.6;
    std::strcpy(record->companyName, "Throttle Co");
    // Taken after SetSymbol, so that a refresh caused by the symbol change is not counted. The ten
    // quotes then fall 0, 5, ... 45 ms after the first one; the first refreshes the panel and the
    // other nine are held back, which makes before + 1.
    const int before = Panel(trade).Level1Count();
    for (int i = 0; i < 10; ++i) {
        GetMarketScreens().tradeLevel1(*record, 1);
        clock.AdvanceMs(5);
    }
    EXPECT_EQ(Panel(trade).Level1Count(), before + 1);
    EXPECT_EQ(trade->WindowText(), "   12.4 - 12.6    Throttle Co");
    // The loop left the clock at 50 ms. Another 100 ms puts this quote 150 ms after the one that
    // refreshed, which is past the throttle, so the count moves on by one.
    clock.AdvanceMs(100);
    GetMarketScreens().tradeLevel1(*record, 1);
    EXPECT_EQ(Panel(trade).Level1Count(), before + 2);
    // Another symbol's quote leaves the window alone.
    IssueInfo* other = GetIssueInfo("OTHR", 1);
    other->last = 1;
    clock.AdvanceMs(200);
    GetMarketScreens().tradeLevel1(*other, 1);
    EXPECT_EQ(Panel(trade).Level1Count(), before + 2);
}

TEST_F(TradingWindowTest, QuotesFollowTheSymbolsTheWindowsShowThroughChangesAndClosing)
{
    StartApp();
    frmTrade* first = OpenTrade();
    frmTrade* second = OpenTrade();
    ASSERT_TRUE(first && second);
    IssueInfo* shared = GetIssueInfo("SHRD", 1);
    IssueInfo* moved = GetIssueInfo("MOVD", 1);
    ASSERT_TRUE(shared && moved);
    first->SetSymbol("SHRD", 0);
    second->SetSymbol("SHRD", 0);
    // Each step: the record quoted, then how many refreshes each window gained. Without a
    // last price nothing throttles the refreshes.
    auto quote = [&](IssueInfo* record, int firstGains, int secondGains, const char* step) {
        // The counts are compared as differences, since both windows have already been refreshed a
        // varying number of times. Once `second` is null its half of the step is left out, so the
        // same lambda serves after the window has closed.
        const int firstBefore = Panel(first).Level1Count();
        const int secondBefore = second ? Panel(second).Level1Count() : 0;
        GetMarketScreens().tradeLevel1(*record, 1);
        EXPECT_EQ(Panel(first).Level1Count() - firstBefore, firstGains) << step;
        if (second) {
            EXPECT_EQ(Panel(second).Level1Count() - secondBefore, secondGains) << step;
        }
    };
    quote(shared, 1, 1, "both show it");
    quote(moved, 0, 0, "neither shows it");
    first->SetSymbol("MOVD", 0);
    quote(shared, 0, 1, "the second still shows it");
    quote(moved, 1, 0, "the first moved to it");
    // Closing only schedules the deletion of the window. The deferred delete events are sent
    // explicitly so that the frame is really gone, and its symbol released, before the next quotes
    // are pushed. The pointer is then cleared because it would dangle.
    second->SubWindow()->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(TradeWindowCount, 1); // the closed window is gone
    second = nullptr;
    quote(moved, 1, 0, "its window is left open");
    first->SetSymbol("SHRD", 0);
    quote(shared, 1, 0, "the closed window's symbol shown again");
    quote(moved, 0, 0, "no window shows it any more");
}

TEST_F(TradingWindowTest, DetachAndAttachCarryThePanel)
{
    StartApp();
    frmTrade* trade = OpenTrade();
    ASSERT_TRUE(trade);
    trade->SetSymbol("CARRY", 0);
    // The fields get values that differ from one another, so a field copied into the wrong place
    // shows up in the comparison with the twin's panel below.
    TradePanelState state;
    state.symbol = "CARRY";
    state.shares = "200";
    state.route = "ARCA";
    state.subRoute = "X1";
    state.orderType = "STOP";
    state.timeInForce = "GTC";
    state.strategy = "VWAP";
    state.limitPrice = "10.5";
    state.stopPrice = "10.25";
    state.trailing = "0.5";
    state.reserve = "100";
    state.rangeHigh = "11";
    state.rangeLow = "9";
    state.implementRange = true;
    ApplyPanelState(trade->GetTradeWnd(), state, true);
    trade->GetTradeWnd().SelectAccountById(42);

    trade->Detach();
    ASSERT_TRUE(trade->IsDetached());
    frmTradeDtc* twin = trade->Twin();
    ASSERT_TRUE(twin);
    EXPECT_EQ(twin->Symbol(), "CARRY");
    TradePanelState expected = state;
    expected.strategy.clear(); // carried, not applied
    EXPECT_EQ(ReadPanelState(twin->GetTradeWnd()), expected);
    EXPECT_EQ(twin->GetTradeWnd().GetAccountId(), 42);
    EXPECT_TRUE(dynamic_cast<TradePanelStandIn&>(twin->GetTradeWnd()).Calls().contains("SetImplementRange 1"));
    EXPECT_EQ(dynamic_cast<ViewLv2&>(twin->Panes()->BidBook()).Grid()->GetItemText(0, 2), "BID");
    EXPECT_EQ(dynamic_cast<ViewLv2&>(twin->Panes()->AskBook()).Grid()->GetItemText(0, 2), "ASK");
    // Only the detached window's books know they are detached.
    for (auto [panes, detached] : {std::pair{twin->Panes(), true}, std::pair{trade->Panes(), false}}) {
        EXPECT_EQ(dynamic_cast<ViewLv2&>(panes->BidBook()).IsDetached(), detached);
        EXPECT_EQ(dynamic_cast<ViewLv2&>(panes->AskBook()).IsDetached(), detached);
    }
    // While detached the MDI frame holds the prints and price levels too.
    for (int kind : {0, 1, 3, 6})
        EXPECT_EQ(trade->GetSubscriptionRequests("CARRY", kind), 1) << kind;
    // Its own default orders are stored under its key.
    EXPECT_FALSE(Setting("DEFORDFLG", "id0").empty());

    // The way back starts from what the twin really holds. Shares, route, lower range and account
    // are changed in the twin alone, so finding them in the MDI window afterwards proves that
    // AttachBack copied them and that the old values did not just stay there.
    TradePanelState changed = expected;
    changed.shares = "500";
    changed.route = "NSDQ";
    changed.rangeLow = "8.5";
    ApplyPanelState(twin->GetTradeWnd(), changed, true);
    twin->GetTradeWnd().SelectAccountById(43);
    twin->AttachBack();
    QApplication::processEvents();
    EXPECT_FALSE(trade->IsDetached());
    TradePanelState back = ReadPanelState(trade->GetTradeWnd());
    EXPECT_EQ(back.shares, "500");
    EXPECT_EQ(back.route, "NSDQ");
    EXPECT_EQ(back.rangeLow, "8.5");
    EXPECT_EQ(trade->GetTradeWnd().GetAccountId(), 43);
}

TEST_F(TradingWindowTest, NextWindowFromTheLastActivatesTheFirst)
{
    StartApp();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(OpenTrade());
    std::vector<frmTrade*> windows = frmTrade::OpenWindows();
    ASSERT_EQ(windows.size(), 3u);
    QMdiArea* area = theApp.Screens()->Area();
    // The last window is made active first, so that the step to windows[0] can only come from
    // wrapping round the end of the list. The second message shows the ordinary step from 0 to 1.
    area->setActiveSubWindow(windows[2]->SubWindow());
    windows[2]->PostTradeMessage(frmTrade::kNextWindow);
    EXPECT_EQ(area->activeSubWindow(), windows[2]->SubWindow()); // queued, not yet run
    QApplication::processEvents();
    EXPECT_EQ(area->activeSubWindow(), windows[0]->SubWindow());
    windows[0]->PostTradeMessage(frmTrade::kNextWindow);
    QApplication::processEvents();
    EXPECT_EQ(area->activeSubWindow(), windows[1]->SubWindow());
}

TEST_F(TradingWindowTest, LayoutRecordsRoundTripAndABadOneSpoilsNothingAfterIt)
{
    StartApp();
    frmTrade* trade = OpenTrade();
    ASSERT_TRUE(trade);
    trade->SubWindow()->setGeometry(15, 25, 520, 460);
    trade->SetSymbol("LAYT", 0);
    trade->SetLinkID(4);
    trade->GetTradeWnd().SetStepText(ITradePanel::kShareStep, "250");
    trade->GetTradeWnd().SetAccountText("ACC-7");
    trade->Panes()->BidBook().Settings().isbNum = 31;
    uint8_t blob[screenfile::kRecordBufferSize] = {};
    const int length = trade->SaveLayout(blob, sizeof blob);
    ASSERT_GT(length, TradeLayout::kFixedSize);

    // The top list record is built by hand: the rectangle takes bytes 0 to 15, seven widths of 4
    // bytes take 16 to 43, the link number 2 stands at 44 and a zero at 48, which makes the 52
    // bytes emitted below.
    uint8_t top[screenfile::kRecordBufferSize] = {};
    PutRectLE(top, QRect(40, 50, 300, 200));
    for (int col = 0; col < 7; ++col)
        PutInt32LE(top + 16 + 4 * col, 40 + col);
    PutInt32LE(top + 44, 2);
    PutInt32LE(top + 48, 0);

    // The real record is followed by 40 bytes of 0xEE. The reader has to restore the window from
    // the front part and ignore the tail, as it would with a record that carries more groups than
    // it knows.
    std::vector<uint8_t> oversized(blob, blob + length);
    oversized.resize(static_cast<size_t>(length) + 40, 0xEE);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> trading;
        bool symbolRestored;
    } cases[] = {
        {"whole", std::vector<uint8_t>(blob, blob + length), true},
        {"truncated in the fixed part", std::vector<uint8_t>(blob, blob + 40), false},
        {"oversized", oversized, true},
    };
    for (const Case& c : cases) {
        // The screens of the round before are closed first; otherwise the count of one trading
        // window would include an old one. The trading record is written ahead of the top list, so
        // the list comes back right only if the reader steps over the whole trading record, even
        // when that one is too short or too long.
        theApp.CloseAllScreens();
        QApplication::processEvents();
        ScreenLayoutWriter writer;
        writer.Emit(screenfile::kTrading, c.trading.data(), static_cast<int>(c.trading.size()));
        writer.Emit(screenfile::kTopList, top, 52);
        ScreenLayoutReader reader(writer.Bytes());
        ASSERT_EQ(theApp.LoadScreenFile(reader), 1) << c.what;
        QApplication::processEvents();
        std::vector<frmTrade*> trades = Trades();
        ASSERT_EQ(trades.size(), 1u) << c.what;
        if (c.symbolRestored) {
            EXPECT_EQ(trades[0]->Symbol(), "LAYT") << c.what;
            EXPECT_EQ(trades[0]->FrameRect(), QRect(15, 25, 520, 460)) << c.what;
            EXPECT_EQ(trades[0]->GetLinkID(), 4) << c.what;
            EXPECT_EQ(trades[0]->GetTradeWnd().GetStep(ITradePanel::kShareStep), 250) << c.what;
            EXPECT_EQ(trades[0]->GetTradeWnd().GetAccountText(), "ACC-7") << c.what;
            EXPECT_EQ(trades[0]->Panes()->AskBook().Settings().isbNum, 31) << c.what;
        }
        ScreenFrame* list = theApp.Screens()->Single(*FindScreenByClass("frmToplist"));
        ASSERT_TRUE(list) << c.what;
        EXPECT_EQ(list->FrameRect(), QRect(40, 50, 300, 200)) << c.what;
        EXPECT_EQ(list->GetLinkID(), 2) << c.what;
    }
}


TEST_F(TradingWindowTest, SymbolsAreCutTo25AndTheSameOneSendsNothing)
{
    testserver::OrderTestServer order{AliceSeed()};
    testserver::QuoteTestServer quote{AliceSeed()};
    ASSERT_TRUE(StartLoggedOn(order, quote, "alice", "alice1"));
    frmTrade* trade = OpenTrade();
    ASSERT_TRUE(trade);

    // The server logs a subscription as "+SYMBOL/kind" and its end as "-SYMBOL/kind". Counting
    // exact entries shows a repeated request, which a plain "is subscribed" question would hide.
    auto count = [&](const std::string& entry) {
        const auto& log = quote.SubscriptionLog();
        return std::count(log.begin(), log.end(), entry);
    };
    trade->SetSymbol("DEMO", 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return count("+DEMO/0") == 1 && count("+DEMO/1") == 1; }, kTestWaitMs));
    trade->SetSymbol("DEMO", 1);
    trade->SetSymbol("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", 1); // 30 characters
    // Of the 30 characters the first 25 are kept, which ends the symbol at Y. The count of
    // "+DEMO/0" is still 1 after the server has seen the change, so the second SetSymbol with the
    // same symbol sent nothing.
    EXPECT_EQ(trade->Symbol(), "ABCDEFGHIJKLMNOPQRSTUVWXY");
    ASSERT_TRUE(QTest::qWaitFor([&] { return count("-DEMO/0") == 1 && count("+ABCDEFGHIJKLMNOPQRSTUVWXY/0") == 1; }, kTestWaitMs));
    EXPECT_EQ(count("+DEMO/0"), 1);
    trade->SubWindow()->close();
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return count("-ABCDEFGHIJKLMNOPQRSTUVWXY/0") == 1; }, kTestWaitMs));
    CurrentTrader = itemTrader{};
}

} // namespace
