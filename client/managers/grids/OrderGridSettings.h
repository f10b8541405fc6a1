#pragma once

#include "ui/ColorRef.h"

#include <string>

class QWidget;

// The ORDERMGMT settings of the order and execution managers: the buy and sell text
// colours, the screen's own background key, the display flags (execution manager) and
// the grid font. The three colours take blue, red and white when they add up to 0.
struct OrderGridSettings
{
    static constexpr const char* kSection = "ORDERMGMT";

    // `backKey` COLBKOD or COLBKTD; `withDisplayFlags`: DISPFLAG is read, offered and saved.
    OrderGridSettings(const char* backKey, bool withDisplayFlags) : backKey(backKey), withDisplayFlags(withDisplayFlags) {}

    const char* backKey;
    bool withDisplayFlags;
    COLORREF buyText = 0;  // COLBUY
    COLORREF sellText = 0; // COLSELL
    COLORREF back = 0;     // the background key
    int displayFlags = 0;  // DISPFLAG: bit 0 the liquidity suffix after the route
    std::string font;      // FONT

    void Load();
    // Writes FONT, COLBUY, COLSELL, the background and (with the flags) DISPFLAG.
    void Save() const;
    // "Order Configure" with these values; OK stores and saves them. True after OK.
    bool Edit(QWidget* parent);
};
