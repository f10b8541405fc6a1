#pragma once

#include <cstdint>
#include <string>

// A font as the settings keep it; the font text of the text helpers stands for it on
// one line ("Arial,-11,0,400,0,0,1240048"): face, height, width, weight, italic, underline.
struct LogFont
{
    std::string faceName; // at most 31 characters
    int32_t height = 0;   // negative: character height in pixels
    int32_t width = 0;
    int32_t weight = 0;   // 400 normal, 700 bold
    uint8_t italic = 0;
    uint8_t underline = 0;

    bool operator==(const LogFont&) const = default;
};
