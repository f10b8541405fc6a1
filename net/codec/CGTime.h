#pragma once

#include <cstdint>
#include <ctime>

// A calendar date and a time of day to the minute in one 32-bit word, the form in
// which quote times go to the chart library:
//   (year - 1900) << 20 | month << 16 | day << 11 | hour << 6 | minute
// 0 means no time. Values compare in calendar order as unsigned numbers.
class CGTime
{
public:
    CGTime() = default;
    explicit CGTime(uint32_t value) : m_value(value) {}

    // Packs the fields as given (callers pass them in range); a year outside 1900 to
    // 2100 gives 0.
    void Set(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute);
    void SetValue(uint32_t value) { m_value = value; }
    uint32_t GetValue() const { return m_value; }
    // Packs calendar time t as local time; 0 when it cannot be broken down.
    void SetTime(std::time_t t);
    // The calendar time of second 0 of the packed minute, local time; fills `fields`
    // when given.
    std::time_t ToTime(std::tm* fields = nullptr) const;

    int GetYear() const { return static_cast<int>(m_value >> 20) + 1900; }
    int GetMonth() const { return static_cast<int>(m_value >> 16 & 0x0F); }
    int GetDay() const { return static_cast<int>(m_value >> 11 & 0x1F); }
    int GetHour() const { return static_cast<int>(m_value >> 6 & 0x1F); }
    int GetMinute() const { return static_cast<int>(m_value & 0x3F); }
    int GetMinuteOfDay() const { return GetHour() * 60 + GetMinute(); }

    // n calendar days later (earlier for negative n), same time of day, through the
    // local calendar.
    void AddDays(int n);
    // Adds n to the year field alone (29 February stays 29 February); returns the value.
    uint32_t AddYears(int n);
    void SetStartOfYear();
    void SetStartOfDay();
    void SetEndOfDay();

private:
    std::tm Fields() const;

    uint32_t m_value = 0;
};
