/*
 * Helpers for the ticker grids: adding and trimming rows, styling them, and moving rectangles and
 * column widths between a window and its saved layout. A new row goes in with InsertTop, and Cut
 * then drops the oldest at the bottom. ApplyRect and ApplyWidths take the byte count from
 * TickerLayout::Read and leave alone what the record didn't hold.
 */
#include "client/market/tickers/TickerTape.h"

#include "client/market/tickers/TickerLayout.h"
#include "client/shell/frame/LayoutBytes.h"
#include "client/shell/frame/frmTemplet.h"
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
    // The header counts as a row, so at most 99 data rows remain.
    if (grid.GetRowCount() > kMaxRows)
        grid.SetRowCount(kMaxRows);
    grid.Refresh();
}

void ApplyFontAndLines(CGridCtrl& grid, const std::string& fontText, int flag)
{
    LogFont font;
    // Empty or unparsable text leaves the grid's present font.
    if (!fontText.empty() && ParseFontText(font, fontText))
        grid.setFont(ToQFont(font));
    // A flag of 7 passes 3; the higher bits aren't line bits.
    grid.SetGridLines(flag & 3);
}

void ColourRow(CGridCtrl& grid, int row, COLORREF text, COLORREF background)
{
    for (int col = 0; col < grid.GetColumnCount(); ++col) {
        grid.SetItemFgColour(row, col, text);
        grid.SetItemBkColour(row, col, background);
    }
}

QString WatchText(const char* text)
{
    return text ? QString::fromLatin1(text) : QString();
}

void ApplyRect(frmTemplet& frame, const TickerLayout& layout, int used)
{
    if (used >= 16)
        frame.PlaceFromLayout(layout.rect);
}

void ApplyWidths(CGridCtrl& grid, const TickerLayout& layout, int used)
{
    if (!layout.HasWidths(used))
        return;
    for (int col = 0; col < layout.columns && col < grid.GetColumnCount(); ++col)
        grid.SetColumnWidth(col, layout.widths[static_cast<size_t>(col)]);
    grid.Refresh();
}

void FillLayout(TickerLayout& layout, const QRect& rect, const CGridCtrl& grid)
{
    layout.rect = rect;
    layout.widths.clear();
    // Columns the grid lacks get 0, so the record keeps its fixed number of widths.
    for (int col = 0; col < layout.columns; ++col)
        layout.widths.push_back(col < grid.GetColumnCount() ? grid.GetColumnWidth(col) : 0);
}

void ReadWidths(CGridCtrl& grid, const uint8_t* at, int count)
{
    int32_t previous = 0;
    for (int col = 0; col < count; ++col) {
        const int32_t width = GetInt32LE(at + 4 * col);
        previous = width < 0 ? previous : width;
        // Widths beyond the grid's columns are still read but not applied.
        if (col < grid.GetColumnCount())
            grid.SetColumnWidth(col, previous);
    }
    grid.Refresh();
}

} // namespace tickertape
