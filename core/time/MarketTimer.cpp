/*
 * Tells the server's time and renders it as the server's wall clock. Now adds m_clockOffset to
 * this computer's clock; the formatters go through LocalTime, which subtracts m_zoneOffset so that
 * a local breakdown shows the server's hours, and CachedLocalTime, which keeps the last breakdown
 * per thread. SetServerTime sets both offsets and the day start. Each is a separate atomic, so a
 * reader during that call may see some new and some old.
 */
#include "core/time/MarketTimer.h"

#include "core/SystemClock.h"

#include <cstdio>
#include <ctime>

namespace {

// mktime carries out-of-range fields into the next unit and returns -1 for a time it cannot
// represent.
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

// Two digits of a value 0..99.
char* TwoDigits(char* out, int value)
{
    out[0] = static_cast<char>('0' + value / 10);
    out[1] = static_cast<char>('0' + value % 10);
    return out + 2;
}

// "HH:MM:SS" of a broken-down time.
char* ClockDigits(char* out, int hour, const std::tm& tm)
{
    out = TwoDigits(out, hour);
    *out++ = ':';
    out = TwoDigits(out, tm.tm_min);
    *out++ = ':';
    return TwoDigits(out, tm.tm_sec);
}

void SetSize(MarketTimer::ClockText& text, const char* end)
{
    text.size = static_cast<unsigned char>(end - text.chars);
}

// The last second broken down on this thread, in the zone tzset last set: a burst of
// orders shares its seconds.
struct LastLocalTime
{
    std::time_t t = 0;
    long zone = 0;
    const char* names[2] = {nullptr, nullptr};
    std::tm tm{};
    bool valid = false;

    // Compares the name pointers, not their texts. valid is needed because the initial t of 0 is
    // also a real time.
    bool Holds(std::time_t at) const
    {
        return valid && t == at && zone == timezone && names[0] == tzname[0] && names[1] == tzname[1];
    }
};

thread_local LastLocalTime t_lastLocalTime;

bool CachedLocalTime(std::time_t t, std::tm& out)
{
    LastLocalTime& last = t_lastLocalTime;
    if (!last.Holds(t)) {
        // Cleared before the call, which writes into last.tm: a failure then leaves no entry that
        // claims to hold a time.
        last.valid = false;
        if (!localtime_r(&t, &last.tm))
            return false;
        // Read after the call: the first one sets the zone up.
        last.t = t;
        last.zone = timezone;
        last.names[0] = tzname[0];
        last.names[1] = tzname[1];
        last.valid = true;
    }
    out = last.tm;
    return true;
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
    // Midnight may differ from t in daylight-saving status; keeping t's would shift the result by
    // an hour on a changeover day.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

MarketTimer::MarketTimer()
    : m_dayStart(LocalMidnight(SystemNow()))
{
}

int MarketTimer::SetServerTime(std::time_t serverTime, int year, int month, int day, int hour, int minute, int second)
{
    // The time value and the wall clock must describe the same instant. If the server shows 10:00
    // at value T and this computer's zone is one hour behind, 10:00 here is T + 3600, so
    // m_zoneOffset is -3600 and ToLocal adds the hour. The day start is T - 36000.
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

// Adds the offset that ToLocal subtracts, so it is the way back from LocalTime.
std::time_t MarketTimer::MakeTime(int year, int month, int day, int hour, int minute, int second) const
{
    return LocalMakeTime(year, month, day, hour, minute, second) + m_zoneOffset.load();
}

std::optional<std::tm> MarketTimer::LocalTime(std::time_t t) const
{
    const std::time_t shown = ToLocal(t);
    std::tm tm{};
    if (!CachedLocalTime(shown, tm))
        return std::nullopt;
    return tm;
}

std::string MarketTimer::FormatAny(std::time_t t, const char* format) const
{
    const auto tm = LocalTime(t);
    if (!tm)
        return {};
    char buffer[100];
    // strftime returns 0 when the text does not fit, which gives an empty string.
    const size_t n = std::strftime(buffer, sizeof buffer, format, &*tm);
    return std::string(buffer, n);
}

std::string MarketTimer::FormatDateTime(std::time_t t) const
{
    return std::string(FormatDateTimeText(t).View());
}

MarketTimer::ClockText MarketTimer::FormatDateTimeText(std::time_t t) const
{
    ClockText text;
    if (t == 0)
        return text;
    const auto tm = LocalTime(t);
    if (!tm)
        return text;
    if (tm->tm_year < 0) {
        // Before 1900 "%y" has its own rules: leave them to the run-time.
        SetSize(text, text.chars + std::strftime(text.chars, sizeof text.chars, "%m/%d/%y %H:%M:%S", &*tm));
        return text;
    }
    char* out = TwoDigits(text.chars, tm->tm_mon + 1);
    *out++ = '/';
    out = TwoDigits(out, tm->tm_mday);
    *out++ = '/';
    // tm_year counts from 1900, so 2024 is 124 and gives "24". The branch above keeps out negative
    // years, whose remainder TwoDigits could not write as digits.
    out = TwoDigits(out, tm->tm_year % 100);
    *out++ = ' ';
    SetSize(text, ClockDigits(out, tm->tm_hour, *tm));
    return text;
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
    return std::string(FormatTimeText(t).View());
}

// A t of 0 is rendered like any other time, unlike in FormatDateTimeText.
MarketTimer::ClockText MarketTimer::FormatTimeText(std::time_t t) const
{
    ClockText text;
    const auto tm = LocalTime(t);
    if (!tm)
        return text;
    if (Is24Hour()) {
        SetSize(text, ClockDigits(text.chars, tm->tm_hour, *tm));
        return text;
    }
    // Hours 0 and 12 both show as "12", and 13 as "01".
    char* out = ClockDigits(text.chars, tm->tm_hour % 12 == 0 ? 12 : tm->tm_hour % 12, *tm);
    *out++ = ' ';
    *out++ = tm->tm_hour < 12 ? 'A' : 'P';
    *out++ = 'M';
    SetSize(text, out);
    return text;
}

// The caller's hours24 decides here, not the Is24Hour flag.
std::string MarketTimer::FormatDateTimeClock(std::time_t t, bool hours24) const
{
    return FormatAny(t, hours24 ? "%m/%d/%y %H:%M:%S" : "%m/%d/%y %I:%M:%S %p");
}

std::string MarketTimer::FormatTimeClock(std::time_t t, bool hours24) const
{
    return FormatAny(t, hours24 ? "%H:%M:%S" : "%I:%M:%S %p");
}
