/*
 * Works out what a position row contains and where it belongs, without touching a grid. The day's
 * sums become SideAverages, which decide whether the row shows and fill its last four cells;
 * RowKey and InsertionRow then give a new row its place in the sorted rows.
 */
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
    const OpenTradeSums sums = GetOpenTradeSums(accid, symbol, type);
    SideAverages day;
    day.buyShares = static_cast<int32_t>(sums.buyShares);
    day.sellShares = static_cast<int32_t>(sums.sellShares);
    // A side without shares has an average of 0 instead of a division by zero; 1000.0 bought over
    // 100 shares gives 10.0.
    day.buyAverage = day.buyShares ? sums.bought / static_cast<double>(sums.buyShares) : 0;
    day.sellAverage = day.sellShares ? sums.sold / static_cast<double>(sums.sellShares) : 0;
    return day;
}

bool IsRowShown(int onlyIntra, int zeroShare, int32_t shares, const SideAverages& day)
{
    // The holding plays no part here: 500 shares held without a trade today stay hidden, while 100
    // bought and 100 sold show even with nothing left.
    if (onlyIntra != 0)
        return day.buyShares + day.sellShares != 0;
    return shares != 0 || zeroShare != 0;
}

int PositionTypeOf(bool cash, bool isShort)
{
    // Cash wins over short, so a trade with both flags is type 1.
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

bool RowKey::Before(const RowKey& other) const
{
    if (const int order = account.compare(other.account); order != 0)
        return order < 0;
    if (const int order = symbol.compare(other.symbol); order != 0)
        return order < 0;
    return type < other.type;
}

int InsertionRow(int rowCount, const std::function<RowKey(int)>& keyOf, const RowKey& key)
{
    const int last = rowCount - 1;
    // A key that does not go before the last row is appended after one comparison, which keeps
    // filling in sorted order cheap. Row 0, the header, is never compared.
    if (last < 1 || !key.Before(keyOf(last)))
        return -1;
    // With rows 1 to 4 and a key that belongs between 2 and 3: mid 2 sets low to 3, mid 3 sets
    // high to 3, and 3 is returned.
    int low = 1, high = last;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (key.Before(keyOf(mid)))
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

} // namespace positionrows
