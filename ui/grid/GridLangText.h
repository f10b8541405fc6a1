#pragma once

#include <QString>

#include <string_view>

class CGridCtrl;

// Grid cells in the user's language: each setter gives the cell the key's language
// text, or leaves the English text already there when the language has none.
void SetGridLangText(CGridCtrl* grid, int row, int col, std::string_view key);
// The same with `affix` joined before the text (`before`) or after it.
void SetGridLangTextAffix(CGridCtrl* grid, int row, int col, std::string_view key, const QString& affix, bool before);
