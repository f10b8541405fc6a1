#pragma once

#include <QStringList>

#include <functional>
#include <span>

class CGridCtrl;
class QIODevice;

// The texts of one grid row, in column order, where they are not all in its cells.
using GridRowTexts = std::function<QStringList(int row)>;

// Writes the grid as comma-separated text into the open file: one line per row (fixed
// rows included) ending in "\n", the cells in column order joined by ",". Commas,
// carriage returns and line feeds inside a cell become blanks, so every line keeps
// its columns. No quoting and no header of its own. Writes nothing for a grid of at
// most one row or at most one column. Given `rowTexts`, each row's texts come from it
// instead of the cells.
void WriteGridCsv(const CGridCtrl& grid, QIODevice& file, const GridRowTexts& rowTexts = {});

// Writes the given columns of the grid's rows below the header as tab-separated text,
// one line per row ending in "\r\n". Tabs, carriage returns and line feeds inside a
// cell become blanks.
void WriteGridColumnsText(const CGridCtrl& grid, std::span<const int> columns, QIODevice& file);
