#include "client/market/tickers/TickerTape.h"

#include "client/shell/frame/LayoutBytes.h"
#include "core/text/LogFont.h"
#include "core/text/strfuncs.h"
#include "ui/GdiQt.h"
#include "ui/grid/CGridCtrl.h"

namespace tickertape {

int InsertTop(CGridCtrl& grid, const QString& heading)
{
    return grid.InsertRow(heading, grid.GetRowCount() > 1 ? 1 : -1);
}

void Cut(CGridCtrl& grid)
{
    if (grid.GetRowCount() > kMaxRows)
        grid.SetRowCount(kMaxRows);
    grid.Refresh();
}

void ApplyFontAndLines(CGridCtrl& grid, const std::string& fontText, int flag)
{
    LogFont font;
    if (!fontText.empty() && ParseFontText(font, fontText))
        grid.setFont(ToQFont(font));
    grid.SetGridLines(flag & 3);
}

void ColourRow(CGridCtrl& grid, int row, COLORREF text, COLORREF background)
{
    for (int col = 0; col < grid.GetColumnCount(); ++col) {
        grid.SetItemFgColour(row, col, text);
        grid.SetItemBkColour(row, col, background);
    }
}

void ReadWidths(CGridCtrl& grid, const uint8_t* at, int count)
{
    int32_t previous = 0;
    for (int col = 0; col < count; ++col) {
        const int32_t width = GetInt32LE(at + 4 * col);
        previous = width < 0 ? previous : width;
        if (col < grid.GetColumnCount())
            grid.SetColumnWidth(col, previous);
    }
    grid.Refresh();
}

void WriteWidths(const CGridCtrl& grid, uint8_t* at, int count)
{
    for (int col = 0; col < count; ++col)
        PutInt32LE(at + 4 * col, col < grid.GetColumnCount() ? grid.GetColumnWidth(col) : 0);
}

} // namespace tickertape
