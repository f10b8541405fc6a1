#pragma once

#include "platform/chart/ChartRecords.h"

#include <vector>

class RouteCfg;

// What a chart frame sends and answers for its chart, without windows: the data and
// history requests of the quote connection, the user's orders and accounts as the
// chart library lists them, and what a route offers.
namespace chartreq {

// Quote request 27 (data) or 29 (history) for the chart's request; 1 when sent. Nothing
// is sent for an empty symbol, while the quote connection is not logged on, for data
// when both times are below 200, and for history when the to value is above 8211. Daily
// data (kind 1) goes as dates: the times shifted right by 11 bits (for history the from
// time only).
int RequestData(const chartlib::ChartDataRequest& request);
int RequestHistory(const chartlib::ChartDataRequest& request);
// The packets themselves (empty when nothing is to be sent, the connection aside).
std::vector<uint8_t> DataPacket(const chartlib::ChartDataRequest& request);
std::vector<uint8_t> HistoryPacket(const chartlib::ChartDataRequest& request);

// The list answers only a request with a symbol and a time of 200 or more.
bool IsOrderListAsked(const chartlib::ChartDataRequest& request);
// The orders of the user's enabled links to open accounts whose symbol begins with the
// requested one, created in from < T <= to and not fully cancelled; at most 100.
static constexpr size_t kMaxListedOrders = 100;
std::vector<chartlib::ChartOrderInfo> OrderList(const chartlib::ChartDataRequest& request);
// The accounts of the user's enabled links that exist and are open.
std::vector<chartlib::ChartAccountInfo> AccountList();
// Entries 1 to 6 set when the section holds a route key (the route text aside).
chartlib::ChartRouteInfo RouteTypes(const RouteCfg& routes, char section);

} // namespace chartreq
