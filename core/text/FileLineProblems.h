#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The lines of a file a person writes (an import, a position file) that do not read,
// named for the user: the file, the line and the field, and why. A line named here
// gives nothing; the reader shows Text() once, after the last line.
class FileLineProblems
{
public:
    // Entries named in full in Text(); the rest are counted.
    static constexpr size_t kNamed = 10;

    explicit FileLineProblems(std::string fileName) : m_file(std::move(fileName)) {}

    // "<file>, line <n>, <field>: <why>", or without the field when it is empty.
    void Add(size_t line, std::string_view field, std::string_view why);

    bool Empty() const { return m_entries.empty(); }
    size_t Count() const { return m_entries.size(); }
    const std::vector<std::string>& Entries() const { return m_entries; }
    // The heading, then the first kNamed entries one a line, then "... and N more".
    std::string Text(std::string_view heading) const;

private:
    std::string m_file;
    std::vector<std::string> m_entries;
};

// Why the text of a file's field is no whole number from `min` to `max` ("empty",
// "\"6OO\" is not a whole number", "\"0\" is not from 1 to 2147483647"); empty when it
// is one, and `value` then holds it. Read whole, without groups (PlainWhole).
std::string WholeFieldProblem(std::string_view text, int64_t min, int64_t max, int64_t& value);
// The same for a decimal number (PlainDecimal); "nan" and "inf" are no numbers.
std::string DecimalFieldProblem(std::string_view text, double min, double max, double& value);
// A field's text as a message quotes it: in quotes, cut after 30 characters, a no-break
// space (which looks like a blank) named.
std::string QuotedFieldText(std::string_view text);
// The fields of a line separated by `separator`, empty or blank ones after the last text
// not counted (a trailing separator adds none): "a,b," holds 2, "a,,b" 3, "" 0.
size_t FieldsOfLine(std::string_view line, char separator);
