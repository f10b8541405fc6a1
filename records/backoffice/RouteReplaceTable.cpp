/*
 * Carries a small route table between the settings and memory and answers look-ups on it. Fill
 * parses each stored "route,replacement,type" value into a row, Save trims and joins the rows
 * again, and Lookup takes the first match in row order, which IsInsideMarketMaker then judges.
 * Rows keep their text as read, so blanks and case are dealt with at each look-up.
 */
#include "records/backoffice/RouteReplaceTable.h"

#include "core/DBHelper.h"
#include "core/text/strfuncs.h"

#include <algorithm>

namespace {
constexpr const char* kSection = "RouteChg";
// A stored entry is read up to 100 characters.
constexpr size_t kStoredLength = 101;

// The key of row r (0 to 9): "R1" to "R10". A settings key is an element name, and an
// element name cannot begin with a digit.
std::string KeyOf(int row)
{
    return "R" + std::to_string(row + 1);
}

std::string TrimLeft(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first);
}
} // namespace

RouteReplaceTable::Row RouteReplaceTable::ParseStored(const std::string& value)
{
    const std::vector<std::string_view> parts = SplitInPlace(value, ',', 4);
    if (parts.size() < 2)
        return {};
    return {std::string(parts[0]), std::string(parts[1]), parts.size() > 2 ? std::string(parts[2]) : std::string()};
}

std::string RouteReplaceTable::StoredText(const Row& row)
{
    const std::string route = TrimSpaces(row.route);
    std::string replace = TrimSpaces(row.replace);
    const std::string type = TrimSpaces(row.type);
    // Only the small "i" fills in the route: "ABC" without replacement is stored as "ABC,ABC,i",
    // but under "I" as "ABC,,I".
    if (!type.empty() && replace.empty() && type[0] == 'i')
        replace = route;
    if (route.empty())
        return {};
    return route + "," + replace + "," + type;
}

void RouteReplaceTable::Fill()
{
    const DBHelper& settings = DBHelper::GetInstance();
    for (int r = 0; r < kRows; ++r) {
        const std::optional<std::string> value = settings.GetValueBuf(kSection, KeyOf(r), kStoredLength);
        At(r) = ParseStored(value.value_or(std::string()));
    }
}

void RouteReplaceTable::Save() const
{
    DBHelper& settings = DBHelper::GetInstance();
    for (int r = 0; r < kRows; ++r)
        settings.SetValue(kSection, KeyOf(r), StoredText(At(r)));
}

RouteReplaceTable::Replacement RouteReplaceTable::Lookup(const std::string& route) const
{
    for (const Row& row : m_rows) {
        // Only the row's side is upper-cased, so the caller must pass capitals: a row "abc"
        // answers "ABC" but not "abc".
        if (UpperAscii(TrimLeft(row.route)) != route)
            continue;
        const std::string type = TrimSpaces(row.type);
        return {UpperAscii(TrimSpaces(row.replace)), type.empty() ? '\0' : type[0]};
    }
    return {route, '\0'};
}

bool RouteReplaceTable::IsInsideMarketMaker(const std::string& route) const
{
    const Replacement found = Lookup(route);
    // A route without a row comes back unchanged and untyped, so it counts as inside only when it
    // is itself empty.
    return found.type == 'I' || found.type == 'i' || found.route.empty();
}
