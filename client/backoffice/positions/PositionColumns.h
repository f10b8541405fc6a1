#pragma once

#include "ui/ColorRef.h"

#include <array>

// The columns of the back-office position manager. Column 0 shows nothing: its cell
// data holds the row's key id (PositionKeyIds).
namespace admpositions {

enum Column
{
    kKey,
    kAccount,
    kSymbol,
    kType,
    kInitShares,
    kShares,
    kBranch,
    kAvgCost,
    kRealized,
    kUnrealized,
    kBid,
    kAsk,
    kCount
};

inline constexpr std::array<const char*, kCount> kTitles = {
    "", "Account", "Symbol", "Type", "InitShare", "Shares", "Branch", "AvgCost", "Realized", "UnRealized", "Bid", "Ask",
};

// Sorted by the numeric value of their text; the others (Branch too) by text.
inline constexpr std::array<int, 7> kNumericColumns = {kInitShares, kShares, kAvgCost, kRealized,
                                                       kUnrealized, kBid,    kAsk};

// The text colour of every cell of a row, by the position's type.
inline constexpr COLORREF kCashColour = RGB(0, 0, 0);
inline constexpr COLORREF kMarginColour = RGB(0, 0, 128);
inline constexpr COLORREF kShortColour = RGB(128, 0, 0);

} // namespace admpositions
