#pragma once

#include <cstdio>
#include <ctime>
#include <string>

// Local calendar times for the option expiry tests: a day at local noon, and a time
// written as "2026-03-20 00:00 wd5" (wd: day of the week, Sunday 0).
inline std::time_t LocalDate(int year, int month, int day)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

inline std::string DateOf(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d wd%d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_wday);
    return text;
}
