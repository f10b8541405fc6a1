/*
 * Checks how a market clock turns instants into the server's wall-clock time and text. A logon
 * gives the timer the server's instant together with its wall clock; from the two it gets a clock
 * difference and a zone offset against the run-time's zone, and the later formatting, MakeTime and
 * day start build on them. The fixture fixes both the zone and the clock, so the expected values
 * are plain arithmetic on kTestNow, which is 14:07:03 UTC on 2026-03-05. Tests that need another
 * zone put a second ScopedTimeZone over the fixture's.
 */
#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "core/time/TimeIntervalCounter.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <utility>

namespace {

class MarketTimerTest : public ::testing::Test
{
protected:
    ScopedTimeZone zone{"UTC0"};
    FakeClock clock{kTestNow};
};

TEST_F(MarketTimerTest, BeforeLogonTheClockIsThisComputersClock)
{
    MarketTimer timer;
    EXPECT_EQ(timer.Now(), kTestNow);
    EXPECT_EQ(timer.FormatTime(timer.Now()), "02:07:03 PM");
    // The day start is the last midnight: 14:07:03 is 50823 seconds into the day.
    EXPECT_EQ(timer.GetDayStart(), kTestNow - (14 * 3600 + 7 * 60 + 3));
}

TEST_F(MarketTimerTest, AServerAnHourBehindShowsItsOwnWallClock)
{
    MarketTimer timer;
    // The server's clock runs 10 s ahead of ours; its wall clock is one hour behind our zone.
    timer.SetServerTime(kTestNow + 10, 2026, 3, 5, 13, 7, 13);
    EXPECT_EQ(timer.Now(), kTestNow + 10);
    // The date texts use 24 hours even in the default display, where FormatTime gives AM and PM.
    EXPECT_EQ(timer.FormatDateTime(timer.Now()), "03/05/26 13:07:13");
    EXPECT_EQ(timer.FormatDateTimeLong(timer.Now()), "2026/03/05 13:07:13");
    // ToLocal shifts an instant by the zone offset alone, here one hour back; the 10 s between the
    // clocks do not enter.
    EXPECT_EQ(timer.ToLocal(kTestNow), kTestNow - 3600);
    // The day starts at the server's midnight, which is 01:00:00 UTC here, and not at midnight of
    // this computer's zone.
    EXPECT_EQ(timer.GetDayStart(), kTestNow + 10 - (13 * 3600 + 7 * 60 + 13));
}

TEST_F(MarketTimerTest, AServerThreeHoursAheadMakesItsOwnTimes)
{
    MarketTimer timer;
    timer.SetServerTime(kTestNow, 2026, 3, 5, 17, 7, 3);
    const std::time_t close = timer.MakeTime(2026, 3, 5, 16, 0, 0);
    // 16:00:00 on the server is 67 minutes and 3 seconds before its 17:07:03, that is 13:00:00
    // UTC.
    EXPECT_EQ(close, kTestNow - (67 * 60 + 3));
    const auto tm = timer.LocalTime(close);
    ASSERT_TRUE(tm);
    EXPECT_EQ(tm->tm_hour, 16);
    EXPECT_EQ(tm->tm_min, 0);
}

TEST_F(MarketTimerTest, DaylightSavingIsLeftToTheRunTime)
{
    ScopedTimeZone eastern{"EST5EDT,M3.2.0,M11.1.0"};
    MarketTimer timer;
    // 2026-07-01 is in summer time: 9:30 EDT is 13:30 UTC.
    timer.SetServerTime(1782912600, 2026, 7, 1, 9, 30, 0);
    // The server's wall clock equals the zone's own, so the offset between them is zero. Summer
    // and winter then differ only by the zone's rules: an offset against UTC kept from July would
    // put the January time an hour off.
    EXPECT_EQ(timer.MakeTime(2026, 7, 1, 9, 30, 0), 1782912600);
    EXPECT_EQ(timer.MakeTime(2026, 1, 5, 9, 30, 0), 1767623400); // 14:30 UTC in winter
}

struct ClockText
{
    int hour, minute, second;
    const char* twelve;
    const char* twentyFour;
};

TEST_F(MarketTimerTest, FormatTimeInBothDisplays)
{
    // Hours 0 and 12 are the edges of the 12-hour display: both show as 12, the first with AM and
    // the second with PM.
    const ClockText cases[] = {
        {0, 5, 9, "12:05:09 AM", "00:05:09"},
        {12, 0, 0, "12:00:00 PM", "12:00:00"},
        {13, 7, 0, "01:07:00 PM", "13:07:00"},
        {11, 59, 59, "11:59:59 AM", "11:59:59"},
    };
    MarketTimer timer;
    for (const ClockText& c : cases) {
        const std::time_t t = timer.MakeTime(2026, 3, 5, c.hour, c.minute, c.second);
        timer.Set24Hour(false);
        EXPECT_EQ(timer.FormatTime(t), c.twelve);
        EXPECT_EQ(timer.FormatTimeClock(t, false), c.twelve);
        timer.Set24Hour(true);
        EXPECT_EQ(timer.FormatTime(t), c.twentyFour);
        EXPECT_EQ(timer.FormatTimeClock(t, true), c.twentyFour);
    }
    const std::time_t t = timer.MakeTime(2026, 3, 5, 13, 7, 0);
    EXPECT_EQ(timer.FormatDateTimeClock(t, true), "03/05/26 13:07:00");
    // The timer is still set to 24 hours from the loop, so this shows that the argument decides
    // and not the setting.
    EXPECT_EQ(timer.FormatDateTimeClock(t, false), "03/05/26 01:07:00 PM");
    EXPECT_EQ(timer.Format(t, "%Y%m%d"), "20260305");
}

TEST_F(MarketTimerTest, TimeZeroIsNoTime)
{
    // Zero stands for a time that is not set and gives an empty text, not a date in 1970.
    MarketTimer timer;
    EXPECT_EQ(timer.FormatDateTime(0), "");
    EXPECT_EQ(timer.FormatDateTimeLong(0), "");
    EXPECT_EQ(timer.Format(0, "%H"), "");
}

// The allocation-free texts against the run-time's own formatting, in zones with and
// without summer time and a server zone of its own, over many years and seconds of day.
TEST_F(MarketTimerTest, ClockTextsEqualTheRunTimesFormatting)
{
    // In these zone strings the sign counts westward: IST-5:30 is five and a half hours ahead of
    // UTC, EST5EDT five behind in winter.
    for (const char* zone : {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "IST-5:30"}) {
        ScopedTimeZone scoped{zone};
        MarketTimer timer;
        // The same server time gives another offset in each zone: 3 hours ahead of UTC, 8 ahead of
        // the eastern zone, where it is 09:07:03, and 2:30 behind IST, where it is 19:37:03.
        timer.SetServerTime(kTestNow, 2026, 3, 5, 17, 7, 3);
        // The expected text starts from the timer's own LocalTime, so this compares the formatting
        // and not the offset.
        auto strftimeText = [&](std::time_t t, const char* format) {
            const auto tm = timer.LocalTime(t);
            char text[64];
            return std::string(text, std::strftime(text, sizeof text, format, &*tm));
        };
        std::time_t t = -2208988800 - 86400 * 400; // the late 1890s: before 1900 too
        // A step is 30 days and 17:20:35 at first and grows by 7 seconds each time, so the time of
        // day keeps changing; the 4000 steps cover about 338 years.
        for (int i = 0; i < 4000; ++i, t += 2654435 + i * 7) {
            SCOPED_TRACE(::testing::Message() << zone << " t=" << t);
            timer.Set24Hour(false);
            EXPECT_EQ(timer.FormatTimeText(t).View(), strftimeText(t, "%I:%M:%S %p"));
            timer.Set24Hour(true);
            EXPECT_EQ(timer.FormatTimeText(t).View(), strftimeText(t, "%H:%M:%S"));
            EXPECT_EQ(timer.FormatDateTimeText(t).View(), strftimeText(t, "%m/%d/%y %H:%M:%S"));
            EXPECT_EQ(timer.FormatDateTime(t), std::string(timer.FormatDateTimeText(t).View()));
        }
    }
    MarketTimer timer;
    EXPECT_EQ(timer.FormatDateTimeText(0).View(), "");
}

// A second shown again after the zone changed is shown in the new zone.
TEST_F(MarketTimerTest, TheSameSecondFollowsAZoneChange)
{
    // One timer serves all the zones, so anything it keeps from an earlier text must not outlive
    // the zone it was made in.
    MarketTimer timer;
    timer.Set24Hour(true);
    const std::time_t t = 1767225600 + 3600; // 2026-01-01 01:00:00 UTC
    const std::pair<const char*, const char*> zones[] = {
        {"UTC0", "01:00:00"}, {"IST-5:30", "06:30:00"}, {"EST5EDT,M3.2.0,M11.1.0", "20:00:00"}, {"UTC0", "01:00:00"}};
    for (const auto& [zone, shown] : zones) {
        ScopedTimeZone scoped{zone};
        EXPECT_EQ(timer.FormatTimeText(t).View(), shown) << zone;
        // Asked twice, so that a text kept from the first call is checked as well.
        EXPECT_EQ(timer.FormatTimeText(t).View(), shown) << zone;
    }
}

TEST_F(MarketTimerTest, MarketHoursIncludeBothEnds)
{
    // This timer belongs to the shared helper, unlike the local ones of the other tests, and keeps
    // the last server time set here.
    TimeHelper& helper = TimeHelper::GetInstance();
    MarketTimer& timer = helper.Timer();
    struct Moment
    {
        int hour, minute, second, open;
    } moments[] = {{9, 29, 59, 0}, {9, 30, 0, 1}, {12, 0, 0, 1}, {16, 0, 0, 1}, {16, 0, 1, 0}};
    for (const Moment& m : moments) {
        // The instant stays the same and only the server's wall clock moves, so the answer must
        // come from the server's time of day.
        timer.SetServerTime(kTestNow, 2026, 3, 5, m.hour, m.minute, m.second);
        EXPECT_EQ(helper.IsMarketOpen(), m.open) << m.hour << ":" << m.minute << ":" << m.second;
    }
    // Both are seconds after midnight: 9.5 * 3600 = 34200 and 16 * 3600 = 57600.
    EXPECT_EQ(helper.GetMarketOpen(), 34200);
    EXPECT_EQ(helper.GetMarketClose(), 57600);
}

TEST_F(MarketTimerTest, ALogonOnTheNextDayMovesTheDayStart)
{
    MarketTimer timer;
    timer.SetServerTime(kTestNow, 2026, 3, 5, 14, 7, 3);
    const std::time_t first = timer.GetDayStart();
    clock.AdvanceSeconds(86400);
    // The second logon must replace the day start kept from the first.
    timer.SetServerTime(kTestNow + 86400, 2026, 3, 6, 14, 7, 3);
    EXPECT_EQ(timer.GetDayStart(), first + 86400);
    EXPECT_EQ(timer.MakeTime(2026, 3, 6, 0, 0, 0), first + 86400);
}

TEST(TimeIntervalCounter, MeasuresAnIntervalInBothUnits)
{
    TimeIntervalCounter counter;
    counter.Start();
    counter.Stop();
    // This counter runs on real time, so only bounds can be checked; an interval too short to
    // measure may be 0 in both units.
    EXPECT_GE(counter.GetElapsedMicroseconds(), 0);
    EXPECT_LE(counter.GetElapsedMilliseconds(), counter.GetElapsedMicroseconds());
}

} // namespace
