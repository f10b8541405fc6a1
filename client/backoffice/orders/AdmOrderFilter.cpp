/*
 * Decides whether an order belongs in the order manager's list. Passes joins its own criteria with
 * the shared ManagerFilter and returns at the first test that fails. The static converters turn
 * combo words into the enum values it tests, and a word they do not know means no restriction.
 */
#include "client/backoffice/orders/AdmOrderFilter.h"

#include "records/StatusText.h"
#include "records/itemOrder.h"

bool IsGtcOrder(const itemOrder& order)
{
    return order.tmforce == -3;
}

bool IsActiveOrder(const itemOrder& order)
{
    return order.lvsqty != 0 && (order.status & itemOrder::kOpen);
}

bool IsOpenForFilter(const itemOrder& order)
{
    // The open bit is enough here. IsActiveOrder also wants leaves other than 0, so an order can
    // be listed as open and still not be active.
    if (order.status & itemOrder::kOpen)
        return true;
    return (order.rangeKind & itemOrder::kRangeImplement) && (order.status & itemOrder::kExecuted) &&
           (order.rangeStatus == 0 || order.rangeStatus == 1);
}

namespace {

bool PassesType(const itemOrder& order, int type)
{
    const bool market = order.status & itemOrder::kMarket;
    const bool stop = order.status & itemOrder::kStop;
    const bool trailing = order.status & itemOrder::kTrailing;
    const bool range = order.status & itemOrder::kStopRange;
    // The types overlap. An order with the stop and market bits passes both Market and Stop, but a
    // trailing or range bit takes it out of Stop. A stop without the market bit is a StopLimit.
    switch (type) {
    case AdmOrderFilter::Limit:
        return !market && !stop;
    case AdmOrderFilter::Market:
        return market;
    case AdmOrderFilter::Stop:
        return stop && market && !trailing && !range;
    case AdmOrderFilter::StopLimit:
        return stop && !market;
    case AdmOrderFilter::Range:
        return range;
    case AdmOrderFilter::Trailing:
        return trailing;
    default:
        return true;
    }
}

} // namespace

bool AdmOrderFilter::Passes(const itemOrder* order, const ManagerFilter& common) const
{
    if (!order)
        return false;
    if (!common.MatchesTraining(order->IsTraining()))
        return false;
    if ((tif == NotGtc && IsGtcOrder(*order)) || (tif == GtcOnly && !IsGtcOrder(*order)))
        return false;
    if (!PassesType(*order, type))
        return false;
    // Both ends are included. An upper end of 0 is not open: it rejects any later date, so the
    // caller must set both ranges before using the filter.
    if (static_cast<std::time_t>(order->c_date) < createdFrom || static_cast<std::time_t>(order->c_date) > createdTo)
        return false;
    if (static_cast<std::time_t>(order->m_date) < updatedFrom || static_cast<std::time_t>(order->m_date) > updatedTo)
        return false;
    if (!ManagerFilter::Matches(common.trader, order->trid) || !ManagerFilter::Matches(common.account, order->accid))
        return false;
    if (!common.status.empty()) {
        // "Open" uses the wider rule of IsOpenForFilter; any other word must equal the order's
        // status text exactly.
        if (common.status == "Open" ? !IsOpenForFilter(*order) : common.status != order->GetStatusText())
            return false;
    }
    if (!ManagerFilter::Matches(common.branch, order->brid))
        return false;
    if (!ManagerFilter::Matches(common.symbol, TextOf(order->secsym)) ||
        !ManagerFilter::Matches(common.route, TextOf(order->route)) || !ManagerFilter::Matches(token, TextOf(order->token)))
        return false;
    if (orderId != 0 && orderId != order->orderid)
        return false;
    const bool rangeKindSet = order->rangeKind & itemOrder::kRangeImplement;
    if ((rangeKind == RangeOnly && !rangeKindSet) || (rangeKind == NoRange && rangeKindSet))
        return false;
    return true;
}

int AdmOrderFilter::TypeOf(const std::string& text)
{
    // The words follow the enum, where 0 is AnyType, hence the i + 1: "STOP" is at index 2 and
    // becomes 3, which is Stop.
    static constexpr const char* kTypes[] = {"LIMIT", "MARKET", "STOP", "STOP LIMIT", "RANGE", "TRAILING"};
    for (int i = 0; i < 6; ++i)
        if (text == kTypes[i])
            return i + 1;
    return AnyType;
}

int AdmOrderFilter::TifOf(const std::string& text)
{
    // "DAY" admits every order that is not GTC, whatever its other time in force.
    return text == "DAY" ? NotGtc : text == "GTC" ? GtcOnly : AnyTif;
}

int AdmOrderFilter::RangeKindOf(const std::string& text)
{
    return text == "Range" ? RangeOnly : text == "None Range" ? NoRange : AnyRange;
}
