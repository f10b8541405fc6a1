#pragma once

#include "ui/ColorRef.h"

#include <string>

// The trade manager's settings: section ORDERMGMT (the grids' font, eight colours and
// the display flags) and the executed beeper's ALERT3 keys.
struct OrderMgmtSettings
{
    static constexpr const char* kSection = "ORDERMGMT";
    static constexpr const char* kBeeperSection = "ALERT3";
    static constexpr size_t kFontTextMax = 50;
    // DISPFLAG bit 0: the add/remove-liquidity flag after the route.
    static constexpr int kShowLiquidity = 1;

    COLORREF buyText = 0;       // COLBUY
    COLORREF sellText = 0;      // COLSELL
    COLORREF ordersBack = 0;    // COLBKOD
    COLORREF tradesBack = 0;    // COLBKTD: tickets and trades
    COLORREF logBack = 0;       // COLBKLOG
    COLORREF symbolsBack = 0;   // COLBKSYM
    COLORREF logText = 0;       // COLLOG
    COLORREF symbolsText = 0;   // COLSYMB
    int displayFlags = 0;       // DISPFLAG
    std::string font;           // FONT, at most 50 characters
    std::string beeperFile;     // ALERT3/TRDFile
    int beeperSwitch = 0;       // ALERT3/TRDSwitch: non-zero on

    // Reads both sections and applies the colour defaults.
    static OrderMgmtSettings Load();
    // When the six background and text colours add up to 0 the backgrounds become
    // white and the two texts black; when buy and sell add up to 0 they become blue
    // and red. Otherwise every value stays.
    void ApplyColourDefaults();
    // Writes FONT, then COLBUY, COLSELL, COLLOG, COLSYMB, COLBKOD, COLBKTD, COLBKLOG,
    // COLBKSYM and DISPFLAG (keys the file lacks are not added).
    void Save() const;
    // Writes ALERT3/TRDFile and TRDSwitch.
    void SaveBeeper() const;

    bool operator==(const OrderMgmtSettings&) const = default;
};
