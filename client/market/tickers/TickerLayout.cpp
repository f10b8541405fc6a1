/*
 * Converts a ticker screen's layout to and from a flat record of rectangle, name field and column
 * widths. Read returns how far it got, and HasName and HasWidths interpret that count.
 */
#include "client/market/tickers/TickerLayout.h"

#include "client/shell/frame/LayoutBytes.h"

#include <algorithm>
#include <cstring>

void TickerLayout::Write(uint8_t* b) const
{
    PutRectLE(b, rect);
    // Zeroes pad a short name; a name that fills the field has no terminator, hence strnlen in
    // Read.
    std::memset(b + 16, 0, static_cast<size_t>(nameBytes));
    std::memcpy(b + 16, name.data(), std::min(name.size(), static_cast<size_t>(nameBytes)));
    for (int col = 0; col < columns; ++col)
        PutInt32LE(b + 16 + nameBytes + 4 * col, col < static_cast<int>(widths.size()) ? widths[static_cast<size_t>(col)] : 0);
}

int TickerLayout::Read(const uint8_t* b, int length)
{
    if (length < 16)
        return 0;
    rect = GetRectLE(b);
    if (nameBytes > 0) {
        if (length < 16 + nameBytes)
            return 16;
        const auto* text = reinterpret_cast<const char*>(b + 16);
        name.assign(text, strnlen(text, static_cast<size_t>(nameBytes)));
    }
    if (length < Size())
        return 16 + nameBytes;
    widths.clear();
    int32_t previous = 0;
    for (int col = 0; col < columns; ++col) {
        const int32_t width = GetInt32LE(b + 16 + nameBytes + 4 * col);
        // Stored widths 80, -1, 60 read as 80, 80, 60.
        previous = width < 0 ? previous : width;
        widths.push_back(previous);
    }
    return Size();
}
