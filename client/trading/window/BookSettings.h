#pragma once

#include "ui/ColorRef.h"

#include <array>
#include <cstdint>
#include <string>

// The look and filters of the level-2 book panes: the global values of the settings
// file (ECNCFG, Level2, L2Color), which a trading window's layout may carry its own
// copy of.
struct BookSettings
{
    bool ecnSign = false;            // ECNCFG SIGN
    int32_t isbNum = 0;              // ECNCFG ISBNUM
    int32_t acaNum = 0;              // ECNCFG ACANUM
    bool ignore = false;             // ECNCFG IsIgnore
    std::array<std::string, 5> ignoredEcns; // ECNCFG IGNORE0..4, four characters each
    int32_t grid = 0;                // Level2 Grid
    std::string font;                // Level2 Font
    double colorBand = 0;            // Level2 ColorBand
    std::array<COLORREF, 8> bandColours{}; // L2Color Brand0..7
    std::string monitor1List;        // Level2 BKMON1LST
    COLORREF monitor1Back = 0;       // Level2 BKMON1BK
    COLORREF monitor1Text = 0;       // Level2 BKMON1FG
    std::string monitor2List;
    COLORREF monitor2Back = 0;
    COLORREF monitor2Text = 0;
    int32_t optionWord = 0;          // bit 0: the ECN filter

    bool operator==(const BookSettings&) const = default;
};
