#include "client/Screens.h"

#include "client/market/tickers/TickerScreens.h"
#include "client/trading/TradingScreens.h"

void RegisterScreens()
{
    // Each area folder's registration function is called from here.
    RegisterTradingScreens();
    RegisterTickerScreens();
}
