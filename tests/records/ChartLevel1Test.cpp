// Level 1 to the chart library: the record's block in the library's layout, and every
// change of a symbol the user may see handed over.
#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "net/codec/CGTime.h"
#include "records/ChartLevel1.h"
#include "records/IssueInfo.h"
#include "records/itemTrader.h"
#include "tests/net/RecordingChartLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Reads a value by byte offset and not by field name, so a moved field in the struct shows up as a
// failure. The copy avoids alignment and aliasing trouble.
template <class T>
T At(const ChartLevel1Info& info, size_t offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&info) + offset, sizeof value);
    return value;
}

TEST(ChartLevel1, TheRecordsLevel1BlockLandsAtTheLibrarysOffsets)
{
    // The numbers given to the record all differ, so two fields swapped in the block cannot pass
    // unnoticed.
    IssueInfo record("CL1");
    record.marketCode = 'Q';
    record.bid = 10.25;
    record.bidSize = 300;
    record.ask = 10.5;
    record.askSize = 400;
    record.quoteTime = 1700000000;
    record.last = 10.4;
    record.high = 11;
    record.low = 9.5;
    record.extraPrice = 10.33;
    record.volume = 123456;
    record.prevClose = 10;
    record.open = 10.1;
    record.prevBid = 10.2;
    record.prevLast = 10.35;
    std::strcpy(record.companyDescription, "Chart Level One Inc");

    const ChartLevel1Info info = MakeChartLevel1Info(record);
    EXPECT_EQ(At<uint8_t>(info, 0), 'Q');
    // The one-byte market code is followed by seven bytes of filler up to the double at offset 8,
    // and these must be zero, not leftover memory.
    for (size_t zero = 1; zero < 8; ++zero)
        EXPECT_EQ(At<uint8_t>(info, zero), 0) << zero;
    EXPECT_EQ(At<double>(info, 8), 10.25);
    EXPECT_EQ(At<int32_t>(info, 16), 300);
    EXPECT_EQ(At<double>(info, 24), 10.5);
    EXPECT_EQ(At<int32_t>(info, 32), 400);
    // Just non-zero here, because the packed value depends on the market clock's zone; the next
    // test compares it exactly.
    EXPECT_NE(At<uint32_t>(info, 36), 0u);
    EXPECT_EQ(At<double>(info, 40), 10.4);
    EXPECT_EQ(At<double>(info, 48), 11);
    EXPECT_EQ(At<double>(info, 56), 9.5);
    EXPECT_EQ(At<double>(info, 64), 10.33);
    EXPECT_EQ(At<int32_t>(info, 72), 123456);
    EXPECT_EQ(At<double>(info, 80), 10);
    EXPECT_EQ(At<double>(info, 88), 10.1);
    EXPECT_EQ(At<double>(info, 96), 10.2);
    EXPECT_EQ(At<double>(info, 104), 10.35);
    EXPECT_STREQ(reinterpret_cast<const char*>(&info) + 112, "Chart Level One Inc");
    // The text starts at 112, so this is its byte 31, which must still be zero.
    EXPECT_EQ(reinterpret_cast<const char*>(&info)[143], 0);

    // No quote time: the current market time, never 0.
    record.quoteTime = 0;
    EXPECT_NE(MakeChartLevel1Info(record).quoteTime, 0u);
}

TEST(ChartLevel1, EachQuoteCarriesItsOwnTimeWhateverCameBefore)
{
    // Repeats, a new second in the same minute, a new minute, and back again.
    const uint32_t times[] = {1700000000, 1700000000, 1700000001, 1700000060, 1700003600, 1700000000, 1700000060};
    // One record serves all the times, so a result remembered from an earlier second or minute
    // would show as a wrong value further on.
    IssueInfo record("CLT");
    for (const uint32_t time : times) {
        record.quoteTime = time;
        CGTime expected;
        expected.SetTime(GetMarketTimer().ToLocal(time));
        EXPECT_EQ(MakeChartLevel1Info(record).quoteTime, expected.GetValue()) << time;
    }
}

TEST(ChartLevel1, EveryChangeTheUserMaySeeIsHandedOver)
{
    RecordingChartLibrary chart;
    InstallChartLevel1();
    // The trader's flags are global and outlive this test, so they are saved here and put back at
    // the end.
    const uint32_t rights = CurrentTrader.flags;
    IssueInfo* index = GetIssueInfo("CHLIX", 1);
    index->marketCode = 'I';
    // With market code 'I' and this right cleared, the first notification is held back. The
    // second, sent as 'Q', is the single one recorded.
    CurrentTrader.flags &= ~IssueInfo::kIndexQuoteRight;
    index->NotifyLevel1(0x40);
    index->marketCode = 'Q';
    index->NotifyLevel1(0x40);
    ASSERT_EQ(chart.level1.size(), 1u);
    EXPECT_EQ(chart.level1[0].symbol, "CHLIX");
    EXPECT_EQ(chart.level1[0].info.marketCode, 'Q');
    EXPECT_EQ(chart.level1[0].mask, 0x40);
    index->NotifyLevel1(0xFFFF);
    EXPECT_EQ(chart.level1.size(), 2u); // each change, unthrottled
    UninstallChartLevel1();
    index->NotifyLevel1(0x40);
    EXPECT_EQ(chart.level1.size(), 2u);
    CurrentTrader.flags = rights;
}

} // namespace
