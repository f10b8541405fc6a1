#include "client/market/MarketAreaScreens.h"

#include "client/market/frmMKTMinderNew.h"
#include "client/market/frmNewsDetail.h"
#include "client/market/frmNewsView.h"
#include "client/market/frmTimeSell.h"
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
