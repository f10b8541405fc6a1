#pragma once

#include <iterator>

// The columns of the trade allocation screen's two grids. Column 0 of each is the
// fixed column that keeps the row's key.
namespace allocation {

// The order list: one row per order with open trades.
enum OrderColumn
{
    kOrderKey = 0,
    kOrigAccount,
    kOrigTrader,
    kSymbol,
    kSide,
    kExeQty,
    kAvgPx,
    kRoute,
    kTime,
    kOrderId,
    kExeNum,
    kOrderColumnCount
};

inline constexpr const char* kOrderTitles[] = {
    "", "Orig Account", "Orig Trader", "Symbol", "B/S", "Exe Qty", "Avg Px", "Route", "Time", "OrdID", "Exe Num",
};
static_assert(std::size(kOrderTitles) == kOrderColumnCount);

// The allocation grid: row 1 the Unallocated row, then one row per receiving account.
// The blanks in the titles widen the columns when they are fitted.
enum AllocationColumn
{
    kRowKey = 0,
    kAccount,
    kQty,
    kPercent,
    kComm,
    kEcnFee,
    kLiq,
    kAmount,
    kAllocationColumnCount
};

inline constexpr const char* kAllocationTitles[] = {
    "", "Account          ", "Qty    ", "Qty(%)", "Comm. ", "ECN Fee", "Liq(+,-)", "Amount  ",
};
static_assert(std::size(kAllocationTitles) == kAllocationColumnCount);

} // namespace allocation
