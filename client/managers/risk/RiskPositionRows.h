#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

class CGridCtrl;

// Where each position's row is in Risk Control's position grid: a row is keyed by its
// symbol (column 0's text) and type (column 0's data). The rows run by symbol, and
// within a symbol short, margin, cash; a new position's row goes before the row of the
// next key in that order. The index follows the rows the view inserts; rows that moved
// another way (a header sort, a new row count) change the grid's rows stamp, and the
// grid's rows are indexed again.
class RiskPositionRows
{
public:
    // The key's row; -1 when it has none.
    int Find(const CGridCtrl& grid, std::string_view symbol, int type);
    // The row a new key's row is inserted before; -1 to append it.
    int PlaceOf(const CGridCtrl& grid, std::string_view symbol, int type);
    // The view inserted the key's row at `row` (the place PlaceOf gave, nothing else
    // changed since) and wrote its key: the rows from there down moved one down.
    void Inserted(const CGridCtrl& grid, std::string_view symbol, int type, int row);

    // Whether one key comes before another in the rows' order.
    static bool Before(std::string_view symbol, int type, std::string_view otherSymbol, int otherType);

private:
    using Key = std::pair<std::string, int>;
    struct Order
    {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const
        {
            return Before(a.first, a.second, b.first, b.second);
        }
    };
    void Follow(const CGridCtrl& grid);

    std::map<Key, int, Order> m_rows;
    uint64_t m_stamp = 0;
    bool m_indexed = false;
};
