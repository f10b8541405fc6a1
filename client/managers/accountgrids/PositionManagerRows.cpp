#include "client/managers/accountgrids/PositionManagerRows.h"

#include "client/managers/accounts/AccountColumns.h"
#include "client/managers/accountgrids/PositionManagerColumns.h"
#include "core/text/strfuncs.h"
#include "records/StatusText.h"
#include "records/itemTrade.h"

#include <cstring>

namespace positionrows {

namespace col = accountcolumns;

SideAverages SumOpenTrades(uint32_t accid, std::string_view symbol, int type)
{
    SideAverages day;
    double bought = 0, sold = 0;
    ForEachTradeOfAccount(accid, [&](itemTrade& trade) {
        if (!trade.IsOpen() || TextOf(trade.secsym) != symbol)
            return;
        const bool counts = type == 3 ? trade.IsShort() : (type == 1 || type == 2) && !trade.IsShort() && trade.IsCash() == (type == 1);
        if (!counts)
            return;
        if (trade.IsBuy()) {
            day.buyShares += trade.qty;
            bought += trade.qty * trade.price;
        } else {
            day.sellShares += trade.qty;
            sold += trade.qty * trade.price;
        }
    });
    day.buyAverage = day.buyShares ? bought / day.buyShares : 0;
    day.sellAverage = day.sellShares ? sold / day.sellShares : 0;
    return day;
}

bool IsRowShown(int onlyIntra, int zeroShare, int32_t shares, const SideAverages& day)
{
    if (onlyIntra != 0)
        return day.buyShares + day.sellShares != 0;
    return shares != 0 || zeroShare != 0;
}

int PositionTypeOf(bool cash, bool isShort)
{
    return cash ? 1 : (isShort ? 3 : 2);
}

std::vector<FigureCell> DayCells(const SideAverages& day)
{
    using accountfigures::Format;
    namespace pos = positioncolumns;
    return {{pos::kBuyShares, Format("%d", day.buyShares)},
            {pos::kBuyAverage, FormatFixed(day.buyAverage, 4)},
            {pos::kSellShares, Format("%d", day.sellShares)},
            {pos::kSellAverage, FormatFixed(day.sellAverage, 4)}};
}

std::vector<FigureCell> RowCells(const itemPosition& position, const std::string& accountText,
                                 const itemPosition::Values& values, double positionValue, const SideAverages& day)
{
    std::vector<FigureCell> cells = accountfigures::PositionFigures(position, accountText, values, positionValue);
    // This screen shows the quote as numbers are shown everywhere else.
    for (FigureCell& cell : cells) {
        if (std::strcmp(cell.column, col::kBid) == 0)
            cell.text = FormatNumber(values.bid);
        else if (std::strcmp(cell.column, col::kAsk) == 0)
            cell.text = FormatNumber(values.ask);
    }
    for (FigureCell& cell : DayCells(day))
        cells.push_back(std::move(cell));
    return cells;
}

int InsertionRow(int rowCount, const std::function<std::pair<std::string, std::string>(int)>& keyOf,
                 const std::string& account, const std::string& symbol)
{
    for (int row = 1; row < rowCount; ++row) {
        const auto [rowAccount, rowSymbol] = keyOf(row);
        if (rowAccount > account)
            return row;
        if (rowAccount == account && rowSymbol >= symbol)
            return row + 1 < rowCount ? row + 1 : -1;
    }
    return -1;
}

} // namespace positionrows
