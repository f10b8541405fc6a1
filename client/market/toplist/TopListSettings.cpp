/*
 * Keeps the top list's look and price band in the TOPLST section of the settings store. Save and
 * SaveChanged both go through WriteKeys and differ only in whether it compares with earlier
 * values.
 */
#include "client/market/toplist/TopListSettings.h"

#include "core/DBHelper.h"

namespace {

constexpr const char* kSection = "TOPLST";
constexpr const char* kFont = "FONT";
constexpr const char* kBack = "BKGRD";
constexpr const char* kText = "FGRD";
constexpr const char* kFlags = "FLAG";
constexpr const char* kLevel = "LEVEL";

} // namespace

void TopListSettings::Load()
{
    const DBHelper& db = DBHelper::GetInstance();
    const std::string font = db.GetValue(kSection, kFont);
    // Cut to 49 bytes; without a stored font the member keeps its present value.
    if (!font.empty())
        fontText = font.substr(0, kFontTextMax);
    backColour = static_cast<COLORREF>(db.GetInt(kSection, kBack));
    textColour = static_cast<COLORREF>(db.GetInt(kSection, kText));
    gridFlags = db.GetInt(kSection, kFlags);
    level = db.GetInt(kSection, kLevel);
    if (level < 0 || level > 2)
        level = 0;
}

void TopListSettings::Save() const
{
    WriteKeys(nullptr);
}

bool TopListSettings::SaveChanged(const TopListSettings& before) const
{
    return WriteKeys(&before);
}

bool TopListSettings::WriteKeys(const TopListSettings* before) const
{
    DBHelper& db = DBHelper::GetInstance();
    bool changed = false;
    // Stores one key and notes the change, so `changed` stays false only when no key differed.
    auto put = [&](const char* key, bool differs, const std::string& value) {
        if (!differs)
            return;
        db.SetValue(kSection, key, value);
        changed = true;
    };
    // `!before` is tested first, which makes a full save write every key and keeps the null
    // pointer from being read.
    put(kLevel, !before || level != before->level, std::to_string(level));
    put(kFlags, !before || gridFlags != before->gridFlags, std::to_string(gridFlags));
    put(kBack, !before || backColour != before->backColour, std::to_string(backColour));
    put(kFont, !before || fontText != before->fontText, fontText);
    put(kText, !before || textColour != before->textColour, std::to_string(textColour));
    return changed;
}
