/*
 * Moves the market-minder look between the settings store and a plain struct, one key per field.
 * Read and Write use the same key names and cast colours to and from integers, so a key changed in
 * one must be changed in the other.
 */
#include "client/market/minder/MKTMinderSettings.h"

#include "core/DBHelper.h"

namespace {

constexpr size_t kMinderFontLimit = 49;

} // namespace

MKTMinderSettings MKTMinderSettings::Read()
{
    const DBHelper& db = DBHelper::GetInstance();
    MKTMinderSettings s;
    s.background = COLORREF(db.GetInt(kSection, "ColBKGD"));
    s.symbol = COLORREF(db.GetInt(kSection, "ColSym"));
    s.up = COLORREF(db.GetInt(kSection, "ColUP"));
    s.down = COLORREF(db.GetInt(kSection, "ColDown"));
    s.fontColour = COLORREF(db.GetInt(kSection, "ColFont"));
    s.flag = db.GetInt(kSection, "Flag");
    // Taking the substring from position 0 is valid for an empty text too, so a missing font stays
    // empty.
    s.font = db.GetValue(kSection, "Font").substr(0, kMinderFontLimit);
    return s;
}

void MKTMinderSettings::Write() const
{
    DBHelper& db = DBHelper::GetInstance();
    db.SetInt(kSection, "ColBKGD", int(background));
    db.SetInt(kSection, "ColSym", int(symbol));
    db.SetInt(kSection, "ColUP", int(up));
    db.SetInt(kSection, "ColDown", int(down));
    db.SetInt(kSection, "ColFont", int(fontColour));
    db.SetInt(kSection, "Flag", flag);
    db.SetValue(kSection, "Font", font.substr(0, kMinderFontLimit));
}
