#include "ui/grid/GridText.h"

#include "core/StoredTextNumber.h"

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

} // namespace

int CellTextInt(QStringView text)
{
    return ::StoredTextInt(AsciiPrefix(text).View()).value_or(0);
}

double CellTextDouble(QStringView text)
{
    return ::StoredTextDouble(AsciiPrefix(text).View()).value_or(0.0);
}
