#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Writes the lines of a history export: fields joined by commas, each line ending in
// CR LF, no quoting. Commas, carriage returns and line feeds inside a field become
// blanks, so every line keeps its field count. The file is written whole (WriteWholeFile):
// false, with `reason`, when it cannot be written, and an earlier file of that name is
// left whole.
bool WriteHistoryCsv(const QString& path, const std::vector<QStringList>& lines, QString* reason = nullptr);
