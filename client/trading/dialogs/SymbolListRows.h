#pragma once

#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"

#include <functional>
#include <string>
#include <vector>

// The selected rows of a symbol list grid (the symbol lists kept on the order server),
// split for one remove request: those taken, in row order, while `take` accepts the
// next symbol, and the selected rows left after its first refusal.
struct SelectedSymbols
{
    std::vector<int> taken;
    std::vector<std::string> symbols;
    std::vector<int> left;
};

// `take` sees each selected symbol with the number taken so far.
inline SelectedSymbols TakeSelectedSymbols(const CGridCtrl& grid, int col,
                                           const std::function<bool(const std::string&, size_t)>& take)
{
    SelectedSymbols selected;
    bool full = false;
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row) {
        if (!grid.IsCellSelected(row, col))
            continue;
        std::string symbol = grid.GetItemText(row, col).toStdString();
        full = full || !take(symbol, selected.symbols.size());
        if (full) {
            selected.left.push_back(row);
            continue;
        }
        selected.taken.push_back(row);
        selected.symbols.push_back(std::move(symbol));
    }
    return selected;
}

// Deletes the taken rows; the selected rows left stay selected where they moved to.
inline void DeleteTakenRows(CGridCtrl& grid, int col, const SelectedSymbols& selected)
{
    for (auto row = selected.taken.rbegin(); row != selected.taken.rend(); ++row)
        grid.DeleteRow(*row);
    // Each left row moved up by the taken rows above it.
    size_t above = 0;
    for (int row : selected.left) {
        while (above < selected.taken.size() && selected.taken[above] < row)
            ++above;
        const int now = row - static_cast<int>(above);
        grid.SetItemState(now, col, grid.GetItemState(now, col) | GVIS_SELECTED);
    }
}
