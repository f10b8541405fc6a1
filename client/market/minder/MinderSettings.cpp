#include "client/market/minder/MinderSettings.h"

#include "client/shell/CClientApp.h"
#include "core/DBHelper.h"

namespace {

constexpr const char* kSection = "MarketWatchs";

COLORREF Colour(const DBHelper& db, const char* key)
{
    return static_cast<COLORREF>(db.GetInt(kSection, key));
}

} // namespace

MinderLook MinderLook::Load()
{
    const DBHelper& db = DBHelper::GetInstance();
    MinderLook look;
    look.background = Colour(db, "ColBKGD");
    look.symbol = Colour(db, "ColSym");
    look.up = Colour(db, "ColUP");
    look.down = Colour(db, "ColDown");
    look.text = Colour(db, "ColFont");
    look.flag = db.GetInt(kSection, "Flag");
    look.font = db.GetValue(kSection, "Font").substr(0, kFontMax);
    return look;
}

pugi::xml_node FindMinderElement(int list)
{
    return theApp.FindMarketWatchSection(list);
}

pugi::xml_node SharedMinderElement()
{
    return DBHelper::GetInstance().FindSection(kSection).child("MarketWatch");
}

bool MinderOwnColumns()
{
    return DBHelper::GetInstance().GetInt(kSection, "ConfigDif") == 1;
}

pugi::xml_node MinderColumnsElement(int list)
{
    return MinderOwnColumns() ? FindMinderElement(list) : SharedMinderElement();
}
