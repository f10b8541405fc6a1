/*
 * Holds the order routes of an E and an O section, each mapping a "Route,SubRoute,Type" key to its
 * pairs of time in force and strategy. Parse reads the text form and Write produces it, for data
 * from the server, a folder or a file. GetRows and ReadRows turn the same data into table rows and
 * back. The selection methods narrow the keys step by step to the choices offered for route,
 * sub-route, type, time in force and strategy. All filling goes through Store.
 */
#include "records/RouteCfg.h"

#include "core/FileReplace.h"
#include "core/RegularFile.h"
#include "net/CFileHelper.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace {

// "Route,SubRoute,Type" in its three parts; false without the two commas.
bool SplitKey(std::string_view key, std::string_view& route, std::string_view& subRoute, std::string_view& type)
{
    // "R1,,LMT" has its commas at 2 and 3, which gives route R1, an empty sub-route and type LMT.
    // Any further comma stays in the type.
    const size_t first = key.find(',');
    if (first == std::string_view::npos)
        return false;
    const size_t second = key.find(',', first + 1);
    if (second == std::string_view::npos)
        return false;
    route = key.substr(0, first);
    subRoute = key.substr(first + 1, second - first - 1);
    type = key.substr(second + 1);
    return true;
}

// Adds the text unless the list has it; gives its index.
int AddOnce(std::vector<std::string>& list, std::string_view text)
{
    const auto at = std::find(list.begin(), list.end(), text);
    if (at != list.end())
        return static_cast<int>(at - list.begin());
    list.emplace_back(text);
    return static_cast<int>(list.size() - 1);
}

std::string_view ShownSubRoute(std::string_view subRoute)
{
    // A blank sub-route is listed as one space; OnSubRouteSelected makes the same replacement, so
    // the listed text finds its key again.
    return subRoute.empty() ? std::string_view(" ") : subRoute;
}

} // namespace

// The two key lists are not cleared, which is why Store searches them before adding a key. The
// path is cleared, so SaveToPath does nothing until a folder has been loaded.
void RouteCfg::Reset()
{
    m_equity.clear();
    m_option.clear();
    m_path.clear();
    m_loaded = 0;
}

// A key that comes again gains another pair instead of replacing the earlier ones. A letter other
// than E or O, in either case, is ignored.
void RouteCfg::Store(char letter, const char* key, const char* timeInForce, const char* strategy)
{
    Section* section = nullptr;
    std::vector<std::string>* keys = nullptr;
    if (letter == 'E' || letter == 'e') {
        section = &m_equity;
        keys = &m_equityKeys;
    } else if (letter == 'O' || letter == 'o') {
        section = &m_option;
        keys = &m_optionKeys;
    } else {
        return;
    }
    auto [entry, inserted] = section->try_emplace(key);
    entry->second.emplace_back(timeInForce, strategy);
    if (inserted && std::find(keys->begin(), keys->end(), key) == keys->end())
        keys->emplace_back(key);
}

// Splits the buffer in place: separators become zero bytes, and key and values are pointers into
// it, so it must be writable. In "E:R,S,T:DAY,X;" the first colon ends the letter, the second ends
// the key R,S,T, the comma ends DAY, and the semicolon stores the pair DAY and X. An entry without
// a separator after its strategy is not stored.
void RouteCfg::Parse(char* buffer, int length)
{
    if (!buffer || length <= 0)
        return;
    int start = 0;
    bool letterNext = true;
    char letter = 0;
    const char* key = nullptr;
    const char* timeInForce = nullptr;
    // 0 while reading letter and key, 1 at the time in force, 2 at the strategy.
    int phase = 0;
    for (int i = 1; i < length; ++i) {
        const char c = buffer[i];
        if (c == ':' && letterNext) {
            buffer[i] = 0;
            letter = buffer[start];
            start = i + 1;
            letterNext = false;
        } else if (c == ':') {
            buffer[i] = 0;
            key = buffer + start;
            phase = 1;
            start = i + 1;
            // The next colon belongs to the letter of the following entry.
            letterNext = true;
        } else if (c == ';' || (c == ',' && phase != 0)) {
            buffer[i] = 0;
            if (phase == 1) {
                timeInForce = buffer + start;
                phase = 2;
            } else if (phase == 2) {
                if (key && timeInForce)
                    Store(letter, key, timeInForce, buffer + start);
                key = nullptr;
                timeInForce = nullptr;
                phase = 0;
            }
            start = i + 1;
        }
    }
}

void RouteCfg::LoadFromServer(const char* bytes, int length)
{
    // Tested before Reset, so an empty answer keeps the routes already loaded.
    if (!bytes || length <= 0)
        return;
    Reset();
    // Parse writes zeros into its input, so it gets a copy of the server's bytes.
    std::vector<char> copy(bytes, bytes + length);
    copy.push_back(0);
    Parse(copy.data(), length);
    m_loaded = 1;
}

// Each pair becomes an entry of its own with the key repeated, and Parse gathers them under one
// key again.
std::string RouteCfg::Write() const
{
    std::string text;
    for (const auto& [letter, section] : {std::pair<char, const Section*>{'E', &m_equity}, {'O', &m_option}}) {
        for (const auto& [key, pairs] : *section) {
            for (const Pair& pair : pairs)
                text += std::string(1, letter) + ":" + key + ":" + pair.first + "," + pair.second + ";";
        }
    }
    return text;
}

int RouteCfg::SaveToFile(QIODevice& file) const
{
    const std::string text = Write();
    if (!file.seek(0))
        return 0;
    return file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) ? 1 : 0;
}

int RouteCfg::LoadFromFolder(const std::string& folder)
{
    const std::string path = folder + "/RouteCfg.bin";
    std::string bytes;
    std::string error;
    FinishInterruptedSaves(path);
    // A failed read leaves the current routes and path untouched.
    if (!ReadRegularTextFile(path, CFileHelper::kMaxFileLength, bytes, &error))
        return 0;
    Reset();
    Parse(bytes.data(), static_cast<int>(bytes.size()));
    // Set after Reset, which clears it; SaveToPath writes back to this path.
    m_path = path;
    m_loaded = 1;
    return 1;
}

int RouteCfg::SaveToPath() const
{
    if (m_path.empty())
        return 0;
    std::string error;
    return ReplaceFileContent(m_path, Write(), &error) ? 1 : 0;
}

std::vector<RouteCfg::Row> RouteCfg::GetRows() const
{
    std::vector<Row> rows;
    for (const auto& [letter, section] : {std::pair<const char*, const Section*>{"E", &m_equity}, {"O", &m_option}}) {
        for (const auto& [key, pairs] : *section) {
            std::string_view route, subRoute, type;
            if (!SplitKey(key, route, subRoute, type))
                return rows;
            for (const Pair& pair : pairs)
                rows.push_back(Row{letter, std::string(route), std::string(subRoute), std::string(type), pair.first,
                                   pair.second});
        }
    }
    return rows;
}

// Replaces both sections but keeps the path, so edited rows can be saved to the file they came
// from.
void RouteCfg::ReadRows(const std::vector<Row>& rows)
{
    m_equity.clear();
    m_option.clear();
    for (const Row& row : rows) {
        // Only the sub-route may be empty; a row lacking another part is left out.
        if (row.section.empty() || row.route.empty() || row.type.empty() || row.timeInForce.empty() ||
            row.strategy.empty())
            continue;
        const std::string key = row.route + "," + row.subRoute + "," + row.type;
        Store(row.section[0], key.c_str(), row.timeInForce.c_str(), row.strategy.c_str());
    }
}

// Gathers the distinct parts of the keys that `match` accepts. Level 0 fills routes, sub-routes
// and types, level 1 leaves out the routes, level 2 fills types only; an index of -1 marks a list
// left out. The first accepted key becomes the selection, and times in force and strategies come
// from it alone.
template <class Match>
RouteCfg::Choices RouteCfg::Collect(char section, Match&& match, int level) const
{
    Choices choices;
    bool first = true;
    for (const auto& [key, pairs] : SectionOf(section)) {
        std::string_view route, subRoute, type;
        if (!SplitKey(key, route, subRoute, type) || !match(key, route, subRoute))
            continue;
        const int routeAt = level <= 0 ? AddOnce(choices.routes, route) : -1;
        const int subRouteAt = level <= 1 ? AddOnce(choices.subRoutes, ShownSubRoute(subRoute)) : -1;
        const int typeAt = AddOnce(choices.types, type);
        if (!first)
            continue;
        first = false;
        choices.route = routeAt;
        choices.subRoute = subRouteAt;
        choices.type = typeAt;
        for (const Pair& pair : pairs) {
            AddOnce(choices.timesInForce, pair.first);
            AddOnce(choices.strategies, pair.second);
        }
        if (!pairs.empty()) {
            // The text is already in the list, so AddOnce only gives its index. Pairs DAY,A and
            // DAY,B list DAY once and A and B, with index 0 selected in both.
            choices.timeInForce = AddOnce(choices.timesInForce, pairs.front().first);
            choices.strategy = AddOnce(choices.strategies, pairs.front().second);
        }
    }
    return choices;
}

RouteCfg::Choices RouteCfg::FillRouteCombos(char section) const
{
    return Collect(section, [](std::string_view, std::string_view, std::string_view) { return true; }, 0);
}

RouteCfg::Choices RouteCfg::OnRouteSelected(std::string_view text, char section) const
{
    // Compares by prefix: "R1" also accepts a route R10, and an empty text accepts all routes.
    return Collect(
        section, [&](std::string_view, std::string_view route, std::string_view) { return route.starts_with(text); },
        1);
}

// The text is route and sub-route joined by a comma, with a space for a blank sub-route, as in
// "R1, ".
RouteCfg::Choices RouteCfg::OnSubRouteSelected(std::string_view text, char section) const
{
    return Collect(
        section,
        [&](std::string_view, std::string_view route, std::string_view subRoute) {
            const std::string joined = std::string(route) + "," + std::string(ShownSubRoute(subRoute));
            return std::string_view(joined).starts_with(text);
        },
        2);
}

RouteCfg::Choices RouteCfg::FillTimeForceAndStrategy(std::string_view wanted, char section) const
{
    Choices choices;
    // Needs the whole key, unlike the prefix matches above; an unknown key gives default choices.
    const auto entry = SectionOf(section).find(std::string(wanted));
    if (entry == SectionOf(section).end())
        return choices;
    for (const Pair& pair : entry->second) {
        AddOnce(choices.timesInForce, pair.first);
        AddOnce(choices.strategies, pair.second);
    }
    if (!entry->second.empty()) {
        // The first pair's time in force was the first one added, so its index is 0.
        choices.timeInForce = 0;
        choices.strategy = AddOnce(choices.strategies, entry->second.front().second);
    }
    return choices;
}

// The argument is the index of the configuration that was loaded, 0 or 1.
Notifier<int>& RouteFilesLoaded()
{
    static Notifier<int> notifier;
    return notifier;
}
