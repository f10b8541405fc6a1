#pragma once

#include "ui/grid/CGridCtrl.h"

#include <pugixml.hpp>

// The column widths of a manager grid that has no stored column layout: the first time
// the grid holds data rows, every shown column is fitted to its header and data (the
// grid's fit rules), so figures such as "$63333.00" start uncut. A stored layout keeps
// its widths.
namespace columnfirstfit {

// True when the layout element holds a stored column layout.
inline bool HasStoredColumns(const pugi::xml_node& layout)
{
    return static_cast<bool>(layout.child("Columns"));
}

// While `pending`, fits the columns as soon as the grid has data rows and clears
// `pending`; true when it fitted them now.
inline bool FitOnce(CGridCtrl& grid, bool& pending)
{
    if (!pending || grid.GetRowCount() <= grid.GetFixedRowCount())
        return false;
    grid.AutoSizeColumns();
    pending = false;
    return true;
}

} // namespace columnfirstfit
