#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The trade manager's layout blob (little-endian int32s): the frame's rectangle (16
// bytes), then for the orders, trades, log, symbols and tickets grids in turn the
// column count and the widths, the tab, the link group and the frame's detach part.
//
// Reading a blob of L bytes: the grids and the tab only when L - 20 > 16; the tickets
// part only while the position is below L - 10 (blobs from before that tab); the tab
// while the position is below L; the link group in files that carry link groups.
// Every field is read only when the blob still holds it. (No widgets: the fuzz target
// reads blobs through it too.)
namespace trademanagerlayout {

inline constexpr int kGrids = 5;
inline constexpr int kTicketsPart = 4; // the last grid of the blob
inline constexpr int kRectBytes = 16;

struct Part
{
    bool hasGrids = false;
    // Widths as they apply: a negative stored width repeats the last one before it.
    std::array<std::vector<int32_t>, kGrids> widths;
    bool hasTab = false;
    int32_t tab = 0;
    bool hasLink = false;
    int32_t link = 0;
};

// Reads the blob after its rectangle; returns where the detach part starts (at most
// `length`).
int Read(const uint8_t* blob, int length, bool withLinks, Part& part);
// Writes the grids, the tab and the link group (not the rectangle nor the detach
// part); returns the bytes written. `capacity` too small: 0 and nothing written.
int Write(const Part& part, uint8_t* at, int capacity);

} // namespace trademanagerlayout
