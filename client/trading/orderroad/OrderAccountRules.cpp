/*
 * Looks up the order's account, trader and link, and returns the text of the first rule that
 * fails, or an empty string when all pass. The lookups come first because the later rules read the
 * found records through their pointers.
 */
#include "client/trading/orderroad/OrderAccountRules.h"

#include "core/ClientConfig.h"
#include "core/Globalization.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemOrder.h"
#include "records/itemTrader.h"

namespace {

// The trader right to send to a market-maker route.
constexpr uint32_t kRightMMRoute = 1u << 10;

} // namespace

std::string CheckOrderAccountRules(const itemOrder& order)
{
    const itemAccount* account = FindAccount(order.accid);
    if (!account)
        return GetLangTextDef("msg_no_acct", "Error:Can't find the Account information!");
    const itemTrader* trader = FindTrader(order.trid);
    if (!trader)
        return GetLangTextDef("msg_no_trader", "Error:Can't find the Trader's information!");
    const itemAcctLink* link = FindAcctLink(order.trid, order.accid);
    if (!link || !link->CanTrade())
        return GetLangTextDef("no_authority", "Trader has no authority to this account!");
    if (!account->IsOpen())
        return GetLangTextDef("msg_acct_close", "Error:Account Closed!");
    if (!(trader->flags & kRightMMRoute) && GetClientConfig().IsMMRoute(std::string(TextOf(order.route))))
        return GetLangTextDef("msg_mmid", "You don't have permission to use MarketMaker Route!");
    // Here somebody else enters the order for the trader. An entering trader who cannot be found
    // is refused like one with the view-only right, since the right cannot be read.
    if (order.entrid != order.trid) {
        const itemTrader* entering = FindTrader(order.entrid);
        if (!entering || entering->IsMgrViewOnly())
            return "Can't Trade customer's Account!";
    }
    return {};
}
