/*
 * Turns the view's column widths and look into bytes and back, one byte at a time, so the host's
 * byte order plays no part. Write and Read walk the same field order, and Colours gives both the
 * same colour sequence.
 */
#include "client/market/timesales/TimeSellLayout.h"

#include <algorithm>
#include <cstring>

namespace timesalelayout {

namespace {

void PutInt(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

uint32_t GetInt(const uint8_t* at)
{
    // Each byte is widened before its shift; as a plain int, a last byte of 0x80 or more would
    // overflow at 24 bits.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

std::array<COLORREF*, 6> Colours(TimeSellSettings& s)
{
    return {&s.background, &s.aboveAsk, &s.atAsk, &s.inside, &s.atBid, &s.belowBid};
}

} // namespace

int Write(const Part& part, uint8_t* b)
{
    uint8_t* at = b;
    for (int32_t width : part.widths) {
        PutInt(at, uint32_t(width));
        at += 4;
    }
    TimeSellSettings look = part.look;
    for (COLORREF* colour : Colours(look)) {
        PutInt(at, *colour);
        at += 4;
    }
    PutInt(at, uint32_t(look.grid));
    at += 4;
    const size_t size = std::min<size_t>(look.font.size(), kFontBytes - 1);
    std::memcpy(at, look.font.data(), size);
    at[size] = 0;
    // The fixed fields take 40 + 28 = 68 bytes, so a five-character font name gives 68 + 5 + 1 =
    // 74.
    return int(at - b) + int(size) + 1;
}

int Read(const uint8_t* b, int length, Part& part)
{
    if (length < kWidthBytes)
        return 0;
    for (int col = 0; col < kColumns; ++col)
        part.widths[size_t(col)] = int32_t(GetInt(b + 4 * col));
    int position = kWidthBytes;
    // A record of 40 to 67 bytes yields the widths and leaves part.look untouched.
    part.hasLook = length >= position + kLookBytes;
    if (!part.hasLook)
        return position;
    const uint8_t* at = b + position;
    for (COLORREF* colour : Colours(part.look)) {
        *colour = GetInt(at);
        at += 4;
    }
    part.look.grid = int32_t(GetInt(at));
    position += kLookBytes;
    const char* text = reinterpret_cast<const char*>(b + position);
    const size_t left = size_t(length - position);
    const size_t size = strnlen(text, left);
    part.look.font.assign(text, std::min<size_t>(size, kFontBytes - 1));
    // The terminator counts as used when there is one; a text that runs to the record's end uses
    // just the bytes left.
    return position + int(std::min(size + 1, left));
}

} // namespace timesalelayout
