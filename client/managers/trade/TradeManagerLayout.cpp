/*
 * Converts the stored layout bytes to a Part and back, byte by byte, so neither alignment nor the
 * machine's byte order matters. Read moves one position through the blob and takes a field only
 * when it fits, so a short blob leaves the later fields at their defaults. Write puts the fields
 * in the same order but without the rectangle, which its caller has to place before them.
 */
#include "client/managers/trade/TradeManagerLayout.h"

namespace trademanagerlayout {

namespace {

int32_t GetLE(const uint8_t* at)
{
    uint32_t value = 0;
    for (int b = 0; b < 4; ++b)
        value |= static_cast<uint32_t>(at[b]) << (8 * b);
    return static_cast<int32_t>(value);
}

void PutLE(uint8_t* at, int32_t value)
{
    for (int b = 0; b < 4; ++b)
        at[b] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * b));
}

} // namespace

int Read(const uint8_t* blob, int length, bool withLinks, Part& part)
{
    part = Part{};
    if (length < kRectBytes)
        return length < 0 ? 0 : length;
    int pos = kRectBytes;
    // A refused take leaves both the value and the position alone, so the next field is tried at
    // the same place.
    auto take = [&](int32_t& value, int limit) {
        if (pos >= limit || length - pos < 4)
            return false;
        value = GetLE(blob + pos);
        pos += 4;
        return true;
    };
    int32_t value = 0;
    // 36 bytes carry no grids (36 - 20 is 16), 37 do.
    if (length - 20 > 16) {
        part.hasGrids = true;
        // Carried over from one grid to the next: stored 80, -1, 60 reads as 80, 80, 60, and a
        // grid that starts with -1 takes the previous grid's last width.
        int32_t last = 0;
        for (int grid = 0; grid < kGrids; ++grid) {
            const int limit = grid == kTicketsPart ? length - 10 : length;
            int32_t count = 0;
            if (!take(count, limit))
                continue;
            // The count comes from the blob and may be any number; a negative one reads nothing
            // and a huge one ends where the bytes do.
            for (int32_t col = 0; col < count && take(value, limit); ++col) {
                if (value >= 0)
                    last = value;
                part.widths[static_cast<size_t>(grid)].push_back(last);
            }
        }
        part.hasTab = take(part.tab, length);
    }
    if (withLinks)
        part.hasLink = take(part.link, length);
    return pos;
}

int Write(const Part& part, uint8_t* at, int capacity)
{
    // The tab and the link group. Five empty grids add a 4-byte count each, 28 bytes in all.
    int needed = 4 + 4;
    for (const auto& widths : part.widths)
        needed += 4 + 4 * static_cast<int>(widths.size());
    if (needed > capacity)
        return 0;
    int pos = 0;
    auto put = [&](int32_t value) {
        PutLE(at + pos, value);
        pos += 4;
    };
    for (const auto& widths : part.widths) {
        put(static_cast<int32_t>(widths.size()));
        for (int32_t width : widths)
            put(width);
    }
    put(part.tab);
    put(part.link);
    return pos;
}

} // namespace trademanagerlayout
