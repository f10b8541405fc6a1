#include "records/backoffice/StockChange.h"

#include "records/StatusText.h"

namespace {

constexpr uint32_t kStockChangeAllValues = 0xFF, kStockChangeOldValues = 0xF0;

// shares × b ÷ a, truncated toward zero and held within 32 bits; the price keeps the cost.
void RescaleHolding(int32_t& shares, double& price, int a, int b)
{
    const double cost = static_cast<double>(shares) * price;
    const int64_t scaled = static_cast<int64_t>(shares) * b / a;
    shares = scaled > INT32_MAX ? INT32_MAX : scaled < INT32_MIN ? INT32_MIN : static_cast<int32_t>(scaled);
    price = shares == 0 ? 0 : cost / shares;
}

} // namespace

StockChangeLine ReadStockChangeLine(std::string_view line)
{
    StockChangeLine read;
    size_t start = 0;
    for (size_t field = 0; field < 4; ++field) {
        const size_t end = start > line.size() ? std::string_view::npos : line.find(',', start);
        const std::string_view text =
            start > line.size() ? std::string_view() : line.substr(start, end == std::string_view::npos ? end : end - start);
        start = end == std::string_view::npos ? line.size() + 1 : end + 1;
        if (text.empty()) {
            read.wrongFormat = true;
            return read;
        }
        if (text.size() > (field < 2 ? StockChange::kMaxSymbol : StockChange::kMaxShares)) {
            read.tooLong = true;
            return read;
        }
        read.fields.emplace_back(text);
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
    if (change.oldShares != 0 && change.newShares != 0) {
        RescaleHolding(moved.initShares, moved.initPrice, change.oldShares, change.newShares);
        RescaleHolding(moved.shares, moved.avgCost, change.oldShares, change.newShares);
    }
    if (rename)
        return {{moved, kStockChangeAllValues}, {old, kStockChangeOldValues | itemPosition::kKeyBits}};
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
