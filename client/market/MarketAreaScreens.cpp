#include "client/market/MarketAreaScreens.h"

#include "client/market/frmMKTMinderNew.h"
#include "client/market/frmNewsDetail.h"
#include "client/market/frmNewsView.h"
#include "client/market/frmTimeSell.h"
#include "client/shell/ScreenRegistry.h"

void RegisterMarketScreens()
{
    RegisterScreen<frmNewsView>("frmNewsView");
    RegisterScreen<frmNewsDetail>("frmNewsDetail");
    RegisterScreen<frmTimeSell>("frmTimeSell");
    RegisterScreen<frmMKTMinderNew>("frmMKTMinderNew");
}
