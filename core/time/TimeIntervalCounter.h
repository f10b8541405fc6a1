#pragma once

#include <cstdint>

// A stopwatch on the high-resolution monotonic clock.
class TimeIntervalCounter
{
public:
    virtual ~TimeIntervalCounter() = default;

    void Start();
    void Stop();
    int64_t GetElapsedMicroseconds() const;
    int64_t GetElapsedMilliseconds() const;

private:
    int64_t m_start = 0;
    int64_t m_stop = 0;
    int64_t m_frequency = 1; // counts per second
};
