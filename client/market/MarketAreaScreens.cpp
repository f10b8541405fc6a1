#include "client/market/MarketAreaScreens.h"

#include "client/market/strategy/frmTradeOptionStrategy.h"
#include "client/market/toplist/frmToplist.h"
#include "client/shell/ScreenRegistry.h"

void RegisterMarketScreens()
{
    RegisterScreen<frmToplist>("frmToplist");
    RegisterScreen<frmTradeOptionStrategy>("frmTradeOptionStrategy");
}
