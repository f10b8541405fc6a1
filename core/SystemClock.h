#pragma once

#include <cstdint>
#include <ctime>

// This computer's clocks, in one place so that tests can set them. The market clock,
// the logs and every timer rule read them through here.
struct SystemClockSource
{
    std::time_t (*now)();      // calendar time in seconds
    int64_t (*tickMs)();       // a monotonic millisecond count
};

std::time_t SystemNow();
int64_t SystemTickMs();

// Replaces the clocks (tests); null restores this computer's own.
void SetSystemClock(const SystemClockSource* source);
