#include "ui/grid/WriteGridCsv.h"

#include "ui/grid/CGridCtrl.h"

#include <QIODevice>

void WriteGridCsv(const CGridCtrl& grid, QIODevice& file)
{
    const int rows = grid.GetRowCount();
    const int columns = grid.GetColumnCount();
    if (rows <= 1 || columns <= 1)
        return;
    QByteArray line;
    for (int row = 0; row < rows; ++row) {
        line.clear();
        for (int column = 0; column < columns; ++column) {
            if (column > 0)
                line += ',';
            QByteArray cell = grid.GetItemText(row, column).toUtf8();
            for (char& c : cell) {
                if (c == ',' || c == '\r' || c == '\n')
                    c = ' ';
            }
            line += cell;
        }
        line += '\n';
        file.write(line);
    }
}
