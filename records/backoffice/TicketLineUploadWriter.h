#pragma once

#include "records/backoffice/UploadWriter.h"

#include <string>
#include <vector>

struct itemTicket;

// The clearing upload file of one comma-separated line of 33 fields per ticket, in
// execution-time order, between the header "00000HDR" and the trailer "00000TLR" with
// six digits of the line count (the trailer has no line end).
class TicketLineUploadWriter : public UploadWriter
{
public:
    using UploadWriter::UploadWriter;

    // The account type code: 3 for a buy to cover and a short sale (2 for options), 1
    // for a cash and 2 for a margin opening buy or closing sell; with "To margin type
    // when Px < 5" a 1 at a price not above 5.00 becomes 2. Without the option variants
    // when `optionVariants` is false.
    static int AccountTypeCode(const itemTicket& ticket, bool optionVariants, bool marginUnderFive);

protected:
    bool Build(std::string& text) override;

    // The tickets of the store with shares, by execution time (equal times in store
    // order).
    static std::vector<const itemTicket*> ByExecutionTime();
    // Fields 1 to 8 of a line: the id (with "Training:"), side, symbol, price, trade
    // date, an empty field, the account and its type code. False when a text refused
    // the run.
    bool LeadFields(const itemTicket& ticket, std::vector<std::string>& fields);
    // Field 10: "5" for an option, "R" for a Nasdaq listing, "1" or "2" for a NYSE or
    // AMEX listing sent to DOT, otherwise "N".
    static std::string MarketCode(const itemTicket& ticket, const std::string& replaced);
    // Field 15: empty for an option and DOT, otherwise the replaced route.
    static std::string ExecutionRoute(const itemTicket& ticket, const std::string& replaced);
    // Field 20: empty for an option and DOT; the broker symbol for SNET and SOES;
    // otherwise the replaced route.
    static std::string BrokerField(const itemTicket& ticket, const std::string& replaced);
    // Field 27: the execution time of day.
    std::string TimeOfDay(const itemTicket& ticket) const;
    // The header and the trailer of a count of lines.
    static std::string Header() { return "00000HDR\r\n"; }
    static std::string Trailer(int count);
    // The fields joined by commas.
    static std::string Joined(const std::vector<std::string>& fields);

private:
    std::string Line(const itemTicket& ticket);
    bool m_lineRefused = false;
};
