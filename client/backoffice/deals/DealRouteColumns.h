#pragma once

#include <iterator>

// The route grid of the deal editor: the path, then one column per fee kind of
// itemDealRoute (column n holds fee kind n).
namespace dealroutes {

enum Column
{
    kPath,
    kPerTicket,
    kPerExecution,
    kTakeLiquidity,
    kAddLiquidity,
    kEnable,
    kOddLot,
    kCount
};

inline constexpr const char* kHeaders[] = {"Path",       "P/tkt",       "P/exe",  "(P,-Liq)/shr",
                                           "(+Liq)/shr", "Enable(1/0)", "Odd Lot"};
static_assert(std::size(kHeaders) == kCount);

// Item data of a cell: the deal's own value, or one inherited from a default deal.
inline constexpr int kOwnCell = 0;
inline constexpr int kInheritedCell = -1;

} // namespace dealroutes
