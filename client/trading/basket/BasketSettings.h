#pragma once

#include "ui/ColorRef.h"

#include <string>

// The basket's colours and grid font (settings section BASKET).
struct BasketSettings
{
    static constexpr size_t kFontLimit = 49;

    COLORREF editColour = 0; // COLEDIT: text of lines not yet submitted
    COLORREF sentColour = 0; // COLSENT: text of every other line
    COLORREF backColour = 0; // COLBKGD: background of every line
    std::string font;        // FONT: empty keeps the grid's font

    static BasketSettings Read();
    void Save() const;
    bool operator==(const BasketSettings&) const = default;
};
