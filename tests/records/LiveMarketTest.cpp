// The quote test server's generated market, through the real connection and decoders.
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/RecordLayer.h"
#include "tests/net/AliceSeed.h"
#include "tests/net/LogonFixture.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"

#include <gtest/gtest.h>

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
    testserver::QuoteTestServer quote{AliceSeed()};
};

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

TEST_F(LiveMarket, EveryLevel1MessageReachesTheChartLibraryOnce)
{
    RecordingChartLibrary& chart = env.chart;
    chart.level1.clear();
    g_QuoteServer.Subscribe("LIVE2", 0);
    ASSERT_TRUE(WaitUntil([&] { return quote.IsSubscribed("LIVE2", 0); }));
    const auto send = [&](uint16_t mask, double price) {
        double base = 0;
        ASSERT_TRUE(quote.SendIfSubscribed("LIVE2", 0, PacketWriter::Quote(10).Str("LIVE2").U16(mask).RelPrice(base, price).Done()));
    };
    send(0x08, 20.5);
    send(0x08, 20.75);
    send(0x40, 20.6);
    send(0x08, 21);
    ASSERT_TRUE(WaitUntil([&] { return chart.level1.size() >= 4; }));
    ASSERT_EQ(chart.level1.size(), 4u);
    for (const auto& call : chart.level1)
        EXPECT_EQ(call.symbol, "LIVE2");
    EXPECT_EQ(chart.level1[0].mask, 0x08);
    EXPECT_EQ(chart.level1[0].info.bid, 20.5);
    EXPECT_EQ(chart.level1[1].info.bid, 20.75);
    EXPECT_EQ(chart.level1[1].info.prevBid, 20.5);
    EXPECT_EQ(chart.level1[2].mask, 0x40);
    EXPECT_EQ(chart.level1[2].info.last, 20.6);
    EXPECT_EQ(chart.level1[2].info.bid, 20.75);
    EXPECT_EQ(chart.level1[3].info.bid, 21);
}

} // namespace
