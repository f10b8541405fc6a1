/*
 * Turns a ChartLayout into its screen-layout record and back. Both directions walk a fixed head
 * and then a tail of varying length with a running position, so a change to one needs the same
 * change in the other.
 */
#include "client/market/chart/ChartLayout.h"

#include "client/shell/frame/LayoutBytes.h"
#include "core/ScreenLayoutFile.h"

#include <algorithm>
#include <cstring>

int ChartLayout::Read(const uint8_t* b, int length, bool currentFormat)
{
    if (!b || length < kHead)
        return 0;
    rect = GetRectLE(b);
    serial = screenfile::GetInt(b + 16);
    linkGroup = screenfile::GetInt(b + 20);
    const char* text = reinterpret_cast<const char*>(b + 24);
    // Looks at 11 bytes at most, so a 12-byte field without a terminator still gives a bounded
    // symbol.
    symbol.assign(text, strnlen(text, kSymbolBytes - 1));
    int pos = kHead;
    detached = false;
    hasDetachPart = false;
    if (currentFormat && length - pos >= 4) {
        hasDetachPart = true;
        // A twin takes 20 bytes, 4 for the flag and 16 for its rectangle. A flag of 1 with fewer
        // bytes left reads as not detached, and only the flag is skipped.
        if (screenfile::GetInt(b + pos) == 1 && length - pos >= 20) {
            detached = true;
            twinRect = GetRectLE(b + pos + 4);
            pos += 20;
        } else {
            pos += 4;
        }
    }
    hasBlock = length > pos;
    if (hasBlock)
        ++pos;
    return pos;
}

int ChartLayout::Write(uint8_t* b) const
{
    PutRectLE(b, rect);
    screenfile::PutInt(b + 16, serial);
    screenfile::PutInt(b + 20, linkGroup);
    std::memset(b + 24, 0, kSymbolBytes);
    std::memcpy(b + 24, symbol.data(), std::min(symbol.size(), static_cast<size_t>(kSymbolBytes - 1)));
    int pos = kHead;
    screenfile::PutInt(b + pos, detached ? 1 : 0);
    pos += 4;
    if (detached) {
        PutRectLE(b + pos, twinRect);
        pos += 16;
    }
    b[pos++] = 0;
    return pos;
}
