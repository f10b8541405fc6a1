#include "client/market/tickers/TickerScreens.h"

#include "client/market/tickers/frmL1TickerNew.h"
#include "client/shell/ScreenRegistry.h"

void RegisterTickerScreens()
{
    RegisterScreen<frmL1TickerNew>("frmL1TickerNew");
}
