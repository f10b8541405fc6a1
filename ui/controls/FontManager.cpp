/*
 * Fills a fixed table of font records once, when Instance is first called. Several presets start
 * as a copy of an earlier one and then override fields, so the order of the blocks matters.
 */
#include "ui/controls/FontManager.h"

FontManager& FontManager::Instance()
{
    static FontManager instance;
    return instance;
}

FontManager::FontManager()
{
    LogFont& title = m_fonts[ResearchTitle];
    title.height = 19;
    title.weight = 700;
    title.faceName = "Aria";

    LogFont& large = m_fonts[ResearchLarge] = title;
    large.height = 22;

    // Weight 700 and the face name come from title by way of large; only the height differs.
    LogFont& bold13 = m_fonts[Bold13] = large;
    bold13.height = 13;

    LogFont& text = m_fonts[ResearchText] = bold13;
    text.height = 13;
    text.weight = 0;
    text.faceName = "Tahoma";

    LogFont& bold15 = m_fonts[Bold15] = large;
    bold15.height = 15;
    bold15.weight = 700;
    bold15.faceName = "Aria";

    LogFont& caption = m_fonts[FrameCaption];
    caption.faceName = "Tahoma";
    caption.height = 15;

    LogFont& update = m_fonts[UpdateDialog] = bold13;
    update.height = 15;
    update.weight = 700;
    update.faceName = "Aria";
}
