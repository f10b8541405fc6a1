#pragma once

// What the benches of the running program take during a run: the time, the resident
// set, percentiles of what they collected, and a hook around a widget's handling of one
// kind of event (its paints, its queued rebuilds).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

inline int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline long ResidentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// The heap in use: small blocks and the large ones mapped on their own.
inline double HeapBytes()
{
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd);
}

// What `cycles` runs of `cycle` (a screen opened, used and closed) leave behind: the heap
// in use and the resident set after the first and after the last, less what they were
// before the first, in MiB (the counters first_heap_MiB, first_rss_MiB, last_heap_MiB
// and last_rss_MiB). Nothing is trimmed: the resident set is what the user would see.
inline void MeasureCycles(benchmark::State& state, int cycles, const std::function<void()>& cycle)
{
    constexpr double kMiB = 1024.0 * 1024.0;
    const double heap = HeapBytes();
    const long resident = ResidentBytes();
    for (int n = 1; n <= cycles; ++n) {
        cycle();
        if (n != 1 && n != cycles)
            continue;
        const std::string prefix = n == cycles ? "last_" : "first_";
        state.counters[prefix + "heap_MiB"] = (HeapBytes() - heap) / kMiB;
        state.counters[prefix + "rss_MiB"] = static_cast<double>(ResidentBytes() - resident) / kMiB;
    }
}

// The counters MeasureCycles sets.
inline std::vector<std::string> CycleCounters()
{
    return {"first_heap_MiB", "last_heap_MiB", "first_rss_MiB", "last_rss_MiB"};
}

// The value below which the share `p` of `values` lies (reorders them); 0 when empty.
inline double Percentile(std::vector<double>& values, double p)
{
    if (values.empty())
        return 0;
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

// Calls `before` as a watched object starts handling an event of `type` and `after`
// once it has finished, with the time the handling took; during both calls Current()
// is the event (a paint's region, for instance).
class EventHook : public QObject
{
public:
    EventHook(QObject* object, QEvent::Type type, std::function<void()> before, std::function<void(int64_t ns)> after)
        : m_type(type), m_before(std::move(before)), m_after(std::move(after))
    {
        object->installEventFilter(this);
    }

    const QEvent* Current() const { return m_current; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != m_type || m_inside)
            return false;
        m_inside = true;
        m_current = event;
        m_before();
        const int64_t start = NowNs();
        QCoreApplication::sendEvent(watched, event);
        const int64_t took = NowNs() - start;
        m_inside = false;
        m_after(took);
        m_current = nullptr;
        return true;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_before;
    std::function<void(int64_t)> m_after;
    bool m_inside = false;
    const QEvent* m_current = nullptr;
};

} // namespace bench
