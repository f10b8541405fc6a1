#pragma once

#include <cstdint>

// Colours of the shared images and of the dark scheme of the list grids, as
// 0x00BBGGRR words like every colour the settings keep. The images themselves are
// made by the screen layer.
namespace UIColors {

constexpr uint32_t Rgb(uint8_t red, uint8_t green, uint8_t blue)
{
    return uint32_t(red) | (uint32_t(green) << 8) | (uint32_t(blue) << 16);
}

// Dark list grids: header background and text, grid lines.
inline constexpr uint32_t kGridDarkFixedBack = Rgb(34, 34, 34);
inline constexpr uint32_t kGridDarkFixedText = Rgb(200, 200, 200);
inline constexpr uint32_t kGridDarkLines = Rgb(24, 24, 24);

// The scroll-bar skin: arrow buttons with a triangle per state (normal, hover,
// pressed), thumb bodies per state inset in the track, the track and the corner.
inline constexpr uint32_t kSkinArrowBack = Rgb(64, 64, 64);
inline constexpr uint32_t kSkinArrowMark[3] = {Rgb(153, 153, 153), Rgb(153, 217, 234), Rgb(0, 162, 232)};
inline constexpr uint32_t kSkinThumb[3] = {Rgb(134, 134, 134), Rgb(200, 200, 200), Rgb(226, 226, 226)};
inline constexpr uint32_t kSkinTrack = Rgb(88, 88, 88);
inline constexpr uint32_t kSkinCorner = Rgb(64, 64, 64);

// The spin buttons' skins, cells of up and down arrows, normal and hot: the light one
// (grey cells, blue chevrons) and the dark one (dark cells, white triangles).
inline constexpr uint32_t kSpinLightCell = Rgb(240, 240, 240);
inline constexpr uint32_t kSpinLightHotCell = Rgb(167, 175, 188);
inline constexpr uint32_t kSpinLightMark = Rgb(0, 162, 232);
inline constexpr uint32_t kSpinDarkCell = Rgb(40, 40, 40);
inline constexpr uint32_t kSpinDarkHotCell = Rgb(88, 80, 67);
inline constexpr uint32_t kSpinDarkMark = Rgb(255, 255, 255);

// Link colours in the order of the link-group menu: none, red, yellow, green, orange,
// blue, purple, all.
inline constexpr uint32_t kLinkColours[8] = {Rgb(128, 128, 128), Rgb(220, 40, 40),  Rgb(240, 220, 40), Rgb(40, 180, 60),
                                             Rgb(245, 140, 30),  Rgb(40, 100, 220), Rgb(150, 60, 190), Rgb(255, 255, 255)};

} // namespace UIColors
