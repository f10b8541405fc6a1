/*
 * Turns a constant table of names, language keys and fixed flags into the column definitions that
 * the position manager's view hands to its base, in table order.
 */
#include "client/managers/accountgrids/PositionManagerColumns.h"

#include "client/managers/accounts/AccountColumns.h"

#include <iterator>

namespace positioncolumns {

std::vector<ColumnDef> Definitions()
{
    namespace acc = accountcolumns;
    static constexpr struct
    {
        const char* name;
        const char* langKey; // none: the English name in every language
        bool fixed;
    } kEntries[] = {
        {acc::kBlank, " ", true},           {acc::kSymbol, "symbol", true},
        {acc::kAccount, "account", true},   {acc::kShares, "share", false},
        {acc::kAvgCost, "average_cost", false}, {acc::kTotalPL, nullptr, false},
        {acc::kRealized, "realized", false}, {acc::kUnrealized, "unrealized", false},
        {acc::kBid, "bid", false},          {acc::kAsk, "ask", false},
        {acc::kType, "type", true},         {acc::kPositionValue, nullptr, false},
        {kBuyShares, nullptr, false},       {kBuyAverage, nullptr, false},
        {kSellShares, nullptr, false},      {kSellAverage, nullptr, false},
    };
    // A definition's number is its place in the table, so an entry put in the middle shifts those
    // after it.
    static_assert(std::size(kEntries) == 16);
    std::vector<ColumnDef> defs;
    for (size_t i = 0; i < std::size(kEntries); ++i) {
        const auto& e = kEntries[i];
        // Symbol, at index 1, becomes {name, "symbol", 1, 50, 1}; only entry 0 takes 17. A null
        // langKey turns into an empty string.
        defs.push_back({e.name, e.langKey ? e.langKey : "", static_cast<int>(i), i == 0 ? 17 : 50, e.fixed ? 1 : 0});
    }
    return defs;
}

} // namespace positioncolumns
