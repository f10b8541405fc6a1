/*
 * Compares a written upload file with its golden text and words the first difference for a test
 * message. FirstDifference splits both texts into lines, and a pair of lines that differs is cut
 * into fields to find the place. Fixture reads the golden text from the fixture folder.
 */
#pragma once

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Golden-file comparison of the clearing upload files: empty when equal, else the first
// differing line and field (both from 1). Fields are split at `separator`, or, with
// separator 0, cut at the given fixed widths (the rest of the line is the last field).
namespace uploadgolden {

// Gives one part more than there are separators, so empty parts are kept: "a,,b" gives "a", "" and
// "b", and an empty text gives one empty part. The separator must not be empty, because the search
// would then never move on.
inline std::vector<std::string> Split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + separator.size())
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

inline std::vector<std::string> Fields(const std::string& line, char separator, const std::vector<size_t>& widths)
{
    if (separator)
        return Split(line, std::string(1, separator));
    std::vector<std::string> fields;
    size_t at = 0;
    // A short line gives shorter or empty fields rather than an error: ten characters at widths 8
    // and 6 give 8, then 2. The length is checked first because substr throws when its start lies
    // past the end.
    for (const size_t width : widths) {
        fields.push_back(at < line.size() ? line.substr(at, width) : std::string());
        at += width;
    }
    fields.push_back(at < line.size() ? line.substr(at) : std::string());
    return fields;
}

inline std::string FirstDifference(const std::string& actual, const std::string& expected, char separator,
                                   const std::vector<size_t>& widths = {})
{
    const std::vector<std::string> a = Split(actual, "\r\n"), e = Split(expected, "\r\n");
    for (size_t line = 0; line < std::max(a.size(), e.size()); ++line) {
        const std::string al = line < a.size() ? a[line] : "<none>", el = line < e.size() ? e[line] : "<none>";
        if (al == el)
            continue;
        const std::vector<std::string> af = Fields(al, separator, widths), ef = Fields(el, separator, widths);
        for (size_t field = 0; field < std::max(af.size(), ef.size()); ++field) {
            const std::string av = field < af.size() ? af[field] : "<none>";
            const std::string ev = field < ef.size() ? ef[field] : "<none>";
            if (av != ev)
                return "line " + std::to_string(line + 1) + " field " + std::to_string(field + 1) + ": \"" + av +
                       "\", expected \"" + ev + "\"\n  line: " + al + "\n  want: " + el;
        }
    }
    return actual == expected ? std::string() : "line ends differ";
}

inline std::string Fixture(const std::string& name)
{
    std::ifstream in(std::string(VARENTA_RECORDS_FIXTURES "/") + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace uploadgolden
