#pragma once

// Where the market-watch lists keep their symbols and columns: the MarketWatch
// elements of section MarketWatchs.

#include <pugixml.hpp>

#include <string>
#include <vector>

// A list's own MarketWatch element (windowid = list); empty when the file has none.
pugi::xml_node FindMinderElement(int list);
// The first MarketWatch element, which holds the shared column layout.
pugi::xml_node SharedMinderElement();
// MarketWatchs/ConfigDif is 1: every list keeps its own column layout.
bool MinderOwnColumns();
// Where a list's column layout lives.
pugi::xml_node MinderColumnsElement(int list);

// One row of a list as its Symbols element keeps it.
struct MinderSymbol
{
    std::string symbol;
    int row = 0;
    std::string note;
    bool operator==(const MinderSymbol&) const = default;
};
// Writes what changed from `before` (the list as this program last read or wrote it) to
// `after` onto `symbols` as it now stands, which may hold rows another program saved
// since: those stay. The rows are kept in the order of their row numbers. Returns false
// when nothing changed.
bool WriteMinderSymbolChanges(pugi::xml_node symbols, const std::vector<MinderSymbol>& before,
                              const std::vector<MinderSymbol>& after);
