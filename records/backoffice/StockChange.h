#pragma once

#include "records/itemPosition.h"

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One corporate action: the positions of the old symbol move to the new symbol (when
// one is given) and their shares are rescaled by new shares / old shares, keeping
// their cost.
struct StockChange
{
    static constexpr size_t kMaxSymbol = 25;
    // The range of a share count, typed or imported: 0 means no rescaling.
    static constexpr int64_t kMinShares = 0;
    static constexpr int64_t kMaxShares = INT32_MAX;

    std::string oldSymbol;
    std::string newSymbol; // empty or the old symbol: no rename
    int oldShares = 0;     // the ratio's denominator; 0: no rescaling
    int newShares = 0;     // the ratio's numerator; 0: no rescaling
};

// The columns of a change, as the list and its import's messages name them.
inline constexpr const char* kStockChangeColumns[] = {"Orig Sym", "New Sym", "Orig Shr", "New Shr"};

// One line of a stock-change import file ("old,new,old shares,new shares"), read whole:
// exactly four fields, the symbols of 1 to 25 characters, the share counts whole numbers
// from 0 to 2147483647, as the editor takes them.
struct StockChangeLine
{
    StockChange change;
    // Empty when the line reads; else the column that does not (empty for the line as
    // a whole) and why. Nothing of such a line is taken.
    std::string field, why;
};
// Reads a line (trimmed by the caller, not empty).
StockChangeLine ReadStockChangeLine(std::string_view line);

// A request to the order server: the position with its presence mask.
struct PositionRequest
{
    itemPosition position;
    uint32_t mask = 0;
};
// The requests that apply `change` to one stored position. A rename sends the position
// under the new symbol with every value (0xFF), then the old symbol's position with 0
// shares (0xFF). Otherwise the rescaled position goes with the mask of the values that
// changed (the key always). Both the initial and the current shares are rescaled with
// their prices; a count rescaled to 0 gets the price 0.
std::vector<PositionRequest> StockChangeRequests(const itemPosition& stored, const StockChange& change);
// The requests of `change` over every stored position of its old symbol (matched
// exactly), in the store's order.
std::vector<PositionRequest> StockChangeRequests(const StockChange& change);
