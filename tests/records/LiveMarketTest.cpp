// The quote test server's generated market, through the real connection and decoders.
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/RecordLayer.h"
#include "records/depth/CArcaQuote.h"
#include "records/depth/CISLDQuote.h"
#include "records/depth/CQuoteLst.h"
#include "tests/net/AliceSeed.h"
#include "tests/net/LogonFixture.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using testpeer::PacketWriter;

template <class Entry, class Better>
bool Sorted(const Entry* head, Better better)
{
    for (const Entry* e = head; e && e->next; e = e->next) {
        if (better(e->next, e))
            return false;
    }
    return true;
}

// The quote server's seed lists LIVE2 on the New York and LIVE4 on the American
// exchange; LIVE1 is not listed.
testserver::Seed ListedSeed()
{
    testserver::Seed seed;
    std::string error;
    EXPECT_TRUE(testserver::ParseSeed("firm DEMO\nuser alice alice1 trader 101 1\n"
                                      "security LIVE2 N T 0\nsecurity LIVE4 A T 0\n",
                                      seed, error))
        << error;
    return seed;
}

class LiveMarket : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordLayer();
        ASSERT_TRUE(order.Listen());
        ASSERT_TRUE(quote.Listen());
        order.SetQuoteServerPort(quote.Port());
        env.WriteSettings("127.0.0.1|" + std::to_string(order.Port()) + "|0|127.0.0.1|" + std::to_string(quote.Port()), 0);
        env.StartLogon("alice", "alice1", order.Port());
        ASSERT_TRUE(WaitUntil([] { return g_QuoteServer.IsLoggedOn(); }));
    }

    void TearDown() override
    {
        for (int kind : {0, 1, 2, 3, 6})
            g_QuoteServer.Unsubscribe("LIVE1", kind);
        g_QuoteServer.Unsubscribe("LIVE2", 0);
        UninstallRecordLayer();
    }

    // Everything the server sent before has been decoded once this level 1 arrives.
    void Drain()
    {
        static int n = 0;
        const double bid = 1 + ++n;
        double base = 0;
        ASSERT_TRUE(quote.SendIfSubscribed("LIVE2", 0,
                                           PacketWriter::Quote(10).Str("LIVE2").U16(0x08).RelPrice(base, bid).Done()));
        ASSERT_TRUE(WaitUntil([&] {
            const IssueInfo* r = GetIssueInfo("LIVE2", 0);
            return r && r->bid == bid;
        }));
    }

    LogonEnvironment env;
    testserver::OrderTestServer order{AliceSeed()};
    testserver::QuoteTestServer quote{ListedSeed()};
};

// Each symbol's first level 1 names the market its security line lists it on; a symbol
// without one is Nasdaq's.
TEST_F(LiveMarket, EachSymbolCarriesTheMarketItIsListedOn)
{
    for (const char* symbol : {"LIVE1", "LIVE2", "LIVE4"})
        g_QuoteServer.Subscribe(symbol, 0);
    ASSERT_TRUE(WaitUntil([&] { return quote.Subscriptions().size() >= 3; }));
    EXPECT_EQ(quote.SendGenerated(30), 30);
    Drain();
    const struct
    {
        const char* symbol;
        char market;
    } cases[] = {{"LIVE1", 'Q'}, {"LIVE2", 'N'}, {"LIVE4", 'A'}};
    for (const auto& c : cases) {
        const IssueInfo* r = GetIssueInfo(c.symbol, 0);
        ASSERT_NE(r, nullptr) << c.symbol;
        EXPECT_EQ(r->marketCode, c.market) << c.symbol;
    }
    g_QuoteServer.Unsubscribe("LIVE4", 0);
}

TEST_F(LiveMarket, AGeneratedStreamFillsTheSubscribedSymbolsOnly)
{
    for (int kind : {0, 1, 2, 3, 6})
        g_QuoteServer.Subscribe("LIVE1", kind);
    g_QuoteServer.Subscribe("LIVE2", 0);
    ASSERT_TRUE(WaitUntil([&] { return quote.Subscriptions().size() >= 6; }));
    EXPECT_EQ(quote.SendGenerated(3000), 3000);
    Drain();

    const IssueInfo* r = GetIssueInfo("LIVE1", 0);
    ASSERT_NE(r, nullptr);
    EXPECT_GT(r->last, 0);
    EXPECT_LT(r->bid, r->ask);
    EXPECT_EQ(r->marketCode, 'Q');
    EXPECT_GT(r->volume, 0);
    EXPECT_EQ(r->PrintCount(), IssueInfo::kMaxPrints);
    EXPECT_NE(r->marketMakers[0].GetHead(), nullptr);
    EXPECT_NE(r->orderBook[0].GetHead(), nullptr);
    EXPECT_NE(r->levelBook[1].GetHead(), nullptr);
    const auto higher = [](const auto* a, const auto* b) { return a->price > b->price; };
    const auto lower = [](const auto* a, const auto* b) { return a->price < b->price; };
    EXPECT_TRUE(Sorted(r->marketMakers[0].GetHead(), higher));
    EXPECT_TRUE(Sorted(r->marketMakers[1].GetHead(), lower));
    EXPECT_TRUE(Sorted(r->orderBook[0].GetHead(), higher));
    EXPECT_TRUE(Sorted(r->orderBook[1].GetHead(), lower));
    EXPECT_TRUE(Sorted(r->levelBook[0].GetHead(), higher));
    EXPECT_TRUE(Sorted(r->levelBook[1].GetHead(), lower));
    EXPECT_EQ(GetIssueInfo("LIVE3", 0), nullptr);

    // Once the last window lets go, the server sends nothing more for it.
    g_QuoteServer.Unsubscribe("LIVE1", 0);
    ASSERT_TRUE(WaitUntil([&] { return !quote.IsSubscribed("LIVE1", 0); }));
    EXPECT_FALSE(quote.SendIfSubscribed("LIVE1", 0, PacketWriter::Quote(10).Str("LIVE1").U16(0).Done()));
}

// The generator keeps the list of symbols it streams to between sends: a subscription
// and an unsubscription between two sends change where the second goes.
TEST_F(LiveMarket, SubscriptionsBetweenSendsChangeWhereTheStreamGoes)
{
    for (const char* symbol : {"LIVE1", "LIVE2"})
        g_QuoteServer.Subscribe(symbol, 0);
    ASSERT_TRUE(WaitUntil([&] { return quote.IsSubscribed("LIVE1", 0) && quote.IsSubscribed("LIVE2", 0); }));
    EXPECT_EQ(quote.SendGenerated(10), 10);
    Drain();
    g_QuoteServer.Subscribe("LIVE4", 0);
    ASSERT_TRUE(WaitUntil([&] { return quote.IsSubscribed("LIVE4", 0); }));
    g_QuoteServer.Unsubscribe("LIVE1", 0);
    ASSERT_TRUE(WaitUntil([&] { return !quote.IsSubscribed("LIVE1", 0); }));
    const IssueInfo* live1 = GetIssueInfo("LIVE1", 0);
    ASSERT_NE(live1, nullptr);
    const double live1Bid = live1->bid;
    EXPECT_EQ(quote.SendGenerated(10), 10);
    Drain();
    const IssueInfo* live4 = GetIssueInfo("LIVE4", 0);
    ASSERT_NE(live4, nullptr);
    EXPECT_GT(live4->bid, 0);
    EXPECT_EQ(GetIssueInfo("LIVE1", 0)->bid, live1Bid);
    g_QuoteServer.Unsubscribe("LIVE4", 0);
}

// Level-1 messages read in one run reach the chart library once, with the latest state
// and the union of their masks; a message of a later run is told on its own.
TEST_F(LiveMarket, ARunOfLevel1MessagesReachesTheChartLibraryOnce)
{
    RecordingChartLibrary& chart = env.chart;
    chart.level1.clear();
    g_QuoteServer.Subscribe("LIVE2", 0);
    ASSERT_TRUE(WaitUntil([&] { return quote.IsSubscribed("LIVE2", 0); }));
    const auto message = [](uint16_t mask, double price) {
        double base = 0;
        return PacketWriter::Quote(10).Str("LIVE2").U16(mask).RelPrice(base, price).Done();
    };
    quote.Peer().Send(testpeer::Join({message(0x08, 20.5), message(0x08, 20.75), message(0x40, 20.6), message(0x08, 21)}));
    ASSERT_TRUE(WaitUntil([&] { return chart.level1.size() >= 1; }));
    ASSERT_EQ(chart.level1.size(), 1u);
    EXPECT_EQ(chart.level1[0].symbol, "LIVE2");
    EXPECT_EQ(chart.level1[0].mask, 0x48);
    EXPECT_EQ(chart.level1[0].info.bid, 21);
    EXPECT_EQ(chart.level1[0].info.prevBid, 20.75);
    EXPECT_EQ(chart.level1[0].info.last, 20.6);

    quote.Peer().Send(message(0x40, 20.9));
    ASSERT_TRUE(WaitUntil([&] { return chart.level1.size() >= 2; }));
    EXPECT_EQ(chart.level1[1].mask, 0x40);
    EXPECT_EQ(chart.level1[1].info.last, 20.9);
    EXPECT_EQ(chart.level1[1].info.prevLast, 20.6);
}

struct MixCase
{
    testserver::QuoteTestServer::StreamMix mix;
    bool level1;
    bool prints;
    bool depth;
};

class LiveMarketMix : public LiveMarket, public ::testing::WithParamInterface<MixCase>
{
};

// A mixed stream reaches made-up symbols nobody subscribed, with the kinds of its mix only.
TEST_P(LiveMarketMix, MadeUpSymbolsGetTheKindsOfTheMix)
{
    const MixCase& c = GetParam();
    g_QuoteServer.Subscribe("LIVE2", 0);
    ASSERT_TRUE(WaitUntil([&] { return quote.IsSubscribed("LIVE2", 0); }));
    for (const char* symbol : {"Q0001", "Q0002", "Q0003"}) {
        if (IssueInfo* r = GetIssueInfo(symbol, 0)) { // left by an earlier case
            r->bid = 0;
            r->ClearTradePrints();
            r->ClearBooks();
        }
    }
    quote.SetStreamMix(c.mix);
    EXPECT_EQ(quote.SendGenerated(300), 300);
    Drain();
    for (const char* symbol : {"Q0001", "Q0002", "Q0003"}) {
        const IssueInfo* r = GetIssueInfo(symbol, 0);
        ASSERT_NE(r, nullptr) << symbol;
        EXPECT_EQ(r->bid > 0, c.level1) << symbol;
        EXPECT_EQ(r->PrintCount() > 0, c.prints) << symbol;
        EXPECT_EQ(r->orderBook[0].GetHead() != nullptr || r->orderBook[1].GetHead() != nullptr, c.depth) << symbol;
    }
    EXPECT_EQ(GetIssueInfo("Q0004", 0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, LiveMarketMix,
                         ::testing::Values(MixCase{{1, 0, 0, 3}, true, false, false},
                                           MixCase{{0, 1, 0, 3}, false, true, false},
                                           MixCase{{0, 0, 1, 3}, false, false, true},
                                           MixCase{{60, 20, 20, 3}, true, true, true}));

// The best bid and ask of a symbol's merged book as a level-2 pane shows it: open market
// makers, orders and price levels together; 0 where a side is empty.
struct BookTop
{
    double bid = 0;
    double ask = 0;
};

BookTop TopOf(const IssueInfo& r)
{
    BookTop top;
    const auto take = [&top](int side, double price) {
        if (side == 0)
            top.bid = std::max(top.bid, price);
        else
            top.ask = top.ask == 0 ? price : std::min(top.ask, price);
    };
    for (int side = 0; side < 2; ++side) {
        for (const QuoteLstEntry* e = r.marketMakers[side].GetHead(); e; e = e->next)
            if (CQuoteLst::IsActive(e))
                take(side, e->price);
        if (const ISLDQuoteEntry* order = r.orderBook[side].GetHead())
            take(side, order->price);
        if (const ArcaQuoteEntry* level = r.levelBook[side].GetHead())
            take(side, level->Price());
    }
    return top;
}

struct DemoBookCase
{
    const char* name;
    testserver::QuoteTestServer::StreamMix mix;
};

class LiveDemoBook : public LiveMarket, public ::testing::WithParamInterface<DemoBookCase>
{
protected:
    void TearDown() override
    {
        for (int kind : {0, 1, 3, 6})
            g_QuoteServer.Unsubscribe(Symbol(), kind);
        LiveMarket::TearDown();
    }
    std::string Symbol() const { return std::string("LDB") + GetParam().name; }
    // The symbol's demo book subscribed in every kind under the case's feed, and its
    // first messages read: its record.
    const IssueInfo* SubscribeBook()
    {
        const std::string symbol = Symbol();
        quote.SetDemoBookSymbols({symbol});
        quote.SetStreamMix(GetParam().mix);
        g_QuoteServer.Subscribe("LIVE2", 0);
        for (int kind : {0, 1, 3, 6})
            g_QuoteServer.Subscribe(symbol, kind);
        if (!WaitUntil([&] { return quote.IsSubscribed(symbol, 6) && quote.IsSubscribed("LIVE2", 0); }))
            return nullptr;
        quote.SendGenerated(4); // level 1 and the book's first messages
        Drain();
        return GetIssueInfo(symbol, 0);
    }
};

// A demo book served at the first subscription follows the generated walk, quiet or
// busy: once the price has moved, no bid of the merged book (market
// makers, orders, levels) stands at or above its best ask, none above the inside bid the
// stream quotes now, and a later subscriber gets the book as it stands.
TEST_P(LiveDemoBook, FollowsTheWalkAndNeverCrosses)
{
    const std::string symbol = Symbol();
    const IssueInfo* r = SubscribeBook();
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->marketMakers[1].GetHead(), nullptr);
    ASSERT_NE(r->orderBook[1].GetHead(), nullptr);
    ASSERT_NE(r->levelBook[1].GetHead(), nullptr);
    const double start = quote.Prices().Inside(symbol).last;
    double farthest = 0;
    int crossed = 0, overInside = 0, checks = 0;
    for (int round = 0; round < 40 && (round < 20 || farthest < 1.0); ++round) {
        quote.SendGenerated(400);
        Drain();
        const testserver::InsideQuote inside = quote.Prices().Inside(symbol);
        farthest = std::max(farthest, std::fabs(inside.last - start));
        const BookTop top = TopOf(*r);
        if (top.bid == 0 || top.ask == 0)
            continue;
        ++checks;
        crossed += top.bid >= top.ask - 1e-9 ? 1 : 0;
        overInside += top.bid > inside.bid + 1e-9 || top.ask < inside.ask - 1e-9 ? 1 : 0;
    }
    EXPECT_GE(farthest, 0.2);
    EXPECT_GT(checks, 15);
    EXPECT_EQ(crossed, 0);
    EXPECT_EQ(overInside, 0);

    // A later subscriber: the books emptied and served again as they stand now.
    for (int kind : {1, 3, 6})
        g_QuoteServer.Unsubscribe(symbol, kind);
    ASSERT_TRUE(WaitUntil([&] { return !quote.IsSubscribed(symbol, 6); }));
    for (int kind : {1, 3, 6})
        g_QuoteServer.Subscribe(symbol, kind);
    ASSERT_TRUE(WaitUntil([&] { return quote.IsSubscribed(symbol, 6); }));
    Drain();
    const testserver::InsideQuote inside = quote.Prices().Inside(symbol);
    const BookTop top = TopOf(*r);
    ASSERT_GT(top.bid, 0);
    ASSERT_GT(top.ask, 0);
    EXPECT_LE(top.bid, inside.bid + 1e-9);
    EXPECT_GE(top.ask, inside.ask - 1e-9);
}

// The market makers quote around the walking price, quiet or busy: while the walk goes
// half a dollar and more away, their best bid and best ask stand within 30 cents of the
// inside the stream quotes, whichever way it went.
TEST_P(LiveDemoBook, TheMarketMakersQuoteAroundTheWalk)
{
    const std::string symbol = Symbol();
    const IssueInfo* r = SubscribeBook();
    ASSERT_NE(r, nullptr);
    const double start = quote.Prices().Inside(symbol).last;
    double farthest = 0, worstBid = 0, worstAsk = 0, lastFarthestMaker = 0;
    for (int round = 0; round < 60 && (round < 20 || farthest < 0.5); ++round) {
        quote.SendGenerated(400);
        Drain();
        const testserver::InsideQuote inside = quote.Prices().Inside(symbol);
        farthest = std::max(farthest, std::fabs(inside.last - start));
        double bid = 0, ask = 0;
        lastFarthestMaker = 0;
        for (int side = 0; side < 2; ++side)
            for (const QuoteLstEntry* e = r->marketMakers[side].GetHead(); e; e = e->next)
                if (CQuoteLst::IsActive(e)) {
                    side == 0 ? bid = std::max(bid, e->price) : ask = ask == 0 ? e->price : std::min(ask, e->price);
                    lastFarthestMaker = std::max(lastFarthestMaker, std::fabs(e->price - inside.last));
                }
        ASSERT_GT(bid, 0) << "round " << round;
        ASSERT_GT(ask, 0) << "round " << round;
        worstBid = std::max(worstBid, inside.bid - bid);
        worstAsk = std::max(worstAsk, ask - inside.ask);
    }
    EXPECT_GE(farthest, 0.5);
    EXPECT_LE(worstBid, 0.3);
    EXPECT_LE(worstAsk, 0.3);
    // Not one maker left behind where the book started.
    EXPECT_LE(lastFarthestMaker, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Feeds, LiveDemoBook,
                         ::testing::Values(DemoBookCase{"Quiet", {}}, DemoBookCase{"Busy", {60, 20, 20, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
