/*
 * Packs a quote window's layout into bytes and reads it back. Write and Read must agree on the
 * offsets: a fixed part in bytes 0 to 77, then the font text with its zero byte, then the widths.
 * Both check the length before they store anything, so a return of 0 leaves the target unchanged.
 */
#include "client/market/quoteinfo/QuoteInfoLayout.h"

#include "client/shell/frame/LayoutBytes.h"

#include <algorithm>
#include <cstring>

// The mode is in bits 8 to 15: 0x100 gives 1, and any other value there, 0 included, gives 2.
int QuoteInfoLayout::Mode() const
{
    return ((flag >> 8) & 0xFF) == 1 ? 1 : 2;
}

int QuoteInfoLayout::Write(uint8_t* b, int capacity) const
{
    const std::string text = font.substr(0, kMaxFont);
    // A 10-character font and five widths take 78 + 10 + 1 + 20 = 109 bytes.
    const int size = kFontOffset + static_cast<int>(text.size()) + 1 + 4 * static_cast<int>(widths.size());
    if (size > capacity)
        return 0;
    PutRectLE(b, rect);
    PutInt32LE(b + 16, serial);
    PutInt32LE(b + 20, linkGroup);
    // Clearing the field first ensures a zero byte after the symbol, which is cut to 25
    // characters.
    std::memset(b + 24, 0, kSymbolBytes);
    std::memcpy(b + 24, symbol.data(), std::min<size_t>(symbol.size(), kSymbolBytes - 1));
    PutInt32LE(b + 50, flag);
    for (size_t i = 0; i < colours.size(); ++i)
        PutInt32LE(b + 54 + 4 * static_cast<int>(i), colours[i]);
    std::memcpy(b + kFontOffset, text.c_str(), text.size() + 1);
    int pos = kFontOffset + static_cast<int>(text.size()) + 1;
    for (int32_t width : widths) {
        PutInt32LE(b + pos, width);
        pos += 4;
    }
    return pos;
}

int QuoteInfoLayout::Read(const uint8_t* b, int length)
{
    if (length <= kFontOffset)
        return 0;
    const auto* fontStart = reinterpret_cast<const char*>(b + kFontOffset);
    const size_t fontBytes = strnlen(fontStart, static_cast<size_t>(length - kFontOffset));
    if (kFontOffset + static_cast<int>(fontBytes) >= length)
        return 0; // no zero byte within the record
    rect = GetRectLE(b);
    serial = GetInt32LE(b + 16);
    linkGroup = GetInt32LE(b + 20);
    const auto* symbolStart = reinterpret_cast<const char*>(b + 24);
    symbol.assign(symbolStart, strnlen(symbolStart, kSymbolBytes - 1));
    flag = GetInt32LE(b + 50);
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = GetInt32LE(b + 54 + 4 * static_cast<int>(i));
    font.assign(fontStart, std::min(fontBytes, kMaxFont));
    // Steps over the font text as stored, even if more than 49 characters were cut above, so the
    // widths are found in the right place.
    int pos = kFontOffset + static_cast<int>(fontBytes) + 1;
    widths.clear();
    int32_t previous = 0;
    // Mode() depends on flag, which must be read by now. Widths 60, -1, 40 become 60, 60, 40.
    for (int col = 0; col < 2 * Mode() + 1 && length - pos >= 4; ++col, pos += 4) {
        const int32_t width = GetInt32LE(b + pos);
        previous = width < 0 ? previous : width;
        widths.push_back(previous);
    }
    return pos;
}
