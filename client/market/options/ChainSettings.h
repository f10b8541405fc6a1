#pragma once

#include "ui/ColorRef.h"

// What the option chain filters and paints by: the option flags word (bit 0 exchange
// names, bit 1 volume filter, bit 2 price filter, bit 3 expiry filter, bits 4-5 the
// grouping mode), the filter values, the expiry-type choice and the chain colours.
struct ChainSettings
{
    enum Flag
    {
        kTranslateExchange = 1,
        kVolumeFilter = 2,
        kPriceFilter = 4,
        kExpiryFilter = 8,
    };
    static constexpr int kDefaultFlags = 17;

    int flags = kDefaultFlags;
    int volumeMinimum = 0;
    double priceDistance = 0;
    int expiryMonths = 5;
    int expiryType = 0; // 0 all, 1 monthly, 2 weekly, 3 quarterly, 4 LEAPS
    COLORREF level1FontColour = 0;
    COLORREF background = 0xFFFFFF;
    COLORREF shade = 0xFFFFFF;
    COLORREF strike = 0xF0F0F0;

    // 0 no grouping, 1 by expiry date, 2 by strike; the unused value 3 lists as 0.
    int GroupingMode() const
    {
        const int mode = (flags >> 4) & 3;
        return mode == 3 ? 0 : mode;
    }
    void SetGroupingMode(int mode) { flags = (flags & ~0x30) | ((mode & 3) << 4); }
};
