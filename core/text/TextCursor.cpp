#include "core/text/TextCursor.h"

#include <algorithm>

std::optional<std::string_view> TextCursor::NextLine()
{
    const std::optional<std::string_view> line = NextToken('\r');
    // Past a CR (not at the end): a LF right after it belongs to the same line end.
    if (line && m_position < m_text.size() && m_text[m_position] == '\n')
        ++m_position;
    return line;
}

std::optional<std::string_view> TextCursor::NextToken(char separator)
{
    if (m_position >= m_text.size())
        return std::nullopt;
    const std::size_t end = std::min(m_text.find(separator, m_position), m_text.size());
    const std::string_view piece = m_text.substr(m_position, end - m_position);
    m_position = std::min(end + 1, m_text.size());
    return piece;
}
