/*
 * Binds the name frmMktClock to its frame class in the registry.
 */
#include "client/market/clock/MarketClockScreens.h"

#include "client/market/clock/frmMktClock.h"
#include "client/shell/ScreenRegistry.h"

void RegisterMarketClockScreens()
{
    RegisterScreen<frmMktClock>("frmMktClock");
}
