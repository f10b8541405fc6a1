#pragma once

#include "ui/ColorRef.h"

#include <pugixml.hpp>

#include <string>

// The look every market-watch list shares (section MarketWatchs): five colours, the
// grid-line bits and the font text, as the configuration dialog stores them.
struct MinderLook
{
    COLORREF background = 0; // ColBKGD: grid and ordinary cells
    COLORREF symbol = 0;     // ColSym: the Symbol cells
    COLORREF up = 0;         // ColUP: a rising change cell
    COLORREF down = 0;       // ColDown: a falling change cell
    COLORREF text = 0;       // ColFont: the text of every data cell
    int flag = 0;            // bits 0-1: grid lines
    std::string font;        // at most 49 characters

    static constexpr size_t kFontMax = 49;
    static MinderLook Load();
};

// A list's own MarketWatch element (windowid = list); empty when the file has none.
pugi::xml_node FindMinderElement(int list);
// The first MarketWatch element, which holds the shared column layout.
pugi::xml_node SharedMinderElement();
// MarketWatchs/ConfigDif is 1: every list keeps its own column layout.
bool MinderOwnColumns();
// Where a list's column layout lives.
pugi::xml_node MinderColumnsElement(int list);
