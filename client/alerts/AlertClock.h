#pragma once

#include <ctime>
#include <functional>

// The three readings of the market clock that alert conditions use. The engine reads
// the process's market clock; tests give fixed or moving values.
struct AlertClock
{
    std::function<std::time_t()> now;        // the market clock's time
    std::function<std::time_t()> dayStart;   // start of the order server's day (time items)
    std::function<std::time_t()> todayStart; // today's midnight (market hours of the price gates)

    // The process's market clock.
    static AlertClock Market();

    // Seconds since the market day start.
    long long SinceDayStart() const { return static_cast<long long>(now() - dayStart()); }
    // Whether the time of day lies between the market open and close, both included.
    bool IsMarketHours() const;
};
