#pragma once

#include "ui/grid/CGridCtrl.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

// Where each record's row is in a list whose data rows carry the record's key (a cell's
// data or text), so that a record's update finds its row without reading the rows from
// the top. The index follows the rows its owner inserts and deletes; rows that moved
// another way (a sort, a new row count, a row's data rewritten) change the grid's rows
// stamp, and the grid's rows are indexed again at the next look-up. A key has one row:
// the owner inserts a row for a key that has none. A row inserted on top and the first or
// last row deleted move no entry (the entries keep their rows less an offset that every
// row shares), so a capped list with new rows on top costs the same per record however
// long it is; a row coming or going elsewhere moves the rows below it in one pass over a
// plain array of rows (each key holds a slot of it).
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
        auto it = m_slots.find(key);
        if (it != m_slots.end() && (RowOf(it->second) >= grid.GetRowCount() || !(m_read(grid, RowOf(it->second)) == key))) {
            Forget();
            Follow(grid);
            it = m_slots.find(key);
        }
        return it == m_slots.end() ? -1 : RowOf(it->second);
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
        const auto [it, added] = m_slots.try_emplace(key, 0);
        if (added)
            it->second = NewSlot();
        m_rowOfSlot[it->second] = row - m_offset;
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
        std::erase_if(m_slots, [this, row](const auto& entry) {
            if (RowOf(entry.second) != row)
                return false;
            m_freeSlots.push_back(entry.second);
            return true;
        });
        Closed(grid, row);
    }

    // The same when the owner read the row's key (KeyAt) before deleting it: the entry is
    // found by the key, and the first or the last row deleted moves no other entry.
    void Deleted(const CGridCtrl& grid, int row, const Key& key)
    {
        if (!m_indexed)
            return;
        if (auto it = m_slots.find(key); it != m_slots.end() && RowOf(it->second) == row) {
            m_freeSlots.push_back(it->second);
            m_slots.erase(it);
        }
        Closed(grid, row);
    }

    // The owner deleted the last row, which held `key` (read with KeyAt before), right
    // after a look-up.
    void DeletedLast(const CGridCtrl& grid, const Key& key) { Deleted(grid, grid.GetRowCount(), key); }

    Key KeyAt(const CGridCtrl& grid, int row) const { return m_read(grid, row); }

private:
    void Follow(const CGridCtrl& grid)
    {
        if (m_indexed && m_stamp == grid.RowsStamp())
            return;
        m_slots.clear();
        m_rowOfSlot.clear();
        m_freeSlots.clear();
        m_offset = 0;
        for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row) {
            const auto [it, added] = m_slots.try_emplace(m_read(grid, row), m_rowOfSlot.size());
            if (added) // the first row of a key wins
                m_rowOfSlot.push_back(row);
        }
        m_stamp = grid.RowsStamp();
        m_indexed = true;
    }

    int RowOf(size_t slot) const { return m_rowOfSlot[slot] + m_offset; }

    size_t NewSlot()
    {
        if (m_freeSlots.empty()) {
            m_rowOfSlot.push_back(0);
            return m_rowOfSlot.size() - 1;
        }
        const size_t slot = m_freeSlots.back();
        m_freeSlots.pop_back();
        return slot;
    }

    // `row` was deleted and its entry dropped: the rows below it moved up.
    void Closed(const CGridCtrl& grid, int row)
    {
        if (row < grid.GetRowCount())
            Shift(grid, row, -1);
        m_stamp = grid.RowsStamp();
    }

    // The rows from `row` down moved by `by`: every row when `row` is the first data row.
    // Free slots move too; they are given a row again when they are used.
    void Shift(const CGridCtrl& grid, int row, int by)
    {
        if (row <= grid.GetFixedRowCount()) {
            m_offset += by;
            return;
        }
        const int from = row - m_offset;
        for (int& at : m_rowOfSlot)
            at += at >= from ? by : 0;
    }

    ReadKey m_read;
    std::unordered_map<Key, size_t, Hash> m_slots;
    std::vector<int> m_rowOfSlot; // by slot: its key's row less m_offset
    std::vector<size_t> m_freeSlots;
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
