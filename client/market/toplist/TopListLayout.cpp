/*
 * Packs the screen's rectangle, column widths and link group into a little-endian record and reads
 * back as much as the length and file kind allow.
 */
#include "client/market/toplist/TopListLayout.h"

#include "client/shell/frame/LayoutBytes.h"

void TopListLayout::Write(uint8_t* b) const
{
    PutRectLE(b, rect);
    for (int col = 0; col < kColumns; ++col)
        PutInt32LE(b + 16 + 4 * col, widths[static_cast<size_t>(col)]);
    PutInt32LE(b + kOlderSize, linkGroup);
}

int TopListLayout::Read(const uint8_t* b, int length, bool newerFile)
{
    hasLinkGroup = false;
    if (length < 16)
        return 0;
    rect = GetRectLE(b);
    if (length < kOlderSize)
        return 16;
    int32_t last = 0;
    for (int col = 0; col < kColumns; ++col) {
        const int32_t width = GetInt32LE(b + 16 + 4 * col);
        // A negative width takes the last one read: 80, -1, 60 gives 80, 80, 60, and a leading -1
        // gives 0.
        last = width < 0 ? last : width;
        widths[static_cast<size_t>(col)] = last;
    }
    if (!newerFile || length < kSize)
        return kOlderSize;
    linkGroup = GetInt32LE(b + kOlderSize);
    hasLinkGroup = true;
    return kSize;
}
