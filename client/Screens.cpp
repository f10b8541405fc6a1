#include "client/Screens.h"

#include "client/market/MarketAreaScreens.h"
#include "client/shell/ShellScreens.h"

void RegisterScreens()
{
    // Each area folder's registration function is called from here.
    RegisterShellScreens();
    RegisterMarketScreens();
}
