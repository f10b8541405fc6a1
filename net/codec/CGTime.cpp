#include "net/codec/CGTime.h"

namespace {

constexpr uint32_t kTimeOfDayBits = 0x7FF; // hour and minute
constexpr uint32_t kYearBits = 0xFFF00000;

} // namespace

void CGTime::Set(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute)
{
    if (year < 1900 || year > 2100) {
        m_value = 0;
        return;
    }
    m_value = static_cast<uint32_t>(year - 1900) << 20 | static_cast<uint32_t>(month) << 16 |
              static_cast<uint32_t>(day) << 11 | static_cast<uint32_t>(hour) << 6 | minute;
}

void CGTime::SetTime(std::time_t t)
{
    std::tm fields{};
    if (!localtime_r(&t, &fields)) {
        m_value = 0;
        return;
    }
    const int year = fields.tm_year + 1900;
    if (year < 1900 || year > 2100) {
        m_value = 0;
        return;
    }
    Set(static_cast<uint16_t>(year), static_cast<uint8_t>(fields.tm_mon + 1), static_cast<uint8_t>(fields.tm_mday),
        static_cast<uint8_t>(fields.tm_hour), static_cast<uint8_t>(fields.tm_min));
}

// The packed minute as a broken-down local time, second 0, summer time left to mktime.
std::tm CGTime::Fields() const
{
    std::tm fields{};
    fields.tm_year = GetYear() - 1900;
    fields.tm_mon = GetMonth() - 1;
    fields.tm_mday = GetDay();
    fields.tm_hour = GetHour();
    fields.tm_min = GetMinute();
    fields.tm_sec = 0;
    fields.tm_isdst = -1;
    return fields;
}

std::time_t CGTime::ToTime(std::tm* fields) const
{
    std::tm local = Fields();
    const std::time_t t = std::mktime(&local);
    if (fields)
        *fields = local;
    return t;
}

// Counted in calendar days, not in spans of 86400 seconds: across a change to or from
// summer time a day has 23 or 25 hours, and a fixed span would land an hour off, on
// the same date or a date too far when the time is near midnight.
void CGTime::AddDays(int n)
{
    std::tm local = Fields();
    local.tm_mday += n;
    SetTime(std::mktime(&local));
}

uint32_t CGTime::AddYears(int n)
{
    m_value += static_cast<uint32_t>(n) << 20;
    return m_value;
}

void CGTime::SetStartOfYear()
{
    m_value = (m_value & kYearBits) | 1u << 16 | 1u << 11;
}

void CGTime::SetStartOfDay()
{
    m_value &= ~kTimeOfDayBits;
}

void CGTime::SetEndOfDay()
{
    m_value = (m_value & ~kTimeOfDayBits) | 23u << 6 | 59u;
}
