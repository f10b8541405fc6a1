// The option chain window against the test servers with a chain scripted on the quote
// server: loading an underlying and its requests and subscriptions, the chain's rows,
// tabs, filters and shading, the automatic and clicked selection with its exchange
// book, the book's clicks into the order form, the window limit and the layout part.
#include "client/market/options/OptViewer.h"
#include "client/market/options/frmOptions.h"
#include "client/market/options/dlgCfgOptions.h"
#include "client/market/options/viewOptInfo.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/frame/LayoutBytes.h"
#include "client/shell/ScreenManager.h"
#include "client/trading/tradewnd/CTradeSpinButton.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "client/trading/window/ITradePanel.h"
#include "core/ClientConfig.h"
#include "core/ScreenLayoutFile.h"
#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/MarketScreens.h"
#include "records/OptInfo.h"
#include "records/RouteCfg.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemTrader.h"
#include "tests/client/DemoFirmSeed.h"
#include "tests/client/ShellFixture.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/SeedPackets.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <limits>
#include <set>

namespace {

using Texts = std::vector<std::string>;

struct Expiries
{
    uint32_t thisMonth; // in the current calendar month
    uint32_t near;      // two or more months out
    uint32_t far;
};

Expiries ChainExpiries()
{
    const std::time_t now = std::time(nullptr);
    const auto today = GetMarketTimer().LocalTime(now);
    int daysInMonth = 31;
    if (today) {
        std::tm next = *today;
        next.tm_mday = 32;
        std::tm copy = next;
        std::mktime(&copy);
        daysInMonth = 32 - copy.tm_mday;
    }
    // On the month's last day a day (or a minute, near midnight) on is next month: this
    // month's expiry is then the day's start.
    const bool lastDay = today && today->tm_mday >= daysInMonth;
    const std::time_t thisMonth =
        lastDay ? now - (today->tm_hour * 3600 + today->tm_min * 60 + today->tm_sec) : now + 86400;
    return {static_cast<uint32_t>(thisMonth), static_cast<uint32_t>(now + 70 * 86400),
            static_cast<uint32_t>(now + 200 * 86400)};
}

testserver::ReferenceData::Option Opt(const std::string& symbol, double strike, uint32_t expiry, uint32_t openInterest,
                                      uint32_t volume, double price)
{
    testserver::ReferenceData::Option option{symbol, price - 0.05, price + 0.05, price, 10, 12, volume, openInterest, {}};
    option.exchanges = {{'C', {price - 0.05, price + 0.05}}, {'A', {price - 0.10, price + 0.10}}};
    option.strike = static_cast<int32_t>(strike * 1000);
    option.classLetter = 'C';
    option.expiry = expiry;
    return option;
}

// The chain of CHN: this month one call without open interest or volume; two months
// out calls at 40, 45 and 50, puts at 40 and 45 and a second series' call at 45; far
// out a call at 45; and a call without terms (strike 0).
testserver::ReferenceData::Chain Chain(const Expiries& e)
{
    testserver::ReferenceData::Chain chain;
    chain.options = {
        Opt("CHN\\27C42", 42, e.thisMonth, 0, 0, 3.0),   Opt("CHN\\27C40", 40, e.near, 100, 5, 5.5),
        Opt("CHN\\27C45", 45, e.near, 500, 7, 2.2),      Opt("CHN\\27C50", 50, e.near, 200, 9, 0.6),
        Opt("CHN\\27O40", 40, e.near, 50, 3, 0.7),       Opt("CHN\\27O45", 45, e.near, 60, 4, 2.4),
        Opt("CHNA\\27C45", 45, e.near, 0, 1, 2.3),       Opt("CHN\\27F45", 45, e.far, 20, 2, 3.3),
        Opt("CHN\\27C99", 0, e.near, 999, 99, 1.0),
    };
    for (const auto& option : chain.options)
        chain.series.push_back({option.symbol, 'C', 0, 100});
    return chain;
}

class OptionChain : public ShellFixture
{
protected:
    void TearDown() override
    {
        frmOptions::DialogRunner() = [](QDialog& dialog) { return dialog.exec(); };
        ShellFixture::TearDown();
        FreeAllOptInfos();
    }

    bool LogOn()
    {
        expiries = ChainExpiries();
        quote.Reference().chains["CHN"] = Chain(expiries);
        return StartLoggedOn(order, quote, "alice", "alice1");
    }

    frmOptions* OpenOptions()
    {
        theApp.OnCommand(32940);
        QApplication::processEvents();
        std::vector<ScreenFrame*> frames = theApp.Screens()->Frames("frmOptions");
        return frames.empty() ? nullptr : dynamic_cast<frmOptions*>(frames.front());
    }

    // A window on CHN whose chain has arrived (the tab of this month's call first).
    frmOptions* OpenOnChain()
    {
        if (!LogOn())
            return nullptr;
        frmOptions* window = OpenOptions();
        if (!window)
            return nullptr;
        window->SetSymbol("CHN", 1);
        if (!QTest::qWaitFor([&] { return window->Chain().Tabs()->count() == 3; }, kTestWaitMs))
            return nullptr;
        return window;
    }

    static Texts RowKeys(const OptViewer& chain)
    {
        Texts keys;
        for (int row = 1; row < chain.Grid()->GetRowCount(); ++row)
            keys.push_back(chain.Grid()->GetItemText(row, OptViewer::kStrike).toStdString());
        return keys;
    }

    static std::string Symbol(const OptInfo* option) { return option ? option->symbol : ""; }

    static void ClickCell(CGridCtrl& grid, int row, int col)
    {
        QRect rect;
        ASSERT_TRUE(grid.GetCellRect(row, col, rect)) << row << "," << col;
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rect.center());
    }

    Expiries expiries{};
    testserver::OrderTestServer order{AliceSeed()};
    testserver::QuoteTestServer quote{AliceSeed()};
};

TEST_F(OptionChain, LoadingSelectingAndTheBookAsOneSequence)
{
    frmOptions* window = OpenOnChain();
    ASSERT_TRUE(window);
    OptViewer& chain = window->Chain();
    EXPECT_EQ(quote.ChainRequests(), (Texts{"CHN"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return quote.IsSubscribed("CHN", 0) && quote.IsSubscribed("CHN", 5); }));

    struct Step
    {
        const char* name;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"this month's tab holds the call without interest or volume: no pick",
         [&] {
             EXPECT_EQ(RowKeys(chain), (Texts{"42"}));
             // The pick may have run already; either way nothing is chosen.
             window->OnPickTimer();
             EXPECT_TRUE(window->SelectedOption().isEmpty());
         }},
        {"the next expiry: one row per strike, the second series' call on the row after; no strike 0",
         [&] {
             chain.Tabs()->setCurrentIndex(1);
             EXPECT_EQ(RowKeys(chain), (Texts{"40", "45", "45", "50"}));
             // The two calls of strike 45 share the row key: one row each, side by side.
             EXPECT_EQ((std::set<std::string>{Symbol(chain.CallAt(2)), Symbol(chain.CallAt(3))}),
                       (std::set<std::string>{"CHN\\27C45", "CHNA\\27C45"}));
             EXPECT_EQ(Symbol(chain.PutAt(2)), "CHN\\27O45");
             EXPECT_EQ(chain.PutAt(3), nullptr);
             EXPECT_EQ(chain.Grid()->GetItemText(1, OptViewer::kCallSymbol), "CHN");
             EXPECT_EQ(chain.Grid()->GetItemText(1, OptViewer::kOpenInterest), "100");
         }},
        {"a '+' symbol as underlying changes nothing",
         [&] {
             EXPECT_EQ(window->SetSymbol("+CHN\\27C40", 1), 0);
             EXPECT_EQ(window->Underlying(), "CHN");
             EXPECT_EQ(chain.Grid()->GetRowCount(), 5);
         }},
        {"the same underlying again: no request, no subscription change, the letter again and a new pick",
         [&] {
             window->OnPanelCommand(frmOptions::kSideLetterMessage, 'P');
             const int subscriptions = window->GetSubscriptionCount();
             window->SetSymbol("CHN", 1);
             EXPECT_EQ(window->GetSubscriptionCount(), subscriptions);
             EXPECT_EQ(chain.SideLetter(), 'P');
             EXPECT_TRUE(window->PickPending());
             window->OnPickTimer();
             EXPECT_EQ(window->SelectedOption(), "CHN\\27C45");
             // The panel turned the chain to the side of its new option.
             EXPECT_EQ(chain.SideLetter(), 'C');
             EXPECT_EQ(window->GetSubscriptionRequests("+CHN\\27C45", 1), 1);
             EXPECT_EQ(window->Panel().GetSymbolText(), "+CHN\\27C45");
             EXPECT_EQ(window->TopPane().Description()->text().left(4), "CHN ");
         }},
        {"the option's exchange book arrives",
         [&] {
             ASSERT_TRUE(QTest::qWaitFor([&] { return window->Book().GetRowCount() == 3; }, kTestWaitMs));
             EXPECT_EQ(window->Book().GetItemText(1, frmOptions::kBidPrice), "2.15");
             EXPECT_EQ(window->Book().GetItemText(1, frmOptions::kAskPrice), "2.25");
         }},
        {"an exchange that is no sub-route still passes the price",
         [&] {
             ClickCell(window->Book(), 2, frmOptions::kAskExchange);
             EXPECT_EQ(window->Panel().GetEntryText(ITradePanel::Entry::Limit), "2.3");
             ClickCell(window->Book(), 1, frmOptions::kBidPrice);
             EXPECT_EQ(window->Panel().GetEntryText(ITradePanel::Entry::Limit), "2.15");
         }},
        {"the panel's own symbol request leaves the chain alone",
         [&] {
             const Texts before = RowKeys(chain);
             EXPECT_EQ(window->OnPanelCommand(1, 'P'), 0);
             EXPECT_EQ(chain.SideLetter(), 'C');
             EXPECT_EQ(RowKeys(chain), before);
         }},
        {"a click on a put selects it and moves the book subscription",
         [&] {
             ClickCell(*chain.Grid(), 1, OptViewer::kPutSymbol);
             EXPECT_EQ(window->SelectedOption(), "CHN\\27O40");
             EXPECT_EQ(chain.SideLetter(), 'P');
             EXPECT_EQ(window->TopPane().OptionSymbol()->text(), "+CHN\\27O40 ");
             EXPECT_EQ(window->GetSubscriptionRequests("+CHN\\27C45", 1), 0);
             EXPECT_TRUE(QTest::qWaitFor([&] { return quote.IsSubscribed("+CHN\\27O40", 1) && !quote.IsSubscribed("+CHN\\27C45", 1); }));
         }},
        {"no grouping: no tabs, rows by expiry then strike",
         [&] {
             window->Settings().flags = (window->Settings().flags & ~0x30);
             window->ApplySettings();
             EXPECT_EQ(chain.Tabs()->count(), 0);
             const Texts keys = RowKeys(chain);
             ASSERT_EQ(keys.size(), 6u);
             const std::string near = GetMarketTimer().Format(expiries.near, "%b%y");
             EXPECT_EQ(keys[1], near + " 40");
             EXPECT_EQ(keys[5], GetMarketTimer().Format(expiries.far, "%b%y") + " 45");
         }},
        {"grouping by strike: one tab per strike, one row per expiry",
         [&] {
             window->Settings().SetGroupingMode(2);
             window->ApplySettings();
             ASSERT_EQ(chain.Tabs()->count(), 4);
             EXPECT_EQ(chain.Tabs()->tabText(0), "40");
             EXPECT_EQ(chain.Tabs()->tabText(2), "45");
             chain.Tabs()->setCurrentIndex(2);
             EXPECT_EQ(RowKeys(chain).size(), 3u);
         }},
        {"the expiry filter counts calendar months",
         [&] {
             window->Settings().SetGroupingMode(0);
             window->Settings().flags |= ChainSettings::kExpiryFilter;
             window->Settings().expiryMonths = 1;
             window->ApplySettings();
             EXPECT_EQ(RowKeys(chain).size(), 1u);
             EXPECT_EQ(Symbol(chain.CallAt(1)), "CHN\\27C42");
             window->Settings().flags &= ~ChainSettings::kExpiryFilter;
             window->Settings().SetGroupingMode(1);
             window->ApplySettings();
         }},
        {"another underlying: no option of the old one stays in the order panel",
         [&] {
             ASSERT_TRUE(window->Panel().GetSymbolText().startsWith("+CHN"));
             window->SetSymbol("WIDG", 1);
             EXPECT_FALSE(window->Panel().GetSymbolText().contains("CHN")) << window->Panel().GetSymbolText().toStdString();
             window->OnPickTimer();
             EXPECT_FALSE(window->Panel().GetSymbolText().contains("CHN")) << window->Panel().GetSymbolText().toStdString();
         }},
        {"an empty symbol clears everything, leaving other holders' subscriptions",
         [&] {
             g_QuoteServer.Subscribe("+CHN\\27O40", 1);
             window->SetSymbol("", 1);
             EXPECT_EQ(g_QuoteServer.GetReferenceCount("+CHN\\27O40", 1), 1u);
             g_QuoteServer.Unsubscribe("+CHN\\27O40", 1);
             EXPECT_EQ(chain.Grid()->GetRowCount(), 1);
             EXPECT_EQ(window->Book().GetRowCount(), 1);
             EXPECT_TRUE(window->SelectedOption().isEmpty());
             EXPECT_EQ(window->GetSubscriptionCount(), 0);
             EXPECT_EQ(window->FrameTitle(), "Options");
             EXPECT_TRUE(QTest::qWaitFor([&] { return !quote.IsSubscribed("CHN", 0) && !quote.IsSubscribed("+CHN\\27O40", 1); }));
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
    }
}

// The chain of the demonstration firm's alice, whose accounts, links and option route
// let the panel send orders.
class OptionChainOrder : public ShellFixture
{
protected:
    void TearDown() override
    {
        ShellFixture::TearDown();
        FreeAllOptInfos();
    }

    testserver::OrderTestServer order{DemoFirmSeed()};
    testserver::QuoteTestServer quote{DemoFirmSeed()};
};

TEST_F(OptionChainOrder, AnOptionOrderFromThePanelSendsTheOptionDataFirst)
{
    quote.Reference().chains["CHN"] = Chain(ChainExpiries());
    ASSERT_TRUE(StartLoggedOn(order, quote, "alice", "alice1"));
    ASSERT_TRUE(QTest::qWaitFor([] { return GetClientConfig().GetRouteCfg(0).IsLoaded(); }, kTestWaitMs));
    theApp.OnCommand(32940);
    QApplication::processEvents();
    auto* window = dynamic_cast<frmOptions*>(theApp.Screens()->Frames("frmOptions").front());
    ASSERT_TRUE(window);
    window->SetSymbol("CHN", 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Chain().Tabs()->count() == 3; }, kTestWaitMs));
    OptViewer& chain = window->Chain();
    chain.Tabs()->setCurrentIndex(1);
    QRect cell;
    ASSERT_TRUE(chain.Grid()->GetCellRect(3, OptViewer::kCallSymbol, cell));
    QTest::mouseClick(chain.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
    const QString picked = window->SelectedOption();
    ASSERT_FALSE(picked.isEmpty());
    auto& form = dynamic_cast<TradeWnd&>(window->Panel());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.OptionRecord() && form.GetQuotePrice(1) > 0; }, kTestWaitMs));
    EXPECT_EQ(form.QuoteSymbol(), "+" + picked);
    EXPECT_EQ(window->TopPane().OptionSymbol()->text(), "+" + picked + " ");
    // The option route and a limit order.
    // The panel's account box fills itself as the accounts and their links arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.ControlAs<QComboBox>(tradewnd::kAccountBox)->findText("ALC01") >= 0; }, kTestWaitMs));
    form.SelectAccount("ALC01");
    form.OnAccountSelChange();
    form.SelectRoute("ARCA");
    form.OnRouteSelChange();
    form.SelectOrderType("LIMIT");
    form.OnOrderTypeChanged();
    form.ControlAs<QLineEdit>(tradewnd::kShareBox)->setText("3");
    form.ControlAs<QLineEdit>(tradewnd::kLimitBox)->setText("2.2");
    QTest::mouseClick(form.ControlAs<QAbstractButton>(tradewnd::kBuyButton), Qt::LeftButton);

    // On the wire: the option's data (1026/1), then the new order (1020/3) for it.
    const auto isNewOrder = [](const testpeer::PeerPacket& p) { return p.Code() == 1020 && p.Body().U8() == 3; };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto& packets = order.Peer().Packets();
            return std::any_of(packets.begin(), packets.end(), isNewOrder);
        },
        kTestWaitMs))
        << form.StatusLine()->Text().toStdString();
    std::vector<std::string> codes;
    for (const testpeer::PeerPacket& packet : order.Peer().Packets()) {
        if (packet.Code() == 1026) {
            testpeer::PacketReader body = packet.Body();
            const int sub = body.U8();
            codes.push_back("1026/" + std::to_string(sub) + " " + body.Str());
        }
        else if (isNewOrder(packet))
            codes.push_back("new order");
    }
    const std::string server = "+" + picked.toStdString();
    EXPECT_EQ(codes, (Texts{"1026/1 " + server, "new order"}));
    EXPECT_EQ(std::string(TextOf(form.LastOrder().secsym)), server);
    EXPECT_EQ(form.LastOrder().qty, 3);
}

TEST_F(OptionChainOrder, TheOrderFormOpensWithAnAccountAndAnOptionRoute)
{
    ASSERT_TRUE(StartLoggedOn(order, quote, "alice", "alice1"));
    ASSERT_TRUE(QTest::qWaitFor([] { return GetClientConfig().GetRouteCfg(0).IsLoaded(); }, kTestWaitMs));
    theApp.OnCommand(32940);
    QApplication::processEvents();
    auto* window = dynamic_cast<frmOptions*>(theApp.Screens()->Frames("frmOptions").front());
    ASSERT_TRUE(window);
    auto& form = dynamic_cast<TradeWnd&>(window->Panel());
    // As a trading window fills them: the account picker's choice and the option
    // section's route with its order types.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.GetAccountText().isEmpty(); }, kTestWaitMs));
    EXPECT_EQ(form.GetAccountText(), "ALC01");
    EXPECT_EQ(form.GetRoute(), "ARCA");
    EXPECT_EQ(form.GetOrderType(), "LIMIT");
}

// An option window open before an account arrives: the link names no account yet, so
// the account joins the panel's account box when it arrives after its link, and leaves
// it when it closes.
TEST_F(OptionChainOrder, AnAccountArrivingAfterItsLinkJoinsThePanelsAccountBox)
{
    ASSERT_TRUE(StartLoggedOn(order, quote, "alice", "alice1"));
    theApp.OnCommand(32940);
    QApplication::processEvents();
    auto* window = dynamic_cast<frmOptions*>(theApp.Screens()->Frames("frmOptions").front());
    ASSERT_TRUE(window);
    auto& form = dynamic_cast<TradeWnd&>(window->Panel());
    QComboBox* box = form.ControlAs<QComboBox>(tradewnd::kAccountBox);
    auto listed = [&](const char* name) { return box->findText(name) >= 0; };
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed("ALC01"); }, kTestWaitMs));

    testserver::SeedAccount fresh = *order.GetSeed().FindAccount(1002);
    fresh.id = 1009;
    fresh.name = "ALC09";
    order.SendLinkUpdate(CurrentTrader.id, fresh.id, 0x1 | 0x8); // enabled, trading
    ASSERT_TRUE(QTest::qWaitFor([&] { return FindAcctLink(CurrentTrader.id, fresh.id) != nullptr; }, kTestWaitMs));
    EXPECT_FALSE(listed("ALC09"));
    order.Peer().Send(testserver::seedpackets::Account(fresh));
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed("ALC09"); }, kTestWaitMs));

    fresh.flags &= ~3u; // closed
    order.Peer().Send(testserver::seedpackets::Account(fresh));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !listed("ALC09"); }, kTestWaitMs));
    EXPECT_TRUE(listed("ALC01"));
}

// At its default size the window shows the book's every column, the ask side too.
TEST_F(OptionChain, TheBookShowsItsAskColumnsAtTheDefaultSize)
{
    ASSERT_TRUE(LogOn());
    frmOptions* window = OpenOptions();
    ASSERT_TRUE(window);
    window->SubWindow()->resize(window->InitialSize());
    QApplication::processEvents();
    const CGridCtrl& book = window->Book();
    int right = 0;
    for (int col = 0; col < book.GetColumnCount(); ++col)
        right += book.GetColumnWidth(col);
    EXPECT_LE(right, book.viewport()->width()) << "the last column, the ask size, ends inside the book";
}

TEST_F(OptionChain, QuotesMoveRowsAndTheUnderlyingShadesInTheMoney)
{
    frmOptions* window = OpenOnChain();
    ASSERT_TRUE(window);
    window->Look().shade = 0xCCCCCC;
    window->ApplySettings();
    OptViewer& chain = window->Chain();
    chain.Tabs()->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return quote.IsSubscribed("CHN", 0); }));
    ASSERT_TRUE(quote.SendLevel1("CHN", 44.9, 45.1, 45.0, 44.0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chain.Grid()->GetItemBkColour(1, OptViewer::kLast) == 0xCCCCCC; }, kTestWaitMs));
    // 40 and 45 are in the money for calls, 50 for puts.
    EXPECT_EQ(chain.Grid()->GetItemBkColour(1, OptViewer::kLast + OptViewer::kPutSymbol), 0xFFFFFFu);
    EXPECT_EQ(chain.Grid()->GetItemBkColour(4, OptViewer::kLast), 0xFFFFFFu);
    EXPECT_EQ(chain.Grid()->GetItemBkColour(4, OptViewer::kLast + OptViewer::kPutSymbol), 0xCCCCCCu);
    EXPECT_EQ(chain.Grid()->GetItemBkColour(2, OptViewer::kStrike), window->Look().strike);
    EXPECT_NE(window->FrameTitle().indexOf("CHN"), -1);

    // A subscribed option's quote rewrites its cells and queues its row. From here the
    // test runs the repaint itself: the window's own timer would empty the queue whenever
    // the machine is slow enough for it to fire between two steps.
    for (QTimer* timer : window->findChildren<QTimer*>()) {
        if (timer->interval() == frmOptions::kRepaintTimerMs)
            timer->stop();
    }
    window->OnRepaintTimer();
    window->SelectOption("CHN\\27C50");
    ASSERT_TRUE(QTest::qWaitFor([&] { return quote.IsSubscribed("+CHN\\27C50", 1); }));
    // The book subscription brings the chain, whose quotes may still be on their way.
    // Each round waits for the very price its own quote carries: the server sent the
    // chain before it, so once it shows nothing older is left to arrive. The row is found
    // by its strike.
    const auto rowOf50 = [&] {
        for (int row = 1; row < chain.Grid()->GetRowCount(); ++row)
            if (chain.Grid()->GetItemText(row, OptViewer::kStrike) == "50")
                return row;
        return 0;
    };
    const auto lastOf50 = [&] { return chain.Grid()->GetItemText(rowOf50(), OptViewer::kLast); };
    // The server's quote of the 50 call alone, a nickel up each time.
    const auto sendQuoteOf50 = [&] {
        double sent = 0;
        for (auto& option : quote.Reference().chains.at("CHN").options)
            if (option.symbol == "CHN\\27C50") {
                option.bid += 0.05;
                option.ask += 0.05;
                sent = option.last += 0.05;
            }
        for (const testpeer::Bytes& message : quote.Reference().OptionQuoteMessages("CHN\\27C50"))
            quote.Peer().Send(message);
        return sent;
    };
    for (int round = 0; round < 2; ++round) {
        window->OnRepaintTimer();
        const double sent = sendQuoteOf50();
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(lastOf50().toDouble() - sent) < 0.005; }, kTestWaitMs))
            << "round " << round << ": " << lastOf50().toStdString() << " shown, " << sent << " sent";
    }
    EXPECT_EQ(rowOf50(), 4);
    // The quoted row is queued; a row whose first quote of the chain came late may be too.
    EXPECT_EQ(chain.PendingRows().count(4), 1u);
    window->OnRepaintTimer();
    EXPECT_TRUE(chain.PendingRows().empty());
}

TEST_F(OptionChain, ASixthWindowIsRefusedAndLayoutsKeepTheWindows)
{
    ASSERT_TRUE(LogOn());
    for (int i = 0; i < frmOptions::kSlots; ++i)
        ASSERT_TRUE(OpenOptions());
    EXPECT_EQ(frmOptions::OpenCount(), 5);
    theApp.OnCommand(32940);
    EXPECT_EQ(theApp.Screens()->Frames("frmOptions").size(), 5u);
    ASSERT_FALSE(notify.Messages().empty());
    EXPECT_EQ(notify.Messages().back().text, "you can open no more than 5 option window!");
    theApp.CloseAllScreens();
    EXPECT_EQ(frmOptions::OpenCount(), 0);

    // Two option windows and a later screen round-trip through a layout file.
    frmOptions* first = OpenOptions();
    ASSERT_TRUE(first);
    first->SetSymbol("CHN", 1);
    first->OnPanelCommand(frmOptions::kSideLetterMessage, 'P');
    first->Look().background = 0x123456;
    first->Panel().SetStepText(ITradePanel::kPriceStep3, "0.005");
    frmOptions* second = OpenOptions();
    ASSERT_TRUE(second);
    second->SetSymbol("WIDG", 1);
    theApp.OnCommand(32825); // the market clock, written after the option windows
    const QString path = QString::fromStdString(dir.Path()) + "/two-options.scr";
    theApp.chooseScreenFile = [&](bool, const QString&) { return path; };
    theApp.OnSaveScreen();
    theApp.CloseAllScreens();
    QApplication::processEvents();
    ASSERT_EQ(theApp.LoadScreenFile(path), 1);
    QApplication::processEvents();
    std::vector<ScreenFrame*> frames = theApp.Screens()->Frames("frmOptions");
    ASSERT_EQ(frames.size(), 2u);
    std::set<std::string> symbols;
    for (ScreenFrame* frame : frames) {
        auto* options = dynamic_cast<frmOptions*>(frame);
        symbols.insert(options->Underlying().toStdString());
        if (options->Underlying() == "CHN") {
            EXPECT_EQ(options->Chain().SideLetter(), 'P');
            EXPECT_EQ(options->Look().background, 0x123456u);
            EXPECT_DOUBLE_EQ(options->Panel().GetStep(ITradePanel::kPriceStep3), 0.005);
        }
    }
    EXPECT_EQ(symbols, (std::set<std::string>{"CHN", "WIDG"}));
    EXPECT_NE(theApp.Screens()->Single(*FindScreenByClass("frmMktClock")), nullptr);
}

TEST_F(OptionChain, TheLayoutPartReadsOnlyWhatItHolds)
{
    ASSERT_TRUE(LogOn());
    frmOptions* window = OpenOptions();
    ASSERT_TRUE(window);
    window->SetSymbol("CHN", 1);
    window->Look().shade = 0x010203;
    uint8_t buffer[screenfile::kRecordBufferSize];
    const int length = window->SaveLayout(buffer, sizeof buffer);
    // rectangle, number, link, 3 rows, column, letter, symbol, two empty fonts, two
    // doubles, eleven ints, a double and an int
    EXPECT_EQ(length, 16 + 4 + 4 + 24 + 8 + 1 + 26 + 1 + 1 + 16 + 44 + 8 + 4);
    // Cut before the colours: they keep the window's values; cut inside the fixed
    // fields: nothing is read.
    window->Look().shade = 0xFFFFFF;
    EXPECT_EQ(window->LoadLayout(buffer, length - 12 - 44), length - 12 - 44);
    EXPECT_EQ(window->Look().shade, 0xFFFFFFu);
    EXPECT_EQ(window->LoadLayout(buffer, length), length);
    EXPECT_EQ(window->Look().shade, 0x010203u);
    EXPECT_EQ(window->LoadLayout(buffer, 40), 0);
    // A font text without its end is not read.
    EXPECT_EQ(window->LoadLayout(buffer, 16 + 4 + 4 + 24 + 8 + 1 + 26), 83);
}

// Corners at the ends of the int range are refused before any arithmetic on them.
TEST_F(OptionChain, TheLayoutPartRefusesRectanglesAtTheEndsOfTheIntRange)
{
    ASSERT_TRUE(LogOn());
    frmOptions* window = OpenOptions();
    ASSERT_TRUE(window);
    uint8_t buffer[screenfile::kRecordBufferSize];
    const int length = window->SaveLayout(buffer, sizeof buffer);
    const QRect before = window->FrameRect();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const std::array<std::array<int32_t, 4>, 4> corners{{{kMin, kMin, kMin, kMin},
                                                          {0, 0, kMin, kMin},
                                                          {kMax, kMax, kMin, kMin},
                                                          {kMin, kMin, kMax, kMax}}};
    for (const auto& rect : corners) {
        for (size_t i = 0; i < rect.size(); ++i)
            PutInt32LE(buffer + 4 * i, rect[i]);
        EXPECT_EQ(window->LoadLayout(buffer, length), length);
        EXPECT_EQ(window->FrameRect(), before);
    }
}

TEST_F(OptionChain, TheConfigureDialogWritesTheFifteenKeysAndAppliesThem)
{
    ASSERT_TRUE(LogOn());
    frmOptions* window = OpenOptions();
    ASSERT_TRUE(window);
    frmOptions::DialogRunner() = [](QDialog& dialog) {
        dialog.findChild<QComboBox*>("1450")->setCurrentIndex(2);
        dialog.findChild<QCheckBox*>("1494")->setChecked(true);
        dialog.findChild<QLineEdit*>("1493")->setText("2.5");
        dialog.findChild<QCheckBox*>("1533")->setChecked(false);
        dialog.accept();
        return dialog.result();
    };
    window->OnConfig();
    EXPECT_EQ(window->Settings().GroupingMode(), 2);
    EXPECT_DOUBLE_EQ(window->Settings().priceDistance, 2.5);
    EXPECT_TRUE(window->Settings().flags & ChainSettings::kPriceFilter);
    EXPECT_EQ(window->Chain().GroupingMode(), 2);
    EXPECT_EQ(window->Chain().Grid()->GetGridLines(), GVL_HORZ);
    EXPECT_EQ(Setting("OPRALVL1", "GRIDVERT"), "0");
    EXPECT_EQ(Setting("OPRALVL1", "GRIDHORZ"), "1");
    EXPECT_EQ(Setting("OPRALVL2", "CLBRAND3"), "16777215");
}

// The three filter boxes are read from their whole texts: thousands groups are taken,
// other text and numbers past the field are refused naming the box with the dialog
// open, and opening it again shows what was stored, every decimal of it.
TEST_F(OptionChain, TheFilterBoxesTakeTheWholeTypedNumberAndReopenShowsIt)
{
    ASSERT_TRUE(LogOn());
    frmOptions* window = OpenOptions();
    ASSERT_TRUE(window);
    const std::string volume = "Volume Filter must be empty or a whole number from 0 to 2147483647.";
    const std::string price = "Price Filter must be empty or a number of at least 0.";
    const std::string expiry = "Expire Day Filter must be empty or a whole number from 0 to 2147483647.";
    const struct
    {
        const char* id;
        const char* text;
        std::string refusal; // empty: taken
        int volumeMinimum;   // the settings after the case
        double priceDistance;
        int expiryMonths;
        std::vector<const char*> shown; // the three boxes when opened again
    } cases[] = {
        {"1492", "1,000", "", 1000, 0, 5, {"1000", "0", "5"}},
        {"1493", "2.5x", price, 1000, 0, 5, {"1000", "0", "5"}},
        {"1496", "99999999999", expiry, 1000, 0, 5, {"1000", "0", "5"}},
        {"1492", "1e3", volume, 1000, 0, 5, {"1000", "0", "5"}},
        {"1492", "12abc", volume, 1000, 0, 5, {"1000", "0", "5"}},
        {"1493", "0.00005", "", 1000, 0.00005, 5, {"1000", "0.00005", "5"}},
        {"1493", "12,345.675", "", 1000, 12345.675, 5, {"1000", "12345.675", "5"}},
        {"1496", " 7 ", "", 1000, 12345.675, 7, {"1000", "12345.675", "7"}},
        {"1496", "", "", 1000, 12345.675, 0, {"1000", "12345.675", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " '" + c.text + "'");
        bool stayedOpen = false;
        frmOptions::DialogRunner() = [&](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QLatin1String(c.id))->setText(QLatin1String(c.text));
            dialog.accept();
            stayedOpen = dialog.result() != QDialog::Accepted;
            if (stayedOpen)
                dialog.reject();
            return dialog.result();
        };
        notify.Clear();
        window->OnConfig();
        EXPECT_EQ(notify.Texts(), c.refusal.empty() ? std::vector<std::string>{} : std::vector{c.refusal});
        EXPECT_EQ(stayedOpen, !c.refusal.empty());
        EXPECT_EQ(window->Settings().volumeMinimum, c.volumeMinimum);
        EXPECT_EQ(window->Settings().priceDistance, c.priceDistance);
        EXPECT_EQ(window->Settings().expiryMonths, c.expiryMonths);
        std::vector<std::string> shown;
        frmOptions::DialogRunner() = [&](QDialog& dialog) {
            for (const char* id : {"1492", "1493", "1496"})
                shown.push_back(dialog.findChild<QLineEdit*>(QLatin1String(id))->text().toStdString());
            return static_cast<int>(QDialog::Rejected);
        };
        window->OnConfig();
        EXPECT_EQ(shown, std::vector<std::string>(c.shown.begin(), c.shown.end()));
    }
}

// The chain alone: with the price filter on and no record of the underlying nothing is
// listed.
TEST(OptionViewer, PriceFilterWithoutTheUnderlyingsRecordShowsNothing)
{
    OptInfo& option = *GetOptInfoBySymbol("NOREC\\27C10", "NOREC");
    option.strike = 10000;
    option.expiry = 1900000000u;
    OptViewer viewer;
    ChainSettings settings;
    settings.flags |= ChainSettings::kPriceFilter;
    settings.priceDistance = 1000;
    viewer.SetSettings(settings);
    viewer.Regroup();
    viewer.SetSymbol("NOREC");
    EXPECT_EQ(viewer.Grid()->GetRowCount(), 1);
    settings.flags &= ~ChainSettings::kPriceFilter;
    viewer.SetSettings(settings);
    viewer.Regroup();
    EXPECT_EQ(viewer.Grid()->GetRowCount(), 2);
    FreeAllOptInfos();
}

} // namespace
