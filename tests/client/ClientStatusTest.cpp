/*
 * Feeds the client's status object small made-up processor and memory files from a temporary
 * directory, so its percentages can be known in advance. Samples go to the front of short series,
 * a change of connection state empties the matching series, and the status text is built from the
 * newest entries. The watch count comes from the global quote connection instead, so that test
 * works with differences.
 */
#include "client/shell/ClientStatus.h"
#include "net/quote/CSocketQuoteServer.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

class ClientStatusTest : public ::testing::Test
{
protected:
    ClientStatusTest()
    {
        dir.WriteFile("stat", "cpu  100 0 100 800 0 0 0 0 0 0\n");
        // Load counts from MemAvailable, not MemFree: (1000 - 250) / 1000 gives the 75% expected
        // below, where MemFree would give 90%.
        dir.WriteFile("meminfo", "MemTotal:       1000 kB\nMemFree:         100 kB\nMemAvailable:    250 kB\n");
    }
    TempProgramDir dir;
    // Declared after dir because its initializer asks dir for the paths. The files themselves are
    // written later, in the constructor body.
    ClientStatus status{dir.File("stat"), dir.File("meminfo")};
};

TEST_F(ClientStatusTest, SeriesKeepTheNewestFiveFirst)
{
    for (int i = 1; i <= 6; ++i)
        EXPECT_FALSE(status.Sample(i, 10 * i));
    EXPECT_EQ(status.orderSeries, (std::deque<int>{6, 5, 4, 3, 2}));
    EXPECT_EQ(status.quoteSeries, (std::deque<int>{60, 50, 40, 30, 20}));
    EXPECT_EQ(status.memorySeries.size(), 5u);
    EXPECT_EQ(status.memorySeries.front(), 75);
    EXPECT_EQ(status.cpuSeries.size(), 5u);
}

TEST_F(ClientStatusTest, ConnectionStatesReportChangesAndEmptyTheirSeries)
{
    status.Sample(3, 4);
    EXPECT_EQ(status.SetOrderConnected(1), 1);
    // Repeating the same state returns 0, so 1 means a change.
    EXPECT_EQ(status.SetOrderConnected(1), 0);
    EXPECT_EQ(status.SetOrderConnected(0), 1);
    EXPECT_TRUE(status.orderSeries.empty());
    EXPECT_EQ(status.quoteSeries.size(), 1u);
    EXPECT_EQ(status.SetQuoteConnected(1), 1);
    EXPECT_EQ(status.SetQuoteConnected(0), 1);
    EXPECT_TRUE(status.quoteSeries.empty());
}

TEST_F(ClientStatusTest, StatusLineOnlyWhenForcedOrBothLoggedOn)
{
    EXPECT_EQ(status.GetStatusText(0), "");
    EXPECT_EQ(status.GetStatusText(1), "CPU=0%, Memory=0%, Order Message=0, Quote Message=0, Watch Count=0");
    status.SetOrderConnected(1);
    EXPECT_EQ(status.GetStatusText(0), "");
    status.SetQuoteConnected(1);
    status.Sample(12, 34);
    EXPECT_EQ(status.GetStatusText(0), "CPU=" + std::to_string(status.cpuSeries.front()) +
                                           "%, Memory=75%, Order Message=12, Quote Message=34, Watch Count=0");
}

TEST_F(ClientStatusTest, WatchCountIsTheQuoteConnectionsSubscriptionCount)
{
    const int before = g_QuoteServer.GetSubscriptionCount();
    g_QuoteServer.Subscribe("WCNTA", 0);
    g_QuoteServer.Subscribe("WCNTA", 0);
    g_QuoteServer.Subscribe("WCNTA", 2);
    g_QuoteServer.Subscribe("WCNTB", 0);
    const std::string line = status.GetStatusText(1);
    // Each Subscribe is undone, the duplicate included, because the connection outlives this test.
    g_QuoteServer.Unsubscribe("WCNTA", 0);
    g_QuoteServer.Unsubscribe("WCNTA", 0);
    g_QuoteServer.Unsubscribe("WCNTA", 2);
    g_QuoteServer.Unsubscribe("WCNTB", 0);
    // The repeated WCNTA on 0 counts once: WCNTA/0, WCNTA/2 and WCNTB/0 make 3.
    EXPECT_EQ(line, "CPU=0%, Memory=0%, Order Message=0, Quote Message=0, Watch Count=" + std::to_string(before + 3));
}

TEST_F(ClientStatusTest, UnreadableMemoryFileReadsAsZero)
{
    ClientStatus missing(dir.File("stat"), dir.File("none"));
    EXPECT_EQ(missing.ReadMemoryLoad(), 0);
    // A zero total must give 0, not a division by zero.
    dir.WriteFile("bad", "MemTotal: 0 kB\nMemAvailable: 5 kB\n");
    ClientStatus bad(dir.File("stat"), dir.File("bad"));
    EXPECT_EQ(bad.ReadMemoryLoad(), 0);
}

} // namespace
