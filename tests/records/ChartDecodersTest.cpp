// Chart data of the quote connection handed to the chart library: points with their
// value order and server wall clock (26), bars of several symbols with the shared bases,
// the daily dates and the symbols without a market record (28); the test quote server's
// charts as one history per symbol, ending in the day's own bar.
#include "records/ChartDecoders.h"

#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/ReferenceDecoders.h"
#include "tests/net/RecordingChartLibrary.h"
#include "tools/testserver/PeerPacket.h"
#include "tools/testserver/QuoteStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;

class ChartDecoders : public ::testing::Test
{
protected:
    void SetUp() override { InstallReferenceDecoders(); }
    void TearDown() override
    {
        UninstallReferenceDecoders();
        // Back to this computer's clock and zone.
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        GetMarketTimer().SetServerTime(now, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                       local.tm_min, local.tm_sec);
    }

    static void Feed(Bytes packet) { g_QuoteServer.ProcessPackage(packet.data()); }

    RecordingChartLibrary chart;
};

TEST_F(ChartDecoders, PointsSwapTheirValuesAndCarryTheServerWallClock)
{
    const std::time_t t0 = 1772700000;
    GetMarketTimer().SetServerTime(t0, 2026, 3, 5, 9, 30, 0);
    Feed(PacketWriter::Quote(26)
             .U8(1) // sub-code
             .U16(7)
             .U16(8)
             .U16(2)
             .U8(3) // chart kind 2
             .Str("CHRT")
             .Str("ignored")
             .F64(1).F64(2).F64(3).F64(4).U32(500).U32(static_cast<uint32_t>(t0 + 65))
             .F64(5).F64(6).F64(7).F64(8).U32(600).U32(static_cast<uint32_t>(t0 + 3600 * 5))
             .Done());
    ASSERT_EQ(chart.points.size(), 1u);
    const auto& call = chart.points[0];
    EXPECT_EQ(call.symbol, "CHRT");
    EXPECT_EQ(call.kind, 2);
    ASSERT_EQ(call.points.size(), 2u);
    const ChartPoint& p = call.points[0];
    EXPECT_EQ(std::vector<double>(p.values, p.values + 4), (std::vector<double>{2, 1, 4, 3}));
    EXPECT_EQ(p.volume, 500u);
    EXPECT_EQ(p.year, 2026);
    EXPECT_EQ(p.month, 3);
    EXPECT_EQ(p.day, 5);
    EXPECT_EQ(p.hour, 9);
    EXPECT_EQ(p.minute, 31);
    EXPECT_EQ(p.second, 5);
    EXPECT_EQ(call.points[1].hour, 14);
    EXPECT_EQ(call.points[1].values[0], 6);

    // A point cut short sends nothing.
    Bytes cut = PacketWriter::Quote(26).U8(1).U16(0).U16(0).U16(1).U8(1).Str("CHRT").Str("").F64(1).Done();
    Feed(cut);
    EXPECT_EQ(chart.points.size(), 1u);
}

TEST_F(ChartDecoders, BarsRunTheirBasesAcrossSymbolsAndDailyDatesArePacked)
{
    GetIssueInfo("BAR1", 1);
    GetIssueInfo("BAR2", 1);
    const uint32_t march1 = 124 * 512 + 3 * 32 + 1; // 1 March 2024
    EXPECT_EQ(march1, 63585u);
    double price = 0;
    int32_t volume = 0;
    int32_t date = 0;
    PacketWriter w = PacketWriter::Quote(28);
    w.U8(1).U32(0).U32(march1).U32(march1 + 1).U8(0x02 | 0x10 | 0x20).U8(3);
    w.Str("BAR1").U16(2);
    w.RelPrice(price, 10.00).RelPrice(price, 10.50).RelIntWide(volume, 1000).RelIntWide(date, march1);
    volume = 1000, date = march1;
    w.RelPrice(price, 10.25).RelPrice(price, 10.75).RelIntWide(volume, 1500).RelIntWide(date, march1 + 1);
    volume = 1500, date = march1 + 1;
    w.Str("NOREC").U16(1);
    w.RelPrice(price, 9).RelPrice(price, 9.5).RelIntWide(volume, 200).RelIntWide(date, march1 + 2);
    volume = 200, date = march1 + 2;
    w.Str("BAR2").U16(1);
    w.RelPrice(price, 9.01).RelPrice(price, 9.02).RelIntWide(volume, 210).RelIntWide(date, march1 + 3);
    Feed(w.Done());

    ASSERT_EQ(chart.bars.size(), 2u); // no market record, nothing for the library
    const auto& first = chart.bars[0];
    EXPECT_EQ(first.symbol, "BAR1");
    EXPECT_EQ(first.kind, 1);
    EXPECT_EQ(first.fieldMask, 0x32);
    EXPECT_EQ(first.from, 63585u << 11);
    EXPECT_EQ(first.to, 63586u << 11);
    ASSERT_EQ(first.bars.size(), 2u);
    EXPECT_DOUBLE_EQ(first.bars[0].prices[0], 10.00);
    EXPECT_DOUBLE_EQ(first.bars[0].prices[1], 0);
    EXPECT_DOUBLE_EQ(first.bars[0].prices[3], 10.50);
    EXPECT_EQ(first.bars[0].volume, 1000u);
    EXPECT_EQ(first.bars[0].time, 63585u << 11);
    EXPECT_EQ(first.bars[1].volume, 1500u);
    EXPECT_EQ(first.bars[1].time, 63586u << 11);
    const auto& second = chart.bars[1];
    EXPECT_EQ(second.symbol, "BAR2");
    ASSERT_EQ(second.bars.size(), 1u);
    EXPECT_DOUBLE_EQ(second.bars[0].prices[0], 9.01);
    EXPECT_EQ(second.bars[0].volume, 210u);
    EXPECT_EQ(second.bars[0].time, 63588u << 11);
    EXPECT_EQ(GetIssueInfo("NOREC", 0), nullptr);

    // Intraday bars keep their dates as sent; a message cut short sends nothing.
    date = 0;
    Feed(PacketWriter::Quote(28).U8(2).U32(0).U32(5).U32(6).U8(0).U8(1).Str("BAR2").U16(1).RelIntWide(date, 777).Done());
    ASSERT_EQ(chart.bars.size(), 3u);
    EXPECT_EQ(chart.bars[2].from, 5u);
    EXPECT_EQ(chart.bars[2].bars[0].time, 777u);
    Feed(PacketWriter::Quote(28).U8(2).U32(0).U32(5).U32(6).U8(0).U8(1).Str("BAR2").U16(2).RelIntWide(0, 777).Done());
    EXPECT_EQ(chart.bars.size(), 3u);
}

// The test quote server's charts of a symbol: asked again after the price has walked and
// the clock moved on, the past bars are the same; the daily chart ends in today's bar of
// the day's open, high, low and last, the minute chart and the points in the last price.
TEST_F(ChartDecoders, TheTestServersChartsAreOneHistoryEndingInTheDay)
{
    testserver::QuoteStream stream;
    const std::string symbol = "HIST";
    GetIssueInfo(symbol.c_str(), 1);
    const int32_t first = 1772719623; // Thursday 5 March 2026, 14:07:03 UTC
    const std::time_t firstTime = first;
    std::tm day{};
    localtime_r(&firstTime, &day);
    const auto packedDate = [](const std::tm& t) {
        return static_cast<uint32_t>(t.tm_year) << 9 | static_cast<uint32_t>(t.tm_mon + 1) << 5 |
               static_cast<uint32_t>(t.tm_mday);
    };
    const uint32_t today = packedDate(day);
    std::tm later = day;
    later.tm_mday += 3; // past today: nothing after it
    std::mktime(&later);
    const auto minuteOf = [&](int32_t time) {
        const std::time_t t = time;
        std::tm at{};
        localtime_r(&t, &at);
        return packedDate(at) << 11 | static_cast<uint32_t>(at.tm_hour) << 6 | static_cast<uint32_t>(at.tm_min);
    };
    const auto ask = [&](int32_t now) {
        Feed(stream.ChartBars(symbol, 1, 0, packedDate(later), now));
        Feed(stream.ChartBars(symbol, 2, 0, minuteOf(now + 600), now));
        Feed(stream.ChartPoints(symbol, 1, now));
    };
    ask(first);
    // Ten minutes of walking, both before and after the first request's minute ends.
    for (int step = 0; step < 6000; ++step)
        stream.Next(symbol, step % 2 == 0 ? 0 : 2, first + step / 10);
    const int32_t second = first + 600;
    ask(second);
    ASSERT_EQ(chart.bars.size(), 4u);
    ASSERT_EQ(chart.points.size(), 2u);
    const testserver::QuoteStream::Symbol& state = stream.State(symbol);
    // Prices come as differences to the bar before: equal to within a rounding.
    const auto near = [](const double* prices, const std::vector<double>& expected) {
        for (size_t i = 0; i < expected.size(); ++i)
            if (std::fabs(prices[i] - expected[i]) > 1e-6)
                return false;
        return true;
    };
    const auto same = [&](const ChartBar& a, const ChartBar& b) {
        return near(a.prices, std::vector<double>(b.prices, b.prices + 4)) && a.volume == b.volume && a.time == b.time;
    };

    // Days: 60 weekdays up to today, the past ones unchanged, today's the day's figures.
    const std::vector<ChartBar>& daysBefore = chart.bars[0].bars;
    const std::vector<ChartBar>& days = chart.bars[2].bars;
    ASSERT_EQ(days.size(), 60u);
    ASSERT_EQ(daysBefore.size(), days.size());
    for (size_t i = 0; i + 1 < days.size(); ++i)
        EXPECT_TRUE(same(daysBefore[i], days[i])) << i;
    EXPECT_EQ(days.back().time, today << 11); // the client's form of a day
    EXPECT_TRUE(near(days.back().prices, {state.open / 100.0, state.high / 100.0, state.low / 100.0, state.cents / 100.0}));
    EXPECT_GT(state.high, state.low);
    EXPECT_NEAR(days[days.size() - 2].prices[3], state.open / 100.0, 1e-6); // yesterday closed at the open

    // Minutes: up to now's, those the first chart had the same, the last one closing at the last price.
    const std::vector<ChartBar>& minutesBefore = chart.bars[1].bars;
    const std::vector<ChartBar>& minutes = chart.bars[3].bars;
    ASSERT_EQ(minutes.size(), 60u);
    EXPECT_EQ(minutesBefore.back().time, minuteOf(first));
    EXPECT_EQ(minutes.back().time, minuteOf(second));
    for (size_t i = 10; i + 1 < minutesBefore.size(); ++i) // ten minutes later, ten places earlier
        EXPECT_TRUE(same(minutesBefore[i], minutes[i - 10])) << i;
    EXPECT_NEAR(minutes.back().prices[3], state.cents / 100.0, 1e-6);
    double high = 0;
    for (size_t i = 49; i < minutes.size(); ++i) // from the first chart's minute on
        high = std::max(high, minutes[i].prices[1]);
    EXPECT_NEAR(high, state.high / 100.0, 1e-6); // the walk's minutes reach the day's high
    const std::vector<ChartPoint>& points = chart.points[1].points;
    ASSERT_EQ(points.size(), 40u);
    EXPECT_DOUBLE_EQ(points.back().values[3], state.cents / 100.0);
    EXPECT_EQ(points.back().volume, minutes.back().volume);
}

} // namespace
