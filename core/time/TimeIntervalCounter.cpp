/*
 * Start and Stop only store raw steady-clock counts; the getters convert the difference, so a
 * reading holds once Start and then Stop have run.
 */
#include "core/time/TimeIntervalCounter.h"

#include <chrono>

namespace {

int64_t CounterNow()
{
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

} // namespace

void TimeIntervalCounter::Start()
{
    using Period = std::chrono::steady_clock::period;
    m_frequency = Period::den / Period::num;
    m_start = CounterNow();
}

void TimeIntervalCounter::Stop()
{
    m_stop = CounterNow();
}

namespace {

// counts x unit / frequency without overflowing on long intervals
int64_t Scale(int64_t counts, int64_t unit, int64_t frequency)
{
    // At 1000000000 counts per second, 2500000000 counts in milliseconds give 2 * 1000 + 500000000
    // * 1000 / 1000000000 = 2500.
    return counts / frequency * unit + counts % frequency * unit / frequency;
}

} // namespace

int64_t TimeIntervalCounter::GetElapsedMicroseconds() const
{
    return Scale(m_stop - m_start, 1000000, m_frequency);
}

int64_t TimeIntervalCounter::GetElapsedMilliseconds() const
{
    return Scale(m_stop - m_start, 1000, m_frequency);
}
