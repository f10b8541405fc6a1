#pragma once

#include "ui/grid/CGridCtrl.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>

// Where each record's row is in a list whose data rows carry the record's key (a cell's
// data or text), so that a record's update finds its row without reading the rows from
// the top. The index follows the rows its owner inserts and deletes; rows that moved
// another way (a sort, a new row count, a row's data rewritten) change the grid's rows
// stamp, and the grid's rows are indexed again at the next look-up. A key has one row:
// the owner inserts a row for a key that has none. A row inserted on top and the last row
// deleted move no entry (the entries keep their rows less an offset that every row shares),
// so a capped list with new rows on top costs the same per record however long it is.
template <class Key, class Hash = std::hash<Key>>
class GridRowIndex
{
public:
    using ReadKey = std::function<Key(const CGridCtrl&, int row)>;

    explicit GridRowIndex(ReadKey read) : m_read(std::move(read)) {}

    // The data row of the key; -1 when none. A row found holds the key still, or the
    // grid is indexed again.
    int Row(const CGridCtrl& grid, const Key& key)
    {
        Follow(grid);
        auto it = m_rows.find(key);
        if (it != m_rows.end() && (RowOf(*it) >= grid.GetRowCount() || !(m_read(grid, RowOf(*it)) == key))) {
            Forget();
            Follow(grid);
            it = m_rows.find(key);
        }
        return it == m_rows.end() ? -1 : RowOf(*it);
    }

    // The rows are indexed again at the next look-up (their keys moved to another column).
    void Forget() { m_indexed = false; }

    // The owner inserted `row` and gave it the key, right after a look-up.
    void Inserted(const CGridCtrl& grid, const Key& key, int row)
    {
        if (!m_indexed)
            return; // the next look-up indexes the grid, the new row among them
        // A row appended moves none.
        if (row < grid.GetRowCount() - 1)
            Shift(grid, row, 1);
        m_rows[key] = row - m_offset;
        m_stamp = grid.RowsStamp();
    }

    // The owner wrote cells of rows (their data words too) but no key and moved no row,
    // right after a look-up: the index stays as it is.
    void Rewritten(const CGridCtrl& grid)
    {
        if (m_indexed)
            m_stamp = grid.RowsStamp();
    }

    // The owner deleted `row`, right after a look-up.
    void Deleted(const CGridCtrl& grid, int row)
    {
        if (!m_indexed)
            return;
        std::erase_if(m_rows, [this, row](const auto& entry) { return RowOf(entry) == row; });
        if (row < grid.GetRowCount()) // rows were below it
            Shift(grid, row + 1, -1);
        m_stamp = grid.RowsStamp();
    }

    // The owner deleted the last row, which held `key` (read with KeyAt before), right
    // after a look-up: no other entry moves, and the key's entry is found by the key.
    void DeletedLast(const CGridCtrl& grid, const Key& key)
    {
        if (!m_indexed)
            return;
        if (auto it = m_rows.find(key); it != m_rows.end() && RowOf(*it) == grid.GetRowCount())
            m_rows.erase(it);
        m_stamp = grid.RowsStamp();
    }

    Key KeyAt(const CGridCtrl& grid, int row) const { return m_read(grid, row); }

private:
    void Follow(const CGridCtrl& grid)
    {
        if (m_indexed && m_stamp == grid.RowsStamp())
            return;
        m_rows.clear();
        m_offset = 0;
        for (int row = grid.GetRowCount() - 1; row >= grid.GetFixedRowCount(); --row) // the first row of a key wins
            m_rows[m_read(grid, row)] = row;
        m_stamp = grid.RowsStamp();
        m_indexed = true;
    }

    int RowOf(const std::pair<const Key, int>& entry) const { return entry.second + m_offset; }

    // The rows from `row` down moved by `by`: every row when `row` is the first data row.
    void Shift(const CGridCtrl& grid, int row, int by)
    {
        if (row <= grid.GetFixedRowCount()) {
            m_offset += by;
            return;
        }
        for (auto& entry : m_rows)
            entry.second += RowOf(entry) >= row ? by : 0;
    }

    ReadKey m_read;
    std::unordered_map<Key, int, Hash> m_rows; // a key's row less m_offset
    int m_offset = 0;
    uint64_t m_stamp = 0;
    bool m_indexed = false;
};

// The common kind: the key is a column's cell data.
inline GridRowIndex<uint32_t> RowsByData(int column)
{
    return GridRowIndex<uint32_t>(
        [column](const CGridCtrl& grid, int row) { return static_cast<uint32_t>(grid.GetItemData(row, column)); });
}
