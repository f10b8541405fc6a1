// The chart window against the test servers with our chart library: its data and
// history requests on the wire and the answers in the library, the order list, the
// order panel's states, the symbol rules, the panel's placements by width and its
// colours, and the layout part with the chart's own settings.
#include "client/market/chart/ChartRequests.h"
#include "client/market/chart/frmChart.h"
#include "client/market/chart/frmChartDtc.h"
#include "client/shell/ScreenLimits.h"
#include "client/shell/ScreenManager.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "core/ClientConfig.h"
#include "core/ScreenLayoutFile.h"
#include "net/quote/CSocketQuoteServer.h"
#include "platform/chart/ChartStandIn.h"
#include "platform/chart/ChartView.h"
#include "records/ChartOrderState.h"
#include "records/IssueInfo.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemOrder.h"
#include "records/itemTrader.h"
#include "tests/client/ControlCuts.h"
#include "tests/client/DemoFirmSeed.h"
#include "tests/client/ShellFixture.h"
#include "tests/support/TestWait.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/MyEdit.h"

#include <QCursor>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSplitter>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <map>
#include <set>

// The tests name the order form's ids (tradewnd) unqualified, in this namespace only.
namespace chart_window_test {

using namespace tradewnd;

namespace {

using Texts = std::vector<std::string>;

// The one library instance that the charts share. Its call log outlives a single test, so tests
// clear it before they count or compare calls.
ChartStandIn& Library()
{
    return ChartStandIn::GetInstance();
}

// Fills a request as the chart library would hand it over. Kind 1 is daily and kind 2 intraday;
// the default pass-on byte 7 marks requests made by a test.
chartlib::ChartDataRequest Request(uint8_t kind, const char* symbol, uint32_t from, uint32_t to, uint8_t passOn = 7)
{
    chartlib::ChartDataRequest r;
    r.kind = kind;
    chartlib::PutText(r.symbol, symbol);
    r.passOn = passOn;
    r.from = from;
    r.to = to;
    return r;
}

// Tells whether some logged call starts with the prefix, so trailing arguments can be left off.
// rfind with position 0 matches only at the start of the text. The log is kept in a local so that
// both iterators belong to the same vector.
bool Logged(const std::string& prefix)
{
    const Texts calls = Library().Calls();
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

// The fixture runs the client against an order server and a quote server of its own. OpenChart
// logs on and gives a chart, the tests then call its handlers or type into it, and results are
// read from three places: the library's call log, the packets the quote server received, and the
// messages in notify. Network answers arrive later, so they are awaited with qWaitFor before they
// are checked.
class ChartWindow : public ShellFixture
{
protected:
    void TearDown() override
    {
        // The base goes first, so calls that the closing charts log during shutdown are cleared as
        // well.
        ShellFixture::TearDown();
        Library().ClearCalls();
    }

    // Logs on if that has not happened yet, opens a chart and gives it the symbol. Returns null if
    // the logon fails or no chart appears, so callers assert the result. An empty symbol leaves
    // the chart without one.
    frmChart* OpenChart(const char* symbol)
    {
        if (!theApp.IsLoggedOn() && !StartLoggedOn(order, quote, "alice", "alice1"))
            return nullptr;
        // Command 32782 opens a chart window; the frame is then looked up by its class name,
        // because the command gives nothing back.
        theApp.OnCommand(32782);
        QApplication::processEvents();
        std::vector<ScreenFrame*> frames = theApp.Screens()->Frames("frmChart");
        auto* chart = frames.empty() ? nullptr : dynamic_cast<frmChart*>(frames.front());
        if (!chart)
            return nullptr;
        // A fixed size keeps the splitter heights independent of the chart's default size.
        chart->SubWindow()->resize(1000, 500);
        chart->SubWindow()->show();
        QApplication::processEvents();
        if (*symbol)
            chart->SetSymbol(symbol, 1);
        return chart;
    }

    // One request as read back from the wire. The defaulted comparison covers the packet's length
    // too, so an extra or missing byte fails even when the fields agree.
    struct Sent
    {
        int code;
        int kind;
        std::string symbol;
        int passOn;
        uint32_t from, to;
        size_t size;
        bool operator==(const Sent&) const = default;
    };

    // Decodes the chart requests that the quote server has received so far, in order of arrival.
    // Other packets are skipped.
    std::vector<Sent> ChartPackets()
    {
        std::vector<Sent> sent;
        for (const testpeer::PeerPacket& p : quote.Peer().Packets()) {
            // 27 is a data request and 29 a history request; both have the same body.
            if (p.Code() != 27 && p.Code() != 29)
                continue;
            testpeer::PacketReader body = p.Body();
            Sent s{p.Code(), p.SubCode(), {}, 0, 0, 0, p.bytes.size()};
            // The first four bytes are not compared, but they must be read, since each read moves
            // the reader on to the next field.
            body.U32();
            s.symbol = body.Str();
            s.passOn = body.U8();
            s.from = body.U32();
            s.to = body.U32();
            sent.push_back(s);
        }
        return sent;
    }

    // The servers are members, so they still stand while TearDown shuts the client down and go
    // only with the fixture object.
    testserver::OrderTestServer order{DemoFirmSeed()};
    testserver::QuoteTestServer quote{DemoFirmSeed()};
};

// Sends a table of requests through the chart's twin and compares what reached the quote server
// with the expected packets, then checks that history comes back to the library.
TEST_F(ChartWindow, RequestsGoOutAsQuoteRequestsAndTheAnswersReachTheChart)
{
    // Offline nothing is sent.
    EXPECT_EQ(chartreq::RequestData(Request(1, "LSTD", 300000, 400000)), 0);

    frmChart* chart = OpenChart("LSTD");
    ASSERT_TRUE(chart);
    // The chart asks for its symbol's data itself; the bars come back as message 28.
    ASSERT_TRUE(QTest::qWaitFor([] { return Logged("Chart_GetData LSTD 1 62"); }, kTestWaitMs));
    // The log shows only that the request was made; a bar count above zero shows that the answer
    // has reached this chart's view.
    ASSERT_TRUE(QTest::qWaitFor([&] { return AsChartView(chart->GetChartHandle())->BarCount() > 0; }, kTestWaitMs));

    // The year since 1900 stands from bit 20, the month from bit 16 and the day from bit 11.
    // Shifting right by 11 drops the time: 126 * 512 + 3 * 32 + 5 = 64613.
    const uint32_t day = (126u << 20) | (3u << 16) | (5u << 11); // 5 March 2026, packed
    // The last two fields are the times expected on the wire, which differ from those in the
    // request when a date is cut down; they are 0 where nothing is sent.
    struct Case
    {
        const char* name;
        bool history;
        chartlib::ChartDataRequest request;
        bool sent;
        uint32_t from, to;
    };
    // In the first row the to time is one day and 5 units later: the shift drops the 5 and gives
    // 64614, one more than the from date. The other rows stand on the edges, 199 against 200 and
    // 8211 against 8212.
    const Case cases[] = {
        {"daily data: both times as dates", false, Request(1, "LSTD", day, day + (1u << 11) + 5), true, day >> 11, (day >> 11) + 1},
        {"intraday data: the times as they are", false, Request(2, "LSTD", day + 7, day + 9), true, day + 7, day + 9},
        {"an empty symbol", false, Request(1, "", day, day), false, 0, 0},
        {"both times below 200", false, Request(2, "LSTD", 199, 150), false, 0, 0},
        {"one time of 200 is enough", false, Request(2, "LSTD", 10, 200), true, 10, 200},
        {"daily history: the from time as a date, the to value as it is", true, Request(1, "LSTD", day, 8211), true, day >> 11, 8211},
        {"history with a to value above 8211", true, Request(1, "LSTD", day, 8212), false, 0, 0},
        {"history of an empty symbol", true, Request(2, "", day, 5), false, 0, 0},
    };
    // The requests go through the twin, since it answers both notifications, 1 for data and 2 for
    // history, while the frame asks no history.
    chart->Detach();
    frmChartDtc* twin = chart->Twin();
    ASSERT_TRUE(twin);
    std::vector<Sent> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The packet builder is checked on its own as well: an empty packet means that the request
        // is refused and nothing goes out.
        const std::vector<uint8_t> packet = c.history ? chartreq::HistoryPacket(c.request) : chartreq::DataPacket(c.request);
        EXPECT_EQ(!packet.empty(), c.sent);
        twin->OnChartNotify(c.history ? 2 : 1, &c.request);
        if (c.sent) {
            const std::string symbol = chartlib::TextOf(c.request.symbol);
            // For "LSTD" the length is 22: 4 bytes before the body, the skipped 4, the symbol's 4
            // and one more that ends it, the pass-on byte, and 8 for the two times.
            expected.push_back({c.history ? 29 : 27, c.request.kind, symbol, 7, c.from, c.to, 2 + 1 + 1 + 4 + symbol.size() + 1 + 1 + 8});
        }
    }
    // The frame itself asks no history.
    const chartlib::ChartDataRequest history = Request(1, "LSTD", day, 8000);
    // This request carries 7 as well, so the filter below would not hide a packet made from it.
    chart->OnChartNotify(2, &history);
    // Only the requests of the table carry the passed-on byte 7; the charts' own carry 0.
    auto ours = [&] {
        std::vector<Sent> sent = ChartPackets();
        sent.erase(std::remove_if(sent.begin(), sent.end(), [](const Sent& s) { return s.passOn != 7; }), sent.end());
        return sent;
    };
    // Waiting for at least the expected number lets a surplus packet through to the comparison,
    // which then shows it instead of timing out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ours().size() >= expected.size(); }, kTestWaitMs));
    const std::vector<Sent> sent = ours();
    EXPECT_EQ(sent, expected);
    // The history comes back as points for the library.
    EXPECT_TRUE(QTest::qWaitFor([] { return Logged("Chart_AddPoint LSTD 1 40"); }, kTestWaitMs));
}

// Puts orders straight into the client's store and calls the chart's handler for order requests,
// so nothing here waits for the order server once the accounts have arrived.
TEST_F(ChartWindow, TheOrderListTakesTheUsersMatchingOrders)
{
    frmChart* chart = OpenChart("ABC");
    ASSERT_TRUE(chart);
    // The accounts arrive after the logon. Without the link from the trader to account 1001 the
    // orders below would not count as the user's.
    ASSERT_TRUE(QTest::qWaitFor([] { return FindAcctLink(CurrentTrader.id, 1001) && FindAccount(1001); }, kTestWaitMs));
    // The orders are dated one hour back, and t is that same moment in the chart's packed form,
    // for use as an exact edge.
    const uint32_t created = static_cast<uint32_t>(std::time(nullptr)) - 3600;
    const uint32_t t = ChartPackedTime(created);
    // Stores one order of 100 shares. The account defaults to the user's 1001, so just the order
    // meant to be foreign names another one.
    auto store = [&](uint32_t id, const char* symbol, uint32_t status, int32_t leaves, int32_t canceled, uint32_t date,
                     uint32_t account = 1001) {
        itemOrder o;
        o.orderid = id;
        o.accid = account;
        std::strcpy(o.secsym, symbol);
        o.status = status;
        o.qty = 100;
        o.lvsqty = leaves;
        o.cxlqty = canceled;
        o.c_date = date;
        UpdateOrder(o, 0xFFFFFFFF);
    };
    // The buy bit is part of this value. Orders stored without it are reported as sells, which is
    // why 9002 is expected with "S" and 9001 with "B".
    constexpr uint32_t kOpen = itemOrder::kOpen | itemOrder::kAccepted | itemOrder::kBuy;
    // Of these six only 9001 and 9002 may be reported for "ABC". Each of the others fails for a
    // single reason, so a broken rule shows up as one extra order.
    store(9001, "ABCD", kOpen, 100, 0, created);                            // prefix match, at the to time
    store(9002, "ABC", itemOrder::kExecuted, 0, 0, created);                // executed: state 4
    store(9003, "ABC", itemOrder::kCanceledBit, 0, 100, created);           // fully cancelled: left out
    store(9004, "XYZ", kOpen, 100, 0, created);                             // another symbol
    store(9005, "ABC", kOpen, 100, 0, created + 3600 * 24 * 400);           // after the to time
    store(9006, "ABC", kOpen, 100, 0, created, 999999);                     // not the user's account

    struct Case
    {
        const char* name;
        chartlib::ChartDataRequest request;
        std::string call;
        Texts orders;
    };
    // The from time is excluded and the to time included. With orders at t, the range t - 1 to t
    // finds two, while t to t + 1 finds none.
    const Case cases[] = {
        {"from excluded, to included; prefix; cancels and others left out", Request(1, "ABC", t - 1, t),
         "Chart_GetOrder ABC 1 7 " + std::to_string(t - 1) + " " + std::to_string(t) + " 2",
         {"Chart_SendOrder 9001 ABCD B 1", "Chart_SendOrder 9002 ABC S 4"}},
        {"an order created exactly at the from time is left out", Request(1, "ABC", t, t + 1),
         "Chart_GetOrder ABC 1 7 " + std::to_string(t) + " " + std::to_string(t + 1) + " 0", {}},
        {"no match still answers with none", Request(1, "QQQ", 300, t), "Chart_GetOrder QQQ 1 7 300 " + std::to_string(t) + " 0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Library().ClearCalls();
        chart->OnChartOrdersRequest(c.request);
        Texts calls = Library().Calls();
        // This must stop the test on an empty log, since front() and begin() + 1 below need at
        // least one call.
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), c.call);
        // The count goes out first and the orders follow it, so whatever comes after the first
        // call must be exactly the order list.
        EXPECT_EQ(Texts(calls.begin() + 1, calls.end()), c.orders);
    }
    // No answer at all without a symbol or times.
    Library().ClearCalls();
    // The first request has good times but no symbol; the second has a symbol, but both its times
    // are below 200.
    chart->OnChartOrdersRequest(Request(1, "", 300, t));
    chart->OnChartOrdersRequest(Request(1, "ABC", 100, 199));
    EXPECT_TRUE(Library().Calls().empty());
}

// Takes one chart through a row of steps, each starting from the state the one before it left.
TEST_F(ChartWindow, ThePanelStatesTheSymbolRulesAndTheChartLimit)
{
    frmChart* chart = OpenChart("LSTD");
    ASSERT_TRUE(chart);
    QSplitter& split = chart->Splitter();
    chartlib::ChartOrderPrefill prefill;
    chartlib::PutText(prefill.symbol, "LSTD");
    chartlib::PutText(prefill.account, "ALC01");
    // The third decimal is there to show the rounding: 10.126 must appear in the limit box as
    // 10.13.
    prefill.price = 10.126;
    prefill.orderType = 0;
    // The order boxes' style, the same for all thirteen.
    auto darkBoxes = [&] {
        // The limit box serves as the reference: the other boxes are compared with it, and its
        // style is returned for the caller to judge.
        const TradeWnd& panel = chart->Panel();
        const bool dark = panel.ControlAs<MyEdit>(kLimitBox)->IsDarkStyle();
        for (int id : {kShareBox, kReserveBox, kRangeLowBox})
            EXPECT_EQ(panel.ControlAs<MyEdit>(id)->IsDarkStyle(), dark) << id;
        for (int id : {kAccountBox, kRouteBox, kSubRouteBox, kTypeBox, kTifBox, kStrategyBox})
            EXPECT_EQ(panel.ControlAs<MyComboBox>(id)->IsDarkStyle(), dark) << id;
        return dark;
    };

    struct Step
    {
        const char* name;
        std::function<void()> run;
    };
    // The order matters. The panel is opened before it is hidden, hidden before it is shown again,
    // and the last step needs the symbol set two steps earlier.
    const Step steps[] = {
        {"collapsed at creation: the chart takes the height",
         [&] {
             // Index 1 of the splitter is the panel's row, so 0 means that the chart has the whole
             // height.
             EXPECT_EQ(split.sizes().value(1), 0);
             EXPECT_FALSE(chart->PanelOpen());
         }},
        {"a hot key before the chart opened the panel is refused",
         [&] {
             chart->OnHotkey("BUY");
             // An ASSERT in a step leaves only that step's lambda. The loop still goes on with the
             // next step.
             ASSERT_FALSE(notify.Messages().empty());
             EXPECT_EQ(notify.Messages().back().text, "Please enable your chart entry first!");
         }},
        {"open and fill: a row of the panel's height (at least 115 pixels), the symbol and the cent-rounded price",
         [&] {
             // Notification 1 opens the panel with the prefilled order, 8 hides it and 7 shows it
             // again without opening the entry.
             chart->OnChartTrade(1, &prefill);
             QApplication::processEvents();
             EXPECT_TRUE(chart->PanelOpen());
             EXPECT_FALSE(chart->PanelHidden());
             EXPECT_GE(chart->PanelRow(), frmChart::kPanelRow);
             EXPECT_EQ(split.sizes().value(1), chart->PanelRow());
             EXPECT_EQ(chart->Panel().GetEntryText(ITradePanel::Entry::Limit), "10.13");
             EXPECT_TRUE(darkBoxes());
         }},
        {"hidden: the row goes, hot keys are refused again",
         [&] {
             // The count is taken first, so that the refusal is known to be a new message and not
             // the equal text left by the earlier step.
             const size_t messages = notify.Messages().size();
             chart->OnChartTrade(8, nullptr);
             EXPECT_EQ(split.sizes().value(1), 0);
             EXPECT_FALSE(chart->PanelOpen());
             EXPECT_FALSE(darkBoxes());
             chart->OnHotkey("BUY");
             ASSERT_EQ(notify.Messages().size(), messages + 1);
             EXPECT_EQ(notify.Messages().back().text, "Please enable your chart entry first!");
         }},
        {"shown: the row is back, the entry stays off",
         [&] {
             chart->OnChartTrade(7, nullptr);
             EXPECT_EQ(split.sizes().value(1), chart->PanelRow());
             EXPECT_FALSE(chart->PanelHidden());
             EXPECT_FALSE(chart->PanelOpen());
             // The dark style follows the panel being shown, not the entry being open: here the
             // boxes are dark although PanelOpen() is false.
             EXPECT_TRUE(darkBoxes());
         }},
        {"at the chart limit the panel does not open, also for this chart",
         [&] {
             // Hiding the panel first gives the refused opening a closed state to leave unchanged.
             chart->OnChartTrade(8, nullptr);
             // The limit is global. It is put back right after the call and before the checks, so
             // neither later steps nor other tests run with a limit of 1.
             const int allowed = ChartWindowsAllowed;
             ChartWindowsAllowed = 1;
             chart->OnChartTrade(1, &prefill);
             ChartWindowsAllowed = allowed;
             EXPECT_EQ(notify.Messages().back().text, "you cannot open more than 1 trade window!");
             EXPECT_FALSE(chart->PanelOpen());
             EXPECT_EQ(split.sizes().value(1), 0);
         }},
        {"ten characters are taken, eleven refused; an option is refused",
         [&] {
             EXPECT_EQ(chart->SetSymbol("ABCDEFGHIJ", 1), 0);
             EXPECT_EQ(chart->ChartSymbol(), "ABCDEFGHIJ");
             EXPECT_EQ(chart->SetSymbol("ABCDEFGHIJK", 1), -1);
             EXPECT_EQ(notify.Messages().back().text, "length of symbol should be less than 10");
             // The backslash is a single character, so this symbol has exactly ten. It passes the
             // length rule and is refused for being an option.
             EXPECT_EQ(chart->SetSymbol("+ABC\\26C40", 1), -1);
             EXPECT_EQ(notify.Messages().back().text, "For options you need to use Option Dialog box");
             EXPECT_EQ(chart->ChartSymbol(), "ABCDEFGHIJ");
             // The two refused symbols must not have disturbed the subscription of the one in use:
             // it is still requested once.
             EXPECT_EQ(chart->GetSubscriptionRequests("ABCDEFGHIJ", 0), 1);
         }},
        {"detached: a hot key without a trading window of the link group is refused",
         [&] {
             // Group 2 has no trading window in this test, so the twin finds nowhere to send the
             // order.
             chart->SetLinkID(2);
             chart->Detach();
             ASSERT_TRUE(chart->Twin());
             chart->Twin()->OnHotkey("BUY");
             EXPECT_EQ(notify.Messages().back().text, "Please link your chart with a trading window first!");
             // The next step works on the attached chart, so the twin is closed and its pending
             // events are run here.
             chart->Twin()->AttachBack();
             QApplication::processEvents();
         }},
        {"the same symbol again: no unsubscription, the chart keeps its data",
         [&] {
             // The log is emptied so that a removal logged by the earlier symbol changes cannot be
             // taken for one made by this call.
             Library().ClearCalls();
             const int requests = chart->GetSubscriptionRequests("ABCDEFGHIJ", 0);
             EXPECT_EQ(chart->SetSymbol("ABCDEFGHIJ", 1), 0);
             EXPECT_FALSE(Logged("Chart_RemoveData"));
             EXPECT_EQ(chart->GetSubscriptionRequests("ABCDEFGHIJ", 0), requests);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
    }
}

// "Show Trade Panel" alone: the panel trades the chart's symbol and follows its quote,
// and at the chart's default size it shows every control whole, nothing cut or covered.
TEST_F(ChartWindow, AShownPanelTradesTheChartsSymbolAndShowsWhole)
{
    frmChart* chart = OpenChart("IBM");
    ASSERT_TRUE(chart);
    // This replaces the 1000 by 500 that OpenChart sets, because the check for cut controls is
    // about the default size.
    chart->SubWindow()->resize(chart->InitialSize());
    // The quote is sent only after the server knows of the subscription, and the panel is shown
    // only after the quote has been stored.
    ASSERT_TRUE(QTest::qWaitFor([&] { return quote.IsSubscribed("IBM", 0); }, kTestWaitMs));
    ASSERT_TRUE(quote.SendLevel1("IBM", 140.10, 140.20, 140.15, 139.50, 'N'));
    ASSERT_TRUE(QTest::qWaitFor([] { return GetIssueInfo("IBM", 0) && GetIssueInfo("IBM", 0)->bid == 140.10; }, kTestWaitMs));
    chart->OnChartTrade(7, nullptr);
    QApplication::processEvents();
    TradeWnd& panel = chart->Panel();
    EXPECT_FALSE(chart->PanelOpen());
    EXPECT_EQ(panel.QuoteSymbol(), "IBM");
    panel.ControlAs<QLineEdit>(kShareBox)->setText("100");
    // Within this test the name now means the order item and hides the fixture's order server.
    itemOrder order;
    // Only the share count was entered. The symbol has to come from the chart, and on failure the
    // panel's status line is printed as the reason.
    EXPECT_EQ(panel.FillOrder(order), 1) << panel.Control(kStatusLine)->property("text").toString().toStdString();
    EXPECT_STREQ(order.secsym, "IBM");
    // The last price moves from 140.15 to 140.35, so the label can show the awaited text only if
    // the panel follows new quotes.
    ASSERT_TRUE(quote.SendLevel1("IBM", 140.30, 140.40, 140.35, 139.50, 'N'));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.ControlAs<QLabel>(kLast)->text() == "140.35"; }, kTestWaitMs))
        << panel.ControlAs<QLabel>(kLast)->text().toStdString();

    // The height is read from the splitter, as the row that is really visible, and the controls
    // are then checked against that area.
    const int row = chart->Splitter().sizes().value(1);
    EXPECT_GE(row, frmChart::kPanelRow);
    EXPECT_EQ(row, chart->PanelRow());
    const QStringList faults = controlcuts::Faults(panel, QRect(0, 0, panel.width(), row));
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// Follows one changed setting, an interval of 5, from the twin through the saved file into a newly
// loaded chart, then loads a file in the older form.
TEST_F(ChartWindow, LayoutKeepsTheChartSettingsAcrossSaveLoadDetachAndAttach)
{
    frmChart* chart = OpenChart("LSTD");
    ASSERT_TRUE(chart);
    auto view = [](QWidget* handle) { return AsChartView(handle); };
    // Detach copies the settings to the twin; attach brings the twin's back.
    chart->Detach();
    frmChartDtc* twin = chart->Twin();
    ASSERT_TRUE(twin);
    EXPECT_EQ(view(twin->GetChartHandle())->Symbol(), "LSTD");
    // Only the twin's chart is changed. An interval of 5 found later in the frame's chart can
    // therefore only have come from the twin.
    Library().Chart_SetType(twin->GetChartHandle(), "LSTD", 2, 5);
    // Saving while detached takes the twin's settings into the block.
    ScreenLayoutWriter writer;
    // Saving also changes the live frame: its chart takes over the twin's interval while the two
    // are still apart, as the next check shows.
    ASSERT_EQ(theApp.SaveScreenFile(writer), 1);
    EXPECT_EQ(view(chart->GetChartHandle())->Interval(), 5);
    // The twin is attached only after saving, so the file still describes a detached chart.
    twin->AttachBack();
    QApplication::processEvents();
    EXPECT_FALSE(chart->IsDetached());

    // The record, its detach part and the block with the chart's settings.
    ScreenLayoutReader reader(writer.Bytes());
    ASSERT_TRUE(reader.ReadMagic());
    ScreenLayoutReader::Record record;
    bool found = false;
    while (reader.Next(record) == ScreenLayoutReader::Status::Record) {
        std::string_view block;
        // A record may be followed by a block, which has to be read before the next record. The
        // bar positions have one too; it is read here only to get past it.
        if (record.kind != screenfile::kChart) {
            if (record.kind == screenfile::kBarPositions)
                reader.ReadBlock(screenfile::kDockTag, block);
            continue;
        }
        // The size is 57 against the 37 bytes of the older record built below; the 20 more belong
        // to the detach part.
        ASSERT_EQ(record.size, 57);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.blob) + 24), "LSTD");
        // The value is 1 because the chart was detached when the file was written.
        EXPECT_EQ(screenfile::GetInt(record.blob + 36), 1);
        ASSERT_TRUE(reader.ReadBlock(screenfile::kChartTag, block));
        // The frame's present settings can serve as the expected block, since saving and attaching
        // both gave it the twin's.
        const QByteArray expected = view(chart->GetChartHandle())->SaveSettings();
        EXPECT_EQ(QByteArray(block.data(), static_cast<qsizetype>(block.size())), expected);
        found = true;
    }
    // Without this the test would pass on a file that holds no chart record, as the checks in the
    // loop would never run.
    ASSERT_TRUE(found);

    // Loading opens the chart detached again, with the saved settings.
    theApp.CloseAllScreens();
    QApplication::processEvents();
    // A new reader is needed, because the first one has been read to its end.
    ScreenLayoutReader again(writer.Bytes());
    theApp.LoadScreenFile(again);
    QApplication::processEvents();
    std::vector<ScreenFrame*> frames = theApp.Screens()->Frames("frmChart");
    ASSERT_EQ(frames.size(), 1u);
    auto* loaded = dynamic_cast<frmChart*>(frames.front());
    ASSERT_TRUE(loaded && loaded->IsDetached());
    EXPECT_EQ(loaded->ChartSymbol(), "LSTD");
    EXPECT_EQ(view(loaded->GetChartHandle())->Interval(), 5);
    EXPECT_EQ(view(loaded->Twin()->GetChartHandle())->Interval(), 5);
    loaded->Twin()->AttachBack();
    theApp.CloseAllScreens();
    QApplication::processEvents();

    // An older file: no detach part, the block read after the marker byte.
    std::string old(screenfile::kOldMagic);
    // The array starts as zeros, so what is not set below stays 0, the last byte at offset 36
    // among it. "OLDS" with its end takes offsets 24 to 28.
    uint8_t blob[37] = {};
    screenfile::PutInt(blob, 10);
    screenfile::PutInt(blob + 4, 10);
    screenfile::PutInt(blob + 8, 600);
    screenfile::PutInt(blob + 12, 400);
    screenfile::PutInt(blob + 16, 4);
    std::strcpy(reinterpret_cast<char*>(blob + 24), "OLDS");
    // A chart view without a window serves only to produce a valid settings block. The interval of
    // 15 differs from the 5 used above, so the two files cannot be confused.
    const QByteArray settings = [] {
        ChartView scratch(nullptr, nullptr);
        scratch.SetType("OLDS", 1, 15);
        return scratch.SaveSettings();
    }();
    ScreenLayoutWriter body;
    body.Emit(screenfile::kChart, blob, sizeof blob);
    body.WriteBlock(screenfile::kChartTag, std::string_view(settings.constData(), static_cast<size_t>(settings.size())));
    // The writer puts its own magic in front. That many bytes are cut off and the older magic
    // takes their place, which makes the reader use the older form.
    ScreenLayoutReader desk(old + body.Bytes().substr(screenfile::kMagicLength));
    theApp.LoadScreenFile(desk);
    QApplication::processEvents();
    frames = theApp.Screens()->Frames("frmChart");
    ASSERT_EQ(frames.size(), 1u);
    loaded = dynamic_cast<frmChart*>(frames.front());
    EXPECT_FALSE(loaded->IsDetached());
    EXPECT_EQ(loaded->ChartSymbol(), "OLDS");
    EXPECT_EQ(view(loaded->GetChartHandle())->Interval(), 15);
}

// Opens a chart under two language settings and checks both what the library is told and that
// opening leaves the settings file alone.
TEST_F(ChartWindow, EachChartLearnsTheLanguageAndTheSettingsFileStaysAsItWas)
{
    ASSERT_TRUE(StartLoggedOn(order, quote, "alice", "alice1"));
    DBHelper& settings = DBHelper::GetInstance();
    struct Case
    {
        const char* id;
        const char* code;
        const char* call;
    };
    const Case cases[] = {
        {"2", "804", "Chart_SetLanguage 2 804"},
        {"", "409", "Chart_SetLanguage 1 409"}, // an empty ID is not written back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_EQ(settings.SetValue("LANGUAGE", "ID", c.id), 1);
        ASSERT_EQ(settings.SetValue("LANGUAGE", "TYPE_CODE", c.code), 1);
        // The file is read after both values have been set, so the only thing that could change it
        // before the comparison is the opening of the chart.
        const std::string file = dir.ReadFile("QelConfig.xml");
        Library().ClearCalls();
        theApp.OnCommand(32782);
        QApplication::processEvents();
        EXPECT_TRUE(Logged(c.call));
        EXPECT_EQ(dir.ReadFile("QelConfig.xml"), file);
        // In the second row the chart is told language 1, yet the stored ID must still read as
        // empty.
        EXPECT_EQ(settings.GetValue("LANGUAGE", "ID"), c.id);
    }
    // Both passes opened a chart and neither closed one.
    EXPECT_EQ(theApp.Screens()->Frames("frmChart").size(), 2u);
}

// A typed character goes to the panel while the mouse is over it, to a control of the
// chart's own (id 1) that has the focus while the mouse is over the chart, and
// otherwise to the chart's symbol typing.
TEST_F(ChartWindow, TypedCharactersGoWhereTheMouseIs)
{
    frmChart* chart = OpenChart("LSTD");
    ASSERT_TRUE(chart);
    // Focus can be set and checked reliably only in an active window, so the test waits for it.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame, kTestWaitMs));
    chartlib::ChartOrderPrefill prefill;
    chartlib::PutText(prefill.symbol, "LSTD");
    prefill.price = 10;
    chart->OnChartTrade(1, &prefill);
    QApplication::processEvents();
    QWidget* view = chart->GetChartHandle();
    auto* limit = chart->Panel().ControlAs<QLineEdit>(kLimitBox);
    auto* own = new QLineEdit(view);
    // The object name is what gives a control its id, so this box becomes the chart's control
    // number 1.
    own->setObjectName("1");
    own->setGeometry(5, 5, 80, 20);
    own->show();
    // The menu bar lies outside both the chart and its panel and stands for any other place.
    QWidget* elsewhere = frame->menuBar();

    // The three texts are what the limit box, the chart's own box and the symbol typing must hold
    // afterwards; exactly one of them is filled in each row.
    struct Case
    {
        const char* name;
        QWidget* mouse;
        QWidget* focus;
        QString limit, own, typed;
    };
    const Case cases[] = {
        {"over the panel: into the focused box", limit, limit, "12", "", ""},
        {"over the chart: the symbol, though the box has the focus", view, limit, "", "", "AB"},
        {"over the chart: the chart's own control with id 1", view, own, "", "CD", ""},
        {"over the chart with the focus on it: the symbol", view, view, "", "", "EF"},
        {"elsewhere: the symbol", elsewhere, limit, "", "", "GH"},
    };
    // These belong to the cases by position. The texts differ from row to row, so characters left
    // over from an earlier case would be noticed.
    const QStringList keys = {"12", "AB", "CD", "EF", "GH"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        limit->clear();
        own->clear();
        chart->EnableSymbolTyping(true); // an empty typed symbol
        // The real pointer is moved, because the choice depends on where it is, while the keys
        // themselves are sent to the widget with the focus.
        QCursor::setPos(c.mouse->mapToGlobal(c.mouse->rect().center()));
        c.focus->setFocus();
        ASSERT_TRUE(c.focus->hasFocus());
        QTest::keyClicks(c.focus, keys[static_cast<qsizetype>(i)]);
        EXPECT_EQ(limit->text(), c.limit);
        EXPECT_EQ(own->text(), c.own);
        EXPECT_EQ(chart->TypedSymbol(), c.typed);
        // When the characters become a symbol, the chart view must also end up with the focus,
        // even if a box had it before.
        if (!c.typed.isEmpty()) {
            EXPECT_TRUE(view->hasFocus());
        }
    }
}

// The keys type the chart's symbol as soon as the chart opens and again when it is
// brought forward; a window opened right after the chart keeps its place in front.
TEST_F(ChartWindow, TheKeysTypeTheSymbolWhenTheChartOpensAndWhenItIsBroughtForward)
{
    // The chart is opened by the command alone. OpenChart would also show the window and set a
    // symbol, which would hide whether opening is enough.
    ASSERT_TRUE(StartLoggedOn(order, quote, "alice", "alice1"));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame, kTestWaitMs));
    theApp.OnCommand(32782);
    QApplication::processEvents();
    auto* chart = dynamic_cast<frmChart*>(theApp.Screens()->Frames("frmChart").front());
    ASSERT_TRUE(chart);
    // Waits until the focus is inside the chart, types the symbol there and ends it with Return.
    // The focus widget is asked for again each time, since typing may move the focus.
    const auto typeInto = [&](const char* symbol) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return chart->isAncestorOf(QApplication::focusWidget()); }, kTestWaitMs));
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(symbol));
        EXPECT_EQ(chart->TypedSymbol(), symbol);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(chart->GetCurSymbol(), symbol);
    };
    typeInto("DEMO");

    // A window brought forward in the same turn as the chart stays in front.
    theApp.OnCommand(32778);
    QApplication::processEvents();
    ScreenFrame* trade = theApp.Screens()->Frames("frmTrade").front();
    // No events run between the two activations, so anything the chart leaves for later comes due
    // after the trade window has been brought forward.
    chart->ActivateWindow();
    trade->ActivateWindow();
    // Two rounds, so that work queued by the first round has also had its chance to take the focus
    // back before the check.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(theApp.Screens()->Active(), trade);
    EXPECT_TRUE(trade->isAncestorOf(QApplication::focusWidget()));

    chart->ActivateWindow();
    typeInto("LSTD");
}

// With the hot keys on, a Shift+letter that no row binds types like its lower-case
// letter: a symbol typed in capitals reaches the chart. Bound keys, Shift+S among them,
// still ask for the chart entry while the panel is closed.
TEST_F(ChartWindow, CapitalsTypeTheSymbolUnlessTheirKeyIsBound)
{
    dir.WriteFile("HotKey.cfg", "{TRUE}\r\n\"0\"   \"Buy\"   \"F2\"   \"BUY\"  \r\n"
                                "\"1\"   \"Sell\"   \"Shift+S\"   \"SELL\"  \r\n");
    HotkeyTranslation& table = GetClientConfig().hotkeys;
    // The file was written after the client's settings came into being, so the table has to be
    // read again before it knows the rows.
    table.Reload();
    ASSERT_TRUE(table.IsOn());
    // The chart starts without a symbol, so "DEMO" at the end can only come from the keys.
    frmChart* chart = OpenChart("");
    ASSERT_TRUE(chart);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame, kTestWaitMs));
    chart->ActivateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart->isAncestorOf(QApplication::focusWidget()); }, kTestWaitMs));

    struct Case
    {
        const char* name;
        std::vector<std::pair<char, Qt::KeyboardModifiers>> keys;
        QString typed;
        // The number of messages a row must add: 0 for plain typing, 1 when a bound key is
        // refused.
        size_t messages;
    };
    const Case cases[] = {
        {"capitals with Shift held", {{'D', Qt::ShiftModifier}, {'E', Qt::ShiftModifier}, {'M', Qt::ShiftModifier},
                                      {'O', Qt::ShiftModifier}}, "DEMO", 0},
        {"lower case", {{'d', Qt::NoModifier}, {'e', Qt::NoModifier}}, "DE", 0},
        {"a bound Shift+letter asks for the entry", {{'S', Qt::ShiftModifier}}, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with an empty typed symbol; otherwise "DE" would be added to the "DEMO"
        // before it.
        chart->EnableSymbolTyping(true);
        const size_t before = notify.Messages().size();
        for (const auto& [ch, modifiers] : c.keys)
            QTest::keyClick(QApplication::focusWidget(), ch, modifiers);
        EXPECT_EQ(chart->TypedSymbol(), c.typed);
        // The count must fit exactly, since it also shows that the unbound capitals were not
        // treated as hot keys.
        ASSERT_EQ(notify.Messages().size(), before + c.messages);
        if (c.messages) {
            EXPECT_EQ(notify.Messages().back().text, "Please enable your chart entry first!");
        }
    }
    // The table looked only at the typed text. This pass adds Return and checks that capitals
    // become the chart's symbol.
    chart->EnableSymbolTyping(true);
    for (char ch : {'D', 'E', 'M', 'O'})
        QTest::keyClick(QApplication::focusWidget(), ch, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(chart->GetCurSymbol(), "DEMO");

    // The hot key table belongs to the shared client settings, so it is switched off again and
    // does not act in later tests.
    dir.WriteFile("HotKey.cfg", "{FALSE}\r\n");
    table.Reload();
}

// The panel's placements by the chart frame's width, on control geometry.
TEST(ChartPanel, ControlsTakeTheirPlacesByWidthBand)
{
    TradeWnd panel;
    panel.SetInChartFrame(true);
    panel.resize(1300, 220);
    auto at = [&](int id) { return panel.Control(id)->geometry(); };
    struct Case
    {
        int width;
        QRect buy;
        QRect rangeHigh;
        QRect route;
        bool scrollBar;
    };
    // Taken before the first arrangement, since below a width of 600 the route box must still be
    // where the form first put it.
    const QRect start = at(kRouteBox);
    // The widths stand in pairs on both sides of the limits 470, 600, 685 and 1180. From 685 on,
    // places are shares of the width, cut to whole pixels: the buy button starts at 85 percent, so
    // 685 gives 582.25 and thus 582.
    const Case cases[] = {
        {469, {226, 56, 50, 20}, at(kRangeHighBox), start, false},
        {470, {226, 56, 50, 20}, {226, 182, 45, 20}, start, false},
        {599, {226, 56, 50, 20}, {226, 182, 45, 20}, start, false},
        {600, {219, 56, 50, 20}, {226, 182, 45, 20}, {7, 182, 60, 20}, true},
        {684, {219, 56, 50, 20}, {226, 182, 45, 20}, {7, 182, 60, 20}, true},
        {685, {582, 56, 47, 20}, {445, 28, 47, 20}, {219, 77, 68, 20}, false},
        {1179, {1002, 56, 82, 20}, {766, 28, 82, 20}, {377, 77, 117, 20}, false},
        {1180, {1003, 49, 82, 20}, {767, 28, 70, 20}, {413, 77, 94, 20}, false},
    };
    // One panel goes through the widths in rising order, so the first row can expect the
    // range-high box at its untouched place.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        panel.ArrangeControls(QRect(0, 0, c.width, 200));
        EXPECT_EQ(at(kBuyButton), c.buy);
        EXPECT_EQ(at(kRangeHighBox), c.rangeHigh);
        // A list box takes its place and may grow into free room to show its widest entry.
        EXPECT_EQ(at(kRouteBox).topLeft(), c.route.topLeft());
        EXPECT_EQ(at(kRouteBox).height(), c.route.height());
        EXPECT_GE(at(kRouteBox).width(), c.route.width());
        EXPECT_EQ(panel.ChartScrollBar(), c.scrollBar);
        EXPECT_TRUE(panel.Control(kSymbolBox)->isHidden());
        EXPECT_FALSE(panel.Control(kTypeBox)->isEnabled());
        EXPECT_TRUE(panel.Control(kConfigButton)->isHidden());
    }
    // These two checks rely on the last row: the panel is still arranged for a width of 1180.
    EXPECT_EQ(at(kTickMark).size(), QSize(0, 0));
    EXPECT_EQ(at(kRouteLabel).x(), static_cast<int>(1180 * 0.35));

    // Growing from 400 to 500 moves only the range-high group and the time in force.
    panel.ArrangeControls(QRect(0, 0, 400, 200));
    // The places are kept by control id, read from the object name. A child whose name is not a
    // number counts as 0.
    std::map<int, QRect> before;
    for (QWidget* child : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        before[child->objectName().toInt()] = child->geometry();
    // Going from 400 to 500 crosses only the limit at 470, so a control outside the expected set
    // has moved without reason.
    panel.ArrangeControls(QRect(0, 0, 500, 200));
    std::set<int> moved;
    for (QWidget* child : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (before[child->objectName().toInt()] != child->geometry())
            moved.insert(child->objectName().toInt());
    EXPECT_EQ(moved, (std::set<int>{kRangeHighLabel, kRangeHighBox, kRangeHighSpin, kRangeHighFineSpin, kTifLabel, kTifBox}));
}

TEST(ChartPanel, DarkInAChartFrameLightElsewhere)
{
    struct Case
    {
        bool inChart;
        QColor background;
    };
    // The light case has no colour of its own to compare with; its background only has to differ
    // from the dark one.
    for (const Case& c : {Case{true, QColor(40, 40, 40)}, Case{false, QColor()}}) {
        SCOPED_TRACE(c.inChart);
        TradeWnd panel;
        panel.SetInChartFrame(c.inChart);
        panel.resize(700, 200);
        panel.ArrangeControls(QRect(0, 0, 700, 200));
        // grab() renders the panel without its being shown on the screen.
        const QImage image = panel.grab().toImage();
        // A point that no visible control covers shows the form's own background.
        QPoint free(-1, -1);
        // Looks at points 3 pixels apart, starting at (2, 2), and both loops stop at the first
        // free one.
        for (int y = 2; y < panel.height() && free.x() < 0; y += 3)
            for (int x = 2; x < panel.width() && free.x() < 0; x += 3) {
                // The panel itself is never shown, so isVisible() would be false for its children;
                // isHidden() tells which were hidden on purpose. The margin of 2 pixels keeps the
                // point clear of their edges.
                bool covered = false;
                for (QWidget* child : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    covered = covered || (!child->isHidden() && child->geometry().adjusted(-2, -2, 2, 2).contains(x, y));
                if (!covered)
                    free = QPoint(x, y);
            }
        // The point keeps its -1 if controls cover every place tried, and there would be no pixel
        // to read.
        ASSERT_GE(free.x(), 0);
        const QColor corner = image.pixelColor(free);
        if (c.inChart) {
            EXPECT_EQ(corner, c.background);
            EXPECT_EQ(panel.Control(kLastLabel)->palette().color(QPalette::WindowText), QColor(240, 240, 240));
            // Push buttons keep their own readable text on their own face.
            EXPECT_NE(panel.Control(kPositionButton)->palette().color(QPalette::ButtonText), QColor(240, 240, 240));
        } else {
            EXPECT_NE(corner, QColor(40, 40, 40));
        }
    }
}

// The thirteen order boxes in their dark style and back, by render: the field, the
// slate of a disabled box, the face of a combo box and the text's own colour.
TEST(ChartPanel, OrderBoxesTakeTheDarkStyleAndGiveItBack)
{
    TradeWnd panel;
    panel.SetInChartFrame(true);
    panel.resize(700, 200);
    panel.ArrangeControls(QRect(0, 0, 700, 200));
    auto* limit = panel.ControlAs<QLineEdit>(kLimitBox);
    auto* stop = panel.ControlAs<QLineEdit>(kStopBox);
    // The limit box is enabled and the stop box is not, so together they show both field colours.
    ASSERT_TRUE(limit && stop && limit->isEnabled() && !stop->isEnabled());
    limit->setText("12.34");
    stop->setText("5");
    struct Case
    {
        bool dark;
        QColor field, disabledField, comboFace;
        bool lightText;
    };
    // The rows run on the same panel, dark first, so the second one tests that the style is really
    // given back.
    const Case cases[] = {
        {true, QColor(40, 40, 40), QColor(55, 63, 72), QColor(40, 40, 40), true},
        {false, QColor(240, 240, 240), QColor(240, 240, 240), QColor(255, 255, 255), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dark ? "dark" : "normal");
        panel.SetDarkBoxes(c.dark);
        const QImage image = panel.grab().toImage();
        // Reads one pixel of the rendered panel, at an offset from the control's top left corner.
        auto at = [&](int id, QPoint offset) { return image.pixelColor(panel.Control(id)->geometry().topLeft() + offset); };
        const QRect box = limit->geometry();
        // Four pixels from the right edge at half height is inside the field but beyond the short
        // text at its left.
        EXPECT_EQ(at(kLimitBox, {box.width() - 4, box.height() / 2}), c.field);
        EXPECT_EQ(at(kStopBox, {stop->width() - 4, stop->height() / 2}), c.disabledField);
        // Two pixels below the top edge is above the text, so the colour is that of the combo
        // box's face.
        for (int id : {kAccountBox, kRouteBox, kTifBox})
            EXPECT_EQ(at(id, {panel.Control(id)->width() / 2, 2}), c.comboFace) << id;
        // The limit's text: light strokes on the dark field, dark ones on the light field.
        int light = 0;
        int dark = 0;
        // Only the left half is counted, as the text begins there, and the outermost pixels are
        // left out. A field of 40 counts as dark and one of 240 as light.
        for (int y = 1; y < box.height() - 1; ++y)
            for (int x = 1; x < box.width() / 2; ++x) {
                const int value = at(kLimitBox, {x, y}).lightness();
                light += value > 200 ? 1 : 0;
                dark += value < 100 ? 1 : 0;
            }
        // The strokes have the colour opposite to the field, so more than 5 such pixels show that
        // the text can be seen.
        EXPECT_GT(c.lightText ? light : dark, 5);
        if (c.dark) {
            EXPECT_GT(dark, light); // the field, not a light band behind the text
        }
    }
}

} // namespace

} // namespace chart_window_test
