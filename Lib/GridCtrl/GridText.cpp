#include "Lib/GridCtrl/GridText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstdint>

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

qsizetype SkipBlanks(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return i;
}

} // namespace

int LeadingInt(QStringView text)
{
    qsizetype i = SkipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > int64_t(INT_MAX) + 1)
            value = int64_t(INT_MAX) + 1;
    }
    if (negative)
        return int(-value);
    return value > INT_MAX ? INT_MAX : int(value);
}

double LeadingDouble(QStringView text)
{
    // Numbers are short: copy the plausible characters to a byte buffer for from_chars.
    char buffer[64] = {};
    size_t n = 0;
    bool negative = false;
    qsizetype i = SkipBlanks(text);
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    for (; i < text.size() && n < sizeof buffer; ++i) {
        const char16_t c = text[i].unicode();
        if (c > 0x7F)
            break;
        const char ch = char(c);
        const bool part = (ch >= '0' && ch <= '9') || ch == '.' || ch == 'e' || ch == 'E' || ch == '+' || ch == '-';
        if (!part)
            break;
        buffer[n++] = ch;
    }
    // One sign only: from_chars would take a second one.
    if (n == 0 || buffer[0] == '+' || buffer[0] == '-')
        return 0;
    double value = 0;
    const auto result = std::from_chars(buffer, buffer + n, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: which one the exponent's sign tells, as
        // the mantissa is at most 64 characters.
        const char* exponent = std::find_if(static_cast<const char*>(buffer), result.ptr, [](char c) { return c == 'e' || c == 'E'; });
        value = exponent + 1 < result.ptr && exponent[1] == '-' ? 0.0 : HUGE_VAL;
    } else if (result.ec != std::errc()) {
        value = 0;
    }
    return negative ? -value : value;
}
