/*
 * Turns a grid's cell texts into delimited UTF-8 lines, building and writing one row at a time in
 * a reused buffer.
 */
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
    QStringList texts;
    for (int row = 0; row < rows; ++row) {
        line.clear();
        texts.clear();
        for (int column = 0; column < columns; ++column)
            texts.push_back(grid.GetItemText(row, column));
        AppendCsvLine(line, texts);
        file.write(line);
    }
}

void AppendCsvLine(QByteArray& out, const QStringList& texts)
{
    for (qsizetype column = 0; column < texts.size(); ++column) {
        if (column > 0)
            out += ',';
        // Only the bytes added for this cell are cleaned, so the commas already placed between
        // cells survive.
        const qsizetype start = out.size();
        out += texts[column].toUtf8();
        // Going byte by byte is enough in UTF-8: every byte of a multi-byte character is 0x80 or
        // above and cannot match a separator.
        for (qsizetype i = start; i < out.size(); ++i) {
            char& c = out.data()[i];
            if (c == ',' || c == '\r' || c == '\n')
                c = ' ';
        }
    }
    out += '\n';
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
            // Cleaned before it joins the line, so that the tabs between cells are kept.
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
