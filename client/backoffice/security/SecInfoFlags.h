#pragma once

#include "records/SecInfo.h"

#include <cstdint>

// The ten attribute bits of a security record as the security screens show them: the
// check box (text and control id, the same in the details and the new-symbol dialog),
// the grid column (null: none) and the filter entry that lists the records with it.
namespace secinfo {

struct FlagDef
{
    uint32_t bit;
    const char* box;
    int boxId;
    const char* column;
    int filterEntry;
};

inline constexpr int kFlagCount = 10;

inline constexpr FlagDef kFlags[kFlagCount] = {
    {SecInfo::kShortable, "Shortable", 2090, "Shortable", 1},
    {SecInfo::kNonMarginable, "NonMarginable", 2089, "NonMarg", 2},
    {SecInfo::kHighRisk, "High Risk", 2094, nullptr, 3},
    {SecInfo::kTradeable, "Tradeable", 2091, "Tradeable", 4},
    {SecInfo::kUnOpenable, "UnOpenable", 2095, "UnOpenable", 5},
    {SecInfo::kUnLiquid, "UnLiquidable", 2096, "UnLiq", 6},
    {SecInfo::kInEss, "Is in ESS list", 2097, "InESS", 7},
    {SecInfo::kFiftyFiftyRules, "Fifty Fifty Rules", 2101, "50-50 Rules", 9},
    {SecInfo::kPhysicalSettle, "PyhsicalSettle", 2102, "PhysicalSettle", 10},
    {SecInfo::kTsPilot, "TSPilot", 2103, "TSPilot", 11},
};

// The search combo's entries, by index.
enum Filter
{
    kSingleSymbol = 0,
    kAllSymbols = 8,
    kFilterCount = 12,
};

inline constexpr const char* kFilterTexts[kFilterCount] = {
    "Single Symbol",    "Shortable List",    "NonMarginable List", "HighRisk List",
    "Tradebable/Untradeable List", "Unopenable List", "Unliqudity List", "Ess List",
    "All Symbol List",  "Fifty Fifty Rules", "PhysicalSettle List", "TSPilot List",
};

// Whether a record belongs in a list search of the entry (1..11).
inline bool Matches(const SecInfo& record, int filter)
{
    if (filter == kAllSymbols)
        return true;
    for (const FlagDef& flag : kFlags)
        if (flag.filterEntry == filter)
            return (record.flags & flag.bit) != 0;
    return false;
}

} // namespace secinfo
