/*
 * Reads account and replacement pairs from text into a map that Find looks up by exact account
 * name. Load fetches the file and hands its text to Parse, which replaces the earlier entries and
 * reports unusable lines by number.
 */
#include "records/backoffice/DummyAccountMap.h"

#include "core/ActionLog.h"
#include "core/RegularFile.h"
#include "core/text/strfuncs.h"

namespace dummyaccounts {
namespace {

// A text that can stand in every upload layout: printable ASCII without the comma.
bool Usable(std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E || c == ',')
            return false;
    }
    return true;
}

} // namespace
} // namespace dummyaccounts

std::vector<int> DummyAccountMap::Parse(std::string_view text)
{
    m_map.clear();
    std::vector<int> skipped;
    int number = 0;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string line = TrimSpaces(text.substr(from, end - from));
        from = end + 1;
        // Counted before any line is skipped, so that blank and comment lines keep the numbers in
        // step with the file.
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string account = TrimSpaces(std::string_view(line).substr(0, colon));
        // The first colon divides the line, so "A1:B:C" maps A1 to "B:C". The cut comes before the
        // Usable test: a bad character past the tenth does not refuse the line.
        const std::string replacement =
            TrimSpaces(std::string_view(line).substr(colon + 1)).substr(0, kMaxReplacement);
        if (account.empty() || account.size() > kMaxAccount || !dummyaccounts::Usable(account) ||
            !dummyaccounts::Usable(replacement)) {
            skipped.push_back(number);
            continue;
        }
        m_map[account] = replacement;
    }
    return skipped;
}

bool DummyAccountMap::Load(const std::string& path, std::vector<int>& skipped)
{
    m_map.clear();
    skipped.clear();
    std::string text, error;
    if (!ReadRegularTextFile(path, kMaxFileBytes, text, &error)) {
        if (!error.empty())
            GetActionLog().Write(1, "DummyAccount.txt not read (%s): no stand-in accounts", error.c_str());
        return false;
    }
    skipped = Parse(text);
    return true;
}

// The pointer leads into the map and holds only until the next Parse, Load or Clear. An empty
// replacement gives a pointer to an empty text, not null.
const std::string* DummyAccountMap::Find(const std::string& account) const
{
    const auto found = m_map.find(account);
    return found == m_map.end() ? nullptr : &found->second;
}
