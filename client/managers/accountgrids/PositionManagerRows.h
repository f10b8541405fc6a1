#pragma once

#include "client/managers/accounts/AccountRowFigures.h"
#include "records/itemPosition.h"
#include "records/itemTicket.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The position manager's rows without any widget: which positions show, the day's
// bought and sold figures and the cells of a row.
namespace positionrows {

// The bought and sold shares and their average prices over the account's open trades
// in the symbol: cash (type 1) and margin (2) take the trades that are not short with
// the matching cash flag, short (3) the short ones.
SideAverages SumOpenTrades(uint32_t accid, std::string_view symbol, int type);

// With `onlyIntra` a row shows when the day bought or sold shares; otherwise when the
// position holds shares or `zeroShare` is on.
bool IsRowShown(int onlyIntra, int zeroShare, int32_t shares, const SideAverages& day);

// The position type an execution or ticket books into: 1 cash, else 3 short, else 2.
int PositionTypeOf(bool cash, bool isShort);

// Buy Shr, Buy AvgPx, Sell Shr, Sell AvgPx.
std::vector<FigureCell> DayCells(const SideAverages& day);

// Every figure cell of a row (Symbol and Type are written when the row is made):
// Account, Shares, Avgcost, Total P/L, Realized, Unrealized, Bid, Ask, Position Value
// and the day's figures.
std::vector<FigureCell> RowCells(const itemPosition& position, const std::string& accountText,
                                 const itemPosition::Values& values, double positionValue, const SideAverages& day);

// Where a new row goes among rows 1 .. rowCount - 1, whose account and symbol texts
// `keyOf` gives: before the first row of a greater account text, after the first row
// of the same account whose symbol is not smaller; -1 to append.
int InsertionRow(int rowCount, const std::function<std::pair<std::string, std::string>(int)>& keyOf,
                 const std::string& account, const std::string& symbol);

} // namespace positionrows
