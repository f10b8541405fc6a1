#pragma once

#include "records/Notifier.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QIODevice;

// The firm's order routes: for equities and for options, every "Route,SubRoute,Type"
// key with the (time in force, strategy) pairs allowed for it. The order server sends
// two tables (regular and CFD) as text; the order windows fill their route choices
// from them and the route configuration screen edits them.
//
// The text is a run of records without separators: section letter ('E'/'e' equity,
// 'O'/'o' option), ':', key, ':', time in force, ',', strategy, ';'.
class RouteCfg
{
public:
    using Pair = std::pair<std::string, std::string>; // time in force, strategy
    using Section = std::map<std::string, std::vector<Pair>>;

    // One row of the configuration grid.
    struct Row
    {
        std::string section; // "E" or "O"
        std::string route, subRoute, type, timeInForce, strategy;
    };

    // What the order window's five boxes offer, and the entry each selects (-1: none).
    struct Choices
    {
        std::vector<std::string> routes, subRoutes, types, timesInForce, strategies;
        int route = -1, subRoute = -1, type = -1, timeInForce = -1, strategy = -1;
    };

    RouteCfg() = default;
    virtual ~RouteCfg() = default;

    // Empties both sections and the path; the key lists keep their contents.
    void Reset();
    // Parses the records of the buffer, which it changes in place (separators become
    // NULs). A record with an unknown section letter is dropped, so is one whose letter
    // is preceded by a line break or blank.
    void Parse(char* buffer, int length);
    // A complete file from the server (length above 0): replaces the sections.
    void LoadFromServer(const char* bytes, int length);
    // The table as text: equity records first, each section in key order.
    std::string Write() const;
    // Writes the text from the start of the open file. 1, or 0 when it cannot.
    int SaveToFile(QIODevice& file) const;
    // "<folder>/RouteCfg.bin" and back to the path it came from.
    int LoadFromFolder(const std::string& folder);
    int SaveToPath() const;

    // The grid: one row per pair, equity first; a key without its two commas ends it.
    std::vector<Row> GetRows() const;
    // Rebuilds both sections from grid rows (rows without a section letter, route,
    // type, time in force or strategy are skipped).
    void ReadRows(const std::vector<Row>& rows);

    // The order window's lookups; `section` 'E' is equity, anything else option.
    Choices FillRouteCombos(char section) const;
    // Keys whose route begins with the text ("" matches all).
    Choices OnRouteSelected(std::string_view route, char section) const;
    // Keys whose "Route,SubRoute" (an empty sub-route as " ") begins with the text.
    Choices OnSubRouteSelected(std::string_view routeAndSubRoute, char section) const;
    // The times in force and strategies of exactly this key.
    Choices FillTimeForceAndStrategy(std::string_view key, char section) const;

    const Section& Equity() const { return m_equity; }
    const Section& Option() const { return m_option; }
    const std::vector<std::string>& EquityKeys() const { return m_equityKeys; }
    const std::vector<std::string>& OptionKeys() const { return m_optionKeys; }
    const std::string& Path() const { return m_path; }
    int IsLoaded() const { return m_loaded; }

private:
    void Store(char letter, const char* key, const char* timeInForce, const char* strategy);
    const Section& SectionOf(char section) const { return section == 'E' ? m_equity : m_option; }
    template <class Match>
    Choices Collect(char section, Match&& match, int level) const;

    Section m_equity;
    Section m_option;
    std::vector<std::string> m_equityKeys;
    std::vector<std::string> m_optionKeys;
    std::string m_path;
    int m_loaded = 0;
};

// A route's commission rule (order message 1033).
struct itemRouteRule
{
    char name[10] = {};
    char letters[10] = {}; // single-letter codes
    int32_t liquidity = 0;
    int32_t listedSwap = 0;

    void Init()
    {
        name[0] = 0;
        letters[0] = 0;
        listedSwap = 0;
    }
    void Copy(const itemRouteRule& from) { *this = from; }
    int HasLetter(char letter) const;
};

itemRouteRule* FindRouteRule(std::string_view name);
itemRouteRule* CreateRouteRule(std::string_view name);
int DeleteAllRouteRules();
// Reader of message 1033: name, letters, liquidity byte, listed-swap byte. Returns 1.
int ReadRouteRule(const unsigned char* packet);

// A route table arrived from the order server: 0 the regular one, 1 the CFD one.
Notifier<int>& RouteFilesLoaded();
