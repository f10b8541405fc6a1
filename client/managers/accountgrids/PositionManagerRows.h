#pragma once

#include "client/managers/accounts/AccountRowFigures.h"
#include "records/itemPosition.h"
#include "records/itemTicket.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The position manager's rows without any widget: which positions show, the day's
// bought and sold figures and the cells of a row.
namespace positionrows {

// The bought and sold shares and their average prices over the account's open trades
// in the symbol, from the sums the trade store keeps: cash (type 1) and margin (2) take the trades that are not short with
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

// A row's place in the rows' order: account text, then symbol, then type.
struct RowKey
{
    std::string account;
    std::string symbol;
    int type = 0;

    // Whether this row goes before `other`.
    bool Before(const RowKey& other) const;
};

// Where a new row goes among rows 1 .. rowCount - 1, whose keys `keyOf` gives and
// which run in the rows' order: before the first row that comes after it, found by
// halving; -1 to append.
int InsertionRow(int rowCount, const std::function<RowKey(int)>& keyOf, const RowKey& key);

} // namespace positionrows
