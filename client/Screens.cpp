#include "client/Screens.h"

#include "client/market/MarketAreaScreens.h"
#include "client/trading/TradingScreens.h"
#include "client/update/CUpdateHelper.h"

void RegisterScreens()
{
    // Each area folder's registration function is called from here.
    RegisterTradingScreens();
    RegisterMarketScreens();
    RegisterUpdateClient();
}
