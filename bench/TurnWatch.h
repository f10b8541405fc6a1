#pragma once

// What a piece of work costs the interface thread: the thread's CPU time, and the
// longest turn the event loop could not take meanwhile. A probe timer ticks every
// kTickMs on the thread; the longest gap between two ticks, less the tick, is the
// longest time the loop was held (a tick waits for whatever runs when it is due), and
// the most CPU time the thread spent between two ticks is that turn's own cost, which
// other programs sharing the core do not lengthen. Work called directly, outside the
// loop, counts as one turn.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace bench {

inline double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

class TurnWatch
{
public:
    static constexpr int kTickMs = 5;

    TurnWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    }

    void Start()
    {
        m_longest = m_longestCpu = 0;
        m_clock.start();
        m_last = 0;
        m_cpu = m_lastCpu = ThreadCpuSeconds();
        m_timer.start(kTickMs);
    }

    // Stops the watch: the thread's CPU seconds since Start.
    double Stop()
    {
        Tick();
        m_timer.stop();
        return ThreadCpuSeconds() - m_cpu;
    }

    // The longest turn held, in seconds of the clock and of the thread's CPU, up to Stop.
    double Longest() const { return m_longest; }
    double LongestCpu() const { return m_longestCpu; }

private:
    void Tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, double(now - m_last) * 1e-9 - kTickMs * 1e-3);
        m_last = now;
        const double cpu = ThreadCpuSeconds();
        m_longestCpu = std::max(m_longestCpu, cpu - m_lastCpu);
        m_lastCpu = cpu;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_longest = 0;
    double m_longestCpu = 0;
    double m_cpu = 0;
    double m_lastCpu = 0;
};

} // namespace bench
