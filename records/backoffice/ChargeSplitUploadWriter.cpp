/*
 * Builds the text of an upload file from the stored tickets. Build merges them by order, drops the
 * orders the base class leaves out, and has AppendLine turn each remaining one into a line between
 * the header and a trailer that carries the line count. AppendLine takes its first fields from the
 * base class and adds the route, charge and share fields itself. The first order that cannot be
 * written ends the build with false, and the text then holds only a part of the file.
 */
#include "records/backoffice/ChargeSplitUploadWriter.h"

#include "records/IssueLists.h"
#include "records/StatusText.h"
#include "records/backoffice/TicketUploadBits.h"
#include "records/itemTrade.h"

#include <algorithm>
#include <cstdint>

namespace chargesplit {
namespace {

// Field 31 of an inside-market-maker line: four characters of the trade's confirmation
// text from its third, right-aligned in four ("%4.4s"), when that third character is
// there and not a blank.
std::string ConfirmationPart(const itemTicket& ticket)
{
    const itemTrade* trade = FindTrade(ticket.tradeid);
    if (!trade)
        return {};
    const std::string_view text = TextOf(trade->conftxt);
    if (text.size() < 3 || text[2] == ' ')
        return {};
    const std::string_view part = text.substr(2, 4);
    // The padding keeps the field four wide: "AB12345" gives "1234", while "AB12" gives two blanks
    // and "12".
    return std::string(4 - part.size(), ' ').append(part);
}

} // namespace
} // namespace chargesplit

ChargeSplitUploadWriter::Charges ChargeSplitUploadWriter::SplitCharges(const itemTicket& merged)
{
    Charges charges;
    double commission = 0;
    merged.SplitFees(commission, charges.fee);
    // The base is capped by the commission, so base and remaining always add up to it. With a rate
    // of 4, a commission of 10 splits into 4 and 6, and a commission of 3 into 3 and 0.
    charges.base = std::min(commission, merged.GetCommissionRate());
    charges.remaining = commission - charges.base;
    return charges;
}

std::map<uint32_t, itemTicket> ChargeSplitUploadWriter::MergedByOrder(std::set<uint32_t>* tooManyShares)
{
    std::map<uint32_t, itemTicket> merged;
    ForEachTicket([&merged, tooManyShares](itemTicket& ticket) {
        if (ticket.qty <= 0)
            return;
        // The first ticket of an order is copied whole; later ones change only its quantity and
        // commission.
        const auto [at, first] = merged.try_emplace(ticket.orderid, ticket);
        if (first)
            return;
        // Summed wide: a total past the quantity field is refused by the caller.
        const int64_t shares = int64_t{at->second.qty} + ticket.qty;
        if (shares > INT32_MAX && tooManyShares)
            tooManyShares->insert(ticket.orderid);
        // 2000000000 and 200000000 shares stop at 2147483647 here. Without a set to note the order
        // in, nothing tells the caller that the quantity was cut.
        at->second.qty = static_cast<int32_t>(std::min<int64_t>(shares, INT32_MAX));
        at->second.commission = std::max(at->second.commission, ticket.commission);
    });
    return merged;
}

bool ChargeSplitUploadWriter::AppendLine(const itemTicket& ticket, std::string& text)
{
    std::vector<std::string> fields;
    fields.reserve(38);
    if (!LeadFields(ticket, fields))
        return false;
    const std::string record = Label("Ticket", ticket.ticketid);
    const RouteReplaceTable::Replacement route = ReplaceRoute(TextOf(ticket.route));
    const bool inside = route.type == 'i';
    const bool option = IsOption(TextOf(ticket.secsym));
    const bool untradable = inside && GetIssueLists().IsUntradable(TextOf(ticket.secsym));
    const std::string broker = option || inside ? std::string() : BrokerField(ticket, route.route);
    const std::string confirmation = inside ? chargesplit::ConfirmationPart(ticket) : std::string();
    if (!Fits(route.route, "route", record) || !Fits(broker, "broker symbol", record) ||
        !Fits(confirmation, "confirmation text", record))
        return false;
    // The ticket is already merged here, so the split works on the summed shares and the highest
    // commission of the order.
    const Charges charges = SplitCharges(ticket);

    fields.push_back(Printf("%.2f", charges.remaining));                    // 9
    fields.push_back(MarketCode(ticket, route.route));                      // 10
    fields.emplace_back();                                                  // 11
    fields.push_back(charges.fee > 0 ? Printf("%.2f", charges.fee) : "");   // 12
    fields.push_back(untradable ? "2" : "1");                               // 13
    fields.emplace_back();                                                  // 14
    fields.push_back(ExecutionRoute(ticket, route.route));                  // 15
    fields.insert(fields.end(), 3, std::string());                          // 16-18
    fields.push_back(option && ticket.IsClosing() ? "F" : "");              // 19
    fields.push_back(broker);                                               // 20
    fields.insert(fields.end(), 2, std::string());                          // 21-22
    fields.push_back(Printf("%u", ticket.orderid));                         // 23
    fields.push_back(Printf("%d", ticket.qty));                             // 24
    fields.insert(fields.end(), 2, std::string());                          // 25-26
    fields.push_back(TimeOfDay(ticket));                                    // 27
    fields.insert(fields.end(), 3, std::string());                          // 28-30
    fields.push_back(confirmation);                                         // 31
    fields.emplace_back();                                                  // 32
    // The solicited test comes first, so a solicited ticket gets "0" even when its symbol is
    // untradable.
    fields.push_back(TicketUploadBits::IsSolicited(ticket) ? "0" : untradable ? "G" : "3");   // 33
    fields.insert(fields.end(), 4, std::string());                          // 34-37
    // A negative fee has no field 12 and is added to the base charge instead: a base of 1.50 and a
    // fee of -0.30 give "1.80".
    if (charges.fee < 0)                                                    // 38
        fields.push_back(Printf("%.2f", charges.base - charges.fee));
    else
        fields.push_back(charges.base < 0.00001 ? "" : Printf("%.2f", charges.base));
    // The text grows only here, after every check, so a refused ticket leaves no half line behind.
    text += Joined(fields) + ",,\r\n";
    return true;
}

bool ChargeSplitUploadWriter::Build(std::string& text)
{
    text = Header();
    int count = 0;
    std::set<uint32_t> tooManyShares;
    // The merge runs to its end before the first pass of the loop, so the set is complete when it
    // is asked. The map gives the lines in ascending order id.
    for (const auto& [orderId, ticket] : MergedByOrder(&tooManyShares)) {
        if (LeftOut(ticket.qty, TextOf(ticket.secsym), TicketUploadBits::IsTraining(ticket)))
            continue;
        // Asked after LeftOut, so an order that gets no line cannot stop the file. It must come
        // before AppendLine, which would write the cut quantity.
        if (tooManyShares.count(orderId)) {
            Refuse(Label("Order", orderId) + ": the shares of its tickets add up to more than the quantity field "
                                             "holds (2147483647). No file was written.");
            return false;
        }
        if (!AppendLine(ticket, text))
            return false;
        ++count;
    }
    text += Trailer(count);
    return true;
}
