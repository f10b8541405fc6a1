/*
 * Keeps the process's one market clock, created on first use, and tests market hours by the
 * seconds from the clock's day start to its current time.
 */
#include "core/time/TimeHelper.h"

#include "core/SystemClock.h"

TimeHelper::TimeHelper()
    : m_todayStart(LocalMidnight(SystemNow()))
{
}

TimeHelper& TimeHelper::GetInstance()
{
    static TimeHelper instance;
    return instance;
}

int TimeHelper::IsMarketOpen() const
{
    const std::time_t sinceMidnight = m_timer.Now() - m_timer.GetDayStart();
    return sinceMidnight >= kMarketOpen && sinceMidnight <= kMarketClose ? 1 : 0;
}

MarketTimer& GetMarketTimer()
{
    return TimeHelper::GetInstance().Timer();
}
