#pragma once

#include "ui/ColorRef.h"

#include <cstdint>
#include <string>

// The market-minder lists' shared look, kept in section MarketWatchs: colours, grid
// lines and font. A missing key reads as 0 (an empty font).
struct MKTMinderSettings
{
    static constexpr const char* kSection = "MarketWatchs";
    // Flag word bits.
    enum : int32_t { kHorzLines = 1, kVertLines = 2 };

    COLORREF background = 0; // ColBKGD
    COLORREF symbol = 0;     // ColSym
    COLORREF up = 0;         // ColUP
    COLORREF down = 0;       // ColDown
    COLORREF fontColour = 0; // ColFont
    int32_t flag = 0;        // Flag
    std::string font;        // Font, at most 49 characters

    static MKTMinderSettings Read();
    // Writes every key: the colours and the flag word as integers, the font as text.
    void Write() const;
};
