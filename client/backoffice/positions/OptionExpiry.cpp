/*
 * Reads the expiry date out of an option symbol by fixed places after its first backslash, and
 * compares such a date with a given day.
 */
#include "client/backoffice/positions/OptionExpiry.h"

#include <tuple>

namespace {

bool IsExpiryDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Two digits at `at`; -1 when they are not there.
int ExpiryTwoDigits(std::string_view text, size_t at)
{
    if (at + 2 > text.size() || !IsExpiryDigit(text[at]) || !IsExpiryDigit(text[at + 1]))
        return -1;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

} // namespace

std::optional<OptionExpiry> OptionExpiry::Of(std::string_view symbol)
{
    const size_t slash = symbol.find('\\');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const size_t at = slash + 1;
    const int year = ExpiryTwoDigits(symbol, at);
    // The length is checked before the month letter is read at this place.
    if (year < 0 || at + 2 >= symbol.size())
        return std::nullopt;
    const char letter = symbol[at + 2];
    if (letter < 'A' || letter > 'X')
        return std::nullopt;
    const int day = ExpiryTwoDigits(symbol, at + 3);
    if (day < 0)
        return std::nullopt;
    // Calls and puts share the months: "24A19" and "24M19" both give 2024, 1, 19, as 'M' is 12 and
    // 12 % 12 + 1 is 1.
    return OptionExpiry{2000 + year, (letter - 'A') % 12 + 1, day};
}

bool OptionExpiry::IsBefore(int todayYear, int todayMonth, int todayDay) const
{
    return std::tie(year, month, day) < std::tie(todayYear, todayMonth, todayDay);
}
