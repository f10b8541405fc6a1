/*
 * Reads a number from the front of a text and ignores what follows it. Both functions skip blanks
 * and a plus sign through NumberStart, then leave the digits to from_chars, which does not depend
 * on the locale. Without a number they return nothing; one out of range is clamped for integers
 * and refused for doubles.
 */
#include "core/LeadingNumber.h"

#include <charconv>
#include <limits>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Index of the first character after the blanks and a '+' sign ('-' stays for from_chars).
size_t NumberStart(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    // from_chars refuses a '+', so it is skipped here, except before another sign: "+-5" stays no
    // number.
    if (i < text.size() && text[i] == '+' && i + 1 < text.size() && text[i + 1] != '-' && text[i + 1] != '+')
        ++i;
    return i;
}

} // namespace

std::optional<int32_t> LeadingInt(std::string_view text, size_t* used)
{
    const size_t start = NumberStart(text);
    int64_t value = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::invalid_argument)
        return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Skip the digits that did not fit and hold the sign's limit.
        const bool negative = *first == '-';
        end = first + (negative ? 1 : 0);
        while (end < last && *end >= '0' && *end <= '9')
            ++end;
        // from_chars left value at 0, so the limit goes in for the clamp below: twenty nines give
        // 2147483647.
        value = negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    }
    // Counted from the start of text, blanks and sign included: " +42x" gives 4.
    if (used)
        *used = static_cast<size_t>(end - text.data());
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

std::optional<double> LeadingDouble(std::string_view text)
{
    const size_t start = NumberStart(text);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (ec == std::errc::invalid_argument)
        return std::nullopt;
    if (ec == std::errc::result_out_of_range)
        return std::nullopt;
    return value;
}
