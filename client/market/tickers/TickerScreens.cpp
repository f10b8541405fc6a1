/*
 * Ties three ticker screen classes to strings equal to their class names, through one
 * RegisterScreen call for each class.
 */
#include "client/market/tickers/TickerScreens.h"

#include "client/market/tickers/frmHiLow52.h"
#include "client/market/tickers/frmHiLowTicker.h"
#include "client/market/tickers/frmL1TickerNew.h"
#include "client/shell/ScreenRegistry.h"

void RegisterTickerScreens()
{
    RegisterScreen<frmL1TickerNew>("frmL1TickerNew");
    RegisterScreen<frmHiLowTicker>("frmHiLowTicker");
    RegisterScreen<frmHiLow52>("frmHiLow52");
}
