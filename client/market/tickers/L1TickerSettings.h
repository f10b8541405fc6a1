#pragma once

#include "ui/ColorRef.h"

#include <cstdint>
#include <string>

// The settings every level-1 ticker window shares (section "L1TIKER"), and its group
// section.
struct L1TickerSettings
{
    static constexpr const char* kSection = "L1TIKER";
    static constexpr const char* kGroups = "L1TickerGroups";

    // Flag word bits.
    enum : int32_t { kHorzLines = 1, kVertLines = 2, kBestPrice = 4, kTimeSales = 8 };
    // Share filter bits.
    enum : int32_t { kMinOn = 1, kMaxOn = 2 };
    static constexpr int32_t kMaxShares = 9999999;

    COLORREF up = 0;
    COLORREF down = 0;
    COLORREF background = 0;
    COLORREF atAsk = 0;
    COLORREF atBid = 0;
    COLORREF inside = 0;
    std::string font; // at most 49 characters
    int32_t flag = kBestPrice;
    int32_t shareFlag = 0;
    int32_t shareMin = 0;
    int32_t shareMax = 0;

    // Reads the section; a missing key reads as 0 (empty font), and a flag word with
    // neither mode bit gets best-price mode.
    static L1TickerSettings Read();
    // Writes the keys whose value differs from `old`; the share limits always.
    void Write(const L1TickerSettings& old) const;
    // A share limit as stored: 0 outside 1 to kMaxShares.
    static int32_t ShareLimit(int64_t value);
};
