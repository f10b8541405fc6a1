#include "client/managers/risk/RiskPositionRows.h"

#include "ui/grid/CGridCtrl.h"

bool RiskPositionRows::Before(std::string_view symbol, int type, std::string_view otherSymbol, int otherType)
{
    const int order = symbol.compare(otherSymbol);
    return order < 0 || (order == 0 && type > otherType);
}

void RiskPositionRows::Follow(const CGridCtrl& grid)
{
    if (m_indexed && m_stamp == grid.RowsStamp())
        return;
    m_rows.clear();
    for (int row = grid.GetRowCount() - 1; row >= grid.GetFixedRowCount(); --row) // the first row of a key wins
        m_rows[Key(grid.GetItemText(row, 0).toStdString(), static_cast<int>(grid.GetItemData(row, 0)))] = row;
    m_stamp = grid.RowsStamp();
    m_indexed = true;
}

int RiskPositionRows::Find(const CGridCtrl& grid, std::string_view symbol, int type)
{
    Follow(grid);
    const auto it = m_rows.find(std::pair<std::string_view, int>(symbol, type));
    return it == m_rows.end() ? -1 : it->second;
}

int RiskPositionRows::PlaceOf(const CGridCtrl& grid, std::string_view symbol, int type)
{
    Follow(grid);
    const auto next = m_rows.upper_bound(std::pair<std::string_view, int>(symbol, type));
    return next == m_rows.end() ? -1 : next->second;
}

void RiskPositionRows::Inserted(const CGridCtrl& grid, std::string_view symbol, int type, int row)
{
    if (!m_indexed)
        return; // the next look-up indexes the grid, the new row among them
    // The index stood for the rows PlaceOf saw; a row appended moves none of them.
    if (row < grid.GetRowCount() - 1) {
        for (auto& [key, at] : m_rows)
            at += at >= row ? 1 : 0;
    }
    m_rows[Key(std::string(symbol), type)] = row;
    m_stamp = grid.RowsStamp();
}
