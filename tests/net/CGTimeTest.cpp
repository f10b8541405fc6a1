/*
 * Pins down how a calendar time of minute resolution is packed into one 32-bit word, unpacked,
 * converted to and from local time and moved by days or years. One helper takes its expected
 * values from mktime, the other sets the packed fields directly, so the two routes can be held
 * against each other. The fixture sets the time zone before a test body runs, because local
 * conversions depend on it.
 */
#include "net/codec/CGTime.h"

#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

namespace {

// New York rules, written out so that no time-zone database is needed.
constexpr const char* kZone = "EST5EDT,M3.2.0,M11.1.0";

std::time_t LocalTime(int year, int month, int day, int hour, int minute)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // -1 makes mktime work out from the zone rules whether summer time holds; a fixed 0 would put
    // summer dates an hour off.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

CGTime Packed(int year, int month, int day, int hour, int minute)
{
    CGTime t;
    t.Set(static_cast<uint16_t>(year), static_cast<uint8_t>(month), static_cast<uint8_t>(day),
          static_cast<uint8_t>(hour), static_cast<uint8_t>(minute));
    return t;
}

class CGTimeTest : public ::testing::Test
{
protected:
    ScopedTimeZone zone{kZone};
};

TEST_F(CGTimeTest, FieldsPackIntoOneWord)
{
    // The year counts from 1900 and starts at bit 20, so 2024 is stored as 124; the minute fills
    // the low six bits.
    EXPECT_EQ(Packed(2024, 3, 5, 14, 7).GetValue(), (124u << 20) | (3u << 16) | (5u << 11) | (14u << 6) | 7u);
    EXPECT_EQ(Packed(2100, 12, 31, 23, 59).GetValue(), (200u << 20) | (12u << 16) | (31u << 11) | (23u << 6) | 59u);
    EXPECT_EQ(Packed(1900, 1, 1, 0, 0).GetValue(), (1u << 16) | (1u << 11));
}

TEST_F(CGTimeTest, YearsOutside1900To2100PackToZero)
{
    EXPECT_EQ(Packed(1899, 12, 31, 23, 59).GetValue(), 0u);
    EXPECT_EQ(Packed(2101, 1, 1, 0, 0).GetValue(), 0u);
    // Starts at 123 so that the zero below proves the old value was overwritten.
    CGTime t(123);
    t.SetTime(LocalTime(2101, 6, 1, 12, 0));
    EXPECT_EQ(t.GetValue(), 0u);
}

TEST_F(CGTimeTest, UnpackingReturnsThePackedFields)
{
    const CGTime t = Packed(2024, 3, 5, 14, 7);
    EXPECT_EQ(t.GetYear(), 2024);
    EXPECT_EQ(t.GetMonth(), 3);
    EXPECT_EQ(t.GetDay(), 5);
    EXPECT_EQ(t.GetHour(), 14);
    EXPECT_EQ(t.GetMinute(), 7);
    EXPECT_EQ(t.GetMinuteOfDay(), 14 * 60 + 7);
}

TEST_F(CGTimeTest, ZeroUnpacksToYear1900MonthZeroDayZero)
{
    const CGTime t;
    // Month 0 and day 0 tell an empty value from 1 January 1900, which has the same year bits.
    EXPECT_EQ(t.GetYear(), 1900);
    EXPECT_EQ(t.GetMonth(), 0);
    EXPECT_EQ(t.GetDay(), 0);
    EXPECT_EQ(t.GetMinuteOfDay(), 0);
}

TEST_F(CGTimeTest, CalendarTimesConvertBothWaysAtSecondZero)
{
    CGTime t;
    // The word has no room for seconds, so the 42 are dropped and the way back gives 14:07:00.
    t.SetTime(LocalTime(2024, 3, 5, 14, 7) + 42);
    EXPECT_EQ(t.GetValue(), Packed(2024, 3, 5, 14, 7).GetValue());
    std::tm fields{};
    EXPECT_EQ(t.ToTime(&fields), LocalTime(2024, 3, 5, 14, 7));
    EXPECT_EQ(fields.tm_year, 124);
    EXPECT_EQ(fields.tm_mon, 2);
    EXPECT_EQ(fields.tm_mday, 5);
    EXPECT_EQ(fields.tm_sec, 0);
    // Summer time: 1 July 2024 09:30 is 13:30 UTC here.
    EXPECT_EQ(Packed(2024, 7, 1, 9, 30).ToTime(), 1719840600);
}

struct DayCase
{
    CGTime from;
    int days;
    CGTime to;
};

TEST_F(CGTimeTest, AddDaysFollowsTheCalendar)
{
    const DayCase cases[] = {
        {Packed(2023, 2, 28, 23, 59), 1, Packed(2023, 3, 1, 23, 59)},
        {Packed(2024, 2, 28, 23, 59), 1, Packed(2024, 2, 29, 23, 59)},
        {Packed(2024, 3, 1, 12, 0), -1, Packed(2024, 2, 29, 12, 0)},
        {Packed(2024, 12, 31, 8, 15), 1, Packed(2025, 1, 1, 8, 15)},
        // Days of 23 and 25 hours: the date moves by one and the time of day stays.
        {Packed(2024, 3, 9, 23, 30), 1, Packed(2024, 3, 10, 23, 30)},
        {Packed(2024, 3, 10, 12, 0), -1, Packed(2024, 3, 9, 12, 0)},
        {Packed(2024, 11, 3, 0, 30), 1, Packed(2024, 11, 4, 0, 30)},
        {Packed(2024, 11, 3, 12, 0), -1, Packed(2024, 11, 2, 12, 0)},
        {Packed(2024, 3, 1, 9, 30), 30, Packed(2024, 3, 31, 9, 30)},
    };
    // Copied, because AddDays changes the object in place and the table is const.
    for (DayCase c : cases) {
        c.from.AddDays(c.days);
        EXPECT_EQ(c.from.GetValue(), c.to.GetValue()) << c.to.GetYear() << "-" << c.to.GetMonth() << "-" << c.to.GetDay();
    }
}

TEST_F(CGTimeTest, AddYearsMovesTheYearFieldAlone)
{
    CGTime t = Packed(2024, 2, 29, 10, 0);
    // The day stays 29 although February 2025 has 28 days: the date is not corrected.
    EXPECT_EQ(t.AddYears(1), Packed(2025, 2, 29, 10, 0).GetValue());
    // Counts from the year already moved above: 2025 - 2 = 2023.
    EXPECT_EQ(t.AddYears(-2), Packed(2023, 2, 29, 10, 0).GetValue());
}

TEST_F(CGTimeTest, StartAndEndOfYearAndDay)
{
    CGTime t = Packed(2024, 3, 5, 14, 7);
    t.SetEndOfDay();
    EXPECT_EQ(t.GetMinuteOfDay(), 1439);
    EXPECT_EQ(t.GetDay(), 5);
    t.SetStartOfDay();
    EXPECT_EQ(t.GetValue(), Packed(2024, 3, 5, 0, 0).GetValue());
    t.SetStartOfYear();
    EXPECT_EQ(t.GetValue(), Packed(2024, 1, 1, 0, 0).GetValue());
}

TEST_F(CGTimeTest, PackedValuesCompareInCalendarOrder)
{
    // The year sits in the highest bits, so it outweighs the larger month, day, hour and minute of
    // the earlier time.
    EXPECT_LT(Packed(2023, 12, 31, 23, 59).GetValue(), Packed(2024, 1, 1, 0, 0).GetValue());
    EXPECT_LT(Packed(2024, 3, 5, 14, 7).GetValue(), Packed(2024, 3, 5, 14, 8).GetValue());
}

} // namespace
