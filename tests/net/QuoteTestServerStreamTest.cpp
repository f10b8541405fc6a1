// The quote test server's running stream against a client that reads slower than it.
#include "tests/net/AliceSeed.h"
#include "tools/testserver/QuoteTestServer.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kTurn = 20000; // messages a turn: about 0.5 MB of level 1

// A client that takes nothing from its socket until told to: the system's buffers
// fill, then the server's socket holds what the stream makes.
class SlowClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Listen());
        testserver::QuoteTestServer::StreamMix mix;
        mix.level1 = 1;
        mix.extraSymbols = 50;
        server.SetStreamMix(mix);
        server.SetLog([this](const std::string& line) { log.push_back(line); });
        client.setReadBufferSize(1024);
        client.connectToHost("127.0.0.1", server.Port());
        ASSERT_TRUE(server.Peer().WaitForConnections(1));
    }

    // Stream turns until the generator is held back (at most 200 turns, 100 MB).
    void FillUntilHeldBack()
    {
        for (int turn = 0; turn < 200 && server.HeldBack() == 0; ++turn) {
            server.StreamTurn(kTurn);
            QCoreApplication::processEvents();
        }
    }

    testserver::QuoteTestServer server{AliceSeed()};
    QTcpSocket client;
    std::vector<std::string> log;
};

TEST_F(SlowClient, HoldsTheGeneratorBackInsteadOfGrowingWithoutEnd)
{
    FillUntilHeldBack();
    ASSERT_GT(server.HeldBack(), 0u);
    const int64_t unsent = server.Peer().Unwritten();
    // What it holds stays within the bound and one turn's messages.
    EXPECT_LE(unsent, testserver::QuoteTestServer::kUnsentBound + int64_t{kTurn} * 64);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("quote stream: the client reads slower than the stream"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find(std::to_string(kTurn) + " messages held back so far"), std::string::npos) << log[0];

    // Further turns make nothing and tell the log once in 10 seconds only.
    for (int turn = 0; turn < 20; ++turn)
        EXPECT_EQ(server.StreamTurn(kTurn), 0);
    EXPECT_EQ(server.Peer().Unwritten(), unsent);
    EXPECT_EQ(server.HeldBack(), 21u * kTurn);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(SlowClient, StreamsAgainOnceTheClientHasReadWhatWaited)
{
    FillUntilHeldBack();
    ASSERT_GT(server.HeldBack(), 0u);
    client.setReadBufferSize(0);
    for (int round = 0; round < 10000 && server.Peer().Unwritten() > 0; ++round) {
        QCoreApplication::processEvents();
        client.readAll();
    }
    ASSERT_EQ(server.Peer().Unwritten(), 0);
    EXPECT_EQ(server.StreamTurn(kTurn), kTurn);
}

} // namespace
