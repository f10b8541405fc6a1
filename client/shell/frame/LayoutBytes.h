#pragma once

#include <QRect>

#include <cstdint>
#include <cstdlib>

// The int32 and rectangle fields of the frames' layout blobs: little-endian, written
// byte by byte; a rectangle is left, top, right, bottom with right and bottom past the
// last pixel.

inline void PutInt32LE(uint8_t* at, int32_t value)
{
    for (int b = 0; b < 4; ++b)
        at[b] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * b));
}

inline int32_t GetInt32LE(const uint8_t* at)
{
    uint32_t value = 0;
    for (int b = 0; b < 4; ++b)
        value |= static_cast<uint32_t>(at[b]) << (8 * b);
    return static_cast<int32_t>(value);
}

// Writes 16 bytes.
inline void PutRectLE(uint8_t* at, const QRect& rect)
{
    PutInt32LE(at, rect.left());
    PutInt32LE(at + 4, rect.top());
    PutInt32LE(at + 8, rect.right() + 1);
    PutInt32LE(at + 12, rect.bottom() + 1);
}

// Reads 16 bytes; an empty or inverted rectangle comes back invalid.
inline QRect GetRectLE(const uint8_t* at)
{
    const int32_t left = GetInt32LE(at);
    const int32_t top = GetInt32LE(at + 4);
    const int32_t right = GetInt32LE(at + 8);
    const int32_t bottom = GetInt32LE(at + 12);
    if (right <= left || bottom <= top)
        return QRect();
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// A rectangle some window could have. The corners come from a file or the server and
// may lie anywhere in the int range: the sizes are taken in 64 bits, before any of
// QRect's own int arithmetic.
inline bool IsPlausibleFrameRect(const QRect& r)
{
    constexpr int64_t kLimit = 30000;
    const int64_t left = r.left();
    const int64_t top = r.top();
    const int64_t width = int64_t{r.right()} - left + 1;
    const int64_t height = int64_t{r.bottom()} - top + 1;
    return width > 0 && height > 0 && width <= kLimit && height <= kLimit && left >= -kLimit && left <= kLimit
           && top >= -kLimit && top <= kLimit;
}
