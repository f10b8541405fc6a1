/*
 * Passes each call straight to the held grid, converting cell text between its QString and the
 * interface's UTF-8 std::string.
 */
#include "ui/grid/GridColumnAdapter.h"

#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridHeaderFont.h"

int GridColumnAdapter::GetColumnCount() const
{
    return m_grid.GetColumnCount();
}

void GridColumnAdapter::SetColumnCount(int count)
{
    m_grid.SetColumnCount(count);
}

std::string GridColumnAdapter::GetItemText(int row, int column) const
{
    return m_grid.GetItemText(row, column).toStdString();
}

void GridColumnAdapter::SetItemText(int row, int column, const std::string& text)
{
    m_grid.SetItemText(row, column, QString::fromStdString(text));
}

int GridColumnAdapter::GetColumnWidth(int column) const
{
    return m_grid.GetColumnWidth(column);
}

void GridColumnAdapter::SetColumnWidth(int column, int width)
{
    m_grid.SetColumnWidth(column, width);
}

// The leading :: picks the free function; without it the name would find this member, whose
// parameters don't take a grid, and the call wouldn't compile.
void GridColumnAdapter::SetGridHeaderFont(int firstColumn, int lastColumn, bool emphasis)
{
    ::SetGridHeaderFont(m_grid, firstColumn, lastColumn, emphasis);
}
