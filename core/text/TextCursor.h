#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// Walks a text line by line or piece by piece. The pieces it hands out point into the
// caller's text, which must outlive them.
class TextCursor
{
public:
    explicit TextCursor(std::string_view text) : m_text(text) {}

    // The next line without its end: a CR, or CR LF, ends a line; a last line without
    // one is returned whole. Empty at the end of the text.
    std::optional<std::string_view> NextLine();
    // The next piece up to the separator (skipped) or to the end. Empty at the end.
    std::optional<std::string_view> NextToken(char separator);

private:
    std::string_view m_text;
    std::size_t m_position = 0;
};
