#pragma once

#include <QRect>

#include <array>
#include <cstdint>

// The layout record of the top-list screen (kind 11) without its detach part: the
// rectangle, the widths of the seven grid columns and, in files of the newer kind,
// the link group.
struct TopListLayout
{
    static constexpr int kColumns = 7;
    static constexpr int kOlderSize = 44; // the older file kind ends after the widths
    static constexpr int kSize = 48;

    QRect rect;
    std::array<int32_t, kColumns> widths{};
    int32_t linkGroup = 0;
    bool hasLinkGroup = false;

    // Writes 48 bytes.
    void Write(uint8_t* buffer) const;
    // Reads within `length`: 0 without a rectangle, 16 with the rectangle alone, 44
    // with the widths (a negative width repeats the one before it, 0 when none), 48
    // with the link group of a newer file.
    int Read(const uint8_t* buffer, int length, bool newerFile);
};
