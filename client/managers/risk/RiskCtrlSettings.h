#pragma once

#include "ui/ColorRef.h"

#include <string>

// The risk control manager's settings of section RISKCTRL: grid font and colours,
// grid lines, the refresh interval, the four price-basis switches, the two automatic
// risk switches and the minute export.
struct RiskCtrlSettings
{
    static constexpr const char* kSection = "RISKCTRL";
    static constexpr size_t kFontTextMax = 50;
    static constexpr const char* kDefaultFont = "Arial,-12,0,700,0,0,1240668";
    static constexpr int kDefaultRefresh = 2;

    COLORREF shortText = 0;    // CP_SHORT
    COLORREF marginText = 0;   // CP_MARGIN
    COLORREF cashText = 0;     // CP_CASH
    COLORREF positionBack = 0; // CP_BK
    COLORREF accountText = 0;  // CA_FG
    COLORREF accountBack = 0;  // CA_BK
    std::string font;          // FONT
    int showGrid = 0;          // SHOWGRID
    int refresh = kDefaultRefresh; // REFRESH, 1 to 60 seconds
    int avgPx = 0, yClosePx = 0, askBidPx = 0, lastPx = 0;
    int resetAccounts = 0;     // ChkRSAcct
    int flatOut = 0;           // ChkFlatOut
    int autoExport = 0;        // AutoExport

    // Reads the section; colour groups that add up to 0 take their defaults, an
    // interval outside 1..60 becomes 2, an empty font the default one.
    static RiskCtrlSettings Load();
    // Writes every key but AutoExport (the box writes that one itself).
    void Save() const;
    void ApplyColourDefaults();
    // Copies the four price-basis switches into the configuration's valuation switches.
    void ApplyPriceBasis() const;
    static int ValidRefresh(int seconds) { return seconds < 1 || seconds > 60 ? kDefaultRefresh : seconds; }
    // The text colour of a position row of type 1 cash, 2 margin, 3 short.
    COLORREF PositionText(int type) const;

    bool operator==(const RiskCtrlSettings&) const = default;
};
