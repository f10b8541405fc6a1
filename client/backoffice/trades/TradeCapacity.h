#pragma once

#include <cstdint>

// A trade's capacity, status bits 16-17: "P" (neither bit), "A" (bit 16) or "RLS"
// (bit 17 alone), in that order in the Trade Modify dialog's box.
namespace tradecapacity {

inline constexpr uint32_t kMask = 3u << 16, kAgent = 1u << 16, kRiskless = 2u << 16;
inline constexpr const char* kTexts[] = {"P", "A", "RLS"};
inline constexpr int kRisklessIndex = 2;

// The entry of the status word's capacity.
inline int IndexOf(uint32_t status)
{
    if (status & kAgent)
        return 1;
    return (status & kRiskless) ? kRisklessIndex : 0;
}

inline const char* Text(uint32_t status)
{
    return kTexts[IndexOf(status)];
}

// The status word with the capacity of an entry.
inline uint32_t WithIndex(uint32_t status, int index)
{
    const uint32_t bits = index == 1 ? kAgent : index == kRisklessIndex ? kRiskless : 0;
    return (status & ~kMask) | bits;
}

} // namespace tradecapacity
