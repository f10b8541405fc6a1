#pragma once

#include "ui/CImageList.h"
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"

#include <QFontMetrics>
#include <QRawFont>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

// The cells of a grid whose text is painted cut (an ellipsis in place of its end),
// measured apart from the grid's own sizing: the text's width as the painter lays it
// out in the cell's own font (the wider of the font's advance and its glyphs' advances)
// plus the room the cell keeps from it (its margins on both sides, the grid line, its
// image, the header's sort mark) against the column's width. Shown rows and columns
// only; one line per cut cell: "row,col 'text' needs N, has M".
inline QStringList CutCells(const CGridCtrl& grid)
{
    QStringList cuts;
    for (int row = 0; row < grid.GetRowCount(); ++row) {
        if (grid.GetRowHeight(row) <= 0)
            continue;
        for (int col = 0; col < grid.GetColumnCount(); ++col) {
            const int width = grid.GetColumnWidth(col);
            const CGridCellBase* cell = grid.GetCell(row, col);
            if (width <= 0 || !cell || cell->GetText().isEmpty())
                continue;
            const QString text = cell->GetText();
            const QFont font = cell->GetFontObject();
            const QFontMetrics metrics(font);
            int textWidth = metrics.horizontalAdvance(text);
            const QRawFont raw = QRawFont::fromFont(font);
            if (raw.isValid()) {
                QVector<quint32> glyphs = raw.glyphIndexesForString(text);
                const QVector<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::SeparateAdvances);
                qreal sum = 0;
                for (const QPointF& advance : advances)
                    sum += advance.x();
                textWidth = std::max(textWidth, int(std::ceil(sum)));
            }
            const int margin = int(cell->GetMargin());
            int room = width - 1 - 2 * margin;
            QRect image;
            if (cell->GetImage() >= 0 && grid.GetImageList() && grid.GetImageList()->GetImageRect(cell->GetImage(), image))
                room -= image.width() + margin;
            if (row == 0 && col == grid.GetSortColumn())
                room -= std::max(metrics.height() - 4, 0);
            if (!(cell->GetFormat() & DT_SINGLELINE))
                continue; // wrapped text is not cut with an ellipsis
            if (textWidth > room)
                cuts << QStringLiteral("%1,%2 '%3' needs %4, has %5")
                            .arg(row)
                            .arg(col)
                            .arg(text)
                            .arg(textWidth + width - room)
                            .arg(width);
        }
    }
    return cuts;
}
