/*
 * Turns a market record into the chart library's level-1 block and hands it over together with the
 * change mask. The push function runs as a listener on the market screens' chart list, and its
 * registration id is kept in one file-wide variable, where a negative value means not registered.
 * Installing and uninstalling both test that id, so repeating either does nothing.
 */
#include "records/ChartLevel1.h"

#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "net/codec/CGTime.h"
#include "records/IssueInfo.h"
#include "records/MarketScreens.h"

#include <cstring>
#include <optional>

namespace {

int g_listener = -1;

// The packed local time of a quote. The quotes of one second share it, so the zone
// conversion runs once a second however many quotes go to the chart library.
uint32_t PackedTime(std::time_t local)
{
    // Starts empty, so the first call converts whatever its time is, even 0.
    static std::optional<std::time_t> lastTime;
    static uint32_t lastValue = 0;
    if (lastTime != local) {
        CGTime time;
        time.SetTime(local);
        lastValue = time.GetValue();
        lastTime = local;
    }
    return lastValue;
}

} // namespace

ChartLevel1Info MakeChartLevel1Info(const IssueInfo& record)
{
    ChartLevel1Info info;
    info.marketCode = static_cast<uint8_t>(record.marketCode);
    info.bid = record.bid;
    info.bidSize = record.bidSize;
    info.ask = record.ask;
    info.askSize = record.askSize;
    const MarketTimer& clock = GetMarketTimer();
    info.quoteTime = PackedTime(clock.ToLocal(record.quoteTime ? static_cast<std::time_t>(record.quoteTime) : clock.Now()));
    info.last = record.last;
    info.high = record.high;
    info.low = record.low;
    info.extraPrice = record.extraPrice;
    info.volume = record.volume;
    info.prevClose = record.prevClose;
    info.open = record.open;
    info.prevBid = record.prevBid;
    info.prevLast = record.prevLast;
    // The copy takes the full source array, so the target must be at least as large; the last byte
    // is then zeroed to end a text that fills it.
    static_assert(sizeof info.description >= sizeof record.companyDescription);
    std::memcpy(info.description, record.companyDescription, sizeof record.companyDescription);
    info.description[sizeof info.description - 1] = 0;
    return info;
}

void PushLevel1ToChart(const IssueInfo& record, int mask)
{
    ChartLibrary().Chart_SetLevel1Info(record.symbol, MakeChartLevel1Info(record), mask);
}

void InstallChartLevel1()
{
    if (g_listener < 0)
        g_listener = GetMarketScreens().chartLevel1.Add(PushLevel1ToChart);
}

void UninstallChartLevel1()
{
    if (g_listener >= 0)
        GetMarketScreens().chartLevel1.Remove(g_listener);
    g_listener = -1;
}
