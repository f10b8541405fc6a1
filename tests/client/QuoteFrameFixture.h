#pragma once

// Frames against the order and quote test servers, logged on as alice: the servers, the
// settings that point at them, and the ways a test waits for the quote connection.
#include "net/codec/PkgBlock.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "tests/client/FrameFixture.h"
#include "tests/net/LogonFixture.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/PeerPacket.h"
#include "tools/testserver/QuoteTestServer.h"

#include <string>
#include <vector>

class QuoteFrameFixture : public FrameFixture
{
protected:
    static testserver::Seed AliceSeed()
    {
        testserver::Seed seed;
        std::string error;
        EXPECT_TRUE(testserver::ParseSeed("firm DEMO\nuser alice alice1 trader 101 1\n", seed, error)) << error;
        return seed;
    }

    void SetUp() override
    {
        FrameFixture::SetUp();
        InitPkgBlockPool(400);
        ASSERT_TRUE(order.Listen());
        ASSERT_TRUE(quote.Listen());
        order.SetQuoteServerPort(quote.Port());
        env.WriteSettings("127.0.0.1|" + std::to_string(order.Port()) + "|0|127.0.0.1|" + std::to_string(quote.Port()), 0);
    }

    // Logs on as alice and waits until the quote connection is up too.
    void LogOnAlice()
    {
        env.StartLogon("alice", "alice1", order.Port());
        ASSERT_TRUE(WaitUntil([&] { return g_QuoteServer.IsLoggedOn() && quote.Logons() == 1; }));
    }

    // Everything sent before reaches the server before this marker does.
    void Sync()
    {
        const std::string marker = "SYNC" + std::to_string(++syncs);
        g_QuoteServer.Subscribe(marker, 0);
        ASSERT_TRUE(WaitUntil([&] { return quote.IsSubscribed(marker, 0); }));
        g_QuoteServer.Unsubscribe(marker, 0);
    }

    // Sends a packet and then a level-1 quote of a marker symbol, and waits until the
    // marker's record took it: the packet before it has been handled by then. Quote
    // records outlive a test, so each marker symbol is new to the whole test program.
    void Deliver(const testpeer::Bytes& packet)
    {
        quote.Peer().Send(packet);
        const std::string marker = "MARK" + std::to_string(++s_marks);
        double base = 0;
        quote.Peer().Send(
            testpeer::PacketWriter::Quote(10).Str(marker).U16(IssueInfo::kLast).RelPrice(base, 1.0).Done());
        ASSERT_TRUE(WaitUntil([&] {
            const IssueInfo* r = GetIssueInfo(marker, 0);
            return r && r->last == 1.0;
        }));
    }

    // The server's subscription log lines of one symbol.
    std::vector<std::string> LogOf(const std::string& symbol) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : quote.SubscriptionLog())
            if (line.compare(1, symbol.size() + 1, symbol + "/") == 0)
                lines.push_back(line);
        return lines;
    }

    LogonEnvironment env;
    testserver::OrderTestServer order{AliceSeed()};
    testserver::QuoteTestServer quote{AliceSeed()};

private:
    int syncs = 0;
    inline static int s_marks = 0;
};
