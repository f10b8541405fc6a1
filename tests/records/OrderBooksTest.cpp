// The test order server's books as the client sees them, from the client's own
// requests: positions across zero, buys that cover shorts, trades allocated and changed
// later with their modification times, the account figures of each fill, and the risk
// settings the client sends.
#include "net/quote/CSocketQuoteServer.h"
#include "records/AccountFigures.h"
#include "records/IssueInfo.h"
#include "records/RecordLayer.h"
#include "records/itemAccount.h"
#include "records/itemOrder.h"
#include "records/itemOrderEvent.h"
#include "records/itemPosition.h"
#include "records/itemTrade.h"
#include "tests/records/LoggedOnOrderServer.h"
#include "tools/testserver/OrderFlow.h"
#include "tools/testserver/QuoteTestServer.h"
#include "tools/testserver/ReferenceData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <set>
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


// ALC02's short of 300 IBM at 140 from the start: a buy to cover of 400 covers the 300
// and opens a long of the other 100 at the fill's price (a cash account: a cash long).
TEST_F(AliceBooks, ABuyToCoverPastTheShortOpensALongOfTheRest)
{
    SendOrder(1002, "IBM", kBuy | kShort | kCash, 400, 141.00);
    ExpectHeld(1002, "IBM", kShortType, {0, 140.00, (140.00 - 141.00) * 300});
    ExpectHeld(1002, "IBM", kCashType, {100, 141.00, 0});
    EXPECT_EQ(FindPosition(1002, "IBM", kMarginType), nullptr);
    EXPECT_TRUE(WaitUntil([] { return std::abs(FindAccount(1002)->equity.dayGainLoss + 300) < 0.005; }))
        << FindAccount(1002)->equity.dayGainLoss;
}

// An option is booked in contracts of its chain's size: the price difference times the
// contracts times the multiplier, on the position and in the account's figures.
TEST_F(AliceBooks, AnOptionRealizesItsPriceDifferenceTimesItsContractSize)
{
    struct Case
    {
        const char* symbol;
        int32_t contractSize;
        double realized; // after buying 2 at 1.31 and selling them at 1.71
    };
    const Case cases[] = {
        {"DEMO\\26L125", 100, 80.00},
        {"DEMO\\26L130", 10, 8.00},
    };
    order.SetMarketPrices(&quote.Prices());
    double day = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        testserver::ReferenceData::Option call;
        call.symbol = c.symbol;
        call.contractSize = c.contractSize;
        call.bid = 1.21;
        call.ask = 1.31;
        quote.Reference().chains["DEMO"].options.push_back(call);
        const std::string symbol = std::string("+") + c.symbol;
        SendOrder(1001, symbol.c_str(), kBuy, 2, 0);
        ExpectHeld(1001, symbol.c_str(), kMarginType, {2, 1.31, 0});
        testserver::ReferenceData::Option& quoted = quote.Reference().chains["DEMO"].options.back();
        quoted.bid = 1.71;
        quoted.ask = 1.81;
        SendOrder(1001, symbol.c_str(), 0, 2, 0);
        ExpectHeld(1001, symbol.c_str(), kMarginType, {0, 1.31, c.realized});
        day += c.realized;
        EXPECT_TRUE(WaitUntil([&] {
            const itemEquity& equity = FindAccount(1001)->equity;
            return std::abs(equity.dayGainLoss - day) < 0.005 && std::abs(equity.equity - (51000 + day)) < 0.005;
        })) << "realized " << FindAccount(1001)->equity.dayGainLoss << ", equity " << FindAccount(1001)->equity.equity;
    }
}

// Every account with equity figures downloads the equity its live equity builds on, the
// seed's open equity when its line gives no live figures: ALC01 opens at 51000, ALC02 at
// 10000, and a P&L of 2.00 makes live equity 51002 and 10002.
TEST_F(AliceBooks, EveryAccountDownloadsTheEquityItsLiveEquityBuildsOn)
{
    const struct
    {
        uint32_t account;
        double equity;
    } cases[] = {{1001, 51000}, {1002, 10000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        const itemAccount* account = FindAccount(c.account);
        ASSERT_NE(account, nullptr);
        EXPECT_DOUBLE_EQ(account->equity.equity, c.equity);
        EXPECT_DOUBLE_EQ(account->equity.dayGainLoss, 0);
        EXPECT_DOUBLE_EQ(account->GetBPFiguresBrief(2.00, 0).liveEquity, c.equity + 2.00);
    }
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

// The branch manager allocates and changes the trades of alice's accounts.
TEST_F(MarkBooks, AllocatedAndChangedTradesRebookThePositionsAndCarryTheirTime)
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

// The administrator's equity requests, as the risk control's Reset Account and the
// equity dialog's Commit send them: the server keeps what it is sent, answers it, and
// the next logon's download carries it.
class AnnBooks : public OrderBooks
{
protected:
    AnnBooks() : OrderBooks("ann", "ann1") {}

    void LogOnAgain()
    {
        const size_t finished = env.shell.finishes.size();
        env.StartLogon(user, password, order.Port());
        ASSERT_TRUE(WaitUntil([&] { return env.shell.finishes.size() > finished; }));
        ASSERT_TRUE(WaitUntil([] { return g_OrderServer.IsDownloadComplete() && FindAccount(1001); }));
    }
};

TEST_F(AnnBooks, TheResetOpenBuyingPowerIsAnsweredAndKeptForTheNextLogon)
{
    itemAccount* alc01 = FindAccount(1001);
    ASSERT_NE(alc01, nullptr);
    ASSERT_DOUBLE_EQ(alc01->equity.openBuyingPower, 50000);
    ASSERT_EQ(alc01->SendEquityReset(), 1);
    g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
    // The client sets 100 itself as it sends: the 100 must come back in the server's
    // answer, and in the download after a new logon.
    alc01->equity.openBuyingPower = 0;
    EXPECT_TRUE(WaitUntil([] { return FindAccount(1001)->equity.openBuyingPower == 100; }))
        << FindAccount(1001)->equity.openBuyingPower;
    LogOnAgain();
    EXPECT_DOUBLE_EQ(FindAccount(1001)->equity.openBuyingPower, 100);
    EXPECT_DOUBLE_EQ(FindAccount(1001)->equity.openEquity, 51000);
}

TEST_F(AnnBooks, TheEquityDialogsFiguresAndCodesAreKeptForTheNextLogon)
{
    const itemAccount* alc02 = FindAccount(1002);
    ASSERT_NE(alc02, nullptr);
    itemEquity edited = alc02->equity;
    edited.openEquity = 12000;
    edited.accountCode = 'P';
    ASSERT_EQ(SendEquityUpdate(edited, edited.Compare(alc02->equity) & 0x4A9), 1);
    g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
    EXPECT_TRUE(WaitUntil([] { return FindAccount(1002)->equity.openEquity == 12000; }));
    LogOnAgain();
    const itemEquity& kept = FindAccount(1002)->equity;
    EXPECT_DOUBLE_EQ(kept.openEquity, 12000);
    EXPECT_EQ(kept.accountCode, 'P');
    EXPECT_EQ(kept.memberCode, 'N') << "the seed's member code, sent again as it was";
    EXPECT_DOUBLE_EQ(kept.openBuyingPower, 10000);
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

// Each demo user's accounts as they log on, their positions quoted by the streamed market
// (which starts each stock at the price the firm's books hold it at): every account's
// live equity is its open equity plus its total P&L, realized and unrealized, and the
// risk desk's ZEB01 is leveraged past 40 with SPY near 95.
struct DemoUser
{
    const char* login;
    const char* password;
};

void PrintTo(const DemoUser& user, std::ostream* out)
{
    *out << user.login;
}

class DemoDayFigures : public OrderBooks, public ::testing::WithParamInterface<DemoUser>
{
protected:
    DemoDayFigures() : OrderBooks(GetParam().login, GetParam().password) {}
};

TEST_P(DemoDayFigures, EveryAccountsLiveEquityIsItsOpenEquityPlusItsTotalPL)
{
    ASSERT_TRUE(WaitUntil([] { return g_QuoteServer.IsLoggedOn() && g_OrderServer.IsDownloadComplete(); }));
    std::set<std::string> stocks;
    ForEachAccount([&](itemAccount& account) {
        account.SubscribePositionQuotes();
        ForEachPositionOf(account.main.id, [&](itemPosition& p) {
            if (p.secsym[0] != '+')
                stocks.insert(p.secsym);
        });
    });
    ASSERT_FALSE(stocks.empty());
    ASSERT_TRUE(WaitUntil([&] {
        return std::all_of(stocks.begin(), stocks.end(), [&](const std::string& s) { return quote.IsSubscribed(s, 0); });
    }));
    const int subscribed = static_cast<int>(quote.Subscriptions().size());
    EXPECT_EQ(quote.SendGenerated(2 * subscribed), 2 * subscribed);
    ASSERT_TRUE(WaitUntil([&] {
        return std::all_of(stocks.begin(), stocks.end(), [](const std::string& s) {
            const IssueInfo* record = GetIssueInfo(s, 0);
            return record && record->last > 0;
        });
    }));
    // The books' prices: IBM (200 x 140.25 + 100 x 142.10 + 300 x 140.00) / 600 = 140.43,
    // SPY (50 x 95.00 + 1500 x 95.00 + 120 x 95.50) / 1670 = 95.04; the stream moves a cent a step.
    const struct
    {
        const char* symbol;
        double book;
    } starts[] = {{"IBM", 140.43}, {"SPY", 95.04}};
    for (const auto& start : starts)
        if (stocks.count(start.symbol)) {
            EXPECT_NEAR(GetIssueInfo(start.symbol, 0)->last, start.book, 0.5) << start.symbol;
        }

    int accounts = 0;
    ForEachAccount([&](itemAccount& account) {
        SCOPED_TRACE(account.GetDisplayName());
        RiskSummary summary;
        account.GetRiskSummaryEx(true, summary);
        const BPFigures figures = account.GetBPFigures(summary.pnl, summary.marketValue);
        const double totalPL = account.equity.dayGainLoss + summary.pnl;
        EXPECT_NEAR(figures.liveEquity, account.equity.openEquity + totalPL, 0.005)
            << "open equity " << account.equity.openEquity << ", total P/L " << totalPL;
        if (account.main.id == 4001) {
            EXPECT_GT(figures.liveLeverage, 40) << "ZEB01 at SPY " << GetIssueInfo("SPY", 0)->last;
        }
        ++accounts;
        account.UnsubscribePositionQuotes();
    });
    EXPECT_GE(accounts, 3);
}

INSTANTIATE_TEST_SUITE_P(Users, DemoDayFigures,
                         ::testing::Values(DemoUser{"alice", "alice1"}, DemoUser{"mark", "mark1"},
                                           DemoUser{"ann", "ann1"}, DemoUser{"zed", "zed1"}),
                         [](const ::testing::TestParamInfo<DemoUser>& info) { return std::string(info.param.login); });

// mark trades his CFD desk account DSK03 on its CFD route, a market-maker route his
// rights cover: the check before sending passes it.
TEST_F(MarkBooks, TheCfdDeskAccountTradesOnItsCfdRoute)
{
    IssueInfo* spy = GetIssueInfo("SPY", 1);
    spy->bid = 94.99;
    spy->ask = 95.01;
    spy->last = 95.00;
    itemOrder o;
    o.trid = CurrentTrader.id;
    o.accid = 1006;
    std::strcpy(o.route, "CFD");
    std::strcpy(o.secsym, "SPY");
    o.status = kBuy;
    o.qty = 10;
    o.price = 95.00;
    std::string message;
    EXPECT_EQ(o.CheckBeforeSend(message, 0), 1) << message;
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
        testserver::OrderFlow flow([](const testpeer::Bytes&, uint32_t) {});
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
