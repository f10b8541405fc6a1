/*
 * Turns text into numbers and numbers into text. Split breaks typed text into sign, digits and
 * fraction; TypedWhole and TypedDecimal put these together again without group commas for
 * std::from_chars, which also checks the range. PlainWhole and PlainDecimal try std::from_chars on
 * the text itself and fall back on the typed readers only when it holds no comma. In the other
 * direction DecimalText wraps WriteDecimalText, and DecimalPlaces and SumAtDecimals build on it.
 * Text that cannot be read gives an empty optional.
 */
#include "core/text/TypedNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace typednumber {
namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The sign, the integer digits without their group separators and the fraction
// digits; false when the text is not a number of the form above.
struct Parts
{
    bool negative = false;
    std::string digits;
    std::string fraction;
    bool hasPoint = false;
};

// Expects fresh parts, because digits are appended, and may leave them half filled when it returns
// false. Both "5." and ".5" pass; a lone sign or point does not, as one digit is needed on either
// side.
bool Split(std::string_view text, bool allowFraction, Parts& parts)
{
    text = Trimmed(text);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        parts.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    size_t point = allowFraction ? text.find('.') : std::string_view::npos;
    // Without a point this is the whole text. When fractions are not allowed, a '.' therefore
    // stays in it and is refused by the loop below.
    const std::string_view whole = text.substr(0, point);
    if (point != std::string_view::npos) {
        parts.hasPoint = true;
        for (char c : text.substr(point + 1)) {
            if (!IsDigit(c))
                return false;
            parts.fraction.push_back(c);
        }
    }
    // Digits with ',' only between groups: the first group has 1-3 digits and no leading
    // 0 ("0,500" is a decimal comma, not five hundred), each later group exactly 3.
    size_t groupLength = 0;
    bool grouped = false;
    for (char c : whole) {
        if (IsDigit(c)) {
            parts.digits.push_back(c);
            ++groupLength;
        } else if (c == ',') {
            // Checks the group that this comma closes. In "1,234,567" the first comma closes a
            // group of 1 and the second a group of 3; "1234,567" fails at its comma with a first
            // group of 4.
            if (groupLength == 0 || (grouped ? groupLength != 3 : groupLength > 3 || parts.digits.front() == '0'))
                return false;
            grouped = true;
            groupLength = 0;
        } else {
            return false;
        }
    }
    // No comma follows the last group, so it is checked here: "1,23" ends with a group of 2 and is
    // refused.
    if (grouped && groupLength != 3)
        return false;
    return !parts.digits.empty() || !parts.fraction.empty();
}

} // namespace
} // namespace typednumber

std::optional<int64_t> TypedWhole(std::string_view text)
{
    typednumber::Parts parts;
    if (!typednumber::Split(text, false, parts) || parts.digits.empty())
        return std::nullopt;
    // The sign is converted together with the digits, because the digits of -9223372036854775808
    // alone would overflow. A '+' is dropped, as std::from_chars does not accept one.
    std::string number = parts.negative ? "-" + parts.digits : parts.digits;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return value;
}

std::optional<double> TypedDecimal(std::string_view text)
{
    typednumber::Parts parts;
    if (!typednumber::Split(text, true, parts))
        return std::nullopt;
    std::string number = parts.negative ? "-" : "";
    // Fills in what may be left out: ".5" goes on as "0.5" and "5." as "5".
    number += parts.digits.empty() ? "0" : parts.digits;
    if (parts.hasPoint && !parts.fraction.empty())
        number += "." + parts.fraction;
    double value = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A file's numbers are mostly plain digits, which the C++ reader takes at once as the
// typed reader would; anything else (blanks, a '+', a no-number) goes the typed way.
std::optional<int64_t> PlainWhole(std::string_view text)
{
    int64_t value = 0;
    const char* end = text.data() + text.size();
    if (const auto [stop, error] = std::from_chars(text.data(), end, value); error == std::errc() && stop == end)
        return value;
    // TypedWhole would read "1,234" as 1234, so a comma has to end the attempt here.
    if (text.find(',') != std::string_view::npos)
        return std::nullopt;
    return TypedWhole(text);
}

std::optional<double> PlainDecimal(std::string_view text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    // std::from_chars also accepts "nan" and "inf"; the finite test turns them away, and
    // TypedDecimal then refuses their letters.
    if (const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
        error == std::errc() && stop == end && std::isfinite(value))
        return value;
    if (text.find(',') != std::string_view::npos)
        return std::nullopt;
    return TypedDecimal(text);
}

// Reads "3/4" as 0.75 and "1 3/4" as 1.75. Signs are refused, and so is a zero above or below the
// slash. Exactly one space may stand between the whole part and the numerator, since a second one
// would end up in the numerator and fail the digit test.
std::optional<double> TypedFraction(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
    const auto digits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    const size_t slash = text.find('/');
    const size_t blank = text.find(' ');
    if (slash == std::string_view::npos || (blank != std::string_view::npos && blank > slash))
        return std::nullopt;
    // For "1 3/4" the blank is at 1 and the slash at 3, so start is 2 and the parts are "1", "3"
    // and "4". Without a blank, start is 0 and the whole part stays empty.
    const size_t start = blank == std::string_view::npos ? 0 : blank + 1;
    const std::string_view whole = text.substr(0, start == 0 ? 0 : blank);
    const std::string_view numerator = text.substr(start, slash - start);
    const std::string_view denominator = text.substr(slash + 1);
    if ((start != 0 && !digits(whole)) || !digits(numerator) || !digits(denominator))
        return std::nullopt;
    const std::optional<int64_t> w = whole.empty() ? std::optional<int64_t>(0) : TypedWhole(whole);
    const std::optional<int64_t> n = TypedWhole(numerator), d = TypedWhole(denominator);
    // Parts made of digits alone can still be missing here, when they exceed 64 bits.
    if (!w || !n || !d || *n == 0 || *d == 0)
        return std::nullopt;
    return static_cast<double>(*w) + static_cast<double>(*n) / static_cast<double>(*d);
}

// Takes only the form with a whole part: "1 3/4" but not "3/4". The blank is searched for after
// any leading ones, so " 3/4" is not mistaken for a mixed fraction. Text without a slash passes
// the test, as npos is greater than any position, and is refused by TypedFraction.
std::optional<double> TypedMixedFraction(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    const size_t blank = first == std::string_view::npos ? first : text.find(' ', first);
    if (blank == std::string_view::npos || blank > text.find('/'))
        return std::nullopt;
    return TypedFraction(text);
}

// Returns the end of the written text, or null when the value is not finite or the buffer is too
// small. No terminating zero is written. With `significant` at 0 or below the value is not rounded
// first.
char* WriteDecimalText(char* first, char* last, double value, int significant)
{
    if (!std::isfinite(value))
        return nullptr;
    if (value == 0)
        value = 0; // no "-0"
    if (significant > 0) {
        // Rounded through its decimal form, so that the shortest text below is short too.
        char rounded[64];
        // Scientific form writes one digit before the point, hence the precision of one less: with
        // 3 significant digits 1234.56 becomes 1.23e+03 and is read back as 1230. More than 17
        // digits are never needed to tell doubles apart.
        const auto written =
            std::to_chars(rounded, rounded + sizeof rounded, value, std::chars_format::scientific, std::min(significant, 17) - 1);
        std::from_chars(rounded, written.ptr, value);
    }
    // The shortest fixed form that reads back as the same double.
    const auto result = std::to_chars(first, last, value, std::chars_format::fixed);
    return result.ec == std::errc() ? result.ptr : nullptr;
}

std::string DecimalText(double value, int significant)
{
    // At most 309 digits before the point and 1074 after it.
    char text[1100];
    const char* end = WriteDecimalText(text, text + sizeof text, value, significant);
    return end ? std::string(static_cast<const char*>(text), end) : std::string();
}

// Counts the decimals left after rounding to kBoxDigits significant digits. A value that is not
// finite has an empty text and gives 0.
int DecimalPlaces(double value)
{
    const std::string text = DecimalText(value, kBoxDigits);
    const size_t point = text.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

// Removes the binary noise of an addition by rounding to the larger number of decimals of the two:
// 0.1 + 0.2 gives 0.30000000000000004, which at one decimal reads back as 0.3.
double SumAtDecimals(double a, double b)
{
    const double sum = a + b;
    if (!std::isfinite(sum))
        return sum;
    // Rounded through its decimal form, as DecimalText rounds to significant digits.
    char text[400];
    const auto result =
        std::to_chars(text, text + sizeof text, sum, std::chars_format::fixed, std::max(DecimalPlaces(a), DecimalPlaces(b)));
    double rounded = sum;
    // If the text does not fit the buffer, the unrounded sum is returned.
    if (result.ec == std::errc())
        std::from_chars(text, result.ptr, rounded);
    return rounded;
}
