#include "ui/grid/GridText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace {

// The cell's leading ASCII characters: a number ends at the first other character, and
// cells are short, so a stack copy avoids an allocation per row while sorting.
class AsciiPrefix
{
public:
    explicit AsciiPrefix(QStringView text)
    {
        while (m_size < sizeof m_bytes && m_size < static_cast<size_t>(text.size())) {
            const char16_t c = text[static_cast<qsizetype>(m_size)].unicode();
            if (c > 0x7F)
                break;
            m_bytes[m_size++] = static_cast<char>(c);
        }
    }
    std::string_view View() const { return {m_bytes, m_size}; }

private:
    char m_bytes[64];
    size_t m_size = 0;
};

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

// The integer at the start of a drawn cell, held at the int range; 0 when none starts it.
int LeadingIntOfCell(std::string_view text)
{
    const char* first = text.data() + NumberStart(text);
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
    if (ec == std::errc::invalid_argument)
        return 0;
    if (ec == std::errc::result_out_of_range)
        return *first == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The number at the start of a drawn cell (digits, a point, an exponent); 0 when none
// starts it. "inf" and "nan" are no numbers of a cell.
double LeadingDoubleOfCell(std::string_view text)
{
    size_t i = NumberStart(text);
    const bool negative = i < text.size() && text[i] == '-';
    if (negative)
        ++i;
    const size_t first = i;
    while (i < text.size()) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            break;
        ++i;
    }
    if (first == i || text[first] == '+' || text[first] == '-')
        return 0;
    double value = 0;
    const char* begin = text.data() + first;
    const auto [end, ec] = std::from_chars(begin, text.data() + i, value, std::chars_format::general);
    if (ec == std::errc::invalid_argument)
        return 0;
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double; the exponent's sign tells which.
        const char* exponent = std::find_if(begin, end, [](char c) { return c == 'e' || c == 'E'; });
        value = exponent + 1 < end && exponent[1] == '-' ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

} // namespace

int CellTextInt(QStringView text)
{
    return LeadingIntOfCell(AsciiPrefix(text).View());
}

double CellTextDouble(QStringView text)
{
    return LeadingDoubleOfCell(AsciiPrefix(text).View());
}
