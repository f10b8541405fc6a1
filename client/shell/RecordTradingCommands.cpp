/*
 * Turns the bulk cancel and close commands into single order messages. Both bulk commands start
 * from the current user's account links, collect what matches on each account, and only then send,
 * so no record list is being walked while messages go out. Closing passes each position through
 * FlatOutPosition, which acts on the outcome BuildClosingOrder reports.
 */
#include "client/shell/RecordTradingCommands.h"

#include "core/ClientConfig.h"
#include "core/IUserNotify.h"
#include "records/ClosingOrder.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemOrder.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"

#include <algorithm>

namespace {

// The user's links that carry any right, one per account: an account linked twice
// is still cancelled or closed once.
std::vector<itemAcctLink> UserLinks()
{
    std::vector<itemAcctLink> links;
    for (const itemAcctLink* link : GetAllAcctLinks()) {
        if (link->traderId != CurrentTrader.id || link->flags == 0)
            continue;
        // The first usable link of an account wins, and a later one with other flags is dropped.
        if (std::none_of(links.begin(), links.end(), [&](const itemAcctLink& kept) { return kept.accountId == link->accountId; }))
            links.push_back(*link);
    }
    return links;
}

// Kind 33255 takes cash and margin positions, 33256 short ones and 0 all of them; any other number
// matches nothing, so the command then closes nothing.
bool Takes(const itemPosition& position, int kind)
{
    if (kind == 33255)
        return position.type == itemPosition::kCash || position.type == itemPosition::kMargin;
    if (kind == 33256)
        return position.type == itemPosition::kShortType;
    return kind == 0;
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
        // Orders are kept by id and looked up again, so one that is no longer found is skipped.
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
        // The link passed on is the copy made by UserLinks, which stays alive for the whole loop.
        for (const itemPosition& position : positions)
            FlatOutPosition(position, &link, FindAccount(position.accid));
    }
}

void RecordTradingCommands::FlatOutPosition(const itemPosition& position, const itemAcctLink* link,
                                            const itemAccount* account)
{
    // Only the Ready outcome sends an order; Nothing ends without a message.
    ClosingOrder closing = BuildClosingOrder(position, link, account);
    switch (closing.outcome) {
    case ClosingOrder::Outcome::Ready:
        closing.order.SendNew();
        return;
    case ClosingOrder::Outcome::NoDataFeed:
        HoldClosingQuote(TextOf(position.secsym));
        ShowMessage(closing.problem);
        return;
    case ClosingOrder::Outcome::NoMarketRoute:
        ShowMessage(closing.problem);
        return;
    case ClosingOrder::Outcome::Nothing:
        return;
    }
}

int RecordTradingCommands::PendingOrderCount() { return GetPendingOrderCount(); }

int RecordTradingCommands::PositionCount() { return GetPositionCount(); }
