/*
 * Moves the basket's colours and grid font between a BasketSettings value and the settings store
 * behind DBHelper. Read builds a fresh value and Save writes one back under the same keys; both
 * cut the font name to kFontLimit characters.
 */
#include "client/trading/basket/BasketSettings.h"

#include "core/DBHelper.h"

namespace {

const std::string kSection = "BASKET";
const std::string kEdit = "COLEDIT", kSent = "COLSENT", kBack = "COLBKGD", kFont = "FONT";

} // namespace

BasketSettings BasketSettings::Read()
{
    const DBHelper& db = DBHelper::GetInstance();
    BasketSettings settings;
    settings.editColour = static_cast<COLORREF>(db.GetInt(kSection, kEdit));
    settings.sentColour = static_cast<COLORREF>(db.GetInt(kSection, kSent));
    settings.backColour = static_cast<COLORREF>(db.GetInt(kSection, kBack));
    // A font that isn't stored becomes empty text, which keeps the grid's own font.
    settings.font = db.GetValueBuf(kSection, kFont, kFontLimit + 1).value_or(std::string());
    if (settings.font.size() > kFontLimit)
        settings.font.resize(kFontLimit);
    return settings;
}

void BasketSettings::Save() const
{
    DBHelper& db = DBHelper::GetInstance();
    db.SetInt(kSection, kBack, static_cast<int>(backColour));
    db.SetInt(kSection, kSent, static_cast<int>(sentColour));
    db.SetInt(kSection, kEdit, static_cast<int>(editColour));
    db.SetValue(kSection, kFont, font.substr(0, kFontLimit));
}
