#pragma once

#include <string>

// What the column layouts need of a grid control; the grid implements it.
// Row 0 is the header row. User-interface thread only.
class IColumnGrid
{
public:
    virtual ~IColumnGrid() = default;

    // Columns of every row, fixed columns included.
    virtual int GetColumnCount() const = 0;
    virtual void SetColumnCount(int count) = 0;
    // Empty for a cell that does not exist.
    virtual std::string GetItemText(int row, int column) const = 0;
    // Does nothing for a cell that does not exist.
    virtual void SetItemText(int row, int column, const std::string& text) = 0;
    // Pixels; the column must exist.
    virtual int GetColumnWidth(int column) const = 0;
    virtual void SetColumnWidth(int column, int width) = 0;
    // The header font of translated titles on header cells firstColumn..lastColumn:
    // the grid's own font in "MS Shell Dlg", emphasised when asked.
    virtual void SetGridHeaderFont(int firstColumn, int lastColumn, bool emphasis) = 0;
};
