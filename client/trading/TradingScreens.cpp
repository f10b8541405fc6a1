#include "client/trading/TradingScreens.h"

void RegisterTradingScreens()
{
}
