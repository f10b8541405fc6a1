/*
 * Moves a panel's default orders and flag word between the panel and the settings store, under a
 * key the caller chooses. Loading writes into the panel but does not call OnDefaultsLoaded, which
 * is left to the caller.
 */
#include "client/trading/window/TradeDefaults.h"

#include "client/shell/SettingsFileAccess.h"
#include "client/trading/window/ITradePanel.h"
#include "core/DBHelper.h"

namespace {

// Indexed as DefaultOrder is; loading and storing share this table, so a reordering would attach
// saved orders to the wrong index.
constexpr const char* kOrderSections[ITradePanel::kDefaultOrders] = {"DEFORDN", "DEFORDQ", "DEFORDO"};
constexpr const char* kFlagSection = "DEFORDFLG";

} // namespace

std::string TradeWindowKey(int slot)
{
    return "id" + std::to_string(slot);
}

void LoadDefaultFlags(ITradePanel& panel, const std::string& key)
{
    panel.SetDefaultFlags(DBHelper::GetInstance().GetInt(kFlagSection, key));
}

void LoadDefaultOrders(ITradePanel& panel, const std::string& key)
{
    const DBHelper& db = DBHelper::GetInstance();
    for (int i = 0; i < ITradePanel::kDefaultOrders; ++i)
        panel.DefaultOrder(i).FromString(db.GetValue(kOrderSections[i], key));
}

void StoreDefaultOrders(ITradePanel& panel, const std::string& key, bool dropGlobalBit)
{
    for (int i = 0; i < ITradePanel::kDefaultOrders; ++i)
        SetOrAddSetting(kOrderSections[i], key, panel.DefaultOrder(i).ToString());
    // Only the stored word loses the bit, 0x13 being written as 0x03; the panel's own flags stay
    // as they are.
    const int flags = panel.GetDefaultFlags();
    SetOrAddSetting(kFlagSection, key, std::to_string(dropGlobalBit ? flags & ~kGlobalDefaultsBit : flags));
    // Saved once, after the three orders and the flag word are set.
    DBHelper::GetInstance().Save();
}
