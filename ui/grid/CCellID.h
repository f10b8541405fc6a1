#pragma once

// The address of one cell: row, then column. (-1, -1) is no cell.
class CCellID
{
public:
    int row = -1;
    int col = -1;

    constexpr CCellID() = default;
    constexpr CCellID(int r, int c) : row(r), col(c) {}

    // Both coordinates not negative; whether the cell is inside a grid is CGridCtrl::IsValid.
    constexpr bool IsValid() const { return row >= 0 && col >= 0; }
    constexpr bool operator==(const CCellID&) const = default;
};
