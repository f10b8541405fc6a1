/*
 * Decides whether a trade is listed in the trade manager: the shared criteria and the manager's
 * own token, order id and trade id must all match the record, and the first mismatch ends the
 * test.
 */
#include "client/backoffice/trades/AdmTradeFilter.h"

#include "records/StatusText.h"
#include "records/itemTrade.h"

const char* TradeStatusText(const itemTrade& trade)
{
    // These words must equal the entries of the panel's status list, because the status criterion
    // is matched against this text.
    return trade.IsOpen() ? "Open" : "Canceled";
}

bool AdmTradeFilter::Passes(const itemTrade* trade, const ManagerFilter& common) const
{
    if (!trade)
        return false;
    return ManagerFilter::Matches(common.trader, trade->trid) && common.MatchesTraining(trade->IsTraining()) &&
           ManagerFilter::Matches(common.account, trade->accid) &&
           ManagerFilter::Matches(common.status, TradeStatusText(*trade)) &&
           ManagerFilter::Matches(common.branch, trade->brid) &&
           ManagerFilter::Matches(common.symbol, TextOf(trade->secsym)) &&
           ManagerFilter::Matches(common.route, TextOf(trade->route)) &&
           ManagerFilter::Matches(token, TextOf(trade->token)) &&
           (orderId == 0 || trade->orderid == orderId) && (tradeId == 0 || trade->tradeid == tradeId);
}
