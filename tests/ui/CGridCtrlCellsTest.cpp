/*
 * Checks how the grid stores and answers for its cells: reading and writing them through GV_ITEM
 * masks or single setters, marks for modified cells, and the selection. A write can touch three
 * things besides the cell's value: the mark on the cell, the mark on the whole grid and the sorted
 * state, so many tests clear the marks first and then look at what one call sets. The selection is
 * asked for in several ways that have to agree, which a long random run compares with a plain set.
 * Places outside the grid are refused or read as blank.
 */
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/CGridCell.h"
#include "ui/grid/CGridTreeCell.h"
#include "tests/ui/GridTestSupport.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>

namespace {

using CGridCtrlCellsTest = GridFixture;

// One mask bit: how to fill its field, and how to tell the field came back.
struct MaskCase
{
    const char* name;
    uint32_t mask;
    std::function<void(GV_ITEM&)> fill;
    std::function<bool(const GV_ITEM&)> check;
};

// GoogleTest calls this to print a parameter in its messages. Without it the struct would appear
// as raw bytes.
void PrintTo(const MaskCase& c, std::ostream* os)
{
    *os << c.name;
}

// Joins the grid fixture with a parameter, so that each mask bit runs as a test of its own on a
// fresh grid.
class GvItemMask : public GridFixture, public ::testing::WithParamInterface<MaskCase>
{
};

const LogFont kFont{"Courier", -15, 0, 700, 1, 1};

// Compares the one field that belongs to the bit. A bit without a field gives false, so a new bit
// missing from the switch fails the test instead of slipping through.
bool SameField(uint32_t bit, const GV_ITEM& a, const GV_ITEM& b)
{
    switch (bit) {
    case GVIF_TEXT:
        return a.strText == b.strText;
    case GVIF_IMAGE:
        return a.iImage == b.iImage;
    case GVIF_PARAM:
        return a.lParam == b.lParam;
    case GVIF_STATE:
        return a.nState == b.nState;
    case GVIF_BKCLR:
        return a.crBkClr == b.crBkClr;
    case GVIF_FGCLR:
        return a.crFgClr == b.crFgClr;
    case GVIF_FORMAT:
        return a.nFormat == b.nFormat;
    case GVIF_FONT:
        return a.lfFont == b.lfFont;
    case GVIF_MARGIN:
        return a.nMargin == b.nMargin;
    }
    return false;
}

INSTANTIATE_TEST_SUITE_P(
    EachBit, GvItemMask,
    ::testing::Values(
        MaskCase{"text", GVIF_TEXT, [](GV_ITEM& i) { i.strText = "AAPL"; }, [](const GV_ITEM& i) { return i.strText == "AAPL"; }},
        MaskCase{"image", GVIF_IMAGE, [](GV_ITEM& i) { i.iImage = 3; }, [](const GV_ITEM& i) { return i.iImage == 3; }},
        MaskCase{"param", GVIF_PARAM, [](GV_ITEM& i) { i.lParam = -77; }, [](const GV_ITEM& i) { return i.lParam == -77; }},
        MaskCase{"state", GVIF_STATE, [](GV_ITEM& i) { i.nState = GVIS_READONLY; }, [](const GV_ITEM& i) { return i.nState == GVIS_READONLY; }},
        MaskCase{"bkclr", GVIF_BKCLR, [](GV_ITEM& i) { i.crBkClr = RGB(1, 2, 3); }, [](const GV_ITEM& i) { return i.crBkClr == RGB(1, 2, 3); }},
        MaskCase{"fgclr", GVIF_FGCLR, [](GV_ITEM& i) { i.crFgClr = RGB(4, 5, 6); }, [](const GV_ITEM& i) { return i.crFgClr == RGB(4, 5, 6); }},
        MaskCase{"format", GVIF_FORMAT, [](GV_ITEM& i) { i.nFormat = 0x8826; }, [](const GV_ITEM& i) { return i.nFormat == 0x8826; }},
        MaskCase{"font", GVIF_FONT, [](GV_ITEM& i) { i.lfFont = kFont; }, [](const GV_ITEM& i) { return i.lfFont == kFont; }},
        MaskCase{"margin", GVIF_MARGIN, [](GV_ITEM& i) { i.nMargin = 9; }, [](const GV_ITEM& i) { return i.nMargin == 9; }}),
    [](const ::testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

TEST_P(GvItemMask, SetsAndReadsBackOnlyItsField)
{
    Shape(4, 4, 1, 1);
    const MaskCase& c = GetParam();
    GV_ITEM item;
    item.row = 2;
    item.col = 2;
    // Only this bit is set, so SetItem() may use only the field that fill() writes.
    item.mask = c.mask;
    c.fill(item);
    ASSERT_TRUE(grid.SetItem(&item));

    GV_ITEM back;
    back.row = 2;
    back.col = 2;
    // 0x1FF sets the nine lowest bits and so asks for all the fields in the table at once.
    back.mask = 0x1FF;
    ASSERT_TRUE(grid.GetItem(&back));
    EXPECT_TRUE(c.check(back));

    // Every other field is what an untouched cell reports (state aside: the cell is
    // now marked modified).
    GV_ITEM fresh;
    fresh.row = 3;
    fresh.col = 3;
    fresh.mask = 0x1FF;
    ASSERT_TRUE(grid.GetItem(&fresh));
    // Visits one bit at a time, doubling from 1 up to GVIF_MARGIN. The field under test is skipped
    // because it should differ, and the state because the write has marked the cell.
    for (uint32_t bit = 1; bit <= GVIF_MARGIN; bit <<= 1) {
        if (bit != c.mask && bit != GVIF_STATE) {
            EXPECT_TRUE(SameField(bit, back, fresh)) << "field " << bit;
        }
    }
}

TEST_F(CGridCtrlCellsTest, SetItemMarksTheCellEvenForColoursOnly)
{
    Shape(4, 4, 1, 1);
    GV_ITEM item;
    item.row = 3;
    item.col = 2;
    item.mask = GVIF_BKCLR | GVIF_FGCLR;
    item.crBkClr = RGB(9, 9, 9);
    item.crFgClr = RGB(8, 8, 8);
    // GVIF_TEXT is not in the mask, so this text must not reach the cell.
    item.strText = "ignored";
    ASSERT_TRUE(grid.SetItem(&item));
    EXPECT_EQ(grid.GetItemBkColour(3, 2), RGB(9, 9, 9));
    EXPECT_EQ(grid.GetCell(3, 2)->GetTextClr(), RGB(8, 8, 8));
    EXPECT_TRUE(grid.GetItemText(3, 2).isEmpty());
    // SetItem() marks the cell whichever fields it writes. SetItemBkColour() and SetItemFgColour()
    // set the same colours without a mark.
    EXPECT_TRUE(grid.GetCell(3, 2)->IsModified());
}

TEST_F(CGridCtrlCellsTest, ItemCallsOutsideTheGridAreRefused)
{
    Shape(3, 3);
    GV_ITEM item;
    // Rows run from 0 to 2, so row 3 is the first one outside.
    item.row = 3;
    item.col = 0;
    item.mask = GVIF_TEXT;
    EXPECT_FALSE(grid.SetItem(&item));
    EXPECT_FALSE(grid.GetItem(&item));
    EXPECT_FALSE(grid.SetItem(nullptr));
    EXPECT_FALSE(grid.SetItemText(-1, 0, "x"));
    EXPECT_FALSE(grid.SetItemText(0, 3, QLatin1StringView("x")));
    EXPECT_FALSE(grid.SetItemData(0, 3, 1));
    EXPECT_FALSE(grid.SetItemState(0, 3, GVIS_SELECTED));
    EXPECT_EQ(grid.GetItemData(0, 3), 0);
    EXPECT_EQ(grid.GetItemState(-1, 0), 0u);
    // Outside the grid the colour reads as 0. A cell that exists but has no colour gives
    // CLR_DEFAULT instead.
    EXPECT_EQ(grid.GetItemBkColour(9, 9), 0u);
    EXPECT_FALSE(grid.IsItemEditing(9, 9));
}

TEST_F(CGridCtrlCellsTest, TextAndNumbers)
{
    Shape(4, 3);
    grid.SetItemText(1, 1, "123abc");
    grid.SetItemText(1, 2, "abc");
    EXPECT_TRUE(grid.SetItemTextFmt(2, 1, "%d-%s", 7, "x"));
    // Row 4 is outside a grid of 4 rows, so the formatted text is refused like a plain one.
    EXPECT_FALSE(grid.SetItemTextFmt(4, 1, "%d", 7));
    EXPECT_TRUE(grid.SetItemInt(3, 1, -45));
    // GetItemInt() reads the number at the start of the text and stops at the first other
    // character: "123abc" gives 123, "7-x" gives 7 and "abc" gives 0. The last two rows lie
    // outside the grid and read as an empty text and 0.
    const struct
    {
        int row;
        int col;
        const char* text;
        int value;
    } cases[] = {
        {1, 1, "123abc", 123}, {1, 2, "abc", 0}, {2, 1, "7-x", 7}, {3, 1, "-45", -45}, {-1, 1, "", 0}, {1, 3, "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(grid.GetItemText(c.row, c.col), c.text) << c.row << "," << c.col;
        EXPECT_EQ(grid.GetItemInt(c.row, c.col), c.value) << c.row << "," << c.col;
    }
}

// Text handed over as Latin-1 is the same text as the QString of it: stored inside the
// cell or on the heap, compared either way, in a text cell and in a tree cell.
TEST_F(CGridCtrlCellsTest, LatinTextIsTheSameTextAsItsQString)
{
    Shape(3, 3, 1);
    // Only the cell in column 2 becomes a tree cell. Column 1 keeps the ordinary type, so the loop
    // below runs the same checks on both.
    ASSERT_TRUE(grid.SetCellType(2, 2, []() -> std::unique_ptr<CGridCellBase> { return std::make_unique<CGridTreeCell>(); }));
    // The lengths include none, 16 and 17 characters, to cover short and longer texts. The last
    // entry has bytes above 0x7F, which must be read as Latin-1 and not as UTF-8.
    const char* const texts[] = {"", "IBM", "1234567890123456", "12/15/26 06:30:00", "caf\xe9 cr\xe8me"};
    for (const int col : {1, 2}) {
        for (const char* latin : texts) {
            const QLatin1StringView view(latin);
            const QString text(view);
            SCOPED_TRACE(text.toStdString() + " in column " + std::to_string(col));
            ASSERT_TRUE(grid.SetItemText(2, col, view));
            EXPECT_EQ(grid.GetItemText(2, col), text);
            EXPECT_TRUE(grid.GetCell(2, col)->TextEquals(view));
            EXPECT_TRUE(grid.GetCell(2, col)->TextEquals(QStringView(text)));
            // Differs from "IBM" in its last letter only, so for that entry equal length is not
            // enough to pass.
            EXPECT_FALSE(grid.GetCell(2, col)->TextEquals(QLatin1StringView("IBN")));
            // Now the other way round: stored from a QString and compared with the Latin-1 form.
            ASSERT_TRUE(grid.SetItemText(2, col, text));
            EXPECT_TRUE(grid.GetCell(2, col)->TextEquals(view));
        }
        // Text beyond Latin-1 never equals a Latin-1 text of the same length.
        grid.SetItemText(2, col, QStringLiteral(u"\u65e5\u672c"));
        EXPECT_FALSE(grid.GetCell(2, col)->TextEquals(QLatin1StringView("ab")));
        EXPECT_TRUE(grid.GetCell(2, col)->TextEquals(QStringView(u"\u65e5\u672c")));
    }
}

// A text the cell shows already changes nothing: no write, no mark; any other text is
// written as SetItemText writes it, whichever form it comes in.
TEST_F(CGridCtrlCellsTest, ChangeItemTextWritesOnlyAChangedText)
{
    Shape(4, 4, 1);
    // "IBMX" begins like the text shown and the last pair differs in its final digit, so neither a
    // common start nor an equal length may pass for an unchanged text.
    const struct
    {
        const char* shown;
        const char* text;
        bool latin;
        bool writes;
    } cases[] = {
        {"IBM", "IBM", true, false},
        {"IBM", "IBM", false, false},
        {"IBM", "IBN", true, true},
        {"IBM", "IBMX", false, true},
        {"", "", true, false},
        {"", "0", false, true},
        {"12/15/26 06:30:00", "12/15/26 06:30:00", true, false},
        {"12/15/26 06:30:00", "12/15/26 06:30:01", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " -> " + c.text + (c.latin ? " (Latin-1)" : ""));
        ASSERT_TRUE(grid.SetItemText(2, 2, QString::fromLatin1(c.shown)));
        // Writing the shown text has marked the cell and the grid. Without this line a call that
        // writes nothing would still find both marks set.
        grid.SetModified(false);
        const bool wrote = c.latin ? grid.ChangeItemText(2, 2, QLatin1StringView(c.text))
                                   : grid.ChangeItemText(2, 2, QString::fromLatin1(c.text));
        EXPECT_EQ(wrote, c.writes);
        EXPECT_EQ(grid.GetItemText(2, 2), QString::fromLatin1(c.text));
        EXPECT_EQ(grid.GetCell(2, 2)->IsModified(), c.writes);
        EXPECT_EQ(grid.GetModified(), c.writes);
    }
    // Outside the grid the answer is false as well, so false does not tell an unchanged text from
    // a missing cell.
    EXPECT_FALSE(grid.ChangeItemText(9, 2, QLatin1StringView("x")));
}

TEST_F(CGridCtrlCellsTest, WhichSettersMarkACell)
{
    Shape(4, 4, 1, 1);
    // Setters of content (text, number, data, image) mark the cell. Setters of looks and state do
    // not, so recolouring a row does not make it count as modified.
    const struct
    {
        const char* name;
        std::function<bool(CGridCtrl&)> set;
        bool marks;
    } cases[] = {
        {"text", [](CGridCtrl& g) { return g.SetItemText(2, 2, "t"); }, true},
        {"Latin-1 text", [](CGridCtrl& g) { return g.SetItemText(2, 2, QLatin1StringView("t")); }, true},
        {"int", [](CGridCtrl& g) { return g.SetItemInt(2, 2, 1); }, true},
        {"data", [](CGridCtrl& g) { return g.SetItemData(2, 2, 1); }, true},
        {"image", [](CGridCtrl& g) { return g.SetItemImage(2, 2, 1); }, true},
        {"format", [](CGridCtrl& g) { return g.SetItemFormat(2, 2, 0x8826); }, false},
        {"back", [](CGridCtrl& g) { return g.SetItemBkColour(2, 2, 1); }, false},
        {"fore", [](CGridCtrl& g) { return g.SetItemFgColour(2, 2, 1); }, false},
        {"font", [](CGridCtrl& g) { return g.SetItemFont(2, 2, kFont); }, false},
        {"hover", [](CGridCtrl& g) { return g.SetItemHoverColour(2, 2, true, 1); }, false},
        {"state", [](CGridCtrl& g) { return g.SetItemState(2, 2, GVIS_READONLY); }, false},
    };
    for (const auto& c : cases) {
        grid.SetModified(false);
        ASSERT_TRUE(c.set(grid)) << c.name;
        EXPECT_EQ(grid.GetCell(2, 2)->IsModified(), c.marks) << c.name;
        // The grid's own mark follows the cell's in each of these cases, since (2, 2) is a body
        // cell. Header cells behave differently, as the next test shows.
        EXPECT_EQ(grid.GetModified(), c.marks) << c.name;
    }
}

TEST_F(CGridCtrlCellsTest, HeaderCellsMarkOnlyTheGrid)
{
    Shape(4, 4, 1);
    grid.SetModified(false);
    grid.SetItemText(0, 2, "Symbol");
    EXPECT_TRUE(grid.GetModified());
    EXPECT_FALSE(grid.GetCell(0, 2)->IsModified());
    grid.SetItemText(3, 2, "IBM");
    EXPECT_TRUE(grid.GetCell(3, 2)->IsModified());
    // Column 0 never carries a mark either, even outside the fixed area.
    grid.SetItemText(3, 0, "x");
    EXPECT_FALSE(grid.GetCell(3, 0)->IsModified());
}

TEST_F(CGridCtrlCellsTest, ClearingTheGridClearsEveryMarkAndNothingElse)
{
    Shape(4, 4, 1, 1);
    grid.SetItemText(2, 2, "a");
    grid.SetItemText(3, 3, "b");
    // Selection and focus are set so that the checks below can see them survive: they share the
    // state word with the mark that is about to be cleared.
    grid.SetSelectedRange(2, 2, 3, 3);
    grid.SetFocusCell(2, 2);
    grid.SetModified(false);
    EXPECT_FALSE(grid.GetModified());
    EXPECT_FALSE(grid.GetCell(2, 2)->IsModified());
    EXPECT_FALSE(grid.GetCell(3, 3)->IsModified());
    EXPECT_EQ(grid.GetItemState(2, 2) & (GVIS_SELECTED | GVIS_FOCUSED), GVIS_SELECTED | GVIS_FOCUSED);
    EXPECT_TRUE(grid.IsCellSelected(3, 3));
}

TEST_F(CGridCtrlCellsTest, ClearingOneCellLeavesTheGridMark)
{
    Shape(4, 4, 1, 1);
    grid.SetItemText(2, 2, "a");
    grid.SetItemText(3, 3, "b");
    // With a row and a column the call clears that one cell. The grid's mark has to stay, because
    // other cells, here (3, 3), may still be modified.
    grid.SetModified(false, 2, 2);
    EXPECT_FALSE(grid.GetCell(2, 2)->IsModified());
    EXPECT_TRUE(grid.GetCell(3, 3)->IsModified());
    EXPECT_TRUE(grid.GetModified());
}

TEST_F(CGridCtrlCellsTest, MarkingTheSortColumnEndsTheSortedState)
{
    Shape(5, 4, 1);
    // The third value is the sort column expected afterwards, where -1 means the grid no longer
    // counts as sorted. A text written into column 1 leaves column 2 sorted; the same text in
    // column 2 ends it.
    const struct
    {
        const char* name;
        std::function<void(CGridCtrl&)> act;
        int sortColumn;
    } cases[] = {
        {"another column", [](CGridCtrl& g) { g.SetItemText(2, 1, "x"); }, 2},
        {"the sort column", [](CGridCtrl& g) { g.SetItemText(2, 2, "x"); }, -1},
        {"the header of the sort column", [](CGridCtrl& g) { g.SetItemText(0, 2, "Bid"); }, -1},
        {"a colour", [](CGridCtrl& g) { g.SetItemBkColour(2, 2, 0); }, 2},
        {"the whole grid", [](CGridCtrl& g) { g.SetModified(true); }, -1},
        {"a cleared mark", [](CGridCtrl& g) { g.SetModified(false, 3, 2); }, -1},
        {"list mode", [](CGridCtrl& g) { g.SetListMode(false); }, -1},
    };
    for (const auto& c : cases) {
        // Set again for each case, because several of them end the sorted state.
        grid.SetSortColumn(2);
        c.act(grid);
        EXPECT_EQ(grid.GetSortColumn(), c.sortColumn) << c.name;
    }
}

TEST_F(CGridCtrlCellsTest, SetItemStateKeepsTheSelectionInStep)
{
    Shape(5, 4, 1, 1);
    ASSERT_TRUE(grid.SetItemState(2, 2, GVIS_SELECTED));
    EXPECT_TRUE(grid.IsCellSelected(2, 2));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(2, 2, 2, 2));
    ASSERT_TRUE(grid.SetItemState(2, 2, 0));
    // With the last selected cell gone the range has no extent left, and the grid calls such a
    // range invalid.
    EXPECT_FALSE(grid.IsValid(grid.GetSelectedCellRange()));
    // A cell that does not exist never enters the selection.
    EXPECT_FALSE(grid.SetItemState(-3, 2, GVIS_SELECTED));
    EXPECT_FALSE(grid.IsValid(grid.GetSelectedCellRange()));
}

TEST_F(CGridCtrlCellsTest, EditableAndSelectedTests)
{
    Shape(3, 3);
    grid.SetItemState(1, 1, GVIS_READONLY | GVIS_SELECTED);
    EXPECT_FALSE(grid.IsCellEditable(1, 1));
    EXPECT_TRUE(grid.IsCellEditable(1, 2));
    EXPECT_TRUE(grid.IsCellSelected(1, 1));
    // Switching off editing for the whole grid overrides the cell: (1, 2) is not read-only itself
    // but can no longer be edited.
    grid.SetEditable(false);
    EXPECT_FALSE(grid.IsCellEditable(1, 2));
    grid.EnableSelection(false);
    EXPECT_FALSE(grid.IsSelectable());
    // The cell was selected above and nobody unselected it. With selection disabled the grid still
    // answers no.
    EXPECT_FALSE(grid.IsCellSelected(1, 1));
}

TEST_F(CGridCtrlCellsTest, HoverColourSwitchesTheCellsOwnColour)
{
    Shape(3, 3);
    ASSERT_TRUE(grid.SetItemHoverColour(1, 1, true, RGB(5, 5, 5)));
    // Set on the cell directly, so the test needs no mouse event. The cell stays hovered for the
    // rest of the test.
    grid.GetCell(1, 1)->SetMouseOver(true);
    EXPECT_EQ(grid.GetItemBkColour(1, 1), RGB(5, 5, 5));
    ASSERT_TRUE(grid.SetItemHoverColour(1, 1, false, RGB(5, 5, 5)));
    // The mouse is still over the cell, but with the hover colour switched off only the cell's own
    // colour counts, and it has none.
    EXPECT_EQ(grid.GetItemBkColour(1, 1), CLR_DEFAULT);
}

} // namespace

namespace {

// Selecting and unselecting ranges and single cells in random order: every way of
// asking the grid about its selection agrees with a reference set of cells.
TEST_F(CGridCtrlCellsTest, RangeSelectionAgreesWithAReferenceSet)
{
    constexpr int kRows = 40;
    constexpr int kCols = 7;
    Shape(kRows, kCols, 1, 1);
    std::set<std::pair<int, int>> reference;
    // A fixed seed gives the same steps on each run, so the step number in a failure message is
    // enough to find the step again.
    std::mt19937 random(5);
    // Both ends can come up: pick(1, 39) is 1 plus a remainder from 0 to 38.
    const auto pick = [&random](int from, int to) { return from + int(random() % unsigned(to - from + 1)); };
    for (int step = 0; step < 600; ++step) {
        const int r0 = pick(1, kRows - 1);
        // A range covers at most nine rows and stops at the last row of the grid. Rows and columns
        // are picked from 1 on, which leaves out the headers.
        const int r1 = pick(r0, std::min(kRows - 1, r0 + 8));
        const int c0 = pick(1, kCols - 1);
        const int c1 = pick(c0, kCols - 1);
        switch (pick(0, 5)) {
        case 0:
            // Without further arguments the new range replaces the whole selection, so the
            // reference is emptied first.
            grid.SetSelectedRange(r0, c0, r1, c1);
            reference.clear();
            for (int row = r0; row <= r1; ++row)
                for (int col = c0; col <= c1; ++col)
                    reference.insert({row, col});
            break;
        case 1:
            // With both flags false the call takes the range out and leaves the rest of the
            // selection alone, so only these cells leave the reference.
            grid.SetSelectedRange(r0, c0, r1, c1, false, false);
            for (int row = r0; row <= r1; ++row)
                for (int col = c0; col <= c1; ++col)
                    reference.erase({row, col});
            break;
        case 2:
        case 3:
            // The other state bits are read and passed back, as SetItemState() replaces the whole
            // state. The focus bit set by an earlier step would be lost otherwise.
            grid.SetItemState(r0, c0, grid.GetItemState(r0, c0) | GVIS_SELECTED);
            reference.insert({r0, c0});
            break;
        case 4:
            grid.SetItemState(r0, c0, grid.GetItemState(r0, c0) & ~GVIS_SELECTED);
            reference.erase({r0, c0});
            break;
        default:
            grid.SetFocusCell(r0, c0); // the focus mark leaves the selection alone
            break;
        }
        std::set<std::pair<int, int>> listed;
        for (const CCellID& cell : grid.GetSelectedCells())
            listed.insert({cell.row, cell.col});
        ASSERT_EQ(listed, reference) << step;
        // Starts inside out, with the minimum past the last cell and the maximum at -1, so that
        // the first cell replaces all four. If the reference is empty it stays (40, 7, -1, -1),
        // and the grid must report just that for an empty selection.
        CCellRange bounds(kRows, kCols, -1, -1);
        for (const auto& [row, col] : reference)
            bounds = CCellRange(std::min(bounds.GetMinRow(), row), std::min(bounds.GetMinCol(), col),
                                std::max(bounds.GetMaxRow(), row), std::max(bounds.GetMaxCol(), col));
        ASSERT_EQ(grid.GetSelectedCellRange(), bounds) << step;
        // Goes over the header row and column too. They are not in the reference, so the grid must
        // report them as unselected.
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kCols; ++col) {
                const bool selected = reference.count({row, col}) == 1;
                ASSERT_EQ(grid.IsCellSelected(row, col), selected) << step << " " << row << "," << col;
                ASSERT_EQ(bool(grid.GetItemState(row, col) & GVIS_SELECTED), selected) << step;
                ASSERT_EQ(grid.GetCell(row, col)->IsSelectedAt(row, col), selected) << step;
                ASSERT_EQ(grid.GetCell(row, col)->IsSelected(), selected) << step << " " << row << "," << col;
            }
        }
    }
    // Cells that answered "selected" go while selected; what stays still answers right.
    grid.SelectAllCells();
    ASSERT_TRUE(grid.GetCell(kRows - 1, kCols - 1)->IsSelected());
    // Cuts the grid to 20 rows and 5 columns while everything is selected. The selection must
    // shrink with it, to rows 1 to 19 and columns 1 to 4.
    ASSERT_TRUE(grid.SetRowCount(kRows / 2));
    ASSERT_TRUE(grid.SetColumnCount(kCols - 2));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, kRows / 2 - 1, kCols - 3));
    // A single selected cell replaces the rest, so (1, 1), which answered "selected" until now,
    // has to change its answer.
    grid.SetSelectedRange(2, 2, 2, 2);
    EXPECT_FALSE(grid.GetCell(1, 1)->IsSelected());
    EXPECT_TRUE(grid.GetCell(2, 2)->IsSelected());
}

// Rows that never had a cell, rows written and rows whose cells were freed follow the
// column count alike: each place reads its text or blank, and a cell can be written in
// any column, the new ones included.
TEST_F(CGridCtrlCellsTest, RowsWithAndWithoutCellsFollowTheColumnCount)
{
    // The cases build on one another, since the same grid goes from 4 columns to 6, 2, 2 and 5.
    // Their order is part of the test.
    const struct
    {
        const char* name;
        int cols;
    } cases[] = {{"more columns", 6}, {"fewer columns", 2}, {"the same again", 2}, {"more again", 5}};
    Shape(4, 4, 1, 0);
    grid.SetItemText(1, 0, "written");
    grid.SetItemText(2, 0, "freed");
    // Row 2 has had cells and lost them, and must from now on look the same as row 3, which had
    // none written.
    grid.FreeRowCells(2);
    // Row 3 has no cell asked for until the first case writes one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(grid.SetColumnCount(c.cols));
        // Column 0 exists in all the cases, so this text has to outlive each narrowing and
        // widening.
        EXPECT_EQ(grid.GetItemText(1, 0), "written");
        for (int row = 2; row < 4; ++row)
            for (int col = 0; col < c.cols; ++col)
                EXPECT_EQ(grid.GetItemText(row, col), QString()) << row << "," << col;
        // The last column is the one most at risk after a change: with 6 columns it is column 5,
        // which did not exist before.
        const int last = c.cols - 1;
        for (int row = 1; row < 4; ++row) {
            ASSERT_TRUE(grid.SetItemText(row, last, QString::number(row)));
            EXPECT_EQ(grid.GetItemText(row, last), QString::number(row));
        }
        EXPECT_EQ(grid.GetItemText(3, c.cols), QString()) << "past the last column";
        // Empties rows 2 and 3 again, because the next case expects them blank in all columns. Row
        // 1 keeps its cells and shows that freeing is done row by row.
        grid.FreeRowCells(2);
        grid.FreeRowCells(3);
        EXPECT_EQ(grid.GetItemText(3, last), QString());
    }
}

} // namespace
