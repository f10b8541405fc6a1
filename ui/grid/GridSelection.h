#pragma once

#include "ui/grid/CCellID.h"
#include "ui/grid/CCellRange.h"

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

// A set of cells, as the grid keeps its selected cells. The key holds the whole row
// and the whole column, so any grid size works. No widget code: the grid keeps the
// cells' own selected bits in step with it.
class GridSelection
{
public:
    bool Contains(CCellID cell) const { return m_cells.count(Key(cell)) != 0; }
    void Add(CCellID cell) { m_cells.insert(Key(cell)); }
    void Remove(CCellID cell) { m_cells.erase(Key(cell)); }
    // Gives back the room of a large set too: emptying a set keeps its buckets, and
    // each later emptying would sweep them all again.
    void Clear() { std::unordered_set<uint64_t>().swap(m_cells); }
    bool Empty() const { return m_cells.empty(); }
    // Room for `count` cells in all, so that a large selection grows without rehashing.
    void Reserve(size_t count) { m_cells.reserve(count); }
    // Calls visit(cell) for every cell; the set must not change meanwhile.
    template <class Visit>
    void ForEach(Visit&& visit) const
    {
        for (uint64_t key : m_cells)
            visit(Cell(key));
    }
    size_t Count() const { return m_cells.size(); }

    // A copy of the cells, in no particular order, safe to walk while the set changes.
    std::vector<CCellID> Cells() const;
    // The smallest range holding every cell; (rowCount, colCount, -1, -1) when empty.
    CCellRange Bounds(int rowCount, int colCount) const;
    // Moves the cells of rows first .. first + newRowOf.size() - 1: a cell of row
    // first + k goes to row first + newRowOf[k]. Cells of other rows stay.
    void MoveRows(int first, const std::vector<int>& newRowOf);

    // Every cell has non-negative coordinates.
    bool CheckInvariants() const;

private:
    static uint64_t Key(CCellID cell) { return (uint64_t(uint32_t(cell.row)) << 32) | uint32_t(cell.col); }
    static CCellID Cell(uint64_t key) { return CCellID(int(uint32_t(key >> 32)), int(uint32_t(key))); }

    std::unordered_set<uint64_t> m_cells;
};
