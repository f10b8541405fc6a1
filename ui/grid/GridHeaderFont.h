#pragma once

class CGridCtrl;

// Gives the header cells (row 0) of columns first..last a copy of the grid's own font
// in "MS Shell Dlg" without underline; with emphasis two units taller at weight 500.
// List windows call it for their header rows, and the column layouts when they put
// translated titles there.
void SetGridHeaderFont(CGridCtrl& grid, int firstColumn, int lastColumn, bool emphasis);
