/*
 * Binds the three clock readings to the process-wide timers and tests the time of day against the
 * market hours.
 */
#include "client/alerts/AlertClock.h"

#include "core/time/TimeHelper.h"

AlertClock AlertClock::Market()
{
    AlertClock clock;
    // The timer is asked anew at each call.
    clock.now = [] { return GetMarketTimer().Now(); };
    clock.dayStart = [] { return GetMarketTimer().GetDayStart(); };
    clock.todayStart = [] { return TimeHelper::GetInstance().GetTodayStart(); };
    return clock;
}

bool AlertClock::IsMarketHours() const
{
    const long long sinceMidnight = static_cast<long long>(now() - todayStart());
    return sinceMidnight >= TimeHelper::kMarketOpen && sinceMidnight <= TimeHelper::kMarketClose;
}
