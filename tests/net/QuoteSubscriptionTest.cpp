#include "net/quote/CQuoteInfoWatcher.h"
#include "net/quote/CSocketQuoteServer.h"
#include "net/quote/QuoteRequestParts.h"

#include "tests/net/AliceSeed.h"
#include "tests/net/LogonFixture.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Both connections logged on to the test servers; the client's subscriptions are the
// test's own and are given back at the end.
class QuoteSubscriptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(order.Listen());
        ASSERT_TRUE(quote.Listen());
        order.SetQuoteServerPort(quote.Port());
        env.WriteSettings("127.0.0.1|" + std::to_string(order.Port()) + "|0|127.0.0.1|" + std::to_string(quote.Port()), 0);
    }

    void TearDown() override
    {
        for (const auto& [symbol, kind] : taken) {
            while (g_QuoteServer.GetReferenceCount(symbol, kind) > 0)
                g_QuoteServer.Unsubscribe(symbol, kind);
        }
    }

    void LogOn()
    {
        const int before = quote.Logons();
        env.StartLogon("alice", "alice1", order.Port());
        ASSERT_TRUE(WaitUntil([&] { return g_QuoteServer.IsLoggedOn() && quote.Logons() == before + 1; }));
    }

    // Everything sent before reaches the server before this marker does.
    void Sync()
    {
        const std::string marker = "SYNC" + std::to_string(++syncs);
        g_QuoteServer.Subscribe(marker, 0);
        ASSERT_TRUE(WaitUntil([&] { return quote.IsSubscribed(marker, 0); }));
        g_QuoteServer.Unsubscribe(marker, 0);
    }

    int Subscribe(const std::string& symbol, int kind)
    {
        taken.emplace_back(symbol, kind);
        return g_QuoteServer.Subscribe(symbol, kind);
    }

    // Waits until every reference handed over in parts went out; gives the most requests
    // the connection held waiting meanwhile.
    int DrainParts()
    {
        int mostQueued = 0;
        EXPECT_TRUE(WaitUntil([&] {
            mostQueued = std::max(mostQueued, g_QuoteServer.GetQueueCount());
            return quoteparts::Waiting() == 0;
        }));
        return mostQueued;
    }

    // The server's log of subscribe and unsubscribe requests for one symbol.
    std::vector<std::string> LogOf(const std::string& symbol) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : quote.SubscriptionLog()) {
            if (line.compare(1, symbol.size() + 1, symbol + "/") == 0)
                lines.push_back(line);
        }
        return lines;
    }

    LogonEnvironment env;
    testserver::OrderTestServer order{AliceSeed()};
    testserver::QuoteTestServer quote{AliceSeed()};
    std::vector<std::pair<std::string, int>> taken;
    int syncs = 0;
};

TEST_F(QuoteSubscriptions, TwoWindowsShareOneSubscription)
{
    LogOn();
    EXPECT_EQ(Subscribe("IBM", 0), 0); // first window: new subscription
    EXPECT_EQ(Subscribe("IBM", 0), 1); // second window: the count goes up
    EXPECT_EQ(Subscribe("IBM", 2), 0); // another kind is another entry
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("IBM", 0), 2u);
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("IBM", 2), 1u);
    Sync();
    EXPECT_EQ(LogOf("IBM"), (std::vector<std::string>{"+IBM/0", "+IBM/2"}));

    EXPECT_EQ(g_QuoteServer.Unsubscribe("IBM", 0), 0); // first window closes: nothing sent
    Sync();
    EXPECT_EQ(LogOf("IBM").size(), 2u);
    EXPECT_EQ(g_QuoteServer.Unsubscribe("IBM", 0), 1); // the last one goes
    EXPECT_EQ(g_QuoteServer.Unsubscribe("IBM", 0), 0); // nothing left
    Sync();
    EXPECT_EQ(LogOf("IBM"), (std::vector<std::string>{"+IBM/0", "+IBM/2", "-IBM/0"}));
    EXPECT_TRUE(quote.IsSubscribed("IBM", 2));
    EXPECT_FALSE(quote.IsSubscribed("IBM", 0));

    // The request's bytes.
    const std::vector<testpeer::PeerPacket> requests = quote.Peer().PacketsWithCode(20);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(testpeer::Hex(requests[0].bytes), testpeer::Hex({11, 0, 20, 0, 1, 1, 0, 3, 'I', 'B', 'M'}));
}

TEST_F(QuoteSubscriptions, GatedKindsAndRefusedSymbolsSendNothing)
{
    LogOn();
    // The seed trader has every quote right; this one has none.
    g_QuoteServer.SetTraderFlags(g_QuoteServer.GetTraderFlags() & ~0x3900u);
    const int before = g_QuoteServer.GetSubscriptionCount();
    EXPECT_EQ(Subscribe("GATE", 1), 0);  // market makers need "Regional"
    EXPECT_EQ(Subscribe("+GATE", 0), 0); // options
    EXPECT_EQ(Subscribe("GATE+", 2), 0); // futures
    EXPECT_EQ(g_QuoteServer.SubscribeMarket(1), 0); // news
    EXPECT_EQ(Subscribe("GATE", 7), 0);  // no such kind
    EXPECT_EQ(Subscribe(std::string(30, 'G'), 0), 0); // longer than a key: refused, not cut
    EXPECT_EQ(g_QuoteServer.GetSubscriptionCount(), before);
    EXPECT_EQ(g_QuoteServer.Unsubscribe("GATE", 1), 0);
    EXPECT_EQ(g_QuoteServer.SubscribeMarket(5), 0);

    g_QuoteServer.SetTraderFlags(g_QuoteServer.GetTraderFlags() | CSocketQuoteServer::kRightRegional
                                 | CSocketQuoteServer::kRightOptions);
    EXPECT_EQ(Subscribe("GATE", 1), 0);
    EXPECT_EQ(Subscribe("+GATE", 1), 0);
    EXPECT_EQ(g_QuoteServer.SubscribeMarket(2), 1);
    taken.emplace_back("", 2);
    Sync();
    EXPECT_EQ(LogOf("GATE"), (std::vector<std::string>{"+GATE/1"}));
    EXPECT_EQ(LogOf("+GATE"), (std::vector<std::string>{"++GATE/1"}));
    EXPECT_TRUE(quote.IsSubscribed("", 2));
    EXPECT_EQ(g_QuoteServer.UnsubscribeMarket(2), 1);
    Sync();
    EXPECT_FALSE(quote.IsSubscribed("", 2));
}

TEST_F(QuoteSubscriptions, OfflineSubscriptionsGoAtLogonAndAllAreSentAgainAfterARelogon)
{
    ASSERT_FALSE(g_QuoteServer.IsLoggedOn());
    EXPECT_EQ(Subscribe("MSFT", 0), 0);
    EXPECT_EQ(Subscribe("MSFT", 2), 0);
    EXPECT_EQ(Subscribe("AAPL", 0), 0);
    EXPECT_EQ(Subscribe("AAPL", 0), 1);
    EXPECT_EQ(g_QuoteServer.Unsubscribe("AAPL", 0), 0); // lowers the count, sends nothing
    LogOn();
    Sync();
    std::vector<std::string> msft = LogOf("MSFT");
    std::sort(msft.begin(), msft.end()); // the logon sends them in the map's order
    EXPECT_EQ(msft, (std::vector<std::string>{"+MSFT/0", "+MSFT/2"}));
    EXPECT_EQ(LogOf("AAPL"), (std::vector<std::string>{"+AAPL/0"}));

    // A new logon: the server forgot, the client sends everything again.
    LogOn();
    Sync();
    EXPECT_TRUE(quote.IsSubscribed("MSFT", 0));
    EXPECT_TRUE(quote.IsSubscribed("MSFT", 2));
    EXPECT_TRUE(quote.IsSubscribed("AAPL", 0));
    EXPECT_EQ(LogOf("MSFT").size(), 4u);

    // Offline again: the last release leaves no entry and sends nothing.
    g_QuoteServer.Disconnect();
    EXPECT_EQ(g_QuoteServer.Unsubscribe("AAPL", 0), 1);
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("AAPL", 0), 0u);
    LogOn();
    Sync();
    EXPECT_FALSE(quote.IsSubscribed("AAPL", 0));
    EXPECT_TRUE(quote.IsSubscribed("MSFT", 2));
}

TEST_F(QuoteSubscriptions, AWatcherSubscribesEachPairOnceAndReleasesThemAll)
{
    LogOn();
    taken.emplace_back("WAT1", 0);
    {
        CQuoteInfoWatcher watcher;
        EXPECT_EQ(watcher.Watch("WAT1", 0), 1);
        EXPECT_EQ(watcher.Watch("WAT1", 0), 0);
        EXPECT_EQ(watcher.Watch("WAT1", 2), 1);
        EXPECT_EQ(watcher.Watch("WAT2", 0), 1);
        EXPECT_EQ(watcher.Watch(std::string(30, 'W'), 0), 0);
        EXPECT_EQ(g_QuoteServer.GetReferenceCount("WAT1", 0), 1u);
        g_QuoteServer.Subscribe("WAT1", 0); // another screen shares the symbol
        { CQuoteInfoWatcher empty; }
        Sync();
        EXPECT_EQ(LogOf("WAT1"), (std::vector<std::string>{"+WAT1/0", "+WAT1/2"}));
    }
    Sync();
    EXPECT_EQ(LogOf("WAT1"), (std::vector<std::string>{"+WAT1/0", "+WAT1/2", "-WAT1/2"}));
    EXPECT_EQ(LogOf("WAT2"), (std::vector<std::string>{"+WAT2/0", "-WAT2/0"}));
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("WAT1", 0), 1u);
}

TEST_F(QuoteSubscriptions, TheBaseValueOfMessage9IsKept)
{
    LogOn();
    ASSERT_TRUE(WaitUntil([&] { return g_QuoteServer.GetBaseValue() != 0; }));
    quote.Peer().Send(testpeer::PacketWriter::Quote(9).U32(1234).Done());
    ASSERT_TRUE(WaitUntil([&] { return g_QuoteServer.GetBaseValue() == 1234; }));
    quote.Peer().Send(testpeer::PacketWriter::Quote(9).U16(7).Done()); // cut short: dropped
    Sync();
    EXPECT_EQ(g_QuoteServer.GetBaseValue(), 1234u);
}

// Subscriptions given back in parts: no part queues more requests than the connection
// may hold waiting, the rest go on later turns, every one reaches the server once, and a
// symbol another watcher holds stays subscribed.
TEST_F(QuoteSubscriptions, ManySubscriptionsAreGivenBackAPartAtATime)
{
    LogOn();
    std::vector<std::string> symbols;
    for (int n = 0; n < 3 * quoteparts::kQueued; ++n) {
        symbols.push_back("PART" + std::to_string(n));
        Subscribe(symbols.back(), 0);
    }
    Subscribe(symbols[7], 0); // another watcher's
    Sync();
    ASSERT_TRUE(WaitUntil([] { return g_QuoteServer.GetQueueCount() == 0; }));

    quoteparts::Release(symbols, 0);
    // The shared symbol's reference goes without a request.
    EXPECT_EQ(g_QuoteServer.GetQueueCount(), quoteparts::kQueued);
    EXPECT_EQ(quoteparts::Waiting(), symbols.size() - size_t{quoteparts::kQueued} - 1);
    EXPECT_LE(DrainParts(), quoteparts::kQueued);
    Sync();
    for (const std::string& symbol : symbols) {
        const bool kept = symbol == symbols[7];
        EXPECT_EQ(g_QuoteServer.GetReferenceCount(symbol, 0), kept ? 1u : 0u) << symbol;
        EXPECT_EQ(quote.IsSubscribed(symbol, 0), kept) << symbol;
        EXPECT_EQ(LogOf(symbol).size(), kept ? 1u : 2u) << symbol;
    }
}

// Subscriptions taken in parts: no part queues more than the connection may hold waiting,
// and references given back right after are sent after them, so each symbol ends as it
// began with one subscribe and one unsubscribe on the wire, in that order.
TEST_F(QuoteSubscriptions, ManySubscriptionsAreTakenAPartAtATimeInOrderWithTheirRelease)
{
    LogOn();
    std::vector<std::string> symbols;
    for (int n = 0; n < 3 * quoteparts::kQueued; ++n)
        symbols.push_back("TAKE" + std::to_string(n));

    quoteparts::Take(symbols, 0);
    EXPECT_EQ(g_QuoteServer.GetQueueCount(), quoteparts::kQueued);
    quoteparts::Release(symbols, 0);
    EXPECT_LE(DrainParts(), quoteparts::kQueued);
    Sync();
    for (const std::string& symbol : symbols) {
        EXPECT_EQ(g_QuoteServer.GetReferenceCount(symbol, 0), 0u) << symbol;
        EXPECT_EQ(LogOf(symbol), (std::vector<std::string>{"+" + symbol + "/0", "-" + symbol + "/0"})) << symbol;
    }
}

} // namespace
