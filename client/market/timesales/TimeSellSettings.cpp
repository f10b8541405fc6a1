/*
 * Moves the view's look between the settings object and the settings store. The six colours travel
 * as one text, which ColourText builds and ParseColours takes apart, while font and grid flags
 * have a key each; the share filter is never stored.
 */
#include "client/market/timesales/TimeSellSettings.h"

#include "core/DBHelper.h"
#include "core/SettingNumber.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

constexpr const char* kColourSection = "TIMESELL";
constexpr const char* kColourKey = "COLOR";
constexpr const char* kSection = "TimeSell";
constexpr const char* kFontKey = "Font";
constexpr const char* kGridKey = "Grid";
constexpr size_t kColourTextLimit = 400;
constexpr size_t kTimeSellFontLimit = 49;

} // namespace

TimeSellSettings TimeSellSettings::Read()
{
    const DBHelper& db = DBHelper::GetInstance();
    TimeSellSettings settings;
    // The result can be ignored: on a failed parse the colours keep their member defaults.
    settings.ParseColours(db.GetValue(kColourSection, kColourKey).substr(0, kColourTextLimit));
    settings.font = db.GetValue(kSection, kFontKey).substr(0, kTimeSellFontLimit);
    settings.grid = db.GetInt(kSection, kGridKey);
    return settings;
}

void TimeSellSettings::Write() const
{
    DBHelper& db = DBHelper::GetInstance();
    db.SetValue(kColourSection, kColourKey, ColourText());
    db.SetValue(kSection, kFontKey, font.substr(0, kTimeSellFontLimit));
    db.SetInt(kSection, kGridKey, grid);
}

std::string TimeSellSettings::ColourText() const
{
    // Six numbers of up to 10 digits, five two-character separators and the terminator need 71
    // bytes at most.
    char text[96];
    std::snprintf(text, sizeof text, "%u, %u, %u, %u, %u, %u", background, aboveAsk, atAsk, inside, atBid, belowBid);
    return text;
}

bool TimeSellSettings::ParseColours(const std::string& text)
{
    const auto numbers = StoredWholeList(text);
    // The count must be checked before the copy below, which fills an array of exactly six;
    // returning here leaves the colours as they were.
    if (!numbers || numbers->size() != 6)
        return false;
    unsigned c[6];
    std::copy(numbers->begin(), numbers->end(), c);
    background = c[0];
    aboveAsk = c[1];
    atAsk = c[2];
    inside = c[3];
    atBid = c[4];
    belowBid = c[5];
    return true;
}
