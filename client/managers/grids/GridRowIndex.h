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
// the owner inserts a row for a key that has none.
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
        if (it != m_rows.end() && (it->second >= grid.GetRowCount() || !(m_read(grid, it->second) == key))) {
            Forget();
            Follow(grid);
            it = m_rows.find(key);
        }
        return it == m_rows.end() ? -1 : it->second;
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
            Shift(row, 1);
        m_rows[key] = row;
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
        std::erase_if(m_rows, [row](const auto& entry) { return entry.second == row; });
        Shift(row + 1, -1);
        m_stamp = grid.RowsStamp();
    }

private:
    void Follow(const CGridCtrl& grid)
    {
        if (m_indexed && m_stamp == grid.RowsStamp())
            return;
        m_rows.clear();
        for (int row = grid.GetRowCount() - 1; row >= grid.GetFixedRowCount(); --row) // the first row of a key wins
            m_rows[m_read(grid, row)] = row;
        m_stamp = grid.RowsStamp();
        m_indexed = true;
    }

    // The rows from `row` down moved by `by`.
    void Shift(int row, int by)
    {
        for (auto& entry : m_rows)
            entry.second += entry.second >= row ? by : 0;
    }

    ReadKey m_read;
    std::unordered_map<Key, int, Hash> m_rows;
    uint64_t m_stamp = 0;
    bool m_indexed = false;
};

// The common kind: the key is a column's cell data.
inline GridRowIndex<uint32_t> RowsByData(int column)
{
    return GridRowIndex<uint32_t>(
        [column](const CGridCtrl& grid, int row) { return static_cast<uint32_t>(grid.GetItemData(row, column)); });
}
