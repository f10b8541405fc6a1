#pragma once

#include "records/backoffice/UploadWriter.h"

#include "records/itemTicket.h"
#include "records/itemTrade.h"

#include <map>
#include <vector>

// The fixed-position clearing upload file: one record per open trade, its commission
// and its opening or closing nature taken from the tickets of its order. A trade that
// closes a position and opens one the other way gives a first record and a remainder
// record. Header "0000000000000" and the date, trailer eight nines and four digits of
// the record count (no line end). Trades go in ascending trade id modulo 1000, the most
// recently stored first within one remainder.
class FixedPositionUploadWriter : public UploadWriter
{
public:
    using UploadWriter::UploadWriter;

    // What matching a trade with its order's tickets gives: the remainder shares and
    // their commission (0 when the trade is not split).
    struct Remainder
    {
        int32_t shares = 0;
        double commission = 0;
    };
    // Matches a trade with the tickets of its order (only the first two take part):
    // may change the trade's shares, short bit and commission and the tickets' unmatched
    // shares and commissions.
    static Remainder Match(itemTrade& trade, std::vector<itemTicket>& tickets);

    // The trades in the file's order.
    static std::vector<itemTrade> TradesInFileOrder();

protected:
    bool Build(std::string& text) override;
    char Separator() const override { return 0; }

private:
    bool AppendRecord(const itemTrade& trade, bool remainder, std::string& text);
};
