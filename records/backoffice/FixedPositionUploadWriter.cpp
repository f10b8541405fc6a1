/*
 * Writes open trades as fixed-width records between a dated header and a trailer with the record
 * count. Build copies the tickets by order number, and Match sets each written trade's short bit
 * and commission from the first two tickets of its order, splitting a trade that is larger than
 * the closing ticket. AppendRecord then writes the trade and, after a split, the remainder. What
 * Match uses up is stored back in the ticket copies, so trades of one order depend on the sequence
 * in which they are handled.
 */
#include "records/backoffice/FixedPositionUploadWriter.h"

#include "core/ClientConfig.h"
#include "core/IUserNotify.h"
#include "core/text/strfuncs.h"
#include "records/StatusText.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace fixedposition {
namespace {

constexpr uint32_t kTraining = 1u << 24;

// A ticket that opens a position: a buy that does not close, or a short sale.
bool Opens(const itemTicket& ticket)
{
    return !ticket.IsClosing();
}

// The short bit a ticket gives its trade: a buy is short when the ticket covers, a
// sell when the ticket is a short sale.
bool ShortFrom(const itemTrade& trade, const itemTicket& ticket)
{
    return trade.IsBuy() ? ticket.IsClosing() : ticket.IsShort();
}

// Moves the commission instead of copying it: the ticket is left at 0, so a later trade of the
// same order does not carry the amount again.
void TakeCommission(itemTrade& trade, itemTicket& ticket)
{
    trade.commision = ticket.commission;
    ticket.commission = 0;
}

} // namespace
} // namespace fixedposition

// Shares of the closing ticket are used before a trade is split. With a closing ticket of 300 and
// an opening one of 200, a first trade of 250 fits and leaves 50 to close; a second trade of 250
// is cut to 50 and gives back a remainder of 200 with the opening ticket's commission. Without
// tickets the trade keeps its own short bit and commission.
FixedPositionUploadWriter::Remainder FixedPositionUploadWriter::Match(itemTrade& trade,
                                                                      std::vector<itemTicket>& tickets)
{
    using namespace fixedposition;
    if (tickets.empty())
        return {};
    if (tickets.size() == 1) {
        trade.SetShort(ShortFrom(trade, tickets[0]));
        TakeCommission(trade, tickets[0]);
        return {};
    }
    if (Opens(tickets[0]))
        std::swap(tickets[0], tickets[1]);
    itemTicket& first = tickets[0];
    itemTicket& second = tickets[1];
    // Earlier trades of the order have used up the closing ticket, so the whole trade follows the
    // other one. That ticket's quantity is not counted down.
    if (first.qty <= 0) {
        trade.SetShort(ShortFrom(trade, second));
        TakeCommission(trade, second);
        return {};
    }
    trade.SetShort(ShortFrom(trade, first));
    if (first.qty >= trade.qty) {
        first.qty -= trade.qty;
        TakeCommission(trade, first);
        return {};
    }
    // Taken before the lines below overwrite the trade's quantity and clear the second ticket's
    // commission, since both values go into the remainder.
    Remainder remainder{trade.qty - first.qty, second.commission};
    second.commission = 0;
    trade.qty = first.qty;
    TakeCommission(trade, first);
    first.qty = 0;
    return remainder;
}

std::vector<itemTrade> FixedPositionUploadWriter::TradesInFileOrder()
{
    std::vector<itemTrade> trades;
    // The trades are copied, so the quantity and commission changes made by Match do not reach the
    // stored ones.
    ForEachTrade([&trades](itemTrade& trade) { trades.push_back(trade); });
    // Stored later first within one remainder, then by ascending remainder.
    std::reverse(trades.begin(), trades.end());
    // The sort must be stable to keep the reversed order among equal remainders: trades stored as
    // 1001, 2001, 1002 come out as 2001, 1001, 1002.
    std::stable_sort(trades.begin(), trades.end(), [](const itemTrade& a, const itemTrade& b) {
        return a.tradeid % 1000 < b.tradeid % 1000;
    });
    return trades;
}

bool FixedPositionUploadWriter::AppendRecord(const itemTrade& trade, bool remainder, std::string& text)
{
    const std::string record = Label("Trade", trade.tradeid);
    const std::string symbol(TextOf(trade.secsym));
    const std::string route(TextOf(trade.route));
    const bool option = IsOption(symbol);
    const std::string account = AccountText(trade.accid, "????????", record);
    const std::string code = option ? FormatOptionCode(symbol, false) : symbol;
    const std::string firm = GetClientConfig().firmName;
    if (!Fits(account, "account", record) || !Fits(symbol, "symbol", record) ||
        !Fits(TextOf(trade.rrno), "representative code", record) || !Fits(TextOf(trade.bkrsym), "broker symbol", record) ||
        !Fits(firm, "firm name", record))
        return false;
    if (code.empty()) {
        Refuse(record + ": the symbol " + symbol + " gives no instrument code. No file was written.");
        return false;
    }

    int typeCode = 0;
    const char* side = nullptr;
    if (remainder) {
        // The remainder is a copy of a trade whose short bit Match set from the closing ticket, so
        // that bit says nothing about the opening part. The side alone decides here: a buy is 2
        // and "B", a sell 3 and "p".
        typeCode = trade.IsBuy() ? 2 : 3;
        side = trade.IsBuy() ? "B" : "p";
    } else {
        // Cash is tested before short and wins when both hold. A covering buy gets type 3 but
        // keeps the side "B".
        typeCode = trade.IsCash() ? 1 : trade.IsShort() ? 3 : 2;
        side = trade.IsBuy() ? "B" : trade.IsShort() ? "p" : "S";
    }
    std::string destination = "ACTS";
    if (option)
        destination = "CNES";
    else if (route == "SNET" || route == "SMTG" || route == "SOES")
        destination = route;
    std::string venue;
    if (option)
        venue = !remainder ? "ITS " : trade.IsBuy() ? "ADP " : "ADPf";
    else if (destination == "ACTS")
        venue = ReplaceRoute(route).route;
    else
        venue = std::string(TextOf(trade.bkrsym));
    if (!Fits(venue, "route", record))
        return false;

    // A number wider than its field would move every field after it: the run is refused.
    const std::string shares = Printf("%08d", trade.qty);
    // Thirteen significant digits can take more than thirteen places: 12.5 is padded with blanks,
    // while 0.1234567890123 is 15 characters long and is refused below.
    const std::string price = Printf("%-13.13g", trade.price);
    // Whole cents without a decimal point: a commission of 12.34 becomes "0001234".
    const std::string cents = Printf("%07.0f", trade.commision * 100);
    for (const auto& [number, width, what] : {std::tuple{&shares, 8u, "shares"}, std::tuple{&price, 13u, "price"},
                                              std::tuple{&cents, 7u, "commission in cents"}}) {
        if (number->size() > width) {
            Refuse(record + ": the " + what + " " + *number + " does not fit its " + std::to_string(width) +
                   " places. No file was written.");
            return false;
        }
    }

    const std::tm at = When(trade.e_date);
    text += Printf("%-8.8s", account.c_str());
    text += Printf("%02d%02d%02d", at.tm_hour, at.tm_min, at.tm_sec);
    text += Printf("%d", typeCode);
    text += Printf("%02d%02d%02d", at.tm_year + 1900 - 2000, at.tm_mon + 1, at.tm_mday);
    text += "000000";
    text += side;
    text += Printf("%-12.12s", code.c_str());
    text += shares;
    text += "    ";
    text += price;
    text += cents;
    text += "   ";
    text += Printf("%4.4s", std::string(TextOf(trade.rrno)).c_str());
    text += destination;
    text += Printf("%4.4s", venue.c_str());
    // The firm name is not padded, so it and the order number stand last, where their length moves
    // no other field.
    text += firm + Printf(" %u", trade.orderid) + "\r\n";
    return true;
}

bool FixedPositionUploadWriter::Build(std::string& text)
{
    const std::tm& today = Now();
    text = Printf("0000000000000%02d%02d%02d\r\n", today.tm_year + 1900 - 2000, today.tm_mon + 1, today.tm_mday);

    // Tickets of one order keep the sequence in which they were inserted, which decides the two
    // that take part. Only tickets that start at zero are left out; one that Match brings down to
    // zero stays and is found again.
    std::multimap<uint32_t, itemTicket> ticketsByOrder;
    ForEachTicket([&ticketsByOrder](itemTicket& ticket) {
        if (ticket.qty != 0)
            ticketsByOrder.emplace(ticket.orderid, ticket);
    });
    if (GetTicketCount() == 0)
        ShowMessage("Please do \"Tickets\" and \"create upload file\" first!");

    int count = 0;
    for (itemTrade& trade : TradesInFileOrder()) {
        const std::string symbol(TextOf(trade.secsym));
        if (!trade.IsOpen() || LeftOut(trade.qty, symbol, trade.status & fixedposition::kTraining))
            continue;
        // The first two tickets of the order take part, and keep what the match leaves.
        std::vector<std::multimap<uint32_t, itemTicket>::iterator> stored;
        const auto range = ticketsByOrder.equal_range(trade.orderid);
        for (auto it = range.first; it != range.second && stored.size() < 2; ++it)
            stored.push_back(it);
        std::vector<itemTicket> tickets;
        for (const auto& it : stored)
            tickets.push_back(it->second);
        // Repeats the test by which Match swaps the two tickets, and must run before it. The swap
        // is undone afterwards so that each changed copy goes back to the ticket it came from.
        const bool swapped = tickets.size() == 2 && !tickets[0].IsClosing();
        const Remainder remainder = Match(trade, tickets);
        if (swapped)
            std::swap(tickets[0], tickets[1]);
        for (size_t i = 0; i < stored.size(); ++i)
            stored[i]->second = tickets[i];

        if (!AppendRecord(trade, false, text))
            return false;
        if (remainder.shares > 0) {
            itemTrade rest = trade;
            rest.qty = remainder.shares;
            rest.commision = remainder.commission;
            if (!AppendRecord(rest, true, text))
                return false;
            // The remainder is a record of its own, so a split trade adds two to the trailer
            // count.
            ++count;
        }
        ++count;
    }
    CheckTrailerCount(count, 4);
    text += Printf("99999999%04d", count);
    return true;
}
