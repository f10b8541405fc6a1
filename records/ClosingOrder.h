#pragma once

#include "records/itemOrder.h"

#include <string>
#include <string_view>

struct itemAccount;
struct itemAcctLink;
struct itemPosition;

// The market route of the global default order for a market code: a route shorter
// than 3 characters (or none) means "NITEM"; a limit or market route takes its market
// form (final 'M'); a four-letter route gets the 'M'. Empty, with the message in
// `problem`, for a route that has no market form.
std::string MarketRoute(char marketCode, std::string* problem = nullptr);

// The market order (DAY) that closes a position for its account, as the close-out
// commands and the automatic flat-out send it.
struct ClosingOrder
{
    enum class Outcome
    {
        Ready,         // `order` is ready for itemOrder::SendNew
        Nothing,       // no shares, no link, no account or no closable type
        NoDataFeed,    // the symbol has no market record: subscribe it, `problem` says so
        NoMarketRoute, // the default route has no market form: `problem` says so
    };
    Outcome outcome = Outcome::Nothing;
    itemOrder order;
    std::string problem;
};

ClosingOrder BuildClosingOrder(const itemPosition& position, const itemAcctLink* link, const itemAccount* account);

// A symbol that a closing order found without a market record is subscribed at level 1
// so that the next closing order has its quote: once per symbol however many orders
// ask, held while the record layer is installed and given back when it goes.
void HoldClosingQuote(std::string_view symbol);
void ReleaseClosingQuotes();
