/*
 * Turns numbers, prices, option codes and fonts into text and back. Doubles go through DoubleText,
 * which no locale affects; Printf is left with whole numbers and strings. The public formatters
 * choose a whole, general or fixed form and then trim or group it, while numbers are read whole or
 * refused, through TypedWhole, TypedMixedFraction or WrittenNumber. The only lasting state touched
 * is the C library's locale, in KeepCNumbersAndTimes.
 */
#include "core/text/strfuncs.h"

#include "core/text/PriceChangeText.h"
#include "core/text/TypedNumber.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <iterator>

namespace {

// Readers of font texts ignore the seventh field; this is the value the settings carry.
constexpr int kFontTextSeventh = 1240048;
constexpr std::size_t kFontTextLimit = 99;
constexpr std::size_t kFaceNameLimit = 31;

// The first vsnprintf only measures and uses up args, so the second, which writes, needs a copy
// taken beforehand. Its extra character is the terminating null, for which std::string keeps room.
// A format error gives an empty string.
[[gnu::format(printf, 1, 2)]] std::string Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (length > 0) {
        out.resize(static_cast<std::size_t>(length));
        std::vsnprintf(out.data(), out.size() + 1, format, copy);
    }
    va_end(copy);
    return out;
}

// printf's "%.<precision>g" or "%.<precision>f" in the C locale, whatever the locale
// of the process: the texts read the same under every user language.
std::string DoubleText(double value, std::chars_format format, int precision)
{
    char text[400]; // the widest double in fixed notation with a few decimals fits
    const auto result = std::to_chars(text, text + sizeof text, value, format, precision);
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string();
}

std::string General10(double value)
{
    return DoubleText(value, std::chars_format::general, 10);
}

std::string Fixed(double value, int decimals)
{
    return DoubleText(value, std::chars_format::fixed, decimals);
}

bool NearZero(double value)
{
    return value > -0.000001 && value < 0.000001;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t at)
{
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    return at;
}

// A number the program wrote ("12.25", "1e-05": the "%g" and "%f" forms), read from the
// whole text with blanks around it; nothing for any other text.
std::optional<double> WrittenNumber(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end test is what refuses
    // "12abc". It also reads "inf" and "nan", which isfinite turns away.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A whole number of a font text within the 32-bit range; nothing for any other field.
std::optional<int32_t> FontNumber(std::string_view field)
{
    const std::optional<int64_t> value = TypedWhole(field);
    if (!value || *value < INT32_MIN || *value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(*value);
}

// Negates in unsigned arithmetic, where INT64_MIN gives 9223372036854775808; negating it as
// int64_t would overflow.
uint64_t Magnitude(int64_t value)
{
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

// Groups of three digits: "%d" for the leftmost, ",%03d" for the others; nothing for 0.
void AppendGroups(std::string& out, uint64_t magnitude)
{
    if (magnitude == 0)
        return;
    if (magnitude < 1000) {
        out += std::to_string(magnitude);
        return;
    }
    // 1234567 recurses with 1234 and then 1, and the groups are added on the way back: "1",
    // ",234", ",567". The zero padding keeps 1005 as "1,005".
    AppendGroups(out, magnitude / 1000);
    out += Printf(",%03u", static_cast<unsigned>(magnitude % 1000));
}

// The next field between commas; runs of commas count as one separator.
std::string_view NextField(std::string_view& rest)
{
    // With no field left, find gives npos and min turns it into the size, so an empty field tells
    // the caller that the text has ended.
    const std::size_t start = std::min(rest.find_first_not_of(','), rest.size());
    rest.remove_prefix(start);
    const std::size_t end = std::min(rest.find(','), rest.size());
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end);
    return field;
}

} // namespace

std::string FormatNumber(double value)
{
    if (NearZero(value))
        return "0";
    // The range test must come before the cast, which is undefined for a double outside int. NaN
    // fails the test and falls through to General10.
    if (value >= INT32_MIN && value <= INT32_MAX && value == std::trunc(value))
        return Printf("%d", static_cast<int>(value));
    return General10(value);
}

std::string FormatNumberG(double value)
{
    if (NearZero(value))
        return "0";
    return General10(value);
}

std::string FormatNumberGrouped(double value, int mode)
{
    const int decimals = mode == 2 ? 2 : mode == 4 ? 4 : 6;
    const double scale = std::pow(10.0, decimals);
    // Rounding before the split lets a carry reach the whole part: 1.999 in mode 2 becomes 2, so
    // the text is "2.00".
    const double rounded = std::round(value * scale) / scale;
    // Beyond 64-bit integers the groups cannot be counted; NaN lands here too.
    if (!(std::fabs(rounded) < 9.0e18))
        return FormatNumberG(value);

    const auto whole = static_cast<int64_t>(rounded);
    std::string out;
    if (whole < 0)
        out += '-';
    AppendGroups(out, Magnitude(whole));

    const double fraction = rounded - static_cast<double>(whole);
    const std::string fractionText = NearZero(fraction) ? "0" : Fixed(fraction, decimals);
    // AppendGroups wrote nothing for 0, so the fraction brings its own "0" and sign: -0.5 gives
    // "-0.50" in mode 2. Otherwise only the part from '.' on is added, without a second sign:
    // "-1,234" and ".50".
    if (whole == 0)
        out += fractionText;
    else if (fractionText != "0")
        // std::find, not the string's find: inlined into this function, GCC 12 takes the
        // latter for an out-of-bounds memchr and warns.
        out.append(std::find(fractionText.begin(), fractionText.end(), '.'), fractionText.end());

    if (out.find('.') == std::string::npos) {
        if (mode == 2)
            out += ".00";
        else if (mode == 4)
            out += ".0000";
    } else if (mode == -1) {
        out.erase(out.find_last_not_of('0') + 1);
    }
    return out;
}

std::string FormatIntGrouped(int64_t value)
{
    std::string out;
    if (value < 0)
        out += '-';
    AppendGroups(out, Magnitude(value));
    return value == 0 ? std::string() : out;
}

std::string FormatFixed(double value, int decimals)
{
    // "%f" writes six decimals; a negative precision means the same to printf.
    // A value that rounds to zero reads "0", never "-0".
    std::string text = TrimTrailingZeros(Fixed(value, decimals <= 0 ? 6 : decimals));
    // -0.001 with two decimals is written "-0.00" and becomes "-0" only by trimming, so this test
    // must follow the trim.
    if (text == "-0")
        text.erase(0, 1);
    return text;
}


// setlocale acts on the whole process, so it must not run while other threads format text. The
// "%p" formats of MarketTimer depend on the LC_TIME setting.
void KeepCNumbersAndTimes()
{
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
}

ChangeText FormatChangeText(double base, double current, int mode)
{
    ChangeText result;
    if (base <= 0.00000001 || current <= 0.00000001)
        return result;
    result.direction = current > base ? 1 : current < base ? -1 : 0;

    const double change = current - base;
    const double percent = change / base * 100;
    const std::string changeText = FormatPriceChange(change);
    const std::string percentText = FormatPercentChange(percent);
    switch (mode) {
    case 1:
        result.text = changeText;
        break;
    case 2:
        result.text = percentText + "%";
        break;
    case 3:
        result.text = changeText + "(" + percentText + "%)";
        break;
    default:
        break;
    }
    return result;
}

// A '/' commits the text to the mixed-fraction reader: "141 1/2" gives 141.5, but "3/8" alone
// gives 0. A result of 0 does not tell an unreadable text from a written zero.
double WrittenPriceValue(std::string_view text)
{
    return (HasFraction(text) ? TypedMixedFraction(text) : WrittenNumber(text)).value_or(0);
}

bool HasFraction(std::string_view text)
{
    return text.find('/') != std::string_view::npos;
}

bool IsPriceText(std::string& text)
{
    // Tested before the blanks are cut, so trailing blanks count towards the 10 characters and a
    // longer text is left unchanged.
    if (text.size() > 10)
        return false;
    // For a text of blanks only, find_last_not_of gives npos and npos + 1 wraps to 0, so
    // everything is erased and the empty text passes below.
    text.erase(text.find_last_not_of(' ') + 1);

    const std::size_t wholeEnd = SkipDigits(text, 0);
    if (wholeEnd == text.size())
        return true;
    if (text.front() == '.')
        return false;
    if (text[wholeEnd] == '.')
        return SkipDigits(text, wholeEnd + 1) == text.size();
    if (text[wholeEnd] != ' ')
        return false;

    const std::size_t numeratorEnd = SkipDigits(text, wholeEnd + 1);
    if (numeratorEnd == text.size() || text[numeratorEnd] != '/')
        return false;
    const std::size_t denominatorEnd = SkipDigits(text, numeratorEnd + 1);
    if (denominatorEnd != text.size())
        return false;
    const std::string_view all(text);
    const auto aboveZero = [](std::string_view digits) { return digits.find_first_not_of('0') != std::string_view::npos; };
    // For "141 1/2" wholeEnd is 3 and numeratorEnd 5, so the views are "1" and "2". A missing part
    // is an empty view, which aboveZero also refuses: "1 /2" and "1 1/" fail here.
    return aboveZero(all.substr(wholeEnd + 1, numeratorEnd - wholeEnd - 1))
        && aboveZero(all.substr(numeratorEnd + 1));
}

std::string TrimSpaces(std::string_view text)
{
    constexpr std::string_view kWhite = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kWhite);
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(kWhite) - first + 1));
}

std::string TrimTrailingZeros(std::string_view text)
{
    if (text.find('.') == std::string_view::npos)
        return std::string(text);
    // The '.' is known to be there, so a character is found and back() is valid below. "10.50"
    // gives "10.5"; "10.00" gives "10." and then "10".
    text = text.substr(0, text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.remove_suffix(1);
    return std::string(text);
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = UpperAscii(c);
    return out;
}

bool IsLetterText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; });
}

bool HasPlusPrefix(std::string_view text)
{
    return !text.empty() && text.front() == '+';
}

// Empty pieces are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty piece.
// With maxPieces 2, "a,b,c" gives "a" and "b,c".
std::vector<std::string_view> SplitInPlace(std::string_view text, char separator, std::size_t maxPieces)
{
    assert(maxPieces >= 1);
    std::vector<std::string_view> pieces;
    while (pieces.size() + 1 < maxPieces) {
        const std::size_t at = text.find(separator);
        if (at == std::string_view::npos)
            break;
        pieces.push_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    pieces.push_back(text);
    return pieces;
}

std::string FormatOptionCode(std::string_view text, bool plusForm)
{
    if (plusForm) {
        std::string out = "+";
        std::copy_if(text.begin(), text.end(), std::back_inserter(out), [](char c) { return c != ' '; });
        return out;
    }
    if (text.size() < 4 || text.size() > 7 || !HasPlusPrefix(text))
        return {};
    std::string out(6, ' ');
    // The length test leaves 1 to 4 characters between the '+' and the last two, so the root
    // cannot reach position 4, where those two go.
    const std::string_view root = text.substr(1, text.size() - 3);
    out.replace(0, root.size(), root);
    out.replace(4, 2, text.substr(text.size() - 2));
    return out;
}

// In the reverse direction "+525" gives "5.25", "+1250" gives "12.50", and six characters just
// lose the first. Towards 'A', "1.125" has no '.' at index 2 and so keeps all five characters
// behind the '+'.
std::string ConvertPriceCode(std::string_view text, char direction)
{
    std::string out;
    if (direction == 'A') {
        if (text.size() == 4)
            return out.append("+").append(1, text[0]).append(text.substr(2));
        if (text.size() == 5 && text[2] == '.')
            return out.append("+").append(text.substr(0, 2)).append(text.substr(3));
        if (text.size() == 5)
            return out.append("+").append(text);
        return out;
    }
    switch (text.size()) {
    case 4:
        return out.append(1, text[1]).append(".").append(text.substr(2));
    case 5:
        return out.append(text.substr(1, 2)).append(".").append(text.substr(3));
    case 6:
        return out.append(text.substr(1));
    default:
        return out;
    }
}

bool ParseFontText(LogFont& font, std::string_view text)
{
    font = LogFont{};
    if (text.empty())
        text = kDefaultFontText;
    std::string_view rest = text.substr(0, kFontTextLimit);

    for (int field = 0; field < 6; ++field) {
        // Since a run of commas counts as one, a field left blank is not noticed: in "Arial,,400"
        // the 400 is read as the height.
        const std::string_view value = NextField(rest);
        if (value.empty())
            return false;
        if (field == 0) {
            font.faceName = std::string(value.substr(0, kFaceNameLimit));
            continue;
        }
        // A size or style that does not read whole leaves the font unread.
        const std::optional<int32_t> number = FontNumber(value);
        if (!number)
            return false;
        switch (field) {
        case 1:
            font.height = *number;
            break;
        case 2:
            font.width = *number;
            break;
        case 3:
            font.weight = *number;
            break;
        case 4:
            font.italic = static_cast<uint8_t>(*number);
            break;
        case 5:
            font.underline = static_cast<uint8_t>(*number);
            break;
        }
    }
    return true;
}

// The seventh field is the constant, not a property of the font. A maxLength that cuts into the
// first six fields leaves a text ParseFontText cannot take back in full.
std::string FormatFontText(const LogFont& font, std::size_t maxLength)
{
    std::string out = Printf("%.32s,%d,%d,%d,%d,%d,%d", font.faceName.c_str(), font.height, font.width, font.weight,
                             font.italic, font.underline, kFontTextSeventh);
    if (out.size() > maxLength)
        out.resize(maxLength);
    return out;
}
