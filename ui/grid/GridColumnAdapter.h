/*
 * Implements the IColumnGrid interface over one existing grid, keeping no column state of its own.
 */
#pragma once

#include "core/IColumnGrid.h"

class CGridCtrl;

// Lets the column layouts of the settings file drive a grid control.
class GridColumnAdapter final : public IColumnGrid
{
public:
    explicit GridColumnAdapter(CGridCtrl& grid) : m_grid(grid) {}

    int GetColumnCount() const override;
    void SetColumnCount(int count) override;
    std::string GetItemText(int row, int column) const override;
    void SetItemText(int row, int column, const std::string& text) override;
    int GetColumnWidth(int column) const override;
    void SetColumnWidth(int column, int width) override;
    void SetGridHeaderFont(int firstColumn, int lastColumn, bool emphasis) override;

private:
    // Held by reference, not owned: the grid must outlive the adapter, which can't be switched to
    // another grid.
    CGridCtrl& m_grid;
};
