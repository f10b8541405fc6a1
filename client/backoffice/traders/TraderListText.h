#pragma once

#include <QString>

class CGridCtrl;

// The trader list as a text file: one line per data row, the cells of Logon, Brid,
// Type, Status, RestrictType, Owner, Add 1, Note and CreateDate joined by tabs, each
// line ended by CR LF. Tabs and line breaks inside a cell become spaces so the columns
// hold. Written whole (WriteWholeFile): false, with `reason`, and an earlier file left
// whole, when the file cannot be written.
bool WriteTraderListText(const CGridCtrl& grid, const QString& path, QString* reason = nullptr);
