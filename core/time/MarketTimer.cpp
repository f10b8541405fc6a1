#include "core/time/MarketTimer.h"

#include "core/SystemClock.h"

#include <cstdio>

namespace {

std::time_t LocalMakeTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1; // the run-time finds the daylight-saving status
    return std::mktime(&tm);
}

} // namespace

std::time_t LocalMidnight(std::time_t t)
{
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return t;
    tm.tm_hour = 0;
    tm.tm_min = 0;
    tm.tm_sec = 0;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

MarketTimer::MarketTimer()
    : m_dayStart(LocalMidnight(SystemNow()))
{
}

int MarketTimer::SetServerTime(std::time_t serverTime, int year, int month, int day, int hour, int minute, int second)
{
    const std::time_t local = LocalMakeTime(year, month, day, hour, minute, second);
    m_zoneOffset.store(serverTime - local);
    m_clockOffset.store(serverTime - SystemNow());
    m_dayStart.store(serverTime - (hour * 3600 + minute * 60 + second));
    return 1;
}

int MarketTimer::SetServerNow(std::time_t serverTime)
{
    m_clockOffset.store(serverTime - SystemNow());
    return 1;
}

std::time_t MarketTimer::Now() const
{
    return SystemNow() + m_clockOffset.load();
}

std::time_t MarketTimer::MakeTime(int year, int month, int day, int hour, int minute, int second) const
{
    return LocalMakeTime(year, month, day, hour, minute, second) + m_zoneOffset.load();
}

std::optional<std::tm> MarketTimer::LocalTime(std::time_t t) const
{
    const std::time_t shown = ToLocal(t);
    std::tm tm{};
    if (!localtime_r(&shown, &tm))
        return std::nullopt;
    return tm;
}

std::string MarketTimer::FormatAny(std::time_t t, const char* format) const
{
    const auto tm = LocalTime(t);
    if (!tm)
        return {};
    char buffer[100];
    const size_t n = std::strftime(buffer, sizeof buffer, format, &*tm);
    return std::string(buffer, n);
}

std::string MarketTimer::FormatDateTime(std::time_t t) const
{
    return t == 0 ? std::string() : FormatAny(t, "%m/%d/%y %H:%M:%S");
}

std::string MarketTimer::FormatDateTimeLong(std::time_t t) const
{
    return t == 0 ? std::string() : FormatAny(t, "%Y/%m/%d %H:%M:%S");
}

std::string MarketTimer::Format(std::time_t t, const char* format) const
{
    return t == 0 ? std::string() : FormatAny(t, format);
}

std::string MarketTimer::FormatTime(std::time_t t) const
{
    const auto tm = LocalTime(t);
    if (!tm)
        return {};
    char buffer[100];
    if (Is24Hour()) {
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", tm->tm_hour, tm->tm_min, tm->tm_sec);
    } else {
        const int hour = tm->tm_hour % 12 == 0 ? 12 : tm->tm_hour % 12;
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d %cM", hour, tm->tm_min, tm->tm_sec,
                      tm->tm_hour < 12 ? 'A' : 'P');
    }
    return buffer;
}

std::string MarketTimer::FormatDateTimeClock(std::time_t t, bool hours24) const
{
    return FormatAny(t, hours24 ? "%m/%d/%y %H:%M:%S" : "%m/%d/%y %I:%M:%S %p");
}

std::string MarketTimer::FormatTimeClock(std::time_t t, bool hours24) const
{
    return FormatAny(t, hours24 ? "%H:%M:%S" : "%I:%M:%S %p");
}
