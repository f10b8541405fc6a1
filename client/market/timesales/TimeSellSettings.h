#pragma once

#include "ui/ColorRef.h"

#include <cstdint>
#include <string>

// The time-and-sales view's look and share filter, as its settings dialog exchanges
// them. Colours, font and grid flags are kept in the settings file; the share filter
// lives only as long as its window.
struct TimeSellSettings
{
    // Grid flag bits.
    enum : int32_t { kHorzLines = 1, kVertLines = 2, kHundreds = 4 };
    // Share filter bits.
    enum : int32_t { kMinOn = 1, kMaxOn = 2 };

    COLORREF background = RGB(0, 0, 0);
    COLORREF aboveAsk = RGB(0, 255, 255);
    COLORREF atAsk = RGB(0, 255, 255);
    COLORREF inside = RGB(235, 235, 235);
    COLORREF atBid = RGB(255, 255, 113);
    COLORREF belowBid = RGB(255, 128, 128);
    std::string font; // at most 49 characters; empty keeps the grid's font
    int32_t grid = 0;
    int32_t filterFlags = 0;
    int32_t minimum = 0; // shown when at least this many (with kMinOn)
    int32_t maximum = 0; // shown when fewer than this many (with kMaxOn)

    // True when `shares` (as shown) passes the share filter: at least the minimum, below
    // the maximum.
    bool PassesFilter(int32_t shares) const
    {
        return !((filterFlags & kMaxOn) && shares >= maximum) && !((filterFlags & kMinOn) && shares < minimum);
    }
    // The text colour of a print by its flags: bit 2 above the ask, bit 3 below the bid,
    // bit 0 at the ask, bit 1 at the bid, otherwise inside.
    COLORREF TextColour(int32_t printFlags) const
    {
        if (printFlags & 4)
            return aboveAsk;
        if (printFlags & 8)
            return belowBid;
        if (printFlags & 1)
            return atAsk;
        if (printFlags & 2)
            return atBid;
        return inside;
    }

    // Colours, font and grid flags from the settings file; colours that do not read as
    // six numbers are the defaults. The share filter is off.
    static TimeSellSettings Read();
    // Writes the colours, the font and the grid flags (not the share filter).
    void Write() const;
    // The stored colour text: "%u, %u, %u, %u, %u, %u" in member order.
    std::string ColourText() const;
    // Takes the colours from a stored text; false (nothing changed) when it does not
    // hold six numbers.
    bool ParseColours(const std::string& text);
};
