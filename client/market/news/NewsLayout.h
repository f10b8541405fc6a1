#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The news list's part of the news screen's layout record (after the frame's head),
// little-endian: the filter text (30 bytes, zero-padded, "ALL" for all), the category
// filter, the column count N and N widths, then the look: list background, read text,
// new text, story text and story background, the grid font text and the story font
// text (50 bytes each, zero-padded).
struct NewsLayout
{
    static constexpr int kFilterBytes = 30;
    static constexpr int kFontBytes = 50;
    static constexpr int kLookBytes = 5 * 4 + 2 * kFontBytes; // 120

    std::string filterText;
    int32_t category = 0;
    std::vector<int32_t> widths;
    bool hasLook = false;
    uint32_t listBack = 0;
    uint32_t readText = 0;
    uint32_t newText = 0;
    uint32_t storyText = 0;
    uint32_t storyBack = 0;
    std::string gridFont;
    std::string storyFont;

    // The bytes Write takes.
    int Size() const;
    // Writes the part (the look always) and returns its length.
    int Write(uint8_t* buffer) const;
    // Reads within `length` only: nothing (0) without the filter, category and count;
    // widths as far as the record holds them (a count beyond it or below 0 reads what
    // is there); the look when all 120 of its bytes remain. Returns the bytes used.
    int Read(const uint8_t* buffer, int length);

    // The widths for `columns` grid columns: a negative one repeats the one before it
    // (0 before the first); those past `columns` are dropped.
    std::vector<int32_t> ColumnWidths(int columns) const;
};
