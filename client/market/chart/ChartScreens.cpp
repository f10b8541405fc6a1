#include "client/market/chart/ChartScreens.h"

#include "client/market/chart/frmChart.h"
#include "client/shell/ScreenRegistry.h"
#include "net/IChartLibrary.h"
#include "platform/chart/ChartStandIn.h"

void RegisterChartScreens()
{
    SetChartLibrary(&ChartStandIn::GetInstance());
    RegisterScreen<frmChart>("frmChart");
}
