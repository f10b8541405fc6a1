#pragma once

#include "core/text/LogFont.h"

#include <array>

// The process-wide font records that the frame captions, the research panels and the
// update dialogs make their fonts from. Callers make and own their QFonts.
class FontManager
{
public:
    enum Preset
    {
        ResearchTitle = 0,   // "Aria" 19 bold: research panels
        ResearchLarge = 1,   // "Aria" 22 bold: research panels
        Bold13 = 2,          // "Aria" 13 bold
        ResearchText = 3,    // "Tahoma" 13: research panels
        Bold15 = 4,          // "Aria" 15 bold
        FrameCaption = 5,    // "Tahoma" 15: frame captions
        UpdateDialog = 6,    // "Aria" 15 bold: update dialogs
        PresetCount = 7,
    };

    // The one instance, made on first use (user-interface thread).
    static FontManager& Instance();

    const LogFont* GetFont(Preset preset) const { return &m_fonts[size_t(preset)]; }

private:
    FontManager();

    std::array<LogFont, PresetCount> m_fonts;
};
