#include "core/StoredTextNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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
    if (i < text.size() && text[i] == '+' && i + 1 < text.size() && text[i + 1] != '-' && text[i + 1] != '+')
        ++i;
    return i;
}

} // namespace

std::optional<int32_t> StoredTextInt(std::string_view text, size_t* used)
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
        value = negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    }
    if (used)
        *used = static_cast<size_t>(end - text.data());
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

std::optional<double> StoredTextDouble(std::string_view text)
{
    // Only digits, a point and an exponent may follow the sign: "inf" and "nan", which
    // from_chars would take, are no prices and would upset every comparison.
    size_t i = NumberStart(text);
    const bool negative = i < text.size() && text[i] == '-';
    if (negative)
        ++i;
    const size_t first = i;
    while (i < text.size()) {
        const char c = text[i];
        const bool part = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
        if (!part)
            break;
        ++i;
    }
    if (first == i || text[first] == '+' || text[first] == '-')
        return std::nullopt;
    double value = 0;
    const char* begin = text.data() + first;
    const auto [end, ec] = std::from_chars(begin, text.data() + i, value, std::chars_format::general);
    if (ec == std::errc::invalid_argument)
        return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double; the exponent's sign tells which.
        const char* exponent = std::find_if(begin, end, [](char c) { return c == 'e' || c == 'E'; });
        value = exponent + 1 < end && exponent[1] == '-' ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}
