#include "client/market/minder/MinderSettings.h"

#include "client/shell/CClientApp.h"
#include "core/DBHelper.h"

namespace {

constexpr const char* kSection = "MarketWatchs";

} // namespace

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
