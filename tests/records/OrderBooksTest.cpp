// The test order server's books as the client sees them, from the client's own
// requests: positions across zero, buys that cover shorts, trades allocated and changed
// later with their modification times, the account figures of each fill, and the risk
// settings the client sends.
#include "records/RecordLayer.h"
#include "records/itemAccount.h"
#include "records/itemOrder.h"
#include "records/itemOrderEvent.h"
#include "records/itemPosition.h"
#include "records/itemTrade.h"
#include "tests/records/LoggedOnOrderServer.h"
#include "tools/testserver/OrderFlow.h"
#include "tools/testserver/QuoteTestServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace orderbookstest {
namespace {

constexpr uint32_t kBuy = itemOrder::kBuy, kCash = itemOrder::kCash, kShort = itemOrder::kShort;
constexpr uint8_t kCashType = itemPosition::kCash, kMarginType = itemPosition::kMargin,
                  kShortType = itemPosition::kShortType;

struct Held
{
    int32_t shares;
    double avgCost;
    double realized;
};

// The server knows no market here: market orders fill at once at the price they carry.
class OrderBooks : public LoggedOnOrderServer
{
protected:
    OrderBooks(const char* login = "alice", const char* pass = "alice1")
    {
        user = login;
        password = pass;
    }

    static void SendOrder(uint32_t account, const char* symbol, uint32_t side, int32_t qty, double price)
    {
        itemOrder o;
        o.trid = o.entrid = CurrentTrader.id;
        o.accid = account;
        o.brid = FindAccount(account) ? FindAccount(account)->main.branchId : 0;
        std::strcpy(o.route, "ARCA");
        std::strcpy(o.secsym, symbol);
        o.status = side | itemOrder::kMarket;
        o.qty = qty;
        o.price = price;
        ASSERT_EQ(o.SendNew(), 1);
        g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
    }

    static std::string Text(const itemPosition* p)
    {
        return p ? std::to_string(p->shares) + " @ " + std::to_string(p->avgCost) + " realized " +
                       std::to_string(p->realized)
                 : "none";
    }

    // Waits until the client holds the position as expected (a wrong one times out).
    static void ExpectHeld(uint32_t account, const char* symbol, uint8_t type, const Held& held)
    {
        const auto matches = [&] {
            const itemPosition* p = FindPosition(account, symbol, type);
            return p && p->shares == held.shares && std::abs(p->avgCost - held.avgCost) < 0.00005 &&
                   std::abs(p->realized - held.realized) < 0.005;
        };
        EXPECT_TRUE(WaitUntil(matches)) << account << " " << symbol << " type " << int(type) << ": "
                                        << Text(FindPosition(account, symbol, type)) << ", expected "
                                        << held.shares << " @ " << held.avgCost << " realized " << held.realized;
    }
};

class AliceBooks : public OrderBooks
{
};

TEST_F(AliceBooks, AFillThatCrossesZeroClosesAtCostAndOpensAtItsPriceAndTheAccountFollows)
{
    struct Step
    {
        uint32_t side;
        int32_t qty;
        double price;
        Held after;
    };
    const Step steps[] = {
        {kBuy, 100, 121.44, {100, 121.44, 0}},      {0, 100, 121.57, {0, 121.44, 13}},
        {0, 100, 121.60, {-100, 121.60, 13}},       {kBuy, 200, 120.97, {100, 120.97, 76}},
        {kBuy, 200, 120.56, {300, 36209.0 / 300, 76}}, {kBuy, 100, 120.71, {400, 120.70, 76}},
    };
    // ALC01 opened the day with 51000 of equity and nothing realized.
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.qty) + " @ " + std::to_string(step.price));
        SendOrder(1001, "DEMO", step.side, step.qty, step.price);
        ExpectHeld(1001, "DEMO", kMarginType, step.after);
        EXPECT_TRUE(WaitUntil([&] {
            const itemEquity& equity = FindAccount(1001)->equity;
            return std::abs(equity.dayGainLoss - step.after.realized) < 0.005 &&
                   std::abs(equity.equity - (51000 + step.after.realized)) < 0.005;
        })) << "realized " << FindAccount(1001)->equity.dayGainLoss << ", equity " << FindAccount(1001)->equity.equity;
    }
}

TEST_F(AliceBooks, AllocatedAndChangedTradesRebookThePositionsAndCarryTheirTime)
{
    // alice's cash account ALC02 buys 400 IBM in two fills (it also holds a short of
    // 300 from the start, which a cash account's buys leave alone).
    SendOrder(1002, "IBM", kBuy | kCash, 100, 140.10);
    SendOrder(1002, "IBM", kBuy | kCash, 300, 140.30);
    ExpectHeld(1002, "IBM", kCashType, {400, 140.25, 0});
    ExpectHeld(1002, "IBM", kShortType, {300, 140.00, 0});

    // Allocated as the allocation screen submits it: the order's trades cancelled, 250
    // booked again to ALC02 and 150 to ALC01.
    std::vector<itemTrade> fills;
    for (const auto& kept : order.Flow().Trades())
        if (kept.account == 1002 && kept.symbol == "IBM" && kept.id >= 9001) {
            ASSERT_TRUE(WaitUntil([&] { return FindTrade(kept.id) != nullptr; }));
            fills.push_back(*FindTrade(kept.id));
        }
    ASSERT_EQ(fills.size(), 2u);
    for (const itemTrade& stored : fills) {
        EXPECT_NE(stored.m_date, 0u) << "a fill carries its modification time";
        itemTrade cancel = stored;
        cancel.SetOpen(false);
        ASSERT_EQ(cancel.SendUpdate(itemTrade::kBitTradeId | cancel.Compare(stored)), 1);
    }
    const itemTrade none;
    for (const auto& [account, qty] : {std::pair<uint32_t, int32_t>{1002, 250}, {1001, 150}}) {
        itemTrade booked = fills.back();
        booked.tradeid = 0;
        booked.accid = account;
        booked.qty = qty;
        booked.price = 140.25;
        booked.SetOpen(true);
        ASSERT_EQ(booked.SendUpdate(booked.Compare(none)), 1);
    }
    g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
    ExpectHeld(1002, "IBM", kCashType, {250, 140.25, 0});
    ExpectHeld(1001, "IBM", kCashType, {150, 140.25, 0});
    ExpectHeld(1002, "IBM", kShortType, {300, 140.00, 0});

    // Trade Modify: ALC01's trade from 150 to 120.
    const uint32_t allocated = order.Flow().Trades().back().id;
    ASSERT_TRUE(WaitUntil([&] { return FindTrade(allocated) != nullptr; }));
    const itemTrade stored = *FindTrade(allocated);
    EXPECT_NE(stored.m_date, 0u) << "a trade the server stores carries its modification time";
    itemTrade changed = stored;
    changed.qty = 120;
    ASSERT_EQ(changed.SendUpdate(itemTrade::kBitTradeId | changed.Compare(stored)), 1);
    g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
    ExpectHeld(1001, "IBM", kCashType, {120, 140.25, 0});
}

// ALC02 sold its 100 GADG (held at 25.00) at 25.40 before alice logged on.
class AliceAfterASale : public OrderBooks
{
protected:
    AliceAfterASale()
    {
        orderflow::Order sale;
        sale.trader = sale.enteredBy = 101;
        sale.account = 1002;
        sale.branch = 1;
        sale.route = "ARCA";
        sale.symbol = "GADG";
        sale.status = orderflow::kCash | orderflow::kOpen | orderflow::kAccepted;
        sale.qty = sale.leaves = 100;
        sale.price = 25.40;
        order.Flow().Fill(order.Flow().AddOrder(sale));
    }
};

TEST_F(AliceAfterASale, TheDownloadedAccountCarriesWhatTheDaysFillsRealized)
{
    ExpectHeld(1002, "GADG", kCashType, {0, 25.00, 40});
    const itemEquity& equity = FindAccount(1002)->equity;
    EXPECT_NEAR(equity.dayGainLoss, 40, 0.005);
    EXPECT_NEAR(equity.equity, 10000 + 40, 0.005) << "ALC02 opened the day with 10000";
}

class MarkBooks : public OrderBooks
{
protected:
    MarkBooks() : OrderBooks("mark", "mark1") {}
};

TEST_F(MarkBooks, AClosingBuyCoversTheShortPositionFirst)
{
    // The buys mark's close-short hot key sends (cash bit set, as for every closing
    // order), for DSK01's IBM short of 100 beside its margin long of 200, and DSK03's SPY
    // short of 50; then a buy of more than the short.
    struct Case
    {
        uint32_t account;
        const char* symbol;
        int32_t qty;
        double price;
        Held shortAfter;
        uint8_t longType;
        Held longAfter;
    };
    const Case cases[] = {
        {1004, "IBM", 100, 141.10, {0, 142.10, -45.50 + 100}, kMarginType, {200, 140.25, 310}},
        {1006, "SPY", 80, 94.00, {0, 95.00, 50}, kCashType, {30, 94.00, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        SendOrder(c.account, c.symbol, kBuy | kCash, c.qty, c.price);
        ExpectHeld(c.account, c.symbol, kShortType, c.shortAfter);
        ExpectHeld(c.account, c.symbol, c.longType, c.longAfter);
    }
}

class ZedBooks : public OrderBooks
{
protected:
    ZedBooks() : OrderBooks("zed", "zed1") {}
};

TEST_F(ZedBooks, AnOrderTheAccountsRiskSettingsForbidIsRefusedWithTheServersReason)
{
    struct Case
    {
        const char* what;
        uint32_t flags; // buy, liquidate, short sell
        uint32_t sharesPerOrder, dollarsPerOrder;
        uint32_t side;
        int32_t qty;
        double price;
        const char* refusal; // empty: accepted
    };
    const Case cases[] = {
        {"buy unticked", 0, 0, 0, kBuy, 100, 150, "Buy not allowed"},
        {"$ amount per order", 7, 0, 10000, kBuy, 100, 150, "Exceeds $ per order"},
        {"shares per order", 7, 50, 0, kBuy, 100, 15, "Exceeds share limit"},
        {"liquidate withdrawn", 5, 0, 0, 0, 10, 15, "Sell not allowed"},
        {"short sell withdrawn", 3, 0, 0, kShort, 10, 15, "Short not allowed"},
        {"within the limits", 7, 1000, 20000, kBuy, 100, 150, ""},
    };
    std::vector<itemOrderEvent> events;
    const int listener = OrderEventReceived().Add([&](const itemOrderEvent& e) { events.push_back(e); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The risk control's configuration dialog on OK.
        RiskCtrlSetting setting;
        setting.accountId = 4002;
        setting.flags = c.flags;
        setting.sharesPerOrder = c.sharesPerOrder;
        setting.dollarsPerOrder = c.dollarsPerOrder;
        ASSERT_EQ(SendRiskCtrlUpdate(setting, 0x002 | 0x008 | 0x010), 1);
        events.clear();
        SendOrder(4002, "MSFT", c.side, c.qty, c.price);
        ASSERT_TRUE(WaitUntil([&] { return !events.empty(); }));
        const itemOrderEvent& first = events.front();
        if (*c.refusal) {
            EXPECT_EQ(first.flags & 0xFF, 3u) << first.GetText();
            EXPECT_STREQ(first.note, c.refusal);
        } else {
            EXPECT_EQ(first.flags & 0xFF, 2u) << first.GetText() << " " << first.note;
        }
    }
    OrderEventReceived().Remove(listener);
}

// An option order fills at the option's own quote, as its chain shows it.
TEST(OptionFills, AnOptionFillsAgainstItsChainsQuote)
{
    testserver::QuoteTestServer quote{testserver::Seed{}};
    testserver::ReferenceData::Option call;
    call.symbol = "DEMO\\26C120";
    call.bid = 5.96;
    call.ask = 6.06;
    call.last = 6.00;
    quote.Reference().chains["DEMO"].options.push_back(call);
    testserver::IMarketPrices& prices = quote.Prices();

    struct Case
    {
        const char* what;
        uint32_t side;
        int32_t qty;
        double limit;
        bool fills;
        double at;
    };
    const Case cases[] = {
        {"sell 1 at 6.5 waits above the bid", 0, 1, 6.5, false, 0},
        {"buy 2 at 5.5 waits below the ask", orderflow::kBuy, 2, 5.5, false, 0},
        {"sell 1 at 5.9 fills at the bid", 0, 1, 5.9, true, 5.96},
        {"buy 2 at 6.1 fills at the ask", orderflow::kBuy, 2, 6.1, true, 6.06},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testserver::OrderFlow flow([](const testpeer::Bytes&) {});
        flow.SetMarketPrices(&prices);
        flow.SetKnownAccounts({1001});
        orderflow::Order o;
        o.trader = 101;
        o.account = 1001;
        o.route = "ARCA";
        o.symbol = "+DEMO\\26C120";
        o.status = c.side;
        o.qty = c.qty;
        o.price = c.limit;
        flow.OnNewOrder(o);
        ASSERT_EQ(flow.Trades().size(), c.fills ? 1u : 0u);
        if (c.fills) {
            EXPECT_DOUBLE_EQ(flow.Trades()[0].price, c.at);
        }
    }
    EXPECT_GT(prices.Inside("DEMO").last, 0) << "a stock keeps the stream's quote";
}

} // namespace
} // namespace orderbookstest
