/*
 * Checks that grid cells take a language text when its key is known and keep their own text when
 * it is not.
 */
#include "core/Globalization.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridLangText.h"

#include <gtest/gtest.h>

namespace {

TEST(GridLangTextTest, LanguageTextsReplaceTheEnglishOnlyWhereTheyExist)
{
    Globalization::GetInstance().ParseLine(u"symbol = Code");
    CGridCtrl grid(1, 3, 1, 0);
    for (int col = 0; col < 3; ++col)
        grid.SetItemText(0, col, "Symbol");
    SetGridLangText(&grid, 0, 0, "symbol");
    SetGridLangText(&grid, 0, 1, "no_such_key");
    SetGridLangTextAffix(&grid, 0, 2, "symbol", " (1)", false);
    EXPECT_EQ(grid.GetItemText(0, 0), "Code");
    EXPECT_EQ(grid.GetItemText(0, 1), "Symbol");
    EXPECT_EQ(grid.GetItemText(0, 2), "Code (1)");
    // The flag puts the affix in front. The cell is built anew from the key, so the earlier " (1)"
    // is gone.
    SetGridLangTextAffix(&grid, 0, 2, "symbol", "ISLD  ", true);
    EXPECT_EQ(grid.GetItemText(0, 2), "ISLD  Code");
    SetGridLangTextAffix(&grid, 0, 1, "no_such_key", "x", true);
    EXPECT_EQ(grid.GetItemText(0, 1), "Symbol");
    // A null grid must be accepted; the test passes if the call returns.
    SetGridLangText(nullptr, 0, 0, "symbol");
    FreeLangTexts();
}

} // namespace
