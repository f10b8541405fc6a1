#pragma once

#include "records/backoffice/TicketLineUploadWriter.h"

#include "records/itemTicket.h"

#include <map>
#include <set>

// The ticket-line upload file with one line per order and the charge split: the
// tickets of an order merge into one line (shares summed, the highest commission kept,
// every other field from the first ticket met), and the commission, the ECN fee and
// the deal's base charge get fields of their own. Routes of Route Replace type "i"
// (inside market maker, special upload) get their own codes. 38 fields, each followed
// by a comma, and one more comma before the line end.
class ChargeSplitUploadWriter : public TicketLineUploadWriter
{
public:
    using TicketLineUploadWriter::TicketLineUploadWriter;

    // The charge of a merged ticket: the commission left over the deal's base charge,
    // the ECN fee and the base charge.
    struct Charges
    {
        double remaining = 0;
        double fee = 0;
        double base = 0;
    };
    static Charges SplitCharges(const itemTicket& merged);

    // The tickets with shares merged by order, in ascending order id. An order whose
    // shares add up past the 32-bit quantity is noted in `tooManyShares` (its quantity
    // then stops at the largest one).
    static std::map<uint32_t, itemTicket> MergedByOrder(std::set<uint32_t>* tooManyShares = nullptr);

protected:
    bool Build(std::string& text) override;

private:
    bool AppendLine(const itemTicket& merged, std::string& text);
};
