#include "client/market/MarketAreaScreens.h"

#include "client/market/minder/frmMKTMinderNew.h"
#include "client/market/news/frmNewsDetail.h"
#include "client/market/news/frmNewsView.h"
#include "client/market/timesales/frmTimeSell.h"
#include "client/market/strategy/frmTradeOptionStrategy.h"
#include "client/market/toplist/frmToplist.h"
#include "client/shell/ScreenRegistry.h"

void RegisterMarketScreens()
{
    RegisterScreen<frmNewsView>("frmNewsView");
    RegisterScreen<frmNewsDetail>("frmNewsDetail");
    RegisterScreen<frmTimeSell>("frmTimeSell");
    RegisterScreen<frmMKTMinderNew>("frmMKTMinderNew");
    RegisterScreen<frmToplist>("frmToplist");
    RegisterScreen<frmTradeOptionStrategy>("frmTradeOptionStrategy");
}
