#pragma once

#include <array>
#include <cstdint>

// The orders tab's columns: titles, language keys and the order-record presence bit
// that rewrites each.
namespace ordertab {

enum Column : int
{
    kCancel,     // "X": the click target
    kStatus,
    kSymbol,
    kSide,
    kQty,
    kOpen,
    kPrice,
    kRoute,
    kType,
    kTime,
    kShort,
    kTIF,
    kBroker,
    kAccount,
    kToken,
    kCreateTime,
    kRangeOrder,
    kRangeStatus,
    kHiPrice,
    kLowPrice,
    kCoverQty,
    kCoverId,
    kCount
};

// Written only when the row is inserted, and on every update.
inline constexpr int kAtInsert = -1, kEveryUpdate = -2;
// The change mask of a new row: every field is written.
inline constexpr uint32_t kAllBits = 0xFFFFFFFFu;

struct ColumnDef
{
    const char* title;
    const char* langKey; // null: the title stays
    int maskBit;         // presence bit, kAtInsert or kEveryUpdate
    bool rightAligned;
};

inline constexpr std::array<ColumnDef, kCount> kColumns = {{
    {"X", nullptr, kAtInsert, false},
    {"Status", "status", 9, false},
    {"Symb", "symbol", 16, false},
    {"B/S", "buy_sell", 9, false},
    {"Qty", "share", 13, true},
    {"Open", "open", 14, true},
    {"Price", "price", 18, true},
    {"Route", "route", 7, false},
    {"Type", "type", 9, false},
    {"Time", "time", 26, false},
    {"Shrt", "short", 9, false},
    {"TIF", "time_force", 24, false},
    {"Broker", "broker", 8, false},
    {"Account", "account", 2, false},
    {"Token", "token", 12, false},
    {"Create Time", "create_time", 25, false},
    {"RangeOrder", nullptr, kEveryUpdate, false},
    {"RangeStatus", nullptr, kEveryUpdate, false},
    {"HiPrice", nullptr, kEveryUpdate, false},
    {"LowPrice", nullptr, kEveryUpdate, false},
    {"CoverQty", nullptr, kEveryUpdate, false},
    {"CoverID", nullptr, kEveryUpdate, false},
}};

// Whether a change of `mask` rewrites the column (mask -1 rewrites every column).
inline bool Rewrites(int column, uint32_t mask)
{
    const int bit = kColumns[column].maskBit;
    if (bit == kEveryUpdate)
        return true;
    if (bit == kAtInsert)
        return mask == kAllBits;
    return (mask >> bit) & 1u;
}

} // namespace ordertab
