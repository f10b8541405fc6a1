#include "core/SystemClock.h"

#include <atomic>
#include <chrono>

namespace {

std::time_t RealNow()
{
    return std::time(nullptr);
}

int64_t RealTickMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

const SystemClockSource kRealClock{&RealNow, &RealTickMs};
std::atomic<const SystemClockSource*> g_clock{&kRealClock};

} // namespace

std::time_t SystemNow()
{
    return g_clock.load(std::memory_order_acquire)->now();
}

int64_t SystemTickMs()
{
    return g_clock.load(std::memory_order_acquire)->tickMs();
}

void SetSystemClock(const SystemClockSource* source)
{
    g_clock.store(source ? source : &kRealClock, std::memory_order_release);
}
