/*
 * Checks the fields of a text file and words what is wrong with them for the user.
 * WholeFieldProblem and DecimalFieldProblem read one field each and give an empty string with
 * `value` set, or else a reason that can serve as the `why` of Add. Add stores finished entries,
 * which Text joins into one message.
 */
#include "core/text/FileLineProblems.h"

#include "core/text/TypedNumber.h"

#include <algorithm>

namespace {

constexpr size_t kQuotedLength = 30;

bool IsBlankText(std::string_view text)
{
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// Digits with a sign at most, blanks around them: a whole number, if one past 64 bits.
bool IsSignedDigits(std::string_view text)
{
    // Needs a character that is not blank, since substr throws when the search gives npos;
    // WholeFieldProblem rules out blank text first.
    text = text.substr(text.find_first_not_of(" \t"));
    text = text.substr(0, text.find_last_not_of(" \t") + 1);
    if (text.front() == '+' || text.front() == '-')
        text.remove_prefix(1);
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string RangeText(std::string_view text, const std::string& min, const std::string& max)
{
    return QuotedFieldText(text) + " is not from " + min + " to " + max;
}

} // namespace

void FileLineProblems::Add(size_t line, std::string_view field, std::string_view why)
{
    std::string entry = m_file + ", line " + std::to_string(line);
    if (!field.empty())
        entry.append(", ").append(field);
    m_entries.push_back(entry.append(": ").append(why));
}

std::string FileLineProblems::Text(std::string_view heading) const
{
    std::string text(heading);
    for (size_t i = 0; i < std::min(m_entries.size(), kNamed); ++i)
        text.append("\n").append(m_entries[i]);
    // With 12 entries, 10 are named and the last line reads "... and 2 more".
    if (m_entries.size() > kNamed)
        text += "\n... and " + std::to_string(m_entries.size() - kNamed) + " more";
    return text;
}

std::string WholeFieldProblem(std::string_view text, int64_t min, int64_t max, int64_t& value)
{
    const std::optional<int64_t> number = PlainWhole(text);
    // A refused field leaves `value` as the caller had it.
    if (number && *number >= min && *number <= max) {
        value = *number;
        return {};
    }
    if (IsBlankText(text))
        return "empty";
    // Signed digits that PlainWhole could not read are past 64 bits, so 99999999999999999999 is
    // reported as out of range, while "1,000" is reported as not a whole number.
    if (!number && !IsSignedDigits(text))
        return QuotedFieldText(text) + " is not a whole number";
    return RangeText(text, std::to_string(min), std::to_string(max));
}

std::string DecimalFieldProblem(std::string_view text, double min, double max, double& value)
{
    const std::optional<double> number = PlainDecimal(text);
    if (number && *number >= min && *number <= max) {
        value = *number;
        return {};
    }
    if (IsBlankText(text))
        return "empty";
    if (!number)
        return QuotedFieldText(text) + " is not a number";
    return RangeText(text, DecimalText(min), DecimalText(max));
}

std::string QuotedFieldText(std::string_view text)
{
    std::string shown;
    const bool cut = text.size() > kQuotedLength;
    text = text.substr(0, kQuotedLength);
    for (size_t i = 0; i < text.size(); ++i) {
        // The no-break space takes two bytes in UTF-8; the extra step of i skips the second.
        if (text.substr(i, 2) == "\xC2\xA0") {
            shown += "<no-break space>";
            ++i;
        } else {
            shown += text[i];
        }
    }
    return "\"" + shown + (cut ? "...\"" : "\"");
}

size_t FieldsOfLine(std::string_view line, char separator)
{
    size_t end = line.size();
    // Separators and blanks are stripped together, so "a,b, ," shrinks to "a,b": one separator
    // left, two fields.
    while (end > 0 && (line[end - 1] == separator || line[end - 1] == ' ' || line[end - 1] == '\t' ||
                       line[end - 1] == '\r' || line[end - 1] == '\n'))
        --end;
    if (end == 0)
        return 0;
    return static_cast<size_t>(std::count(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(end), separator)) + 1;
}
