/*
 * Converts column widths to and from a count followed by one int32 per column, checking the given
 * size before the widths are touched.
 */
#include "client/managers/grids/ManagerGridLayout.h"

#include "client/shell/frame/LayoutBytes.h"

namespace managergridlayout {

int Read(const uint8_t* blob, int length, NegativeWidth rule, std::vector<int32_t>& widths, bool partial)
{
    widths.clear();
    if (!blob || length < 4)
        return 0;
    int32_t count = GetInt32LE(blob);
    if (count <= 0)
        return 4;
    // A cut record gives none of its widths, or those it holds.
    if (count > (length - 4) / 4) {
        // Dividing the length avoids the overflow that multiplying a huge count could cause. With
        // a length of 15 and a count of 5, two widths fit: `partial` takes them and returns 12,
        // otherwise the result is 0.
        if (!partial)
            return 0;
        count = (length - 4) / 4;
    }
    widths.reserve(static_cast<size_t>(count));
    int32_t last = 0;
    for (int32_t i = 0; i < count; ++i) {
        // Stored widths 80, -1, 60, -1 become 80, 80, 60, 60 with RepeatLast and 80, 0, 60, 0 with
        // Zero.
        int32_t width = GetInt32LE(blob + 4 + 4 * i);
        if (width < 0)
            width = rule == NegativeWidth::RepeatLast ? last : 0;
        else
            last = width;
        widths.push_back(width);
    }
    return 4 + 4 * count;
}

int Write(const std::vector<int32_t>& widths, uint8_t* at, int capacity)
{
    const int64_t bytes = 4 + 4 * static_cast<int64_t>(widths.size());
    if (!at || bytes > capacity)
        return 0;
    PutInt32LE(at, static_cast<int32_t>(widths.size()));
    for (size_t i = 0; i < widths.size(); ++i)
        PutInt32LE(at + 4 + 4 * i, widths[i]);
    return static_cast<int>(bytes);
}

} // namespace managergridlayout
