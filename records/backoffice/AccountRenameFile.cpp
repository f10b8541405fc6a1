/*
 * Splits the rename text into lines and tab-separated fields, checks each line, and sorts it into
 * entries or a numbered reason for refusal. The helpers work on views into the caller's text;
 * strings are copied only for accepted entries.
 */
#include "records/backoffice/AccountRenameFile.h"

namespace accountrename {
namespace {

std::string_view RightTrimmed(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Empty fields keep their position: "A\t\tB" gives "A", "" and "B", and a line without a tab gives
// one field.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const size_t tab = line.find('\t');
        fields.push_back(RightTrimmed(line.substr(0, tab)));
        if (tab == std::string_view::npos)
            return fields;
        line.remove_prefix(tab + 1);
    }
}

// Why a line is refused; null when it is good.
const char* Refusal(std::string_view line, const std::vector<std::string_view>& fields)
{
    using L = AccountRenameList;
    // The length counts trailing blanks and tabs, but not the line's CR, which the caller has
    // taken off.
    if (line.size() > L::kMaxLine)
        return "over 49 characters";
    if (fields.size() < 3 || fields[0].empty() || fields[2].empty())
        return "needs the name, a second field and the new name, separated by tabs";
    // Widths are measured after trimming, so padding does not count against a name.
    if (fields[0].size() > L::kMaxName || fields[2].size() > L::kMaxName)
        return "name wider than 12 characters";
    if (fields.size() > 3 && fields[3].size() > L::kMaxRrno)
        return "rrno wider than 7 characters";
    return nullptr;
}

} // namespace
} // namespace accountrename

AccountRenameList ReadAccountRenames(std::string_view text)
{
    AccountRenameList list;
    size_t number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Blank lines are counted too, so the reported number matches the line's place in the
        // file.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (accountrename::RightTrimmed(line).empty())
            continue;
        const std::vector<std::string_view> fields = accountrename::Fields(line);
        if (const char* why = accountrename::Refusal(line, fields)) {
            list.skipped.push_back("line " + std::to_string(number) + ": " + why);
            continue;
        }
        // The rrno is optional and stays empty when the line has only three fields.
        list.entries.push_back({std::string(fields[0]), std::string(fields[2]),
                                fields.size() > 3 ? std::string(fields[3]) : std::string()});
    }
    return list;
}
