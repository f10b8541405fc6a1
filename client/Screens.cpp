#include "client/Screens.h"

#include "client/market/MarketAreaScreens.h"

void RegisterScreens()
{
    // Each area folder's registration function is called from here.
    RegisterMarketScreens();
}
