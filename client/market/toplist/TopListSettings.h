#pragma once

#include "ui/ColorRef.h"

#include <string>

// The look and the price band of the top-list screen, section TOPLST of the settings
// file: FONT, BKGRD, FGRD, FLAG and LEVEL.
struct TopListSettings
{
    static constexpr size_t kFontTextMax = 49; // the font text's 50 bytes with the NUL

    std::string fontText;
    COLORREF backColour = 0;
    COLORREF textColour = 0;
    int gridFlags = 0; // bit 0 horizontal lines, bit 1 vertical lines
    int level = 0;     // 0 regular, 1 $1 to $10, 2 $10 and up

    // Reads the keys; an empty FONT keeps the font text, a level outside 0..2 reads 0.
    void Load();
    // Writes every key.
    void Save() const;
    // Writes the keys whose values differ from `before`, one at a time, in the order
    // LEVEL, FLAG, BKGRD, FONT, FGRD. Returns whether any differed.
    bool SaveChanged(const TopListSettings& before) const;

    bool operator==(const TopListSettings&) const = default;

private:
    // Every key when `before` is null.
    bool WriteKeys(const TopListSettings* before) const;
};
