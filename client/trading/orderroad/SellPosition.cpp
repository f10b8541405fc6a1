/*
 * Adds an account's cash and margin shares of a symbol, takes off the shares of its open sell
 * orders and classes a sell order by what is left.
 */
#include "client/trading/orderroad/SellPosition.h"

#include "records/StatusText.h"
#include "records/itemOrder.h"
#include "records/itemPosition.h"

namespace {

int32_t HeldShares(const itemOrder& order, uint8_t type)
{
    const itemPosition* position = FindPosition(order.accid, TextOf(order.secsym), type);
    return position ? position->shares : 0;
}

} // namespace

SellPosition CheckSellPosition(const itemOrder& order, bool checked)
{
    const int32_t held = HeldShares(order, itemPosition::kCash) + HeldShares(order, itemPosition::kMargin);
    const int32_t open = GetOpenSellShares(order.accid, TextOf(order.secsym));
    // With 300 cash, 200 margin and 200 in open sells, 300 are free: a sell of 300 fits, one of
    // 400 gives OpenOrdersTake.
    if (!checked || static_cast<int64_t>(order.qty) <= held - open)
        return SellPosition::Fits;
    if (held == 0)
        return SellPosition::NoPosition;
    return open > 0 ? SellPosition::OpenOrdersTake : SellPosition::ExceedsHeld;
}
