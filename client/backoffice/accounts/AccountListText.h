#pragma once

#include <QString>

class CGridCtrl;

// The account list as a text file: one line per data row, tab-separated cells of the
// columns Account, Branch, Status, AcctType, rrno, ClearID, linkBP, Owner, Note and
// CreateDate, each line ended by CR LF. Tabs and line breaks inside a cell become
// spaces so the columns hold. Written whole (WriteWholeFile): false, with `reason`, and an
// earlier file left whole, when the file cannot be written.
bool WriteAccountListText(const CGridCtrl& grid, const QString& path, QString* reason = nullptr);
