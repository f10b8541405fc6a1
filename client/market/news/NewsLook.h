#pragma once

#include "ui/ColorRef.h"

#include <string>

// The look of the news list and its story view as section NEWS keeps it: six colours
// in COLOR ("%u,%u,%u,%u,%u,%u"), the grid font text in GRIDFONT and the story font
// text in NEWSFONT.
struct NewsLook
{
    static constexpr const char* kDefaultFont = "Arial,-12,0,400,0,0,1240216";
    static constexpr size_t kMaxFontText = 50;

    COLORREF listBack = 16777215;    // white
    COLORREF newText = 16711680;     // blue
    COLORREF readText = 12632256;    // silver
    COLORREF keywordText = 255;      // red
    COLORREF storyBack = 16777215;   // white
    COLORREF storyText = 16711680;   // blue
    std::string gridFont = kDefaultFont;
    std::string storyFont = kDefaultFont;

    bool operator==(const NewsLook&) const = default;

    // The list's start: each empty key gets its default, which is written back (a key
    // the file lacks stays missing).
    static NewsLook ReadForList();
    // The story view's start: the story colours and font, defaults for empty keys,
    // nothing written.
    static NewsLook ReadForStory();
    // Writes COLOR, GRIDFONT and NEWSFONT.
    void Write() const;

    // "%u,%u,%u,%u,%u,%u" of the six colours.
    std::string ColourText() const;
    // Reads the six colours of a COLOR text; false, nothing changed, unless all six are there.
    bool ParseColours(const std::string& text);
};
