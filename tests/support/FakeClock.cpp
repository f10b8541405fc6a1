/*
 * Replaces the system clock with two functions that read file-wide values. Since those are plain
 * functions without an object, all FakeClock instances move the same time, and tests should hold
 * one at a time.
 */
#include "tests/support/FakeClock.h"

#include <cstdlib>

namespace {

std::time_t g_now = 0;
int64_t g_tickMs = 0;
int64_t g_subSecondMs = 0;

std::time_t FakeNow()
{
    return g_now;
}

int64_t FakeTickMs()
{
    return g_tickMs;
}

const SystemClockSource kFakeClock{&FakeNow, &FakeTickMs};

} // namespace

FakeClock::FakeClock(std::time_t now, int64_t tickMs)
{
    g_now = now;
    g_tickMs = tickMs;
    g_subSecondMs = 0;
    SetSystemClock(&kFakeClock);
}

FakeClock::~FakeClock()
{
    SetSystemClock(nullptr);
}

void FakeClock::SetNow(std::time_t now)
{
    // The tick and the collected milliseconds stay as they are, so the calendar can jump alone.
    g_now = now;
}

void FakeClock::AdvanceSeconds(int64_t seconds)
{
    g_now += seconds;
    g_tickMs += seconds * 1000;
}

void FakeClock::AdvanceMs(int64_t ms)
{
    g_tickMs += ms;
    // Milliseconds collect until they fill a second: two calls with 700 leave the calendar still
    // at first, then move it by 1 and keep 400.
    g_subSecondMs += ms;
    g_now += g_subSecondMs / 1000;
    g_subSecondMs %= 1000;
}

std::time_t FakeClock::Now() const
{
    return g_now;
}

int64_t FakeClock::TickMs() const
{
    return g_tickMs;
}

std::tm LocalTimeOf(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

std::string LocalDayText(std::time_t t)
{
    const std::tm tm = LocalTimeOf(t);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &tm);
    return text;
}

ScopedTimeZone::ScopedTimeZone(const char* tz)
{
    if (const char* old = std::getenv("TZ")) {
        m_had = true;
        m_previous = old;
    }
    setenv("TZ", tz, 1);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
    if (m_had)
        setenv("TZ", m_previous.c_str(), 1);
    else
        unsetenv("TZ");
    // localtime_r need not look at TZ again by itself, so each change is followed by tzset.
    tzset();
}
