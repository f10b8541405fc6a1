#pragma once

#include "client/market/timesales/TimeSellSettings.h"

#include <array>
#include <cstdint>

// The time-and-sales view's part of its frame's layout record, little-endian: one
// int32 width per column, the six colours (u32, in member order), the int32 grid flags
// and the zero-terminated font text. A reader takes only what the record holds.
namespace timesalelayout {

inline constexpr int kColumns = 10;
inline constexpr int kWidthBytes = 4 * kColumns;
inline constexpr int kLookBytes = 4 * 6 + 4;
inline constexpr int kFontBytes = 50; // at most 49 characters and the terminator
inline constexpr int kMaxBytes = kWidthBytes + kLookBytes + kFontBytes;

struct Part
{
    std::array<int32_t, kColumns> widths{}; // as stored; negative repeats the previous
    bool hasLook = false;                   // colours, grid flags and font were present
    TimeSellSettings look;                  // only colours, grid and font are kept
};

// Writes the part (at most kMaxBytes); returns its length.
int Write(const Part& part, uint8_t* buffer);
// Reads a part of at most `length` bytes; returns the bytes used, 0 when the record
// does not hold the widths. A font text without its end is cut at the record's end.
int Read(const uint8_t* buffer, int length, Part& part);

} // namespace timesalelayout
