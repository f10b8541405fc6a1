/*
 * Finds a position's row by key and works out where a new one belongs. Find asks the row index,
 * PlaceOf searches the grid's sorted rows, and after inserting and writing the key the view
 * reports the row through Inserted.
 */
#include "client/managers/risk/RiskPositionRows.h"

#include "ui/grid/CGridCtrl.h"

bool RiskPositionRows::Before(std::string_view symbol, int type, std::string_view otherSymbol, int otherType)
{
    const int order = symbol.compare(otherSymbol);
    // Within a symbol the higher type comes first, so 3 stands before 1.
    return order < 0 || (order == 0 && type > otherType);
}

std::string RiskPositionRows::KeyOf(std::string_view symbol, int type)
{
    // Type 2 with "ABC" gives "2ABC". The mask keeps the type to one character.
    std::string key(1, static_cast<char>('0' + (type & 0x3F)));
    return key.append(symbol);
}

int RiskPositionRows::Find(const CGridCtrl& grid, std::string_view symbol, int type)
{
    return m_rows.Row(grid, KeyOf(symbol, type));
}

int RiskPositionRows::PlaceOf(const CGridCtrl& grid, std::string_view symbol, int type)
{
    const auto before = [&](int row) {
        return Before(symbol, type, grid.GetItemText(row, 0).toStdString(), static_cast<int>(grid.GetItemData(row, 0)));
    };
    // After the last row (the rows of an account shown anew come in their order), or
    // before the first row of a later key.
    const int last = grid.GetRowCount() - 1;
    if (last < grid.GetFixedRowCount() || !before(last))
        return -1;
    int low = grid.GetFixedRowCount(), high = last;
    // The new key always comes before row `high`, so that row stays a candidate and the loop ends
    // on the first later row. This relies on sorted rows.
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (before(mid))
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

void RiskPositionRows::Inserted(const CGridCtrl& grid, std::string_view symbol, int type, int row)
{
    m_rows.Inserted(grid, KeyOf(symbol, type), row);
}
