#include "client/Screens.h"

#include "client/market/clock/MarketClockScreens.h"
#include "client/trading/TradingScreens.h"

void RegisterScreens()
{
    // Each area folder's registration function is called from here.
    RegisterTradingScreens();
    RegisterMarketClockScreens();
}
