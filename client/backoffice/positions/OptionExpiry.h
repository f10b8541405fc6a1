#pragma once

#include <optional>
#include <string_view>

// The expiry date an option symbol carries, as the client writes option symbols: after
// the first backslash two digits of the year (2000 plus the number), the month letter
// ("A" to "L" calls January to December, "M" to "X" puts) and two digits of the day,
// as in "+IBM\24A19\150".
struct OptionExpiry
{
    int year = 0;
    int month = 0;
    int day = 0;

    // None for a symbol without a backslash or without a date after it.
    static std::optional<OptionExpiry> Of(std::string_view symbol);
    // Before `today` (year, then month, then day): the expiry day itself is not past.
    bool IsBefore(int todayYear, int todayMonth, int todayDay) const;
};
