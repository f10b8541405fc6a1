#pragma once

#include "client/managers/grids/GridRowIndex.h"

#include <string>
#include <string_view>

class CGridCtrl;

// Where each position's row is in Risk Control's position grid: a row is keyed by its
// symbol (column 0's text) and type (column 0's data). The rows run by symbol, and
// within a symbol short, margin, cash; a new position's row goes before the first row
// of a later key, found by halving the rows. The index is the grid's row index
// (GridRowIndex): it follows the rows the view inserts and reads the rows again after
// they moved another way.
class RiskPositionRows
{
public:
    // The key's row; -1 when it has none.
    int Find(const CGridCtrl& grid, std::string_view symbol, int type);
    // The row a new key's row is inserted before; -1 to append it.
    static int PlaceOf(const CGridCtrl& grid, std::string_view symbol, int type);
    // The view inserted the key's row at `row` right after looking the key up, and wrote
    // its key: the rows from there down moved one down.
    void Inserted(const CGridCtrl& grid, std::string_view symbol, int type, int row);

    // Whether one key comes before another in the rows' order.
    static bool Before(std::string_view symbol, int type, std::string_view otherSymbol, int otherType);
    // A key as one text: the type's digit, then the symbol.
    static std::string KeyOf(std::string_view symbol, int type);

private:
    GridRowIndex<std::string> m_rows{[](const CGridCtrl& grid, int row) {
        return KeyOf(grid.GetItemText(row, 0).toStdString(), static_cast<int>(grid.GetItemData(row, 0)));
    }};
};
