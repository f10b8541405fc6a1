#pragma once

#include <QByteArray>
#include <QStringList>

#include <span>

class CGridCtrl;
class QIODevice;

// Writes the grid as comma-separated text into the open file: one line per row (fixed
// rows included) ending in "\n", the cells in column order joined by ",". Commas,
// carriage returns and line feeds inside a cell become blanks, so every line keeps
// its columns. No quoting and no header of its own. Writes nothing for a grid of at
// most one row or at most one column.
void WriteGridCsv(const CGridCtrl& grid, QIODevice& file);

// Appends one line of that text: the texts in order joined by ",", each with its commas,
// carriage returns and line feeds as blanks, and "\n".
void AppendCsvLine(QByteArray& out, const QStringList& texts);

// Writes the given columns of the grid's rows below the header as tab-separated text,
// one line per row ending in "\r\n". Tabs, carriage returns and line feeds inside a
// cell become blanks.
void WriteGridColumnsText(const CGridCtrl& grid, std::span<const int> columns, QIODevice& file);
