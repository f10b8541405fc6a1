/*
 * Checks what single grid cells hold and answer: attributes that fall back to the default cell of
 * their kind, the rule that picks the background colour, assignment, reset and fonts. Most tests
 * reach a cell through a small grid, because the fallback goes through the grid; a cell without
 * one has nothing to fall back to. The last test counts the memory blocks shared by all CGridCell
 * objects, so it measures against a count taken at its start and turns the event loop itself.
 */
#include "ui/grid/CGridCell.h"
#include "ui/grid/CGridDefaultCell.h"
#include "tests/ui/GridTestSupport.h"

#include <QCoreApplication>

namespace {

using CGridCellTest = GridFixture;

TEST_F(CGridCellTest, UnsetAttributesComeFromTheDefaultCellOfTheCellsKind)
{
    // One fixed row and one fixed column give four kinds of cell: corner, column header, row
    // header and body. The table below has one of each.
    Shape(3, 3, 1, 1);
    const struct
    {
        int row;
        int col;
        bool fixedRow;
        bool fixedCol;
    } cases[] = {{0, 0, true, true}, {0, 1, true, false}, {1, 0, false, true}, {2, 2, false, false}};
    for (const auto& c : cases) {
        CGridCellBase* cell = grid.GetCell(c.row, c.col);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->GetDefaultCell(), grid.GetDefaultCell(c.fixedRow, c.fixedCol));
        EXPECT_TRUE(cell->IsDefaultFont());
        EXPECT_EQ(cell->GetFont(), grid.GetDefaultCell(c.fixedRow, c.fixedCol)->GetFont());
        EXPECT_EQ(cell->GetMargin(), grid.GetDefaultCell(c.fixedRow, c.fixedCol)->GetMargin());
    }
    // A new cell carries the default format: left, centred vertically, one line, no
    // prefix, end ellipsis.
    EXPECT_EQ(grid.GetCell(2, 2)->GetFormat(), 0x8824u);
    // Colours are not filled in from the default cell: an unset one reads as CLR_DEFAULT, unlike
    // the font and the margin above.
    EXPECT_EQ(grid.GetCell(2, 2)->GetTextClr(), CLR_DEFAULT);
    EXPECT_EQ(grid.GetCell(2, 2)->GetBackClr(), CLR_DEFAULT);
}

TEST_F(CGridCellTest, ACellWithoutAGridFallsBackToNothing)
{
    CGridCell cell;
    EXPECT_EQ(cell.GetDefaultCell(), nullptr);
    EXPECT_EQ(cell.GetFormat(), 0u);
    EXPECT_EQ(cell.GetMargin(), 0u);
    EXPECT_EQ(cell.GetFont(), nullptr);
}

TEST_F(CGridCellTest, BackgroundRule)
{
    Shape(2, 2);
    const COLORREF own = RGB(1, 2, 3);
    const COLORREF hover = RGB(4, 5, 6);
    const COLORREF highlight = RGB(7, 8, 9);
    const COLORREF selection = RGB(10, 11, 12);
    // The colour for selected highlighted cells belongs to the grid, while the highlight colour
    // itself is set on each cell.
    grid.SetRowHighlightSelColor(selection);
    // The order of precedence is hover, then the row highlight (in the selection colour if the
    // cell is selected), then the own colour. In the second row the mouse is over a highlighted
    // cell and the hover colour wins.
    const struct
    {
        bool hoverOn;
        bool mouseOver;
        bool rowHighlight;
        bool selected;
        COLORREF expected;
    } cases[] = {
        {false, true, false, false, own},          // no own hover colour: the mouse changes nothing
        {true, true, true, false, hover},          // hovering beats row highlighting
        {true, false, true, false, highlight},     // not hovered: the row highlight
        {true, false, true, true, selection},      // a selected highlighted cell: the selection colour
        {true, false, false, false, own},
    };
    for (const auto& c : cases) {
        // All cases use the same cell, so each one sets every switch, or a switch left on by the
        // case before would decide the result.
        CGridCell& cell = static_cast<CGridCell&>(*grid.GetCell(1, 1));
        cell.SetBackClr(own);
        cell.SetHoverColour(c.hoverOn, hover);
        cell.SetMouseOver(c.mouseOver);
        cell.SetRowHighlight(c.rowHighlight);
        cell.SetRowHighlightColour(highlight);
        cell.SetState(c.selected ? GVIS_SELECTED : 0);
        EXPECT_EQ(cell.GetBackClr(), c.expected) << c.hoverOn << c.mouseOver << c.rowHighlight << c.selected;
    }
}

TEST_F(CGridCellTest, WithoutOwnColourAndHoverTheBackgroundStaysUnset)
{
    Shape(2, 2);
    CGridCellBase* cell = grid.GetCell(1, 1);
    cell->SetMouseOver(true);
    EXPECT_EQ(cell->GetBackClr(), CLR_DEFAULT);
}

TEST_F(CGridCellTest, AssignmentCopiesTheColourTheSourceShowsNow)
{
    Shape(2, 2);
    CGridCellBase* source = grid.GetCell(1, 1);
    source->SetText("IBM");
    source->SetData(77);
    source->SetBackClr(RGB(1, 1, 1));
    source->SetHoverColour(true, RGB(9, 9, 9));
    source->SetMouseOver(true);
    const LogFont font{"Arial", -11, 0, 700, 0, 0};
    source->SetFont(&font);

    CGridCell target;
    // The cast makes this an assignment between base references, which is how a cell can be copied
    // without knowing its exact type.
    static_cast<CGridCellBase&>(target) = *source;
    EXPECT_EQ(target.GetText(), "IBM");
    EXPECT_EQ(target.GetData(), 77);
    EXPECT_EQ(target.GetGrid(), &grid);
    // The source shows its hover colour at this moment, so the target gets RGB(9, 9, 9) as its own
    // background and not RGB(1, 1, 1). The hover switch is not taken over.
    EXPECT_EQ(target.GetBackClr(), RGB(9, 9, 9));
    EXPECT_FALSE(target.GetHoverColourOn());
    ASSERT_FALSE(target.IsDefaultFont());
    EXPECT_EQ(*target.GetFont(), font);
}

TEST_F(CGridCellTest, ResetKeepsTheDataWord)
{
    CGridCell cell;
    cell.SetText("x");
    cell.SetData(5);
    cell.SetImage(2);
    cell.SetState(GVIS_SELECTED);
    cell.SetTextClr(RGB(1, 2, 3));
    // Reset() clears text, image, state and colours, but whoever keeps a value in the data word
    // still finds it there.
    cell.Reset();
    EXPECT_EQ(cell.GetData(), 5);
    EXPECT_TRUE(cell.GetText().isEmpty());
    EXPECT_EQ(cell.GetImage(), -1);
    EXPECT_EQ(cell.GetState(), 0u);
    EXPECT_EQ(cell.GetTextClr(), CLR_DEFAULT);
}

TEST_F(CGridCellTest, NullFontReturnsATextCellToTheDefaultButADefaultCellKeepsItsFont)
{
    Shape(2, 2);
    CGridCellBase* cell = grid.GetCell(1, 1);
    const LogFont font{"Courier", -20, 0, 400, 1, 0};
    cell->SetFont(&font);
    EXPECT_FALSE(cell->IsDefaultFont());
    cell->SetFont(nullptr);
    EXPECT_TRUE(cell->IsDefaultFont());

    CGridDefaultCell* def = grid.GetDefaultCell(false, false);
    // Copied by value, so the comparison below cannot end up comparing the font with itself.
    const LogFont before = *def->GetFont();
    def->SetFont(nullptr);
    ASSERT_NE(def->GetFont(), nullptr);
    EXPECT_EQ(*def->GetFont(), before);
}

TEST_F(CGridCellTest, ADefaultCellIsReadOnlyAndIgnoresDataAndState)
{
    CGridDefaultCell* def = grid.GetDefaultCell(true, false);
    // Neither setter has any effect on a default cell: the data stays 0 and the state stays
    // GVIS_READONLY.
    def->SetData(9);
    def->SetState(GVIS_SELECTED);
    EXPECT_EQ(def->GetData(), 0);
    EXPECT_EQ(def->GetState(), GVIS_READONLY);
}

TEST_F(CGridCellTest, SettingADefaultFontMeasuresMarginAndSize)
{
    CGridDefaultCell* def = grid.GetDefaultCell(false, false);
    const LogFont small{"DejaVu Sans", -10, 0, 400, 0, 0};
    const LogFont large{"DejaVu Sans", -30, 0, 400, 0, 0};
    def->SetFont(&small);
    // Height and width are kept before the next SetFont(), which measures them anew for the larger
    // font.
    const int smallHeight = def->GetHeight();
    const int smallWidth = def->GetWidth();
    def->SetFont(&large);
    EXPECT_GT(def->GetHeight(), smallHeight);
    EXPECT_GT(def->GetWidth(), smallWidth);
    EXPECT_GT(def->GetMargin(), 0u);
}

} // namespace

// The cell pool keeps the blocks of cells freed in one handler for the cells written
// next (a list reloaded in one go takes no fresh blocks from the heap), and gives them
// back when the event loop turns: a grid that held 40,000 cells leaves at most the one
// block the pool keeps once it is destroyed, and so does freeing its rows' cells.
TEST(CGridCellPool, KeepsFreedBlocksForTheNextCellsUntilTheEventLoopTurns)
{
    // Blocks freed by earlier tests may still wait for the event loop. They are given back first,
    // so that the count taken next is a steady base.
    QCoreApplication::processEvents();
    const std::size_t before = CGridCell::PoolBlocks();
    // The fewest blocks of 32 KiB that 40,000 cells can fill, rounded down. If a cell took 64
    // bytes, 2,560,000 / 32,768 would give 78.
    const std::size_t used = 40000 * sizeof(CGridCell) / (32 * 1024);
    {
        CGridCtrl grid(2000, 20);
        const auto writeAll = [&grid](const QString& text) {
            for (int row = 0; row < 2000; ++row)
                for (int col = 0; col < 20; ++col)
                    grid.SetItemText(row, col, text);
        };
        writeAll(QStringLiteral("x"));
        const std::size_t full = CGridCell::PoolBlocks();
        EXPECT_GE(full, before + used);
        // A reload: every row dropped and written again before the loop turns.
        grid.SetRowCount(0);
        // All the cells are gone but the event loop has not turned, so the blocks must still be
        // there, and the second writeAll() has to manage with them.
        EXPECT_EQ(CGridCell::PoolBlocks(), full);
        grid.SetRowCount(2000);
        writeAll(QStringLiteral("y"));
        EXPECT_EQ(CGridCell::PoolBlocks(), full);
        // The blocks hold live cells again by now, so a turn of the loop must not take any of them
        // away.
        QCoreApplication::processEvents();
        EXPECT_EQ(CGridCell::PoolBlocks(), full);

        for (int row = 0; row < 2000; ++row)
            grid.FreeRowCells(row);
        QCoreApplication::processEvents();
        EXPECT_LE(CGridCell::PoolBlocks(), before + 1);
        // Writes after the blocks were given back, one cell in each row, so that the pool has to
        // start again and the grid is destroyed with cells in it.
        for (int row = 0; row < 2000; ++row)
            grid.SetItemText(row, 3, QStringLiteral("y"));
    }
    // The grid went at the brace above. Its blocks are returned only in this turn of the loop.
    QCoreApplication::processEvents();
    EXPECT_LE(CGridCell::PoolBlocks(), before + 1);
}
