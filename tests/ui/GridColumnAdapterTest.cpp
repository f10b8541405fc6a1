/*
 * Checks that a column layout reaches the grid through the adapter and that widths come back the
 * same way, then that header cells get the right font. Each test first shapes the fixture's grid,
 * since titles, widths and fonts are set on its existing cells.
 */
#include "ui/grid/GridColumnAdapter.h"

#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridDefaultCell.h"
#include "ui/grid/GridHeaderFont.h"
#include "core/ColumnsHelper.h"
#include "tests/ui/GridTestSupport.h"

#include <QFont>

namespace {

class GridColumnAdapterTest : public GridFixture
{
protected:
    GridColumnAdapter adapter{grid};
};

TEST_F(GridColumnAdapterTest, ALayoutPutsItsTitlesAndWidthsOnTheGrid)
{
    Shape(3, 1, 1, 0);
    ColumnsHelper columns({[] { return true; }, [](const std::string&, const std::string& english) { return english; }});
    columns.AddColumn({"Symbol", "symbol", 0, 50, 1});
    columns.AddColumn({"Price", "price", 1, 60, 0});
    columns.AddColumn({"Route", "route", -1, 45, 0});
    columns.ApplyToGrid(adapter);

    // Three columns were added, but Route's place of -1 keeps it off the grid.
    EXPECT_EQ(grid.GetColumnCount(), 2);
    EXPECT_EQ(Column(0).front(), "Symbol");
    EXPECT_EQ(Column(1).front(), "Price");
    EXPECT_EQ(grid.GetColumnWidth(1), 60);

    // Widened on the grid alone; ReadWidths has to carry the 90 back into the layout, which still
    // held 60.
    grid.SetColumnWidth(1, 90);
    columns.ReadWidths(adapter);
    EXPECT_EQ(columns.GetColumn("Price")->width, 90);
}

TEST_F(GridColumnAdapterTest, TheEmphasisedHeaderFontIsTallerAndHalfBold)
{
    Shape(2, 3, 1, 0);
    QFont own("Arial");
    own.setPixelSize(11);
    own.setUnderline(true);
    grid.setFont(own);
    // Covers columns 0 to 1. Height 11 becomes 13, and the underline of the grid's font is not
    // taken over.
    SetGridHeaderFont(grid, 0, 1, true);

    for (int column : {0, 1}) {
        const LogFont* font = grid.GetCell(0, column)->GetFont();
        ASSERT_NE(font, nullptr) << column;
        EXPECT_EQ(font->faceName, "MS Shell Dlg");
        EXPECT_EQ(font->height, -13);
        EXPECT_EQ(font->weight, 500);
        EXPECT_EQ(font->underline, 0);
    }
    const LogFont* untouched = grid.GetCell(0, 2)->GetFont();
    // A cell outside the range may have no font of its own, so null passes too.
    EXPECT_TRUE(untouched == nullptr || untouched->faceName != "MS Shell Dlg");
}

TEST_F(GridColumnAdapterTest, TheHeaderFontStartsFromTheFontTheGridsDataCellsUse)
{
    Shape(2, 2, 1, 0);
    const LogFont own{"DejaVu Serif", -17, 0, 700, 1, 0};
    grid.GetDefaultCell(false, false)->SetFont(&own);
    SetGridHeaderFont(grid, 1, 1, false);

    const LogFont* font = grid.GetCell(0, 1)->GetFont();
    ASSERT_NE(font, nullptr);
    // Without emphasis only the face name changes; height, weight and the rest come from the data
    // cells' font.
    EXPECT_EQ(*font, (LogFont{"MS Shell Dlg", -17, 0, 700, 1, 0}));
}

} // namespace
