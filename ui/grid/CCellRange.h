/*
 * Holds a block of grid cells as four plain bounds, both ends included. The setters change one
 * bound at a time and nothing puts them in order, so the caller keeps each minimum at or below its
 * maximum.
 */
#pragma once

#include "ui/grid/CCellID.h"

// A rectangle of cells: minimum row, minimum column, maximum row, maximum column.
class CCellRange
{
public:
    constexpr CCellRange() = default;
    constexpr CCellRange(int minRow, int minCol, int maxRow, int maxCol)
        : m_minRow(minRow), m_minCol(minCol), m_maxRow(maxRow), m_maxCol(maxCol)
    {
    }

    constexpr int GetMinRow() const { return m_minRow; }
    constexpr int GetMinCol() const { return m_minCol; }
    constexpr int GetMaxRow() const { return m_maxRow; }
    constexpr int GetMaxCol() const { return m_maxCol; }
    constexpr void SetMinRow(int row) { m_minRow = row; }
    constexpr void SetMinCol(int col) { m_minCol = col; }
    constexpr void SetMaxRow(int row) { m_maxRow = row; }
    constexpr void SetMaxCol(int col) { m_maxCol = col; }

    constexpr CCellID GetTopLeft() const { return CCellID(m_minRow, m_minCol); }
    // Number of cells, without any check of the bounds.
    constexpr int Count() const { return (m_maxRow - m_minRow + 1) * (m_maxCol - m_minCol + 1); }

    constexpr bool operator==(const CCellRange&) const = default;

private:
    int m_minRow = -1;
    int m_minCol = -1;
    int m_maxRow = -1;
    int m_maxCol = -1;
};
