/*
 * Calls the registration functions of the client's areas one after another, without conditions and
 * without looking at any result.
 */
#include "client/Screens.h"

#include "client/alerts/AlertScreens.h"
#include "client/backoffice/BackOfficeScreens.h"
#include "client/managers/ManagerScreens.h"
#include "client/market/MarketAreaScreens.h"
#include "client/market/chart/ChartScreens.h"
#include "client/market/clock/MarketClockScreens.h"
#include "client/market/level2/ViewLv2.h"
#include "client/market/minder/MinderScreens.h"
#include "client/market/news/NewsScreens.h"
#include "client/market/options/OptionScreens.h"
#include "client/market/quoteinfo/QuoteInfoScreens.h"
#include "client/market/tickers/TickerScreens.h"
#include "client/market/timesales/viewTimeSell.h"
#include "client/shell/ShellScreens.h"
#include "client/trading/TradingScreens.h"
#include "client/trading/basket/BasketScreens.h"
#include "client/trading/dialogs/OrderDialogs.h"
#include "client/update/CUpdateHelper.h"

// The calls run in the written order on the caller's thread, and this function keeps no state of
// its own, so it does not notice a second call. A new area needs its header included above and its
// call added to this list, as nothing here finds areas by itself.
void RegisterScreens()
{
    // Each area folder's registration function is called from here.
    RegisterShellScreens();
    RegisterTradingScreens();
    RegisterMarketScreens();
    RegisterMarketClockScreens();
    RegisterTickerScreens();
    RegisterQuoteInfoScreens();
    RegisterUpdateClient();
    RegisterManagerScreens();
    RegisterLevel2Panes();
    RegisterNewsScreens();
    RegisterTimeSalesScreens();
    RegisterMinderScreens();
    RegisterOptionScreens();
    RegisterOrderDialogs();
    RegisterAlertScreens();
    RegisterChartScreens();
    RegisterBasketScreens();
    RegisterBackOfficeScreens();
}
