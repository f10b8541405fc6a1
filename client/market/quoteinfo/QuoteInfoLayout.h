#pragma once

#include <QRect>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The layout record of a quote information window (kind 26): the rectangle, window
// id, link group, symbol (26 bytes), flag word, six colours, the font text with its
// zero byte and 2 x mode + 1 column widths. It has no detach part.
struct QuoteInfoLayout
{
    static constexpr int kSymbolBytes = 26;
    static constexpr int kFontOffset = 78;
    static constexpr size_t kMaxFont = 49;

    QRect rect;
    int32_t serial = 0;
    int32_t linkGroup = 0;
    std::string symbol;
    int32_t flag = 0;
    std::array<int32_t, 6> colours{}; // background, item, value, up, down, text
    std::string font;
    // As read: a negative width has become the one before it (0 before the first).
    std::vector<int32_t> widths;

    // 1 or 2, from the flag word's mode byte.
    int Mode() const;
    // Writes the record; 0 when it does not fit in `capacity`.
    int Write(uint8_t* buffer, int capacity) const;
    // Reads within `length`: 0 when the record ends before the font text's zero byte;
    // otherwise the bytes read, with as many of the widths as the record holds.
    int Read(const uint8_t* buffer, int length);
};
