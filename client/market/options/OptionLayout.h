#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The option chain window's part of a screen-layout file: the rectangle, number and
// link group, the splitter sizes, the side letter and the underlying, then groups that
// older files may lack (fonts with the two price steps, the colours and grid-line
// switches, the fine price step, the share step). Little-endian throughout.
struct OptionLayout
{
    static constexpr int kSymbolBytes = 26;
    static constexpr int kFixedSize = 16 + 4 + 4 + 3 * 8 + 8 + 1 + kSymbolBytes;
    static constexpr size_t kFontTextMax = 49;

    std::array<int32_t, 4> rect{}; // left, top, right, bottom
    int32_t number = 0;
    int32_t link = 0;
    std::array<std::array<int32_t, 2>, 3> rows{}; // height, minimum
    std::array<int32_t, 2> column{};             // width, minimum
    char side = 'C';
    std::string symbol; // at most 25 characters

    // The groups after the fixed part; a missing one keeps the window's value.
    std::optional<std::string> level1Font;
    std::optional<std::string> level2Font;
    std::optional<double> bigStep;
    std::optional<double> smallStep;
    // Background, shade, strike, brands 0-3, then the level-1 and level-2 horizontal
    // and vertical grid-line switches.
    std::optional<std::array<int32_t, 11>> colours;
    std::optional<double> fineStep;
    std::optional<int32_t> shareStep;

    // Reads within `length`: 0 when the fixed part does not fit, else the bytes used;
    // each later field only when it fits whole.
    int Read(const uint8_t* data, int length);
    // Writes every group (missing ones as empty texts and zeros); returns the length.
    int Write(uint8_t* buffer) const;
    // The largest part Write makes.
    static constexpr int kMaxSize = kFixedSize + 2 * (static_cast<int>(kFontTextMax) + 1) + 3 * 8 + 11 * 4 + 4;
};
