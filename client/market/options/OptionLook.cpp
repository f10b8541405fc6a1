/*
 * Loads the look of the option windows from the settings store and writes it back. Read and Write
 * use the same sections and keys, so a key changed in one must change in the other or the stored
 * value is no longer found. Colours travel as plain integers.
 */
#include "client/market/options/OptionLook.h"

#include "core/DBHelper.h"
#include "ui/GdiQt.h"

#include <QApplication>
#include <QPalette>

namespace {

constexpr const char* kChain = "OPRALVL1";
constexpr const char* kBook = "OPRALVL2";

COLORREF Colour(const char* section, const char* key, COLORREF fallback)
{
    return static_cast<COLORREF>(DBHelper::GetInstance().GetIntDef(section, key, static_cast<int>(fallback)));
}

} // namespace

COLORREF OptionLook::ButtonFace()
{
    return ToColorRef(QApplication::palette().color(QPalette::Button));
}

OptionLook OptionLook::Read()
{
    DBHelper& db = DBHelper::GetInstance();
    OptionLook look;
    // Font texts are cut to 49 characters here and again in Write, so a longer stored text is
    // shortened the next time the look is saved.
    look.level1Font = db.GetValue(kChain, "FONTBODY").substr(0, kFontTextMax);
    look.level2Font = db.GetValue(kBook, "FONTBODY").substr(0, kFontTextMax);
    // FONTLEN holds the font's text colour, not a length.
    look.level1FontColour = Colour(kChain, "FONTLEN", 0);
    look.level2FontColour = Colour(kBook, "FONTLEN", 0);
    look.background = Colour(kChain, "BACKGD", 0xFFFFFF);
    look.shade = Colour(kChain, "CLSHADE", 0xFFFFFF);
    // The fallback is the palette's button colour at the time of the call. Once Write has stored a
    // strike colour, that number is used instead.
    look.strike = Colour(kChain, "CLSPX", ButtonFace());
    // The index is part of the key, CLBRAND0 to CLBRAND3, so the order of the array is also the
    // order in the file.
    for (size_t i = 0; i < look.brands.size(); ++i)
        look.brands[i] = Colour(kBook, ("CLBRAND" + std::to_string(i)).c_str(), 0xFFFFFF);
    look.level1Horizontal = db.GetIntDef(kChain, "GRIDHORZ", 1);
    look.level1Vertical = db.GetIntDef(kChain, "GRIDVERT", 1);
    // The horizontal switch is GRIDHORT in this section but GRIDHORZ in the chain's; Write keeps
    // the same difference.
    look.level2Horizontal = db.GetIntDef(kBook, "GRIDHORT", 1);
    look.level2Vertical = db.GetIntDef(kBook, "GRIDVERT", 1);
    return look;
}

void OptionLook::Write() const
{
    DBHelper& db = DBHelper::GetInstance();
    db.SetValue(kChain, "FONTBODY", level1Font.substr(0, kFontTextMax));
    db.SetValue(kBook, "FONTBODY", level2Font.substr(0, kFontTextMax));
    db.SetInt(kChain, "FONTLEN", static_cast<int>(level1FontColour));
    db.SetInt(kBook, "FONTLEN", static_cast<int>(level2FontColour));
    db.SetInt(kChain, "BACKGD", static_cast<int>(background));
    db.SetInt(kChain, "CLSHADE", static_cast<int>(shade));
    db.SetInt(kChain, "CLSPX", static_cast<int>(strike));
    for (size_t i = 0; i < brands.size(); ++i)
        db.SetInt(kBook, "CLBRAND" + std::to_string(i), static_cast<int>(brands[i]));
    db.SetInt(kChain, "GRIDHORZ", level1Horizontal);
    db.SetInt(kChain, "GRIDVERT", level1Vertical);
    db.SetInt(kBook, "GRIDHORT", level2Horizontal);
    db.SetInt(kBook, "GRIDVERT", level2Vertical);
}
