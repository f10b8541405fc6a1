/*
 * Turns the lines of two kinds of import file into position updates and trader note changes. Each
 * line is handled on its own, so a malformed one is collected for a closing message while the
 * others go on. Position lines are fully checked before anything is sent and are all handled in
 * one call. Trader lines are sent in portions, with the remainder handed to a timer.
 */
#include "records/FileImports.h"

#include "core/IUserNotify.h"
#include "core/text/FileLineProblems.h"
#include "records/ITraderImportTimer.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string_view>

namespace {

constexpr const char* kPositionFormat = "The position file format is not right, please check format and try again.";
constexpr const char* kTraderFormat = "The trader file format is not right, please check format and try again.";
// Lines named in full in a skipped-lines message; the rest are counted.
constexpr size_t kLinesNamed = 10;
// The fields of a position line: "x,account,symbol,type,shares,x,x,price".
constexpr size_t kPositionImportFields = 8;

// The line's fields split at every ",".
std::vector<std::string_view> Fields(std::string_view line)
{
    // Empty fields are kept, so "a,,b" gives three and an empty line gives one empty field.
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            return fields;
        start = comma + 1;
    }
}

// The format message followed by the lines that were skipped.
void ReportSkipped(const char* formatText, const std::vector<std::string>& skipped)
{
    if (skipped.empty())
        return;
    std::string text = formatText;
    text += "\nSkipped lines:";
    for (size_t i = 0; i < std::min(skipped.size(), kLinesNamed); ++i)
        text += "\n" + skipped[i];
    // With 13 skipped lines, 10 are named and the text ends in "... and 3 more".
    if (skipped.size() > kLinesNamed)
        text += "\n... and " + std::to_string(skipped.size() - kLinesNamed) + " more";
    ShowMessage(text);
}

} // namespace

PositionImportLine ReadPositionImportLine(std::string_view line)
{
    PositionImportLine read;
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() < kPositionImportFields) {
        read.why = "fewer than 8 fields";
        return read;
    }
    // A field more is a number written with a group separator ("1,000") or a field too
    // many: the fields after it have moved.
    if (const size_t count = FieldsOfLine(line, ','); count > kPositionImportFields) {
        read.why = std::to_string(count) + " fields; a position line holds 8";
        return read;
    }
    // The views point into the caller's line, which must outlive the result.
    read.account = fields[1];
    read.symbol = fields[2];
    int64_t type = 0, shares = 0;
    // The checks stop at the first bad field, so a line with a wrong type and a wrong price is
    // reported for its type only.
    if (std::string why = WholeFieldProblem(fields[3], 1, 3, type); !why.empty()) {
        read.field = "Type";
        read.why = std::move(why);
    } else if (why = WholeFieldProblem(fields[4], -INT32_MAX, INT32_MAX, shares); !why.empty()) {
        read.field = "Shares";
        read.why = std::move(why);
    } else if (why = DecimalFieldProblem(fields[7], std::numeric_limits<double>::lowest(),
                                         std::numeric_limits<double>::max(), read.price);
               !why.empty()) {
        read.field = "Price";
        read.why = std::move(why);
    }
    read.type = static_cast<int>(type);
    read.shares = static_cast<int32_t>(shares);
    return read;
}

int ImportPositionFile(const std::vector<std::string>& lines)
{
    int imported = 0;
    std::vector<std::string> skipped;
    for (size_t i = 0; i < lines.size(); ++i) {
        const PositionImportLine read = ReadPositionImportLine(lines[i]);
        if (!read.why.empty()) {
            skipped.push_back("line " + std::to_string(i + 1) + (read.field.empty() ? "" : ", " + read.field) + ": " +
                              read.why);
            continue;
        }
        // Only a result of 1 counts as imported. Any other result lowers the reported count but
        // does not make the line a skipped one.
        imported += ImportPosition(read.account, read.symbol, read.type, read.shares, read.price) == 1 ? 1 : 0;
    }
    ReportSkipped(kPositionFormat, skipped);
    char summary[64];
    std::snprintf(summary, sizeof summary, "Successful imported %d postions\n", imported);
    ShowMessage(summary);
    // The result tells whether the lines were readable, not whether the updates were taken.
    return skipped.empty() ? 1 : 0;
}

int ImportTraderFile(const std::vector<std::string>& lines)
{
    int sent = 0;
    std::vector<std::string> skipped;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const size_t comma = line.find(',');
        if (comma == std::string::npos) {
            skipped.push_back(line);
            continue;
        }
        const std::string_view login = std::string_view(line).substr(0, comma);
        if (login.empty())
            continue;
        const std::string_view rest = std::string_view(line).substr(comma + 1);
        // The note ends at the next comma, so "T1,vip,x" sends "vip" for "T1".
        const std::string_view note = rest.substr(0, rest.find(','));
        sent += SendTraderNote(note, login) == 1 ? 1 : 0;
        // Counts changes sent, not lines read, so a portion may span far more than 100 lines. When
        // the 100th change falls on the last line, no timer is started.
        if (sent == kTraderImportPortion && i + 1 < lines.size()) {
            // The remaining lines are copied, because the caller's vector is only borrowed for
            // this call.
            TraderImportTimer().ContinueLater(std::vector<std::string>(lines.begin() + static_cast<long>(i) + 1, lines.end()),
                                              kTraderImportDelayMs);
            break;
        }
    }
    // After a break this covers only the lines read so far; the later ones were not examined here.
    ReportSkipped(kTraderFormat, skipped);
    return skipped.empty() ? 1 : 0;
}
