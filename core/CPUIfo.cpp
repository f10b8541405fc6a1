#include "core/CPUIfo.h"

#include "core/SystemClock.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <utility>

namespace {

constexpr int64_t kSampleSpacingMs = 500;

struct CpuTimes
{
    uint64_t idle = 0;  // idle + iowait
    uint64_t total = 0; // user through steal
};

// Process-wide: every sampler measures against the same samples. Only the
// user-interface thread reads.
struct Samples
{
    CpuTimes last;
    int64_t lastTick = 0;
    CpuTimes previous;
};
Samples g_samples;

enum class Stat
{
    Unreadable,  // the file cannot be opened or is empty
    NoProcessor, // it reads, but without the aggregate "cpu" line
    Read,
};

// The aggregate "cpu" line, which the kernel writes first: user nice system idle iowait
// irq softirq steal guest guest_nice, in clock ticks. Guest times are already inside
// user and nice, so the total stops at steal. Old kernels give only the first four fields.
Stat ReadCpuTimes(const std::string& path, CpuTimes& times)
{
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return Stat::Unreadable;
    const int first = std::fgetc(file);
    if (first == EOF) {
        std::fclose(file);
        return Stat::Unreadable;
    }
    std::ungetc(first, file);
    uint64_t field[8] = {};
    const int read = std::fscanf(file, "cpu %" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNu64
                                       " %" SCNu64 " %" SCNu64,
                                 &field[0], &field[1], &field[2], &field[3], &field[4], &field[5], &field[6],
                                 &field[7]);
    std::fclose(file);
    if (read < 4)
        return Stat::NoProcessor;
    times.idle = field[3] + field[4];
    times.total = 0;
    for (uint64_t value : field)
        times.total += value;
    return Stat::Read;
}

// 100 minus the idle share of the interval, or -1 when no time has passed between them.
int BusyPercent(const CpuTimes& from, const CpuTimes& to)
{
    if (to.total <= from.total)
        return -1;
    const uint64_t total = to.total - from.total;
    const uint64_t idle = to.idle > from.idle ? std::min(to.idle - from.idle, total) : 0;
    return 100 - static_cast<int>(idle * 100 / total);
}

} // namespace

CPUIfo::CPUIfo(std::string statPath) : m_statPath(std::move(statPath))
{
}

int CPUIfo::GetCpuUsage()
{
    if (m_off)
        return -1;
    CpuTimes now;
    switch (ReadCpuTimes(m_statPath, now)) {
    case Stat::Unreadable:
        m_off = true;
        return -1;
    case Stat::NoProcessor:
        return -1; // tried again next time
    case Stat::Read:
        break;
    }
    const int64_t tick = SystemTickMs();
    if (tick - g_samples.lastTick <= kSampleSpacingMs)
        return BusyPercent(g_samples.previous, now);

    const int busy = BusyPercent(g_samples.last, now);
    g_samples.previous = g_samples.last;
    g_samples.last = now;
    g_samples.lastTick = tick;
    return busy;
}
