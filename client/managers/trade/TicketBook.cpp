/*
 * Keeps the executions grouped by order and adds up an order's whole set again on each change, so
 * a repeated or cancelled fill leaves no stale amount behind.
 */
#include "client/managers/trade/TicketBook.h"

#include "records/itemTrade.h"

#include <algorithm>

TicketBook::Sum TicketBook::Apply(const itemTrade& trade)
{
    // Makes the order's entry even for a cancel, so Knows answers true from here until Clear.
    auto& executions = m_orders[trade.orderid];
    if (trade.IsOpen())
        executions[trade.tradeid] = {trade.qty, trade.price, trade.e_date};
    else
        executions.erase(trade.tradeid);
    return SumOf(trade.orderid);
}

TicketBook::Sum TicketBook::SumOf(uint32_t orderid) const
{
    Sum sum;
    const auto found = m_orders.find(orderid);
    if (found == m_orders.end())
        return sum;
    double value = 0;
    for (const auto& [id, execution] : found->second) {
        sum.shares += execution.shares;
        value += execution.shares * execution.price;
        sum.latestTime = std::max(sum.latestTime, execution.time);
    }
    // 100 at 10.00 and 300 at 12.00 give 4600 / 400 = 11.50; without shares the average stays
    // unset.
    if (sum.shares != 0)
        sum.averagePrice = value / sum.shares;
    return sum;
}
