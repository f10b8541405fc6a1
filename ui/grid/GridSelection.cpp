#include "ui/grid/GridSelection.h"

#include <algorithm>

std::vector<CCellID> GridSelection::Cells() const
{
    std::vector<CCellID> cells;
    cells.reserve(m_cells.size());
    for (uint64_t key : m_cells)
        cells.push_back(Cell(key));
    return cells;
}

CCellRange GridSelection::Bounds(int rowCount, int colCount) const
{
    CCellRange range(rowCount, colCount, -1, -1);
    for (uint64_t key : m_cells) {
        const CCellID cell = Cell(key);
        range.SetMinRow(std::min(range.GetMinRow(), cell.row));
        range.SetMinCol(std::min(range.GetMinCol(), cell.col));
        range.SetMaxRow(std::max(range.GetMaxRow(), cell.row));
        range.SetMaxCol(std::max(range.GetMaxCol(), cell.col));
    }
    return range;
}

void GridSelection::MoveRows(int first, const std::vector<int>& newRowOf)
{
    const int last = first + int(newRowOf.size()) - 1;
    std::vector<uint64_t> moved;
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        const CCellID cell = Cell(*it);
        if (cell.row < first || cell.row > last) {
            ++it;
            continue;
        }
        moved.push_back(Key(CCellID(first + newRowOf[size_t(cell.row - first)], cell.col)));
        it = m_cells.erase(it);
    }
    m_cells.insert(moved.begin(), moved.end());
}

bool GridSelection::CheckInvariants() const
{
    return std::all_of(m_cells.begin(), m_cells.end(), [](uint64_t key) { return Cell(key).IsValid(); });
}
