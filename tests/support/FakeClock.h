#pragma once

#include "core/SystemClock.h"

#include <cstdint>
#include <ctime>
#include <string>

// The calendar time the tests run at: 2026-03-05 14:07:03 UTC.
inline constexpr std::time_t kTestNow = 1772719623;

// The local calendar time of `t` in the time zone the tests run in: kTestNow falls on
// 2026-03-06 from UTC+10 eastwards, so a test never writes its local day as a constant.
std::tm LocalTimeOf(std::time_t t);
// Its day as the program names files and keys: "20260305".
std::string LocalDayText(std::time_t t);

// Sets this computer's clocks for a test: calendar seconds and a millisecond tick,
// both moved only by the test. Restores the real clocks when it goes.
class FakeClock
{
public:
    explicit FakeClock(std::time_t now = kTestNow, int64_t tickMs = 1000);
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void SetNow(std::time_t now);
    void AdvanceSeconds(int64_t seconds);
    void AdvanceMs(int64_t ms); // moves the tick, and the calendar time by whole seconds passed

    std::time_t Now() const;
    int64_t TickMs() const;
};

// Sets the TZ environment variable for a test and restores it afterwards.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* tz);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::string m_previous;
    bool m_had = false;
};
