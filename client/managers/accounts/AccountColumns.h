#pragma once

#include "core/ColumnsHelper.h"

#include <vector>

class CGridCtrl;

// The columns of the account manager's two grids, in their default order. Rows find
// their cells by these names through the grid's column layout.
namespace accountcolumns {

// Account grid.
inline constexpr const char* kAccount = "Account";
inline constexpr const char* kType = "Type";
inline constexpr const char* kTotalPL = "Total P/L";
inline constexpr const char* kRealized = "Realized";
inline constexpr const char* kUnrealized = "Unrealized";
inline constexpr const char* kOpenBP = "Open BP";
inline constexpr const char* kUnusedBP = "Unused BP";
inline constexpr const char* kMarketValue = "Position MktValue";
inline constexpr const char* kTickets = "Tickets";
inline constexpr const char* kShares = "Shares";
inline constexpr const char* kStatus = "Status";
inline constexpr const char* kAddedLiquidity = "(+)Liq";
inline constexpr const char* kRemovedLiquidity = "(-)Liq";
inline constexpr const char* kOpenEquity = "OpenEquity";
inline constexpr const char* kLiveEquity = "LiveEquity";
inline constexpr const char* kLiveLeverage = "LiveLeverage";
inline constexpr const char* kInitialMargin = "Initial Margin";
inline constexpr const char* kMarginRatio = "Margin Ratio%";

// Position grid (also Account, Type, Shares, Total P/L, Realized, Unrealized).
inline constexpr const char* kBlank = " ";
inline constexpr const char* kSymbol = "Symbol";
inline constexpr const char* kAvgCost = "Avgcost";
inline constexpr const char* kBid = "Bid";
inline constexpr const char* kAsk = "Ask";
inline constexpr const char* kPositionValue = "Position Value";

// Figure cells from this grid column on are drawn right-aligned, centred, one line,
// with an end ellipsis.
inline constexpr int kFirstFigureColumn = 2;

// The definitions, fixed columns flagged 1.
std::vector<ColumnDef> AccountGrid();
std::vector<ColumnDef> PositionGrid();

// Widens each shown column of a fitted grid to the widest text its field shows, so that
// figures and symbols that come later show whole.
void WidenToWidestTexts(CGridCtrl& grid, const ColumnsHelper& columns);

} // namespace accountcolumns
