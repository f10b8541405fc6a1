#pragma once

// Where the market-watch lists keep their symbols and columns: the MarketWatch
// elements of section MarketWatchs.

#include <pugixml.hpp>

// A list's own MarketWatch element (windowid = list); empty when the file has none.
pugi::xml_node FindMinderElement(int list);
// The first MarketWatch element, which holds the shared column layout.
pugi::xml_node SharedMinderElement();
// MarketWatchs/ConfigDif is 1: every list keeps its own column layout.
bool MinderOwnColumns();
// Where a list's column layout lives.
pugi::xml_node MinderColumnsElement(int list);
