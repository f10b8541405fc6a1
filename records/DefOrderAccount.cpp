/*
 * Checks a default order's account against the current trader's links and replaces the account, or
 * the main order fields, where they do not fit.
 */
#include "records/DefOrderAccount.h"

#include "core/DefOrderCfg.h"
#include "records/itemAcctLink.h"
#include "records/itemTrader.h"

void ApplyCfdFallback(DefOrderCfg& order)
{
    order.SetAccountId(-1);
    order.SetOrderType("MARKET");
    order.SetShares(100);
    order.SetRoute("CFDR");
}

void AdoptTraderAccount(DefOrderCfg& order)
{
    // Handled before the lookup below, which takes an unsigned id; without links the order keeps
    // -1.
    if (order.GetAccountId() == -1) {
        for (const itemAcctLink* link : GetAllAcctLinks()) {
            if (link->traderId == CurrentTrader.id) {
                order.SetAccountId(static_cast<int32_t>(link->accountId));
                return;
            }
        }
        return;
    }
    if (!FindAcctLink(CurrentTrader.id, static_cast<uint32_t>(order.GetAccountId())))
        ApplyCfdFallback(order);
}
