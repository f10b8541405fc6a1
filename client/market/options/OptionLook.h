#pragma once

#include "ui/ColorRef.h"

#include <array>
#include <string>

// The option windows' fonts, colours and grid lines, kept in sections OPRALVL1 (the
// chain) and OPRALVL2 (the level-2 grid) of the settings file; numbers read with their
// defaults when empty or missing.
struct OptionLook
{
    std::string level1Font; // font texts; empty: the default font
    std::string level2Font;
    COLORREF level1FontColour = 0;
    COLORREF level2FontColour = 0;
    COLORREF background = 0xFFFFFF;
    COLORREF shade = 0xFFFFFF;
    COLORREF strike = 0;
    std::array<COLORREF, 4> brands{0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    int level1Horizontal = 1;
    int level1Vertical = 1;
    int level2Horizontal = 1;
    int level2Vertical = 1;

    static constexpr size_t kFontTextMax = 49;

    static OptionLook Read();
    // Writes the fifteen keys and saves the settings file.
    void Write() const;
    // The strike column's default: the system's button face.
    static COLORREF ButtonFace();
};
