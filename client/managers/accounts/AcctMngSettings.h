#pragma once

#include "ui/ColorRef.h"

#include <string>

// The account manager's settings of section ACCMGMT, which the account list and the
// position manager share: the grids' font, the row colours and three switches.
struct AcctMngSettings
{
    static constexpr const char* kSection = "ACCMGMT";
    static constexpr size_t kFontTextMax = 50;

    std::string font;         // FONT, at most 50 characters; empty: the reader's default
    COLORREF cashText = 0;    // COLP1
    COLORREF marginText = 0;  // COLP2
    COLORREF shortText = 0;   // COLP3
    COLORREF positionBack = 0; // COLBK
    COLORREF accountText = 0; // COLACCFG
    COLORREF accountBack = 0; // COLACCBK
    int unrealize = 0;        // 1: unrealized P/L at the last price outside trading hours
    int onlyIntra = 0;        // kept and written, applied by the position manager
    int zeroShare = 0;        // 1: show positions with zero shares

    // Reads the section. Colour groups that add up to 0 take their defaults; a section
    // without ZEROSHARE gets the key with 1 (it reaches the file with the next save) and
    // uses 1, a missing section 0.
    static AcctMngSettings Load();
    // Writes every value the sheet keeps, and NEVER = 123; keys the file lacks are dropped.
    void Save() const;
    // Applies the colour defaults in place (the rule Load uses).
    void ApplyColourDefaults();

    // The text colour of a position row of the type (1 cash, 2 margin, 3 short); none
    // for another type.
    bool PositionText(int type, COLORREF& colour) const;

    bool operator==(const AcctMngSettings&) const = default;
};
