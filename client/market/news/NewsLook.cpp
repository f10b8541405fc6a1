/*
 * Moves the news colours and fonts between the settings and a NewsLook. Both readers start from an
 * object holding the defaults and replace only what a stored text supplies, so an empty key leaves
 * its default standing. Font texts are taken as they are, while the colours must pass ParseColours
 * as a whole.
 */
#include "client/market/news/NewsLook.h"

#include "client/market/news/NewsSection.h"
#include "core/ActionLog.h"
#include "core/DBHelper.h"
#include "core/SettingNumber.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr size_t kMaxColourText = 50;

std::string Read(const char* key, size_t length)
{
    return DBHelper::GetInstance().GetValueBuf(kNewsSection, key, length + 1).value_or(std::string());
}

} // namespace

NewsLook NewsLook::ReadForList()
{
    DBHelper& db = DBHelper::GetInstance();
    NewsLook look;
    const std::string colours = Read("COLOR", kMaxColourText);
    // The look still holds its default colours here, so those are what gets written. A faulty text
    // is not overwritten: ParseColours logs it and the defaults are used.
    if (colours.empty())
        db.SetValue(kNewsSection, "COLOR", look.ColourText());
    else
        look.ParseColours(colours);
    const std::string grid = Read("GRIDFONT", kMaxFontText);
    if (grid.empty())
        db.SetValue(kNewsSection, "GRIDFONT", look.gridFont);
    else
        look.gridFont = grid;
    const std::string story = Read("NEWSFONT", kMaxFontText);
    if (story.empty())
        db.SetValue(kNewsSection, "NEWSFONT", look.storyFont);
    else
        look.storyFont = story;
    return look;
}

NewsLook NewsLook::ReadForStory()
{
    NewsLook look;
    // The result can be ignored: on an empty or faulty text the defaults stay, and only the faulty
    // one is logged.
    look.ParseColours(Read("COLOR", kMaxColourText));
    const std::string story = Read("NEWSFONT", kMaxFontText);
    if (!story.empty())
        look.storyFont = story;
    return look;
}

void NewsLook::Write() const
{
    DBHelper& db = DBHelper::GetInstance();
    db.SetValue(kNewsSection, "COLOR", ColourText());
    // Font texts are cut to the same 50-character limit that the readers pass.
    db.SetValue(kNewsSection, "GRIDFONT", gridFont.substr(0, kMaxFontText));
    db.SetValue(kNewsSection, "NEWSFONT", storyFont.substr(0, kMaxFontText));
}

std::string NewsLook::ColourText() const
{
    // Six numbers of up to ten digits, five commas and the end zero need 66 bytes.
    char text[80];
    std::snprintf(text, sizeof text, "%u,%u,%u,%u,%u,%u", listBack, newText, readText, keywordText, storyBack, storyText);
    return text;
}

bool NewsLook::ParseColours(const std::string& text)
{
    // Six colours read whole, each an RGB value: "6x" or "-1" is no colour.
    const std::optional<std::vector<int32_t>> read = StoredWholeList(text);
    // 16777215, the default white, is the largest value let through; a single 16777216, or a list
    // of five numbers, fails the whole text.
    const bool colours = read && read->size() == 6 &&
                         std::all_of(read->begin(), read->end(), [](int32_t c) { return c >= 0 && c <= 0xFFFFFF; });
    if (!colours) {
        if (!text.empty())
            GetActionLog().Write(1, "Setting %s/COLOR: \"%.100s\" is no list of six colours, the colours stay",
                                 kNewsSection, text.c_str());
        return false;
    }
    const std::vector<int32_t>& c = *read;
    listBack = static_cast<COLORREF>(c[0]);
    newText = static_cast<COLORREF>(c[1]);
    readText = static_cast<COLORREF>(c[2]);
    keywordText = static_cast<COLORREF>(c[3]);
    storyBack = static_cast<COLORREF>(c[4]);
    storyText = static_cast<COLORREF>(c[5]);
    return true;
}
