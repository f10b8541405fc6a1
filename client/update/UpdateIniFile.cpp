/*
 * Looks up single values in INI text held in memory. FromFile reads a bounded part of a file into
 * the same object that the constructor makes from a string. Nothing is parsed ahead: each Value
 * call scans the text from the start, tracking whether the current line lies in the wanted
 * section.
 */
#include "client/update/UpdateIniFile.h"

#include "core/RegularFile.h"
#include "core/text/strfuncs.h"

#include <cstdint>
#include <cstdio>

namespace {

std::string_view Trim(std::string_view text)
{
    // The carriage return counts as a blank, so CRLF files read like LF files.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

// An editor's "UTF-8 with BOM" puts a mark before the first section.
UpdateIniFile::UpdateIniFile(std::string text) : m_text(WithoutByteOrderMark(text)) {}

UpdateIniFile UpdateIniFile::FromFile(const std::string& path)
{
    // Only a plain file, and no more of it than an INI description can hold.
    std::string text;
    std::string error;
    std::FILE* file = OpenRegularFile(path, SIZE_MAX, &error);
    if (!file)
        return UpdateIniFile(std::string());
    text.resize(kMaxBytes);
    // Shrinks the buffer to the bytes read; whatever lies beyond kMaxBytes is dropped without an
    // error.
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    return UpdateIniFile(std::move(text));
}

std::string UpdateIniFile::Value(std::string_view section, std::string_view key) const
{
    const std::string_view text(m_text);
    bool inSection = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = Trim(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            // A header without ']' ends the current section and opens none. A section that appears
            // twice is searched in both places.
            inSection = close != std::string_view::npos && EqualNoCase(Trim(line.substr(1, close - 1)), section);
            continue;
        }
        // The first '=' splits the line, so "a=b=c" gives "b=c".
        const size_t equals = line.find('=');
        if (!inSection || equals == std::string_view::npos || !EqualNoCase(Trim(line.substr(0, equals)), key))
            continue;
        std::string_view value = Trim(line.substr(equals + 1));
        // The length test keeps a lone quote as a value. Blanks inside the quotes survive, since
        // trimming came before.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return std::string(value.substr(0, kMaxValue));
    }
    return {};
}
