#pragma once

#include "core/ColumnsHelper.h"

#include <vector>

// The position manager's columns, in their default order. The columns it shares with
// the account manager's position grid carry the same names (accountcolumns).
namespace positioncolumns {

inline constexpr const char* kBuyShares = "Buy Shr";
inline constexpr const char* kBuyAverage = "Buy AvgPx";
inline constexpr const char* kSellShares = "Sell Shr";
inline constexpr const char* kSellAverage = "Sell AvgPx";

// The sixteen definitions; " ", Symbol, Account and Type are fixed.
std::vector<ColumnDef> Definitions();

} // namespace positioncolumns
