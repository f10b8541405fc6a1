/*
 * Builds the comma-separated ticket upload in memory for the base class to write. Build walks the
 * tickets by execution time, drops those the shared rules leave out, and has each other ticket
 * turned into one line whose first eight fields come from LeadFields. Texts are checked for
 * separators and line breaks before they are joined, since nothing is quoted. A refused ticket
 * sets m_lineRefused, which ends the build, so one bad record stops the whole file.
 */
#include "records/backoffice/TicketLineUploadWriter.h"

#include "core/ClientConfig.h"
#include "core/text/TypedNumber.h"
#include "core/text/strfuncs.h"
#include "records/StatusText.h"
#include "records/backoffice/TicketUploadBits.h"
#include "records/itemAcctLink.h"
#include "records/itemTicket.h"

#include <algorithm>

// Opening buys and closing sells choose by cash or margin, while closing buys and opening sells
// choose by option or stock. A cash buy at 4.50 gets 1, then 2 under marginUnderFive; a short
// stock sale stays 3 at any price.
int TicketLineUploadWriter::AccountTypeCode(const itemTicket& ticket, bool optionVariants, bool marginUnderFive)
{
    const bool option = optionVariants && IsOption(TextOf(ticket.secsym));
    const bool cash = TicketUploadBits::IsCash(ticket);
    int code = 0;
    if (ticket.IsBuy())
        code = ticket.IsClosing() ? (option ? 2 : 3) : (cash ? 1 : 2);
    else
        code = ticket.IsClosing() ? (cash ? 1 : 2) : (option ? 2 : 3);
    // Written as "not above" so that exactly 5.00 also moves to 2.
    if (marginUnderFive && code == 1 && !(ticket.price > 5.0))
        code = 2;
    return code;
}

// Gives pointers to the tickets ForEachTicket hands out, not copies, so they must not outlive
// those tickets. Zero-share tickets are still in the list; Build drops them through LeftOut.
std::vector<const itemTicket*> TicketLineUploadWriter::ByExecutionTime()
{
    std::vector<const itemTicket*> tickets;
    ForEachTicket([&tickets](itemTicket& ticket) { tickets.push_back(&ticket); });
    // The stable sort is what keeps store order among tickets with the same time.
    std::stable_sort(tickets.begin(), tickets.end(),
                     [](const itemTicket* a, const itemTicket* b) { return a->e_date < b->e_date; });
    return tickets;
}

bool TicketLineUploadWriter::LeadFields(const itemTicket& ticket, std::vector<std::string>& fields)
{
    const std::string record = Label("Ticket", ticket.ticketid);
    const std::string symbol(TextOf(ticket.secsym));
    const bool option = IsOption(symbol);
    // An unknown account does not refuse the line: it is written with this filler and counted for
    // the message at the end of the run.
    const std::string account = AccountText(ticket.accid, "!!!!!", record);
    // Both checks and the code test below come before the first push, so a false return leaves
    // `fields` as it was. The user has already been told by then.
    if (!Fits(symbol, "symbol", record) || !Fits(account, "account", record))
        return false;
    const std::string code = option ? FormatOptionCode(symbol, false) : symbol;
    if (code.empty()) {
        Refuse(record + ": the symbol " + symbol + " gives no instrument code. No file was written.");
        return false;
    }
    // Keeps the low 24 bits of the id: 16777217 is written as 1. Messages use the full id.
    const unsigned id = ticket.ticketid & 0xFFFFFF;
    fields.push_back(TicketUploadBits::IsTraining(ticket) ? Printf("Training:%u", id) : Printf("%u", id));
    fields.push_back(ticket.IsBuy() ? "B" : ticket.IsShort() ? (option ? "S" : "SS") : "S");
    fields.push_back(code);
    fields.push_back(DecimalText(ticket.price, kBoxDigits)); // whole: "%g" would cut 123456789
    const std::tm day = When(ticket.e_date);
    // tm_year counts from 1900, so 125 gives 25 for the year 2025.
    fields.push_back(Printf("%02d/%02d/%02d", day.tm_mon + 1, day.tm_mday, day.tm_year + 1900 - 2000));
    fields.emplace_back();
    fields.push_back(account);
    fields.push_back(Printf("%d", AccountTypeCode(ticket, true, Has(UploadOption::kMarginUnderFive))));
    return true;
}

// `replaced` is the route after the Route Replace table, so a table entry that leads to DOT
// changes this code too.
std::string TicketLineUploadWriter::MarketCode(const itemTicket& ticket, const std::string& replaced)
{
    if (IsOption(TextOf(ticket.secsym)))
        return "5";
    switch (static_cast<char>(ticket.exchange)) {
    case 'Q':
        return "R";
    case 'N':
        return replaced == "DOT" ? "1" : "N";
    case 'A':
        return replaced == "DOT" ? "2" : "N";
    default:
        return "N";
    }
}

std::string TicketLineUploadWriter::ExecutionRoute(const itemTicket& ticket, const std::string& replaced)
{
    if (IsOption(TextOf(ticket.secsym)) || replaced == "DOT")
        return {};
    return replaced;
}

// Tests the replaced route, not the ticket's own, as do the market code and the execution route;
// the three fields of a line must be given the same route to agree.
std::string TicketLineUploadWriter::BrokerField(const itemTicket& ticket, const std::string& replaced)
{
    if (IsOption(TextOf(ticket.secsym)) || replaced == "DOT")
        return {};
    if (replaced == "SNET" || replaced == "SOES")
        return TrimSpaces(TextOf(ticket.bkrsym));
    return replaced;
}

std::string TicketLineUploadWriter::TimeOfDay(const itemTicket& ticket) const
{
    const std::tm at = When(ticket.e_date);
    return Printf("%02d:%02d:%02d", at.tm_hour, at.tm_min, at.tm_sec);
}

std::string TicketLineUploadWriter::Trailer(int count)
{
    // This only warns. %06d is a minimum width, so 42 gives 000042 and 1000000 is written with
    // seven digits.
    CheckTrailerCount(count, 6);
    return Printf("00000TLR%06d", count);
}

std::string TicketLineUploadWriter::Joined(const std::vector<std::string>& fields)
{
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i)
        line.append(i ? "," : "").append(fields[i]);
    return line;
}

// Returns a text, so a refusal is reported through m_lineRefused; the caller must test that flag
// before using the result.
std::string TicketLineUploadWriter::Line(const itemTicket& ticket)
{
    std::vector<std::string> fields;
    fields.reserve(33);
    if (!LeadFields(ticket, fields)) {
        m_lineRefused = true;
        return {};
    }
    const std::string record = Label("Ticket", ticket.ticketid);
    const std::string route = ReplaceRoute(TextOf(ticket.route)).route;
    std::string login;
    GetTraderLoginText(ticket.trid, login);
    const std::string broker = BrokerField(ticket, route);
    // These texts are checked here because LeadFields covers only the symbol and the account.
    if (!Fits(route, "route", record) || !Fits(broker, "broker symbol", record) ||
        !Fits(login, "trader login", record)) {
        m_lineRefused = true;
        return {};
    }
    // The fee joins the commission only when its status bit is set and the client does not display
    // all fees: 4.95 with a fee of 0.30 is then written as 5.25.
    double charge = ticket.commission;
    if ((ticket.status & TicketUploadBits::kFeeExcluded) && !GetClientConfig().feeDisplayAll)
        charge += ticket.ecnFee;
    const bool option = IsOption(TextOf(ticket.secsym));

    // The numbers at the right are field positions counted from 1 and continue the eight of
    // LeadFields. A field added or dropped shifts every later one.
    fields.push_back(Printf("%.2f", charge));                // 9
    fields.push_back(MarketCode(ticket, route));             // 10
    fields.insert(fields.end(), {"", "", "1", login});       // 11-14
    fields.push_back(ExecutionRoute(ticket, route));         // 15
    fields.insert(fields.end(), 3, std::string());           // 16-18
    fields.push_back(option && ticket.IsClosing() ? "F" : ""); // 19
    fields.push_back(broker);                                // 20
    fields.insert(fields.end(), 2, std::string());           // 21-22
    fields.push_back(Printf("%u", ticket.orderid));          // 23
    fields.push_back(Printf("%d", ticket.qty));              // 24
    fields.insert(fields.end(), 2, std::string());           // 25-26
    fields.push_back(TimeOfDay(ticket));                     // 27
    fields.insert(fields.end(), 5, std::string());           // 28-32
    fields.push_back(TicketUploadBits::IsSolicited(ticket) ? "0" : "3");       // 33
    return Joined(fields) + "\r\n";
}

bool TicketLineUploadWriter::Build(std::string& text)
{
    text = Header();
    int count = 0;
    // Cleared for each run, or a refusal in an earlier one would stop this one at its first line.
    m_lineRefused = false;
    for (const itemTicket* ticket : ByExecutionTime()) {
        if (LeftOut(ticket->qty, TextOf(ticket->secsym), TicketUploadBits::IsTraining(*ticket)))
            continue;
        const std::string line = Line(*ticket);
        if (m_lineRefused)
            return false;
        text += line;
        // Counts only the lines written, so the trailer matches the file and reads 000000 when
        // every ticket was left out.
        ++count;
    }
    text += Trailer(count);
    return true;
}
