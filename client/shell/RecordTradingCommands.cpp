#include "client/shell/RecordTradingCommands.h"

#include "core/ClientConfig.h"
#include "core/DefOrderRule.h"
#include "core/IUserNotify.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemOrder.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"

#include <algorithm>
#include <cstdio>

namespace {

// The user's links that carry any right, one per account: an account linked twice
// is still cancelled or closed once.
std::vector<itemAcctLink> UserLinks()
{
    std::vector<itemAcctLink> links;
    for (const itemAcctLink* link : GetAllAcctLinks()) {
        if (link->traderId != CurrentTrader.id || link->flags == 0)
            continue;
        if (std::none_of(links.begin(), links.end(), [&](const itemAcctLink& kept) { return kept.accountId == link->accountId; }))
            links.push_back(*link);
    }
    return links;
}

bool Takes(const itemPosition& position, int kind)
{
    if (kind == 33255)
        return position.type == itemPosition::kCash || position.type == itemPosition::kMargin;
    if (kind == 33256)
        return position.type == itemPosition::kShortType;
    return kind == 0;
}

// The market route of the global default order for the market: a short or missing
// route means "NITEM"; a limit or market route becomes its market form; a four-letter
// route gets the market letter. Empty when the route has no market form.
std::string MarketRoute(char marketCode)
{
    // A symbol without a market letter takes the OTC record here.
    const DefOrderQuery query{true, marketCode ? marketCode : 'Q', false};
    std::string route = PickDefOrder(query, GlobalDefOrders(GetClientConfig()))->GetRoute();
    if (route.size() <= 2)
        route = "NITEM";
    if (route.back() == 'L' || route.back() == 'M') {
        route.back() = 'M';
        return route;
    }
    if (route.size() == 4)
        return route + 'M';
    char text[200];
    std::snprintf(text, sizeof text, "Setup on Global DefualtOrder is '%s', it doesn't have market order", route.c_str());
    ShowMessage(text);
    return {};
}

} // namespace

void RecordTradingCommands::CancelAll()
{
    for (const itemAcctLink& link : UserLinks()) {
        std::vector<uint32_t> active;
        ForEachOrder([&](itemOrder& order) {
            if (order.IsActive() && order.accid == link.accountId)
                active.push_back(order.orderid);
        });
        for (uint32_t id : active)
            if (const itemOrder* order = FindOrder(id))
                order->SendCancel(0);
    }
}

void RecordTradingCommands::CloseAllPositions(int kind)
{
    for (const itemAcctLink& link : UserLinks()) {
        // A copy: a message box shown for one position lets new records arrive.
        std::vector<itemPosition> positions;
        ForEachPositionOf(link.accountId, [&](itemPosition& position) {
            if (Takes(position, kind))
                positions.push_back(position);
        });
        for (const itemPosition& position : positions)
            FlatOutPosition(position, &link, FindAccount(position.accid));
    }
}

void RecordTradingCommands::FlatOutPosition(const itemPosition& position, const itemAcctLink* link,
                                            const itemAccount* account)
{
    if (position.shares == 0 || !link || !account)
        return;
    itemOrder order;
    order.SetFlatOut(true);
    CopyText(order.secsym, position.secsym);
    order.qty = position.shares;
    if (position.type == itemPosition::kShortType)
        order.status |= itemOrder::kBuy;
    else if (!position.IsLong())
        return;
    const IssueInfo* info = GetIssueInfo(position.secsym, 0);
    if (!info) {
        g_QuoteServer.Subscribe(position.secsym, 0);
        char text[120];
        std::snprintf(text, sizeof text, "Symbol %s has no data feed!", position.secsym);
        ShowMessage(text);
        return;
    }
    order.askprice = info->ask;
    order.bidprice = info->bid;
    order.exchange = static_cast<uint8_t>(info->marketCode);
    order.status |= itemOrder::kMarket;
    order.tmforce = static_cast<int16_t>(0xFFFF);
    const std::string route = MarketRoute(info->marketCode);
    if (route.empty())
        return;
    if (account->IsCFD())
        order.SetRoute("CFDR");
    else
        order.SetRouteCode(route.c_str());
    order.trid = link->traderId;
    order.accid = position.accid;
    order.entrid = CurrentTrader.id;
    order.brid = account->main.branchId;
    CopyText(order.rrno, account->main.rrno);
    order.SetCash(true);
    if (account->IsMargin() && info->marketCode != 'U' && info->marketCode != 'P')
        order.SetCash(false);
    order.SetCFD(account->IsCFD());
    if (!account->IsProprietary())
        order.status |= itemOrder::kNonProprietary;
    order.SendNew();
}

int RecordTradingCommands::PendingOrderCount() { return GetPendingOrderCount(); }

int RecordTradingCommands::PositionCount() { return GetPositionCount(); }
