/*
 * Builds the market order that closes a position and keeps the quote subscriptions such orders
 * need. The side comes from the position type, the prices and market code from the symbol's market
 * record, and the route from the global default order, turned into its market form. The result
 * starts as Nothing and becomes Ready at the very end, so an order with another outcome may be
 * half filled and must not be sent.
 */
#include "records/ClosingOrder.h"

#include "core/ClientConfig.h"
#include "core/DefOrderRule.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"

#include <cstdio>
#include <set>

namespace {

std::set<std::string, std::less<>>& ClosingQuotes()
{
    static std::set<std::string, std::less<>> symbols;
    return symbols;
}

} // namespace

void HoldClosingQuote(std::string_view symbol)
{
    if (symbol.empty() || ClosingQuotes().count(symbol))
        return;
    ClosingQuotes().emplace(symbol);
    g_QuoteServer.Subscribe(symbol, 0);
}

void ReleaseClosingQuotes()
{
    // The set is moved out first, so it is already empty while the subscriptions are given back;
    // the clear is needed because a moved-from set has no guaranteed content.
    const auto symbols = std::move(ClosingQuotes());
    ClosingQuotes().clear();
    for (const std::string& symbol : symbols)
        g_QuoteServer.Unsubscribe(symbol, 0);
}

std::string MarketRoute(char marketCode, std::string* problem)
{
    // A symbol without a market letter takes the OTC record here.
    const DefOrderQuery query{true, marketCode ? marketCode : 'Q', false};
    std::string route = PickDefOrder(query, GlobalDefOrders(GetClientConfig()))->GetRoute();
    if (route.size() <= 2)
        route = "NITEM";
    // This test comes before the length test, so a four-letter ABCL becomes ABCM and not ABCLM.
    // ABCD falls through and becomes ABCDM, while a five-letter ABCDE has no market form. NITEM
    // already ends in M and returns unchanged.
    if (route.back() == 'L' || route.back() == 'M') {
        route.back() = 'M';
        return route;
    }
    if (route.size() == 4)
        return route + 'M';
    if (problem) {
        char text[200];
        std::snprintf(text, sizeof text, "Setup on Global DefualtOrder is '%s', it doesn't have market order",
                      route.c_str());
        *problem = text;
    }
    return {};
}

ClosingOrder BuildClosingOrder(const itemPosition& position, const itemAcctLink* link, const itemAccount* account)
{
    ClosingOrder result;
    if (position.shares == 0 || !link || !account)
        return result;
    itemOrder& order = result.order;
    order.SetFlatOut(true);
    CopyText(order.secsym, position.secsym);
    order.qty = position.shares;
    // Closing a short position buys. A long one leaves the buy bit clear, and other types return
    // with the outcome still Nothing.
    if (position.type == itemPosition::kShortType)
        order.status |= itemOrder::kBuy;
    else if (!position.IsLong())
        return result;
    const IssueInfo* info = GetIssueInfo(position.secsym, 0);
    if (!info) {
        char text[120];
        std::snprintf(text, sizeof text, "Symbol %s has no data feed!", position.secsym);
        result.problem = text;
        result.outcome = ClosingOrder::Outcome::NoDataFeed;
        return result;
    }
    order.askprice = info->ask;
    order.bidprice = info->bid;
    order.exchange = static_cast<uint8_t>(info->marketCode);
    order.status |= itemOrder::kMarket;
    order.tmforce = static_cast<int16_t>(0xFFFF);
    // The route is looked up for CFD accounts too, so a default without a market form stops their
    // order as well, although they are sent to CFDR.
    const std::string route = MarketRoute(info->marketCode, &result.problem);
    if (route.empty()) {
        result.outcome = ClosingOrder::Outcome::NoMarketRoute;
        return result;
    }
    if (account->IsCFD())
        order.SetRoute("CFDR");
    else
        order.SetRouteCode(route.c_str());
    order.trid = link->traderId;
    // The order belongs to the linked trader, while the logged-on user is recorded as the one who
    // entered it.
    order.accid = position.accid;
    order.entrid = CurrentTrader.id;
    order.brid = account->main.branchId;
    CopyText(order.rrno, account->main.rrno);
    order.SetCash(true);
    // Cash is the default: a margin account with market code Q gets a non-cash order, but with U
    // or P it stays cash.
    if (account->IsMargin() && info->marketCode != 'U' && info->marketCode != 'P')
        order.SetCash(false);
    order.SetCFD(account->IsCFD());
    if (!account->IsProprietary())
        order.status |= itemOrder::kNonProprietary;
    result.outcome = ClosingOrder::Outcome::Ready;
    return result;
}
