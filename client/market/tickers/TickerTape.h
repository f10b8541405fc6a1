#pragma once

#include "ui/ColorRef.h"

#include <QString>

#include <cstdint>
#include <string>

class CGridCtrl;
class QRect;
class frmTemplet;
struct TickerLayout;

// What the ticker tapes share: a grid of newest-first rows under one header row, at
// most kMaxRows rows in all, and the layout parts of the ticker screens.
namespace tickertape {

inline constexpr int kMaxRows = 100;

// Inserts a row headed by `heading` just under the header (appended to a grid that
// holds only the header); returns its index, or -1 when the grid refused it.
int InsertTop(CGridCtrl& grid, const QString& heading);
// Drops the bottom rows beyond kMaxRows and redraws.
void Cut(CGridCtrl& grid);
// Gives the grid the font of `fontText` (when one can be made of it) and the
// grid-line mode of flag bits 0-1.
void ApplyFontAndLines(CGridCtrl& grid, const std::string& fontText, int flag);
// Text and background colour of every cell of a row.
void ColourRow(CGridCtrl& grid, int row, COLORREF text, COLORREF background);
// A watch event's type, state or time text for a cell; empty for none.
QString WatchText(const char* text);

// A layout part's rectangle, when it was read (`used` bytes) and some window could have
// it; its column widths, when they were read.
void ApplyRect(frmTemplet& frame, const TickerLayout& layout, int used);
void ApplyWidths(CGridCtrl& grid, const TickerLayout& layout, int used);
// The rectangle and widths of a frame's layout part.
void FillLayout(TickerLayout& layout, const QRect& rect, const CGridCtrl& grid);

// Reads `count` column widths at `at` into the grid; a negative width repeats the
// previous column's (0 before the first).
void ReadWidths(CGridCtrl& grid, const uint8_t* at, int count);

} // namespace tickertape
