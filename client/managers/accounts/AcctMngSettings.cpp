/*
 * Moves the account manager's colours, font and switches between the settings section and a plain
 * struct. Load reads them through DBHelper and fills in unset colours before it returns; Save
 * writes them back. Load returns a copy, so a change to it is not stored until Save runs.
 */
#include "client/managers/accounts/AcctMngSettings.h"

#include "core/DBHelper.h"

namespace {

// COLORREF keeps red in the lowest byte and blue in the third, so 0x800000 is a dark blue and 0x80
// a dark red.
constexpr COLORREF kMarginDefault = 0x800000, kShortDefault = 0x80, kWhite = 0xFFFFFF;

} // namespace

AcctMngSettings AcctMngSettings::Load()
{
    DBHelper& db = DBHelper::GetInstance();
    AcctMngSettings s;
    const auto colour = [&](const char* key) { return static_cast<COLORREF>(db.GetInt(kSection, key)); };
    s.cashText = colour("COLP1");
    s.marginText = colour("COLP2");
    s.shortText = colour("COLP3");
    s.positionBack = colour("COLBK");
    s.accountText = colour("COLACCFG");
    s.accountBack = colour("COLACCBK");
    s.ApplyColourDefaults();
    s.unrealize = db.GetInt(kSection, "UNREALIZE");
    s.onlyIntra = db.GetInt(kSection, "ONLYINTRA");
    pugi::xml_node section = db.FindSection(kSection);
    if (!section) {
        s.zeroShare = 0;
    } else if (!section.child("ZEROSHARE")) {
        section.append_child("ZEROSHARE").text().set("1");
        s.zeroShare = 1;
    } else {
        s.zeroShare = db.GetInt(kSection, "ZEROSHARE");
    }
    s.font = db.GetValue(kSection, "FONT").substr(0, kFontTextMax);
    return s;
}

void AcctMngSettings::ApplyColourDefaults()
{
    // For 24-bit colours the sum is 0 only when all four are 0. One stored colour keeps the rest
    // as they are: with shortText 0x80 alone the sum is 0x80, and the background stays 0, black.
    if (cashText + marginText + shortText + positionBack == 0) {
        cashText = 0;
        marginText = kMarginDefault;
        shortText = kShortDefault;
        positionBack = kWhite;
    }
    if (accountText + accountBack == 0) {
        accountText = 0;
        accountBack = kWhite;
    }
}

void AcctMngSettings::Save() const
{
    DBHelper& db = DBHelper::GetInstance();
    db.SetValue(kSection, "FONT", font.substr(0, kFontTextMax));
    const auto put = [&](const char* key, uint32_t value) { db.SetInt(kSection, key, static_cast<int>(value)); };
    put("COLP1", cashText);
    put("COLP2", marginText);
    put("COLP3", shortText);
    put("COLBK", positionBack);
    put("COLACCFG", accountText);
    put("COLACCBK", accountBack);
    put("UNREALIZE", static_cast<uint32_t>(unrealize));
    put("ONLYINTRA", static_cast<uint32_t>(onlyIntra));
    put("ZEROSHARE", static_cast<uint32_t>(zeroShare));
    put("NEVER", 123);
}

// For another type `colour` is left untouched, so the caller must test the result before using it.
bool AcctMngSettings::PositionText(int type, COLORREF& colour) const
{
    switch (type) {
    case 1:
        colour = cashText;
        return true;
    case 2:
        colour = marginText;
        return true;
    case 3:
        colour = shortText;
        return true;
    default:
        return false;
    }
}
