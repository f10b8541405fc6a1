#include "ui/grid/GridHeaderFont.h"

#include "ui/grid/CGridCtrl.h"
#include "ui/grid/CGridDefaultCell.h"

void SetGridHeaderFont(CGridCtrl& grid, int firstColumn, int lastColumn, bool emphasis)
{
    // The grid's own font is the one its data cells take from the normal default cell.
    LogFont font = *grid.GetDefaultCell(false, false)->GetFont();
    font.faceName = "MS Shell Dlg";
    font.underline = 0;
    if (emphasis) {
        font.height -= 2;
        font.weight = 500;
    }
    for (int column = firstColumn; column <= lastColumn; ++column)
        grid.SetItemFont(0, column, font);
}
