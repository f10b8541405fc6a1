/*
 * Reads stock-change import lines and turns a change into the position requests that apply it. A
 * line is split at its commas and checked field by field; the first problem found ends the checks
 * and goes back in the result. A change is matched against the stored positions, and the
 * one-position overload copies each match, rescales the copy and pairs it with a mask. The stored
 * positions are only read.
 */
#include "records/backoffice/StockChange.h"

#include "core/text/FileLineProblems.h"
#include "records/StatusText.h"

namespace {

constexpr uint32_t kStockChangeAllValues = 0xFF, kStockChangeOldValues = 0xF0;

// shares × b ÷ a, truncated toward zero and held within 32 bits; the price keeps the cost.
void RescaleHolding(int32_t& shares, double& price, int a, int b)
{
    // The cost is taken before the count changes. 5 shares at 10 with a = 2 and b = 1 become 2
    // shares at 25, so the fraction cut off the count moves into the price.
    const double cost = static_cast<double>(shares) * price;
    // The product of two 32-bit values fits in 64 bits. The caller must keep a from being 0.
    const int64_t scaled = static_cast<int64_t>(shares) * b / a;
    shares = scaled > INT32_MAX ? INT32_MAX : scaled < INT32_MIN ? INT32_MIN : static_cast<int32_t>(scaled);
    price = shares == 0 ? 0 : cost / shares;
}

} // namespace

StockChangeLine ReadStockChangeLine(std::string_view line)
{
    StockChangeLine read;
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        const size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    if (fields.size() > 4) {
        read.why = std::to_string(fields.size()) + " fields; a line holds four (Orig Sym,New Sym,Orig Shr,New Shr)";
        return read;
    }
    // Pads a short line so that the loops below can index four fields; a missing symbol then reads
    // as "empty".
    fields.resize(4);
    for (size_t field = 0; field < 2 && read.why.empty(); ++field) {
        if (fields[field].empty())
            read.why = "empty";
        else if (fields[field].size() > StockChange::kMaxSymbol)
            read.why = "over " + std::to_string(StockChange::kMaxSymbol) + " characters";
        if (!read.why.empty())
            read.field = kStockChangeColumns[field];
    }
    int* const shares[] = {&read.change.oldShares, &read.change.newShares};
    for (size_t field = 2; field < 4 && read.why.empty(); ++field) {
        int64_t count = 0;
        read.why = WholeFieldProblem(fields[field], StockChange::kMinShares, StockChange::kMaxShares, count);
        if (!read.why.empty())
            read.field = kStockChangeColumns[field];
        *shares[field - 2] = static_cast<int>(count);
    }
    if (read.why.empty()) {
        read.change.oldSymbol = fields[0];
        read.change.newSymbol = fields[1];
    }
    return read;
}

std::vector<PositionRequest> StockChangeRequests(const itemPosition& stored, const StockChange& change)
{
    itemPosition moved = stored;
    itemPosition old = stored;
    // A new symbol equal to the held one is no rename: zeroing the "old" key would delete
    // the position just rescaled.
    const bool rename = !change.newSymbol.empty() && change.newSymbol != TextOf(stored.secsym);
    if (rename) {
        CopyText(moved.secsym, change.newSymbol);
        old.initShares = 0;
        old.shares = 0;
    }
    // A 0 on either side means no rescaling, and this test also keeps the division by the old
    // shares away from 0.
    if (change.oldShares != 0 && change.newShares != 0) {
        RescaleHolding(moved.initShares, moved.initPrice, change.oldShares, change.newShares);
        RescaleHolding(moved.shares, moved.avgCost, change.oldShares, change.newShares);
    }
    if (rename)
        return {{moved, kStockChangeAllValues}, {old, kStockChangeOldValues | itemPosition::kKeyBits}};
    // Without a rename the key equals the stored one, so the comparison alone would not mark it as
    // changed.
    return {{moved, moved.Compare(stored) | itemPosition::kKeyBits}};
}

std::vector<PositionRequest> StockChangeRequests(const StockChange& change)
{
    std::vector<PositionRequest> requests;
    ForEachPosition([&](itemPosition& position) {
        if (TextOf(position.secsym) != change.oldSymbol)
            return;
        for (PositionRequest& request : StockChangeRequests(position, change))
            requests.push_back(std::move(request));
    });
    return requests;
}
