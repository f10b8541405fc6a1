// An order's whole life between the client's order connection and the test order
// server: new order, acknowledgement, events, order records, trades and positions, at
// the quote test server's prices; partial fills, cancels, cancel/replaces, refusals and
// odd sequences; and a download of made-up records.
#include "core/DBLogHelper.h"
#include "core/time/TimeHelper.h"
#include "records/IssueLists.h"
#include "records/RecordLayer.h"
#include "records/SecInfo.h"
#include "records/itemAccount.h"
#include "records/itemOrder.h"
#include "records/itemOrderEvent.h"
#include "records/itemPosition.h"
#include "records/itemTrade.h"
#include "records/itemTrader.h"
#include "tests/net/LogonFixture.h"
#include "tests/records/DemoServers.h"
#include "tests/support/JournalRecords.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The fixture and the download test build both servers from this, so the order server and the
// quote server start from equal seeds, each with its own copy.
testserver::Seed ShippedSeedWithoutPositions()
{
    testserver::Seed seed = ShippedSeed();
    // These cases count the positions the flow makes: none held before.
    seed.positions.clear();
    return seed;
}

using Log = std::vector<std::string>;

// Logged on as the seed's trader alice (101), whose margin account ALC01 is 1001; the
// order server fills at the quote server's prices. The windows' notifiers are recorded
// in one log, in the order they were told.
class OrderFlowEndToEnd : public ::testing::Test
{
protected:
    // The order of steps matters. The record layer must be in place before records arrive, and
    // both servers must listen before their ports go into the settings. The listeners are added
    // after the logon and its download have finished, so `told` starts empty and holds just what
    // the test's own orders cause.
    void SetUp() override
    {
        InstallRecordLayer();
        ASSERT_TRUE(order.Listen());
        ASSERT_TRUE(quote.Listen());
        order.SetQuoteServerPort(quote.Port());
        // The first test works out the chart's entry time from this same constant, so the two must
        // stay equal.
        order.SetServerTime(kServerTime);
        order.SetMarketPrices(&quote.Prices());
        // The order server's host and port come first, the quote server's last; the client finds
        // both through this one line.
        env.WriteSettings("127.0.0.1|" + std::to_string(order.Port()) + "|0|127.0.0.1|" + std::to_string(quote.Port()),
                          0);
        DBLogHelper::GetInstance().Open(env.dir.Path());
        env.StartLogon("alice", "alice1", order.Port());
        ASSERT_TRUE(WaitUntil([&] { return !env.shell.finishes.empty(); }));
        ASSERT_TRUE(g_OrderServer.IsDownloadComplete());
        // Each handler captures `this`, so its id is kept for TearDown to remove it. The slots are
        // order, event, trade, position, and TearDown relies on the same numbering.
        listeners[0] = OrderChanged().Add([this](const itemOrder& o, uint32_t) {
            told.push_back("order " + std::to_string(o.orderid) + " " + o.GetStatusText());
        });
        listeners[1] = OrderEventReceived().Add([this](const itemOrderEvent& e) { told.push_back("event " + e.GetText()); });
        listeners[2] = TradeChanged().Add([this](const itemTrade& t, uint32_t) {
            told.push_back("trade " + std::to_string(t.qty));
        });
        listeners[3] = PositionChanged().Add([this](const itemPosition& p, uint32_t) {
            told.push_back("position " + std::to_string(p.shares));
        });
    }

    // The listeners go first: they write to this fixture's log and must not outlive it. The
    // session data is reset while the record layer is still installed, as the download test below
    // does too.
    void TearDown() override
    {
        OrderChanged().Remove(listeners[0]);
        OrderEventReceived().Remove(listeners[1]);
        TradeChanged().Remove(listeners[2]);
        PositionChanged().Remove(listeners[3]);
        GetClientConfig().ResetSessionData();
        UninstallRecordLayer();
        DBLogHelper::GetInstance().Open(env.dir.Path());
    }

    // A limit order for alice's margin account. A sell is the absence of the buy bit, so its
    // status is 0. The symbol must fit `secsym` with its terminating zero, as nothing here checks
    // its length.
    static itemOrder NewOrder(const char* symbol, bool buy, int32_t qty, double price)
    {
        itemOrder o;
        o.trid = o.entrid = 101;
        o.accid = 1001;
        o.brid = 1;
        std::strcpy(o.route, "ARCA");
        std::strcpy(o.secsym, symbol);
        o.status = buy ? itemOrder::kBuy : 0;
        o.qty = qty;
        o.price = price;
        return o;
    }

    // Sends a request and spins the event loop until the server's flow has sent
    // `replies` more messages and the client has read them.
    template <class Request>
    void Run(Request&& request, size_t replies)
    {
        // Both counts are taken before the request goes out, so a reply that arrives quickly is
        // still counted as new.
        const size_t before = order.Flow().SentLog().size();
        const size_t toldBefore = told.size();
        // A failed ASSERT here leaves Run but not the test that called it, so the lines after a
        // Run still execute.
        ASSERT_EQ(request(), 1);
        g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
        // This waits for at least `replies` messages and does not notice extra ones; the tests pin
        // the exact sequence afterwards with SentSince.
        ASSERT_TRUE(WaitUntil([&] { return order.Flow().SentLog().size() >= before + replies; }));
        // Every message but the acknowledgement tells a window.
        const size_t acks = [&] {
            // The prefix match counts both "1024" and "1024 refused". For a refusal the log gains
            // "1024 refused" and "1023/3", so with `replies` 2 one is an acknowledgement and the
            // wait below is for 2 - 1 = 1 entry in `told`.
            size_t n = 0;
            for (size_t i = before; i < order.Flow().SentLog().size(); ++i)
                n += order.Flow().SentLog()[i].rfind("1024", 0) == 0;
            return n;
        }();
        ASSERT_TRUE(WaitUntil([&] { return told.size() >= toldBefore + replies - acks; }));
    }

    // Returns a copy, because the server's log goes on growing. `from` must not be past the log's
    // end.
    Log SentSince(size_t from)
    {
        const Log& log = order.Flow().SentLog();
        return Log(log.begin() + static_cast<std::ptrdiff_t>(from), log.end());
    }

    // An id appears once per journal record, duplicates included, which lets a caller count an
    // order's journaled events. std::stoi throws if a field does not start with a number.
    static std::vector<int> JournaledOrderIds()
    {
        std::vector<int> ids;
        for (const std::string& id : JournalField(DBLogHelper::GetInstance(), "orderid"))
            ids.push_back(std::stoi(id));
        return ids;
    }

    LogonEnvironment env;
    testserver::OrderTestServer order{ShippedSeedWithoutPositions()};
    testserver::QuoteTestServer quote{ShippedSeedWithoutPositions()};
    Log told;
    // Ids of the order, event, trade and position listeners, in that order.
    int listeners[4] = {};
};

TEST_F(OrderFlowEndToEnd, AMarketableBuyTravelsFromTheNewOrderToThePosition)
{
    const testserver::InsideQuote inside = quote.Prices().Inside("IBM");
    ASSERT_GT(inside.ask, 0);
    // Half a dollar above the ask makes the order marketable at once, and keeps its limit distinct
    // from the fill price checked below.
    itemOrder o = NewOrder("IBM", true, 300, inside.ask + 0.5);
    o.tmforce = -3; // GTC
    o.exchange = 'N';
    // The server sends eight messages, but seven are asked for. One of the eight tells none of the
    // four listeners, so `told` gains six entries: 7 less one acknowledgement. Asking for 8 would
    // wait for a seventh entry that does not come.
    Run([&] { return o.SendNew(); }, 7);

    // Run does not wait for the account's own update, so it is awaited here before the full log is
    // compared.
    ASSERT_TRUE(WaitUntil([&] { return FindAccount(1001)->equity.tickets == 1; }))
        << "the fill's ticket reaches the account's ticket count";
    // The acknowledgement comes first, then an event followed by the order's record for the accept
    // and again for the execution, and after those the trade and the messages that follow from it.
    EXPECT_EQ(SentSince(0), (Log{"1024", "1023/2", "1020/1", "1023/9", "1020/1", "1021/1", "1002", "1001"}));
    // Server order ids start at 5001 and rise by one per order. A missing order turns into 0 here,
    // so the next assertion stops the test before the id is used.
    const uint32_t id = order.Flow().FindOrder(5001) ? 5001 : 0;
    ASSERT_EQ(id, 5001u);
    EXPECT_EQ(told, (Log{"event Accept Buy", "order 5001 Accepted", "event Execute Buy", "order 5001 Executed",
                         "trade 300", "position 300"}));

    const itemOrder* stored = FindOrder(id);
    ASSERT_NE(stored, nullptr);
    // SendNew gives the request its token, and the stored order must carry the same one: it is
    // what ties the server's order to the client's request.
    EXPECT_EQ(stored->origtkn, o.origtkn);
    EXPECT_EQ(stored->GetTIFText(), "GTC") << "the order records carry the order's time in force";
    EXPECT_EQ(stored->lvsqty, 0);
    EXPECT_FALSE(stored->IsActive());
    EXPECT_FALSE(stored->IsWorking());
    EXPECT_STREQ(stored->token, "T5001") << "the order carries the server's token text";
    EXPECT_EQ(order.Flow().FindOrder(id)->exchange, 'N') << "the server keeps the order's listing letter";
    EXPECT_EQ(stored->exchange, 'N');
    const itemTrade* trade = FindTrade(order.Flow().Trades().back().id);
    ASSERT_NE(trade, nullptr);
    EXPECT_STREQ(trade->token, "T5001") << "its execution carries the order's token text";
    EXPECT_NE(trade->e_date, 0u);
    EXPECT_EQ(trade->c_date, trade->e_date) << "a fill is booked as it executes";
    EXPECT_EQ(GetPendingOrderCount(), 0);
    EXPECT_EQ(GetOpenBuyShares(1001, "IBM"), 0);

    int trades = 0;
    ForEachTradeOfSymbol("IBM", [&](itemTrade& t) {
        ++trades;
        EXPECT_EQ(t.orderid, id);
        EXPECT_EQ(t.qty, 300);
        EXPECT_DOUBLE_EQ(t.price, inside.ask) << "a buy fills at the ask, not at its limit";
        EXPECT_STREQ(t.GetSideCode(), "B");
    });
    // The checks inside the loop pass trivially if no trade is visited, so the count is what
    // proves there was exactly one.
    EXPECT_EQ(trades, 1);

    const itemPosition* position = FindPosition(1001, "IBM", itemPosition::kMargin);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->shares, 300);
    EXPECT_DOUBLE_EQ(position->avgCost, inside.ask);
    EXPECT_EQ(position->brid, 1u);

    // alice's order and position went to the chart library: accepted, then done.
    ASSERT_EQ(env.chart.orders.size(), 2u);
    EXPECT_EQ(env.chart.orders[0].chartState, 1u);
    EXPECT_EQ(env.chart.orders[1].chartState, 4u);
    const ChartOrder& charted = env.chart.orders[1];
    EXPECT_EQ(charted.orderId, id);
    EXPECT_STREQ(charted.account, "ALC01");
    EXPECT_STREQ(charted.side, "B");
    EXPECT_EQ(charted.quantity, 300u);
    EXPECT_EQ(charted.leaves, 0u);
    const std::optional<std::tm> entry = GetMarketTimer().LocalTime(kServerTime);
    ASSERT_TRUE(entry.has_value());
    // The time is packed into one number: minutes in the low six bits, then five bits of hour,
    // five of day, four of month, and the years since 1900 above them. For 14:30 the low part is
    // 14 * 64 + 30 = 926. The month needs the + 1 because tm_mon counts from 0.
    EXPECT_EQ(charted.entryTime, static_cast<uint32_t>(entry->tm_year << 20 | (entry->tm_mon + 1) << 16 |
                                                       entry->tm_mday << 11 | entry->tm_hour << 6 | entry->tm_min));
    ASSERT_EQ(env.chart.positions.size(), 1u);
    EXPECT_STREQ(env.chart.positions[0].account, "ALC01 (day)");
    EXPECT_STREQ(env.chart.positions[0].symbol, "IBM");
    EXPECT_EQ(env.chart.positions[0].shares, 300u);
    EXPECT_EQ(env.chart.positions[0].type, itemPosition::kMargin);

    // Both events of alice's own order are in the order-activity journal.
    DBLogHelper::GetInstance().Open(env.dir.Path());
    const std::vector<int> journaled = JournaledOrderIds();
    // Two records: one for the accept event, one for the execution.
    EXPECT_EQ(std::count(journaled.begin(), journaled.end(), static_cast<int>(id)), 2);
}

TEST_F(OrderFlowEndToEnd, PartialFillsThenCancelOfTheRest)
{
    // Without this the sell at 1.0 would fill on arrival, and there would be no resting order to
    // fill in parts.
    order.Flow().SetAutoFill(false);
    itemOrder o = NewOrder("MSFT", false, 500, 1.0); // a sell the market has passed
    Run([&] { return o.SendNew(); }, 3);
    EXPECT_EQ(GetOpenSellShares(1001, "MSFT"), 500);

    const testserver::InsideQuote inside = quote.Prices().Inside("MSFT");
    const size_t before = order.Flow().SentLog().size();
    ASSERT_TRUE(order.Flow().Fill(5001, 200));
    // The server starts this fill, not a client request, so Run does not apply; the test waits for
    // the trade and the position to show on the client instead.
    ASSERT_TRUE(WaitUntil([&] { return GetTradeCount() == 1 && FindPosition(1001, "MSFT", 2); }));
    EXPECT_EQ(SentSince(before), (Log{"1023/19", "1020/1", "1021/1", "1002", "1001"}));
    // 500 ordered less 200 filled leaves 300, and the open sell shares fall with it. The event is
    // 1023/19 for this partial fill, where the complete fill in the first test gave 1023/9.
    EXPECT_EQ(FindOrder(5001)->lvsqty, 300);
    EXPECT_TRUE(FindOrder(5001)->IsWorking());
    EXPECT_EQ(GetOpenSellShares(1001, "MSFT"), 300);
    EXPECT_EQ(FindPosition(1001, "MSFT", 2)->shares, -200);
    EXPECT_DOUBLE_EQ(FindPosition(1001, "MSFT", 2)->avgCost, inside.bid) << "a sell fills at the bid";
    EXPECT_DOUBLE_EQ(FindPosition(1001, "MSFT", 2)->realized, 0) << "a sale from nothing opens a short side";

    // The client updates its stored order in place, so this pointer shows the cancel's result once
    // Run returns.
    const itemOrder* stored = FindOrder(5001);
    Run([&] { return stored->SendCancel(0); }, 2);
    // The fill logged five messages after `before`; skipping them leaves just the cancel's event
    // and record.
    EXPECT_EQ(SentSince(before + 5), (Log{"1023/5", "1020/1"}));
    EXPECT_EQ(stored->lvsqty, 0);
    // The canceled quantity is the 300 left, not the 500 first ordered.
    EXPECT_EQ(stored->cxlqty, 300);
    EXPECT_STREQ(stored->GetStatusText(), "Canceled");
    EXPECT_EQ(GetOpenSellShares(1001, "MSFT"), 0);

    std::vector<uint32_t> states;
    for (const ChartOrder& charted : env.chart.orders)
        states.push_back(charted.chartState);
    EXPECT_EQ(states, (std::vector<uint32_t>{1, 2, 4})) << "accepted, partially executed, canceled";

    // A cancel of a closed order is refused.
    Run([&] { return stored->SendCancel(0); }, 1);
    // A refused cancel brings an event and no order record, hence the single reply asked for
    // above.
    EXPECT_EQ(order.Flow().SentLog().back(), "1023/6");
    EXPECT_EQ(told.back(), "event CancelRej Sell");
}

TEST_F(OrderFlowEndToEnd, CancelReplaceClosesTheOldOrderAndOpensItsSuccessor)
{
    order.Flow().SetAutoFill(false);
    itemOrder o = NewOrder("IBM", true, 200, 1.0);
    Run([&] { return o.SendNew(); }, 3);
    const size_t before = order.Flow().SentLog().size();
    Run([&] { return FindOrder(5001)->SendCancelReplace(1.25, 150); }, 4);
    // The old order's event and record come before the successor's, and no 1024 is sent for a
    // replace.
    EXPECT_EQ(SentSince(before), (Log{"1023/17", "1020/1", "1023/2", "1020/1"}));

    const itemOrder* old = FindOrder(5001);
    const itemOrder* successor = FindOrder(5002);
    ASSERT_NE(successor, nullptr);
    EXPECT_FALSE(old->IsActive());
    // Nothing had filled, so the whole 200 counts as canceled.
    EXPECT_EQ(old->cxlqty, 200);
    EXPECT_EQ(successor->origoid, 5001u);
    EXPECT_EQ(successor->lvsqty, 150);
    EXPECT_DOUBLE_EQ(successor->price, 1.25);
    // 150 and not 350: the old order's 200 shares must leave the count as the successor's enter
    // it.
    EXPECT_EQ(GetOpenBuyShares(1001, "IBM"), 150);
    EXPECT_EQ(GetPendingOrderCount(), 0);
}

TEST_F(OrderFlowEndToEnd, RefusalsLeaveNothingOpen)
{
    const struct
    {
        const char* reason; // scripted, or "" for the server's own check
        int32_t qty;
        const char* note;
    } cases[] = {
        {"Halted", 100, "Halted"},
        {"", 0, "Invalid quantity"},
    };
    for (const auto& c : cases) {
        // The scripted reason serves one order. The second case sets none, so its note has to come
        // from the server's own quantity check.
        if (*c.reason)
            order.Flow().RefuseNext(c.reason);
        itemOrder o = NewOrder("IBM", true, c.qty, 1.0);
        std::string note;
        // The handler writes to the loop's own `note`, so it must be removed before this pass
        // ends. That holds even when Run fails, since its assertions return from Run alone.
        const int id = OrderEventReceived().Add([&](const itemOrderEvent& e) { note = e.note; });
        const size_t before = order.Flow().SentLog().size();
        Run([&] { return o.SendNew(); }, 2);
        OrderEventReceived().Remove(id);
        EXPECT_EQ(SentSince(before), (Log{"1024 refused", "1023/3"})) << c.note;
        EXPECT_EQ(note, c.note);
        EXPECT_EQ(GetPendingOrderCount(), 0) << c.note;
        EXPECT_EQ(GetOpenBuyShares(1001, "IBM"), 0) << c.note;
    }
    // A refused order gets no order record, so the client's book stays empty after both cases.
    EXPECT_EQ(GetOrderCount(), 0);
}

TEST_F(OrderFlowEndToEnd, OddSequencesCountTheOrderOnce)
{
    order.Flow().SetAutoFill(false);
    const struct
    {
        bool sendAck, recordFirst;
        size_t replies;
    } cases[] = {{false, false, 2}, {true, true, 3}};
    // The first case sends no acknowledgement, leaving an event and a record; the second sends the
    // record ahead of the acknowledgement, three messages in all. The orders rest unfilled, so the
    // open shares must read 100 and then 200; an order counted both as pending and as open would
    // show more.
    uint32_t expectedId = 5001;
    int32_t open = 0;
    for (const auto& c : cases) {
        order.Flow().SetSendAck(c.sendAck);
        order.Flow().SetRecordBeforeAck(c.recordFirst);
        itemOrder o = NewOrder("IBM", true, 100, 1.0);
        Run([&] { return o.SendNew(); }, c.replies);
        open += 100;
        EXPECT_NE(FindOrder(expectedId++), nullptr);
        EXPECT_EQ(GetPendingOrderCount(), 0) << "ack " << c.sendAck;
        EXPECT_EQ(GetOpenBuyShares(1001, "IBM"), open) << "ack " << c.sendAck;
    }
}

// A burst of marketable orders while the quote stream keeps the loop busy: every one is
// acknowledged, accepted and filled, and the next download carries them all.
TEST_F(OrderFlowEndToEnd, EveryOrderOfABurstOnABusyLoopIsAnswered)
{
    const char* symbols[] = {"IBM", "MSFT", "AAPL", "ORCL"};
    for (const char* symbol : symbols)
        ASSERT_GE(g_QuoteServer.Subscribe(symbol, 0), 0);
    quote.StartStream(20000);
    // Makes sure quotes are really arriving before the first order goes out; otherwise the burst
    // could run on an idle loop.
    ASSERT_TRUE(WaitUntil([&] { return g_QuoteServer.GetReceives() > 20; }));

    // Something else connects to the order port meanwhile (a port probe): the session
    // goes on being read and answered.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, order.Port());
    // The client's session is the first connection, the probe the second.
    ASSERT_TRUE(order.Peer().WaitForConnections(2));

    constexpr int kOrders = 30;
    std::vector<uint32_t> tokens;
    for (int i = 0; i < kOrders; ++i) {
        const char* symbol = symbols[i % 4];
        // A dollar over the ask just read leaves the order marketable even if the stream moves the
        // price a little.
        itemOrder o = NewOrder(symbol, true, 100, quote.Prices().Inside(symbol).ask + 1.0);
        // SendNew is called directly, not through Run, so the orders follow one another without
        // waiting for replies.
        ASSERT_EQ(o.SendNew(), 1) << i;
        tokens.push_back(o.origtkn);
        // The probe drops out halfway, after the sixteenth order, so the session is tested both
        // with it connected and after it leaves.
        if (i == kOrders / 2)
            probe.disconnectFromHost();
    }
    const auto answered = [&] {
        // An exact match, unlike the prefix match in Run: a refusal logs "1024 refused" and would
        // keep this count short of 30.
        return std::count(order.Flow().SentLog().begin(), order.Flow().SentLog().end(), "1024");
    };
    ASSERT_TRUE(WaitUntil([&] { return answered() == kOrders; })) << answered() << " of " << kOrders << " answered";
    ASSERT_TRUE(WaitUntil([&] { return GetPendingOrderCount() == 0; }));
    quote.StartStream(0);
    for (uint32_t id = 5001; id < 5001 + kOrders; ++id) {
        const orderflow::Order* kept = order.Flow().FindOrder(id);
        ASSERT_NE(kept, nullptr) << id;
        EXPECT_EQ(kept->leaves, 0) << id;
        // The server must keep a token the client really sent. The check accepts any of the
        // thirty, so it does not depend on which order got which id.
        EXPECT_NE(std::find(tokens.begin(), tokens.end(), kept->token), tokens.end()) << id;
    }
    EXPECT_EQ(order.Flow().OrdersOf({1001}).size(), static_cast<size_t>(kOrders));
}

TEST(OrderFlowDownload, TheDownloadCarriesTheKeptAndTheMadeUpRecords)
{
    // This test does without the fixture because the sample download has to be set before the
    // logon. The inner block destroys the environment and both servers before the record layer is
    // uninstalled.
    InstallRecordLayer();
    {
        testserver::OrderTestServer order{ShippedSeedWithoutPositions()};
        testserver::QuoteTestServer quote{ShippedSeedWithoutPositions()};
        ASSERT_TRUE(order.Listen());
        ASSERT_TRUE(quote.Listen());
        order.SetQuoteServerPort(quote.Port());
        // 250 orders, 120 trades and 40 positions, the counts checked after the logon.
        order.SetSampleDownload(250, 120, 40);
        LogonEnvironment env("127.0.0.1|" + std::to_string(order.Port()) + "|0|127.0.0.1|" + std::to_string(quote.Port()));
        env.StartLogon("alice", "alice1", order.Port());
        ASSERT_TRUE(WaitUntil([&] { return !env.shell.finishes.empty(); }));
        EXPECT_EQ(GetOrderCount(), 250);
        EXPECT_EQ(GetTradeCount(), 120);
        EXPECT_EQ(GetPositionCount(), 40);
        // SampleOrder gives the same order for the same arguments, so the test can make number 7
        // again and compare it with what the client downloaded.
        const orderflow::Order sample = orderflow::SampleOrder(7, 1001, 101, 1);
        ASSERT_NE(FindOrder(sample.id), nullptr);
        EXPECT_STREQ(FindOrder(sample.id)->secsym, sample.symbol.c_str());
        EXPECT_EQ(FindOrder(sample.id)->lvsqty, sample.leaves);
        GetClientConfig().ResetSessionData();
    }
    UninstallRecordLayer();
}

TEST_F(OrderFlowEndToEnd, ScriptedRiskMarksLiquidityExecutionCancelsAndSecurityRecords)
{
    order.Flow().SetAutoFill(false);
    // 300 * 800 = 240,000 stays under that limit.
    itemOrder o = NewOrder("IBM", true, 300, 800.0); // within ALC01's $250,000 per order
    Run([&] { return o.SendNew(); }, 3);

    testserver::OrderFlow::FillMarks marks;
    marks.orderFlags = orderflow::kStopOutFill;
    marks.liquidity = 1;
    ASSERT_TRUE(order.Flow().Fill(5001, 100, marks));
    ASSERT_TRUE(WaitUntil([&] { return GetTradeCount() == 1; }));
    const uint32_t first = order.Flow().Trades().back().id;
    ASSERT_NE(FindTrade(first), nullptr);
    EXPECT_EQ(FindTrade(first)->orderFlags, orderflow::kStopOutFill);
    EXPECT_TRUE(FindTrade(first)->HasLiquidity());
    EXPECT_TRUE(FindTrade(first)->AddsLiquidity());

    // Liquidity 0 is a value in its own right: the trade still has liquidity information, but does
    // not add any. With the first 100, these 200 complete the order's 300.
    ASSERT_TRUE(order.Flow().Fill(5001, 200, {0, 0}));
    ASSERT_TRUE(WaitUntil([&] { return GetTradeCount() == 2; }));
    const itemTrade* second = FindTrade(order.Flow().Trades().back().id);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->orderFlags, 0u);
    EXPECT_TRUE(second->HasLiquidity());
    EXPECT_FALSE(second->AddsLiquidity());

    // An execution cancel: the trade again, no longer open; only once.
    ASSERT_TRUE(order.Flow().CancelTrade(first));
    ASSERT_TRUE(WaitUntil([&] { return !FindTrade(first)->IsOpen(); }));
    // The canceled trade is told again with its original quantity.
    EXPECT_EQ(told.back(), "trade 100");
    EXPECT_FALSE(order.Flow().CancelTrade(first));
    EXPECT_FALSE(order.Flow().CancelTrade(424242));

    // A symbol's security record from the seed; none for a symbol it lacks.
    GetIssueLists().RequestSecInfo("ZZZZ");
    // Asked for after ZZZZ on purpose: once IBM's record is here, the earlier request has had its
    // turn, so finding nothing for ZZZZ below means no record was sent, not that it is still on
    // its way.
    GetIssueLists().RequestSecInfo("IBM");
    ASSERT_TRUE(WaitUntil([&] { return FindSecInfo("IBM") != nullptr; }));
    const SecInfo* ibm = FindSecInfo("IBM");
    EXPECT_EQ(ibm->marketCode, 'N');
    EXPECT_EQ(ibm->flags, SecInfo::kShortable | SecInfo::kTradeable);
    EXPECT_EQ(ibm->GetShortableSize(), 120000);
    EXPECT_EQ(FindSecInfo("ZZZZ"), nullptr);
    // Both requests reached the server, so the missing ZZZZ record is the server's answer and not
    // a request the client held back.
    EXPECT_EQ(order.Peer().PacketsWithCode(2030).size(), 2u);
}

} // namespace
