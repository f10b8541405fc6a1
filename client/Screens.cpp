#include "client/Screens.h"

#include "client/market/MarketAreaScreens.h"
#include "client/market/clock/MarketClockScreens.h"
#include "client/market/minder/MinderScreens.h"
#include "client/market/tickers/TickerScreens.h"
#include "client/market/timesales/viewTimeSell.h"
#include "client/shell/ShellScreens.h"
#include "client/trading/TradingScreens.h"
#include "client/update/CUpdateHelper.h"

void RegisterScreens()
{
    // Each area folder's registration function is called from here.
    RegisterShellScreens();
    RegisterTradingScreens();
    RegisterMarketScreens();
    RegisterMarketClockScreens();
    RegisterTickerScreens();
    RegisterUpdateClient();
    RegisterTimeSalesScreens();
    RegisterMinderScreens();
}
