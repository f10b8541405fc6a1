/*
 * Builds a cell's language text as UTF-8 and writes it as a QString; the plain setter goes through
 * the affix one.
 */
#include "ui/grid/GridLangText.h"

#include "core/Globalization.h"
#include "ui/grid/CGridCtrl.h"

void SetGridLangText(CGridCtrl* grid, int row, int col, std::string_view key)
{
    SetGridLangTextAffix(grid, row, col, key, QString(), false);
}

void SetGridLangTextAffix(CGridCtrl* grid, int row, int col, std::string_view key, const QString& affix, bool before)
{
    std::string text;
    // An empty result or a null grid leaves the cell untouched.
    FormatLangTextAffix(text, key, affix.toStdString(), before);
    if (grid && !text.empty())
        grid->SetItemText(row, col, QString::fromStdString(text));
}
