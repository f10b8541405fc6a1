#pragma once

// What a piece of work costs the interface thread: the thread's CPU time, and the
// longest turn the event loop could not take meanwhile. A probe timer ticks every
// kTickMs on the thread; the longest gap between two ticks, less the tick, is the
// longest time the loop was held (a tick waits for whatever runs when it is due), and
// the most CPU time the thread spent between two ticks is that turn's own cost, which
// other programs sharing the core do not lengthen. Work called directly, outside the
// loop, counts as one turn.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <string>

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

// The figures of one or more runs of a TurnWatch: their CPU seconds, and the longest
// turn of any of them.
struct TurnFigures
{
    double cpu = 0;
    double longest = 0;
    double longestCpu = 0;
    int runs = 0;

    // Stops the watch and adds its run.
    void Add(TurnWatch& watch)
    {
        cpu += watch.Stop();
        longest = std::max(longest, watch.Longest());
        longestCpu = std::max(longestCpu, watch.LongestCpu());
        ++runs;
    }

    // The state's counters "<prefix>cpu_s" (a run's mean), "<prefix>longest_turn_ms" and
    // "<prefix>longest_turn_cpu_ms".
    void Write(benchmark::State& state, const std::string& prefix = {}) const
    {
        state.counters[prefix + "cpu_s"] = runs > 0 ? cpu / runs : 0;
        state.counters[prefix + "longest_turn_ms"] = longest * 1e3;
        state.counters[prefix + "longest_turn_cpu_ms"] = longestCpu * 1e3;
    }
};

// One call made directly, outside the loop (a command given): one turn, in seconds of
// the clock and of the thread's CPU.
struct CallTurn
{
    double wall = 0;
    double cpu = 0;

    template <class Call>
    void Time(Call call)
    {
        const double cpuBefore = ThreadCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        call();
        wall = double(clock.nsecsElapsed()) * 1e-9;
        cpu = ThreadCpuSeconds() - cpuBefore;
    }

    // The state's counters "<name>_ms" and "<name>_cpu_ms".
    void Write(benchmark::State& state, const std::string& name) const
    {
        state.counters[name + "_ms"] = wall * 1e3;
        state.counters[name + "_cpu_ms"] = cpu * 1e3;
    }
};

} // namespace bench
