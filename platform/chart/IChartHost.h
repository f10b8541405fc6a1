#pragma once

#include "platform/chart/ChartRecords.h"

// What a chart asks of the frame it was created for. A frame window that implements
// this receives its chart's requests; the records live only for the call.
class IChartHost
{
public:
    virtual ~IChartHost() = default;
    // Notices (WM_USER+200): 1 data and 2 history of `request`; 3 the caption changed,
    // 4 symbol typing (both without a request).
    virtual void OnChartNotify(int code, const chartlib::ChartDataRequest* request) = 0;
    // The user's orders of a symbol and period (WM_USER+204).
    virtual void OnChartOrdersRequest(const chartlib::ChartDataRequest& request) = 0;
    // The trading panel (WM_USER+206): 1 open it and fill it from `prefill`, 7 show it,
    // 8 hide it, 9 range prices from `prefill`.
    virtual void OnChartTrade(int code, const chartlib::ChartOrderPrefill* prefill) = 0;
    // Other screens (WM_USER+250): 1 news of `symbol`, 2 a market-watch section
    // (`watch`), 3 the account list.
    virtual void OnChartRequest(int code, const char* symbol, const chartlib::ChartWatchRequest* watch) = 0;
};
