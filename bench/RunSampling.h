#pragma once

// What the benches of the running program take during a run: the time, the resident
// set, percentiles of what they collected, and a hook around a widget's handling of one
// kind of event (its paints, its queued rebuilds).
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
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
