#include "ui/grid/WriteGridCsv.h"

#include "ui/grid/CGridCtrl.h"

#include <QIODevice>

void WriteGridCsv(const CGridCtrl& grid, QIODevice& file, const GridRowTexts& rowTexts)
{
    const int rows = grid.GetRowCount();
    const int columns = grid.GetColumnCount();
    if (rows <= 1 || columns <= 1)
        return;
    QByteArray line;
    QStringList texts;
    for (int row = 0; row < rows; ++row) {
        line.clear();
        if (rowTexts)
            texts = rowTexts(row);
        for (int column = 0; column < columns; ++column) {
            if (column > 0)
                line += ',';
            QByteArray cell = (rowTexts ? texts.value(column) : grid.GetItemText(row, column)).toUtf8();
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

void WriteGridColumnsText(const CGridCtrl& grid, std::span<const int> columns, QIODevice& file)
{
    QByteArray line;
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        line.clear();
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i)
                line += '\t';
            QByteArray cell = grid.GetItemText(row, columns[i]).toUtf8();
            for (char& c : cell) {
                if (c == '\t' || c == '\r' || c == '\n')
                    c = ' ';
            }
            line += cell;
        }
        line += "\r\n";
        file.write(line);
    }
}
