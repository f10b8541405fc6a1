/*
 * Turns tickets into comma-separated lines for a clearing upload. Build walks them in
 * execution-time order, drops those LeftOut names and hands the rest to AppendLine, which converts
 * and checks the texts before it formats a line. A refusal ends the run at the first ticket that
 * fails, so the text is a finished file only when Build returns true.
 */
#include "records/backoffice/CommaUploadWriter.h"

#include "core/text/TypedNumber.h"
#include "core/text/strfuncs.h"
#include "records/StatusText.h"
#include "records/backoffice/TicketUploadBits.h"
#include "records/itemTicket.h"

std::string CommaUploadWriter::RepresentativeField(std::string_view code)
{
    // printf does not fill a text with zeros: the width is made by hand.
    const std::string_view head = code.substr(0, 4);
    // The cut to four characters comes first, so the subtraction cannot wrap below zero: "7A"
    // gives "007A", "12345" gives "1234" and an empty code gives "0000".
    return std::string(4 - head.size(), '0') + std::string(head);
}

char CommaUploadWriter::OrderKindLetter(const itemTicket& ticket)
{
    const bool stop = ticket.status & TicketUploadBits::kStopKind;
    if (ticket.status & itemTicket::kMarket)
        return stop ? 'S' : 'M';
    return stop ? 'T' : 'L';
}

bool CommaUploadWriter::AppendLine(const itemTicket& ticket, std::string& text)
{
    const std::string record = Label("Ticket", ticket.ticketid);
    const std::string symbol(TextOf(ticket.secsym));
    const bool option = IsOption(symbol);
    const std::string code = option ? ConvertPriceCode(symbol, 'X') : symbol;
    const std::string account = AccountText(ticket.accid, "!!!!!", record);
    const std::string route = ReplaceRoute(TextOf(ticket.route)).route;
    const std::string representative = RepresentativeField(TicketUploadBits::RepresentativeCode(ticket));
    if (!Fits(symbol, "symbol", record) || !Fits(account, "account", record) || !Fits(route, "route", record) ||
        !Fits(representative, "representative code", record))
        return false;
    if (code.empty()) {
        Refuse(record + ": the symbol " + symbol + " gives no instrument code. No file was written.");
        return false;
    }
    double commission = 0, fee = 0;
    ticket.SplitFees(commission, fee);
    const std::tm executed = When(ticket.e_date);
    const std::tm second = When(TicketUploadBits::SecondTime(ticket));

    std::string line;
    // The comma follows the value even when it is empty, so a blank route or open/close text keeps
    // its place and the later fields do not shift.
    auto field = [&line](const std::string& value) { line.append(value).push_back(','); };
    field(ticket.IsBuy() ? "B" : "S");
    field(Printf("%d", ticket.qty));
    field(code);
    field(DecimalText(ticket.price, kBoxDigits)); // whole: "%g" would cut 123456789
    field(representative);
    field(account);
    field(Printf("%d", AccountTypeCode(ticket, false, Has(UploadOption::kMarginUnderFive))));
    field(Printf("%.2f", commission));
    // The test for DOT is on the name ReplaceRoute gives, not on the ticket's own route.
    field(option || route == "DOT" ? std::string() : route);
    field(Printf("%02d:%02d:%02d", executed.tm_hour, executed.tm_min, executed.tm_sec));
    field(!option ? "" : ticket.IsBuy() ? "CLIENT TO OPEN" : "CLIENT TO CLOSE");
    field(Printf("%02d:%02d:%02d", second.tm_hour, second.tm_min, second.tm_sec));
    // tm_mon counts from 0 and tm_year from 1900: month 2, day 5 and year 124 print as 03/05/2024.
    field(Printf("%02d/%02d/%04d", second.tm_mon + 1, second.tm_mday, second.tm_year + 1900));
    field(Printf("%.2f", fee));
    field(std::string(1, OrderKindLetter(ticket)));
    text += line + "\r\n";
    return true;
}

bool CommaUploadWriter::Build(std::string& text)
{
    text.clear();
    for (const itemTicket* ticket : ByExecutionTime()) {
        if (LeftOut(ticket->qty, TextOf(ticket->secsym), TicketUploadBits::IsTraining(*ticket)))
            continue;
        if (!AppendLine(*ticket, text))
            return false;
    }
    return true;
}
