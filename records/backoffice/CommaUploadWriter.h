#pragma once

#include "records/backoffice/TicketLineUploadWriter.h"

// The comma-separated clearing upload file without header or trailer: one line of 15
// fields per ticket, each followed by a comma, in execution-time order. Options carry
// the dotted price-code form of their symbol and the client's open or close text;
// the last field is the order-kind letter.
class CommaUploadWriter : public TicketLineUploadWriter
{
public:
    using TicketLineUploadWriter::TicketLineUploadWriter;

    // Field 5: the first four characters of the representative code, right-aligned
    // and filled with leading zeros.
    static std::string RepresentativeField(std::string_view code);
    // Field 15: "S" or "M" for a market order, "T" or "L" otherwise, by the stop bit.
    static char OrderKindLetter(const itemTicket& ticket);

protected:
    bool Build(std::string& text) override;

private:
    bool AppendLine(const itemTicket& ticket, std::string& text);
};
