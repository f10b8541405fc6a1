// The order's hand-off to the chart library and its lookups in the market model.
#include "records/itemOrder.h"

#include "core/time/TimeHelper.h"
#include "net/IChartLibrary.h"
#include "records/ChartOrderState.h"
#include "records/IssueInfo.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemTrader.h"

#include <cstring>

// 4 done, 2 partially executed, 1 accepted, else 0.
uint32_t ChartState(const itemOrder& o)
{
    // The leaves count decides when an execution finishes the order: 100 shares with 40 filled
    // leave 60 and give 2, and the fill that brings leaves to 0 gives 4.
    const bool done = !o.IsActive() || (o.status & (itemOrder::kCanceledBit | itemOrder::kRejected)) ||
                      ((o.status & itemOrder::kExecuted) && o.lvsqty == 0);
    // Done is tested first because a canceled order may still carry its executed bit and would
    // otherwise show as partially executed.
    if (done)
        return 4;
    if (o.status & itemOrder::kExecuted)
        return 2;
    return o.status & itemOrder::kAccepted ? 1 : 0;
}

// (year - 1900) << 20 | month << 16 | day << 11 | hour << 6 | minute on the market clock.
uint32_t ChartPackedTime(uint32_t time)
{
    const std::optional<std::tm> t = GetMarketTimer().LocalTime(time);
    if (!t)
        return 0;
    // tm_mon counts from 0, hence the + 1. 14:30 on 5 March 2024 packs 124, 3, 5, 14 and 30 into
    // 130231198. With the year in the highest bits, a later minute gives a larger number.
    return static_cast<uint32_t>(t->tm_year) << 20 | static_cast<uint32_t>(t->tm_mon + 1) << 16 |
           static_cast<uint32_t>(t->tm_mday) << 11 | static_cast<uint32_t>(t->tm_hour) << 6 |
           static_cast<uint32_t>(t->tm_min);
}

bool itemOrder::IsEnteredToday() const
{
    // The comparison is strict, so an order stamped exactly at the start of the day does not
    // count.
    return static_cast<std::time_t>(c_date) > TimeHelper::GetInstance().GetTodayStart();
}

double itemOrder::GetPrevClose() const
{
    const IssueInfo* record = GetIssueInfo(TextOf(secsym), 0);
    // Returns 0 for a missing record as well as for a close too small to be a price.
    return record && record->prevClose > 0.00001 ? record->prevClose : 0;
}

void itemOrder::SendToChart() const
{
    // The link is looked up for the logged-on trader, not for the order's own trid. A missing or
    // disabled link, or a closed account, drops the order without a message.
    const itemAcctLink* link = FindAcctLink(CurrentTrader.id, accid);
    const itemAccount* account = FindAccount(accid);
    if (!link || !(link->flags & itemAcctLink::kEnable) || !account || !account->IsOpen())
        return;
    ChartOrder chart;
    chart.orderId = orderid;
    CopyText(chart.account, TextOf(account->main.name));
    CopyText(chart.symbol, TextOf(secsym));
    CopyText(chart.side, GetSideCode());
    chart.entryTime = ChartPackedTime(c_date);
    chart.price = price;
    chart.quantity = static_cast<uint32_t>(qty);
    chart.leaves = static_cast<uint32_t>(lvsqty);
    chart.canceled = static_cast<uint32_t>(cxlqty);
    chart.stopPrice = stopprice;
    chart.trailPrice = trailprice;
    chart.status = status;
    chart.chartState = ChartState(*this);
    chart.rangeKind = rangeKind;
    chart.rangeStatus = rangeStatus;
    chart.rangeHigh = highPrice;
    chart.rangeLow = lowPrice;
    chart.coverQuantity = coverQty;
    chart.coverOrderId = coverOrderId;
    ChartLibrary().Chart_SendOrder(chart);
}

void itemOrder::SendToChartIfLive() const
{
    // An order with nothing left to fill is not sent by this route.
    if (lvsqty > 0)
        SendToChart();
}
