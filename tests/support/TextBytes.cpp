/*
 * Builds the bytes of text files from UTF-16 text, byte order mark first where there is one. The
 * UTF-16 forms split each code unit by shift and mask, so the result is the same on a machine of
 * either byte order.
 */
#include "tests/support/TextBytes.h"

#include <QString>

std::string Utf16LeBytes(const std::u16string& text, bool withMark)
{
    std::string bytes = withMark ? "\xFF\xFE" : "";
    // A character stored as a surrogate pair is two units here and comes out as four bytes.
    for (const char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

std::string Utf16BeBytes(const std::u16string& text)
{
    std::string bytes = "\xFE\xFF";
    for (const char16_t c : text) {
        bytes += static_cast<char>(c >> 8);
        bytes += static_cast<char>(c & 0xFF);
    }
    return bytes;
}

std::string Utf8Bytes(const std::u16string& text, bool withMark)
{
    const std::string mark = withMark ? "\xEF\xBB\xBF" : "";
    return mark + QString::fromStdU16String(text).toStdString();
}
