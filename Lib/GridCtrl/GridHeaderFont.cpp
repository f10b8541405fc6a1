/*
 * Builds one font from the grid's own and sets it on the row 0 cells of a column range.
 */
#include "Lib/GridCtrl/GridHeaderFont.h"

#include "Lib/ComFunction/GdiQt.h"
#include "Lib/GridCtrl/CGridCtrl.h"

void SetGridHeaderFont(CGridCtrl& grid, int firstColumn, int lastColumn, bool emphasis)
{
    LogFont font = ToLogFont(grid.font());
    font.faceName = "MS Shell Dlg";
    font.underline = 0;
    if (emphasis) {
        font.height -= 2;
        font.weight = 500;
    }
    // Both ends are included; a firstColumn above lastColumn changes nothing.
    for (int column = firstColumn; column <= lastColumn; ++column)
        grid.SetItemFont(0, column, font);
}
