#include "client/market/news/NewsLook.h"

#include "client/market/news/NewsSection.h"
#include "core/DBHelper.h"

#include <cstdio>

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
    db.SetValue(kNewsSection, "GRIDFONT", gridFont.substr(0, kMaxFontText));
    db.SetValue(kNewsSection, "NEWSFONT", storyFont.substr(0, kMaxFontText));
}

std::string NewsLook::ColourText() const
{
    char text[80];
    std::snprintf(text, sizeof text, "%u,%u,%u,%u,%u,%u", listBack, newText, readText, keywordText, storyBack, storyText);
    return text;
}

bool NewsLook::ParseColours(const std::string& text)
{
    unsigned c[6];
    if (std::sscanf(text.c_str(), "%u,%u,%u,%u,%u,%u", &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]) != 6)
        return false;
    listBack = c[0];
    newText = c[1];
    readText = c[2];
    keywordText = c[3];
    storyBack = c[4];
    storyText = c[5];
    return true;
}
