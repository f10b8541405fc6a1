/*
 * Tests a tree outline kept in one grid column: building it from level bytes, inserting and
 * removing branches, collapsing and expanding, painting, mouse input and in-place editing. The
 * fixture creates a grid without a tree, and Build then runs TreeSetup to add the outline below
 * one heading row, so a test calls it before touching the fixture's tree cells. Tree and grid both
 * keep track of the rows, which is why many checks compare the two, for instance a row's shown
 * flag with its height. Painting tests set colours and collapse branches first, then look for
 * exact red pixels in the rendered image.
 */
#include "ui/grid/CTreeColumn.h"

#include "ui/GdiQt.h"
#include "ui/grid/CGridDefaultCell.h"
#include "ui/grid/CGridTreeCell.h"
#include "ui/grid/CInPlaceEdit.h"

#include "GridTestSupport.h"

#include <QImage>
#include <QTest>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Combined with a level to make one byte: S | 2 is a shown row at level 2. GetTreeLevel gives back
// the 2 without the bit.
constexpr uint8_t S = CTreeColumn::kShownBit;
constexpr COLORREF kRed = RGB(255, 0, 0);

// The outline every test starts from, rows 1 to 7 under one heading row:
//   1 A / 2 A1 / 3 A1a / 2 A2 / 1 B / 2 B1 / 1 C
const std::vector<uint8_t> kLevels{S | 1, S | 2, S | 3, S | 2, S | 1, S | 2, S | 1};

class TreeColumnTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid.setFrameShape(QFrame::NoFrame);
        grid.Create(QRect(0, 0, 400, 300), nullptr, 7);
        grid.show();
        ASSERT_TRUE(grid.SetColumnCount(3));
        grid.SetColumnWidth(0, 200);
    }

    void Build(const std::vector<uint8_t>& levels = kLevels, bool lines = true, bool images = false)
    {
        ASSERT_TRUE(tree.TreeSetup(&grid, 0, int(levels.size()), 1, levels.data(), lines, images));
    }

    std::vector<int> Levels() const
    {
        std::vector<int> levels;
        for (int row = 1; row < grid.GetRowCount(); ++row)
            levels.push_back(tree.GetTreeLevel(row));
        return levels;
    }

    // The rows of the tree that are shown, and every hidden row has height 0.
    std::vector<int> ShownRows() const
    {
        std::vector<int> rows;
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            const bool shown = tree.TreeCell(row)->IsShown();
            EXPECT_EQ(grid.GetRowHeight(row) > 0, shown) << "row " << row;
            if (shown)
                rows.push_back(row);
        }
        return rows;
    }

    int DefaultHeight() const { return grid.GetDefaultCell(false, false)->GetHeight(); }

    // The viewport is drawn at the image's origin, so positions from BoxOf and GetCellRect can be
    // used as image pixels directly. The image is a snapshot: later changes to the tree need
    // another call.
    QImage Paint()
    {
        QImage image(grid.viewport()->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        grid.viewport()->render(&image);
        return image;
    }

    CGridTreeCellBase* Cell(int row) const { return tree.TreeCell(row); }

    // The box of a row's cell in viewport pixels.
    QRect BoxOf(int row) const
    {
        QRect cell;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and do
        // not compile in a function that returns one.
        EXPECT_TRUE(grid.GetCellRect(row, 0, cell));
        return Cell(row)->GetBoxRect().translated(cell.topLeft());
    }

    // Declared before the tree, so the tree is destroyed first, while the grid it was set up on
    // still exists.
    CGridCtrl grid;
    CTreeColumn tree;
};

TEST_F(TreeColumnTest, StartsUnbound)
{
    EXPECT_EQ(tree.GetColumnWithTree(), -1);
    EXPECT_EQ(tree.GetFixedRowCount(), -1);
    EXPECT_EQ(tree.GetRowCount(), -1);
    EXPECT_EQ(tree.GetTreeIndent(), 10);
    EXPECT_TRUE(tree.GetTreeLines());
    EXPECT_FALSE(tree.GetTreeUsesImages());
    EXPECT_FALSE(tree.GetAllowDraw());
    EXPECT_EQ(tree.GetFormat(), 0x00008024u);
    EXPECT_EQ(tree.GetTreeImageCount(), 3);
}

TEST_F(TreeColumnTest, SetupMakesBoundTreeCellsWithTheirLevels)
{
    // The heading row exists before setup, so its text shows whether TreeSetup keeps it. The grid
    // then grows to 1 fixed row + 7 tree rows = 8.
    ASSERT_TRUE(grid.SetRowCount(1));
    grid.SetItemText(0, 0, QStringLiteral("Symbol"));
    Build();
    EXPECT_EQ(grid.GetRowCount(), 8);
    EXPECT_EQ(grid.GetFixedRowCount(), 1);
    EXPECT_EQ(tree.GetRowCount(), 8);
    EXPECT_EQ(tree.GetFixedRowCount(), 1);
    EXPECT_TRUE(tree.GetAllowDraw());
    EXPECT_EQ(Levels(), (std::vector<int>{1, 2, 3, 2, 1, 2, 1}));
    for (int row = 1; row < 8; ++row) {
        ASSERT_NE(dynamic_cast<CGridTreeCell*>(grid.GetCell(row, 0)), nullptr);
        // Coordinates are stored as (column, row), the reverse of the argument order of GetCell.
        EXPECT_EQ(Cell(row)->GetCoords(), QPoint(0, row));
        EXPECT_EQ(Cell(row)->GetGrid(), &grid);
    }
    // The heading row stays an ordinary cell, outside the tree.
    EXPECT_EQ(tree.TreeCell(0), nullptr);
    // Level 0 stands for a row outside the tree, be it the heading or a row past the end.
    EXPECT_EQ(tree.GetTreeLevel(0), 0);
    EXPECT_EQ(tree.GetTreeLevel(99), 0);
    EXPECT_EQ(grid.GetItemText(0, 0), QStringLiteral("Symbol"));
}

TEST_F(TreeColumnTest, SetupRefusesCellsThatAreNotTreeCells)
{
    // The first call fails because its factory makes ordinary grid cells, the second because
    // column 3 does not exist in a grid with columns 0 to 2.
    EXPECT_FALSE(tree.TreeSetup(&grid, 0, 7, 1, kLevels.data(), true, false, &MakeGridCell<CGridCell>));
    EXPECT_FALSE(tree.TreeSetup(&grid, 3, 7, 1, kLevels.data(), true, false));
}

TEST_F(TreeColumnTest, EmptySetupThenInsertionsBuildTheSameTree)
{
    CGridCtrl other;
    other.Create(QRect(0, 0, 400, 300), nullptr, 8);
    ASSERT_TRUE(other.SetColumnCount(3));
    CTreeColumn built;
    ASSERT_TRUE(built.TreeSetup(&other, 0, 0, 1, nullptr, false, true));
    // Into an empty tree rows go after the fixed rows whatever row is given.
    EXPECT_EQ(built.InsertTreeBranch(kLevels.data(), 3, 5, true), 1);
    // Row -1 appends. The first insertion filled rows 1 to 3, so these four start at row 4 and the
    // total is 1 + 3 + 4 = 8, the same as Build gives in one step.
    EXPECT_EQ(built.InsertTreeBranch(kLevels.data() + 3, 4, -1, true), 4);
    Build();

    ASSERT_EQ(other.GetRowCount(), grid.GetRowCount());
    for (int row = 0; row < grid.GetRowCount(); ++row)
        EXPECT_EQ(built.GetTreeLevel(row), tree.GetTreeLevel(row)) << row;
    EXPECT_EQ(built.GetRowCount(), 8);
    // The lines and images of an empty setup are not applied.
    EXPECT_TRUE(built.GetTreeLines());
    EXPECT_FALSE(built.GetTreeUsesImages());
}

TEST_F(TreeColumnTest, InsertBeforeARowMovesTheRowsBelow)
{
    Build();
    grid.SetItemText(5, 1, QStringLiteral("B data"));
    const uint8_t branch[] = {2, 3};
    // The two new rows take places 5 and 6, and the old row 5 (B) moves to row 7 with the data in
    // its other columns. The return value is the first inserted row.
    EXPECT_EQ(tree.InsertTreeBranch(branch, 2, 5, false), 5);
    EXPECT_EQ(Levels(), (std::vector<int>{1, 2, 3, 2, 2, 3, 1, 2, 1}));
    EXPECT_EQ(tree.GetRowCount(), 10);
    EXPECT_EQ(grid.GetItemText(7, 1), QStringLiteral("B data"));
    for (int row = 1; row < 10; ++row)
        EXPECT_EQ(Cell(row)->GetCoords(), QPoint(0, row));
    // Inserted rows are shown whatever their bytes say.
    EXPECT_TRUE(Cell(5)->IsShown());
    EXPECT_EQ(grid.GetRowHeight(5), DefaultHeight());
    // Inserting zero rows is refused with -1, not answered with a row number.
    EXPECT_EQ(tree.InsertTreeBranch(branch, 0, 5, false), -1);
}

struct RemoveCase
{
    int row;
    int deleted;
    std::vector<int> left;
};

class TreeRemoveTest : public TreeColumnTest, public ::testing::WithParamInterface<RemoveCase>
{
};

// A branch ends at the next row whose level is not deeper than its own. Removing row 2 (level 2)
// also takes row 3 (level 3) and stops at row 4 (level 2): 2 rows go and levels 1, 2, 1, 2, 1
// stay. The rows below move up, so their cells must report new coordinates.
TEST_P(TreeRemoveTest, RemovesTheRowWithItsDescendants)
{
    const RemoveCase& c = GetParam();
    Build();
    EXPECT_EQ(tree.RemoveTreeBranch(c.row, true), c.deleted);
    EXPECT_EQ(Levels(), c.left);
    EXPECT_EQ(tree.GetRowCount(), grid.GetRowCount());
    for (int row = 1; row < grid.GetRowCount(); ++row)
        EXPECT_EQ(Cell(row)->GetCoords(), QPoint(0, row));
}

INSTANTIATE_TEST_SUITE_P(Rows, TreeRemoveTest,
                         ::testing::Values(RemoveCase{1, 4, {1, 2, 1}},               // a top-level row up to the next one
                                           RemoveCase{2, 2, {1, 2, 1, 2, 1}},         // a branch inside
                                           RemoveCase{3, 1, {1, 2, 2, 1, 2, 1}},      // a leaf
                                           RemoveCase{7, 1, {1, 2, 3, 2, 1, 2}},      // the last row
                                           RemoveCase{0, 0, {1, 2, 3, 2, 1, 2, 1}},   // a fixed row
                                           RemoveCase{8, 0, {1, 2, 3, 2, 1, 2, 1}})); // past the tree

TEST_F(TreeColumnTest, OutlineShowsTheLevelsUpToItsLevel)
{
    Build();
    const struct
    {
        int level;
        std::vector<int> shown;
    } cases[] = {{1, {1, 5, 7}}, {2, {1, 2, 4, 5, 6, 7}}, {255, {1, 2, 3, 4, 5, 6, 7}}, {0x80, {1, 2, 3, 4, 5, 6, 7}}};
    // The cases run one after another on the same tree, so the step from level 1 to level 2 also
    // proves that hidden rows are shown again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        tree.TreeDisplayOutline(c.level);
        EXPECT_EQ(ShownRows(), c.shown);
    }
}

TEST_F(TreeColumnTest, ToggleShowsDirectChildrenThenHidesAllDescendants)
{
    Build();
    tree.TreeDisplayOutline(1);
    // Row 1 is collapsed, so this expands it by one level: rows 2 and 4 appear, while row 3, a
    // grandchild, waits until row 2 is toggled.
    tree.ToggleBranch(1);
    EXPECT_EQ(ShownRows(), (std::vector<int>{1, 2, 4, 5, 7}));
    tree.ToggleBranch(2);
    EXPECT_EQ(ShownRows(), (std::vector<int>{1, 2, 3, 4, 5, 7}));
    // Now row 1 has visible children, so the toggle collapses it and takes rows 2, 3 and 4 away
    // together, although row 2 was itself expanded.
    tree.ToggleBranch(1);
    EXPECT_EQ(ShownRows(), (std::vector<int>{1, 5, 7}));
    // The last row has nothing to toggle.
    tree.ToggleBranch(7);
    EXPECT_EQ(ShownRows(), (std::vector<int>{1, 5, 7}));
}

TEST_F(TreeColumnTest, ShowingARowAgainRestoresTheDefaultHeightButKeepsATallerOne)
{
    Build();
    grid.SetRowHeight(2, DefaultHeight() + 20);
    grid.SetRowHeight(5, DefaultHeight() + 30);
    tree.ToggleBranch(1);
    EXPECT_EQ(grid.GetRowHeight(2), 0);
    tree.ToggleBranch(1);
    // Hiding sets the height to 0 and the extra 20 pixels are not remembered, so row 2 comes back
    // at the default. Row 5 lies outside the branch of row 1, was not hidden and keeps its 30.
    EXPECT_EQ(grid.GetRowHeight(2), DefaultHeight());
    EXPECT_EQ(grid.GetRowHeight(5), DefaultHeight() + 30);
}

TEST_F(TreeColumnTest, BranchStateTellsChildrenAndLastLeaf)
{
    Build();
    tree.CollapseBranch(5);
    const struct
    {
        int row;
        bool result, plus, minus, lastLeaf;
    } cases[] = {
        {1, true, false, true, false},  // children shown, a sibling follows
        {2, true, false, true, false},  // A1 has A1a, A2 follows
        {3, false, false, false, true}, // leaf ended by a shallower row
        {4, false, false, false, true}, // A2, the last under A
        {5, true, true, false, false},  // collapsed B, C follows
        {7, false, false, false, true}, // the end of the tree
        {0, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // The outputs start as true so that an expected false proves the call wrote it, even for
        // row 0, which is not in the tree.
        bool plus = true;
        bool minus = true;
        bool lastLeaf = true;
        EXPECT_EQ(tree.GetBranchState(c.row, plus, minus, lastLeaf), c.result);
        EXPECT_EQ(plus, c.plus);
        EXPECT_EQ(minus, c.minus);
        EXPECT_EQ(lastLeaf, c.lastLeaf);
    }
}

TEST_F(TreeColumnTest, ClickOnOrJustBesideTheBoxToggles)
{
    Build();
    const QRect box = Cell(1)->GetBoxRect(); // right and bottom exclusive
    const int right = box.x() + box.width();
    const int bottom = box.y() + box.height();
    // The tested hits reach from the box's left edge to two pixels past its right edge, and from
    // two pixels above its top to its bottom edge. One pixel further on each side misses.
    const struct
    {
        QPoint point;
        bool hit;
    } cases[] = {
        {{box.x(), box.y()}, true},         {{right, bottom}, true},
        {{right + 2, box.y() - 2}, true},   {{right + 3, box.y()}, false},
        {{box.x(), box.y() - 3}, false},    {{box.x() - 1, box.y()}, false},
        {{box.x(), bottom + 1}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cell(1)->HitExpandBox(c.point), c.hit) << c.point.x() << "," << c.point.y();
    // A leaf has no box; nor has any row with lines off.
    EXPECT_FALSE(Cell(3)->HitExpandBox(Cell(3)->GetBoxRect().topLeft()));
    tree.SetTreeLines(false);
    EXPECT_FALSE(Cell(1)->HitExpandBox(box.topLeft()));
}

TEST_F(TreeColumnTest, MouseTogglesByBoxClickAndByDoubleClickOnReadOnlyCells)
{
    Build();
    // On an editable cell a double click does not toggle the branch, so the second half of the
    // test needs a read-only grid.
    grid.SetEditable(false);
    // On a release the button is named as the cause but is no longer among those held down, hence
    // the two different button arguments.
    const auto send = [&](QEvent::Type type, QPoint at) {
        QMouseEvent event(type, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &event);
    };
    const QPoint onBox = BoxOf(1).center();
    send(QEvent::MouseButtonPress, onBox);
    send(QEvent::MouseButtonRelease, onBox);
    EXPECT_EQ(ShownRows(), (std::vector<int>{1, 5, 6, 7}));

    // A double click away from the box, as Qt delivers it.
    QRect cell;
    // Read after the collapse: rows 2 to 4 now have height 0, so row 5 lies higher than before.
    ASSERT_TRUE(grid.GetCellRect(5, 0, cell));
    const QPoint onText(cell.right() - 5, cell.center().y());
    send(QEvent::MouseButtonPress, onText);
    send(QEvent::MouseButtonRelease, onText);
    send(QEvent::MouseButtonPress, onText);
    send(QEvent::MouseButtonDblClick, onText);
    send(QEvent::MouseButtonRelease, onText);
    EXPECT_EQ(ShownRows(), (std::vector<int>{1, 5, 7}));
}

TEST_F(TreeColumnTest, DoubleClickOnABoxTogglesItOnce)
{
    Build();
    grid.SetEditable(false);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, BoxOf(1).center());
    ASSERT_EQ(ShownRows(), (std::vector<int>{1, 5, 6, 7}));
    // Qt delivers press, release, press, double click, release.
    // Expanded once: the direct children show again.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, BoxOf(1).center());
    // If both presses of the double click had toggled the branch, it would be collapsed again with
    // 1, 5, 6, 7 shown. Row 3 stays hidden because expanding brings back direct children alone.
    EXPECT_EQ(ShownRows(), (std::vector<int>{1, 2, 4, 5, 6, 7}));
    // Collapsed once.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, BoxOf(5).center());
    EXPECT_EQ(ShownRows(), (std::vector<int>{1, 2, 4, 5, 7}));
}

TEST_F(TreeColumnTest, DoubleClickOnAnEditableCellDoesNotToggle)
{
    Build();
    Cell(5)->OnDblClick(QPoint(150, 5));
    EXPECT_EQ(ShownRows(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // The flag is added to the existing state so that the cell's other state bits are kept.
    grid.SetItemState(5, 0, grid.GetItemState(5, 0) | GVIS_READONLY);
    Cell(5)->OnDblClick(QPoint(150, 5));
    EXPECT_EQ(ShownRows(), (std::vector<int>{1, 2, 3, 4, 5, 7}));
}

TEST_F(TreeColumnTest, CellsShareTheTreeColumnsAttributes)
{
    Build();
    // Data, text colour, format and font live in the tree column and not in the cell, so a value
    // set through one row is read back through another.
    Cell(2)->SetData(42);
    EXPECT_EQ(Cell(6)->GetData(), 42);
    EXPECT_EQ(grid.GetItemData(7, 0), 42);
    Cell(3)->SetTextClr(kRed);
    EXPECT_EQ(Cell(1)->GetTextClr(), kRed);
    Cell(3)->SetFormat(DT_RIGHT | DT_SINGLELINE);
    EXPECT_EQ(tree.GetFormat(), DT_RIGHT | DT_SINGLELINE);

    LogFont font;
    font.faceName = "Arial";
    font.height = -30;
    font.weight = 400;
    Cell(1)->SetFont(&font);
    const QFontMetrics metrics(ToQFont(font));
    // Setting a font also changes the indent, to the font's height plus its leading, replacing the
    // initial 10.
    EXPECT_EQ(tree.GetTreeIndent(), metrics.height() + metrics.leading());
    EXPECT_FALSE(Cell(7)->IsDefaultFont());
    EXPECT_EQ(*Cell(7)->GetFont(), font);

    // Row highlight fills the cell; a tree cell has no hover colour.
    Cell(4)->SetRowHighlightColour(RGB(1, 2, 3));
    Cell(4)->SetRowHighlight(true);
    EXPECT_EQ(Cell(4)->GetBackClr(), RGB(1, 2, 3));
    Cell(4)->SetHoverColour(true, kRed);
    EXPECT_FALSE(Cell(4)->GetHoverColourOn());
}

TEST_F(TreeColumnTest, CellWithoutTreeColumnAnswersDefaults)
{
    CGridTreeCell cell;
    // With no tree column there is nowhere to store shared data, so the 5 is dropped and GetData
    // answers 0. The text belongs to the cell itself and is kept.
    cell.SetData(5);
    cell.SetText(QStringLiteral("x"));
    EXPECT_EQ(cell.GetData(), 0);
    EXPECT_EQ(cell.GetFormat(), 0u);
    EXPECT_EQ(cell.GetTextClr(), CLR_DEFAULT);
    EXPECT_EQ(cell.GetBackClr(), CLR_DEFAULT);
    EXPECT_EQ(cell.GetFont(), nullptr);
    EXPECT_EQ(cell.GetGrid(), nullptr);
    EXPECT_TRUE(cell.IsDefaultFont());
    EXPECT_EQ(cell.GetText(), QStringLiteral("x"));
    EXPECT_EQ(cell.GetLevelByte(), 0x80);
    cell.SetImage(0xFFFF);
    EXPECT_EQ(cell.GetImage(), -1);
    QImage image(50, 20, QImage::Format_RGB32);
    QPainter painter(&image);
    EXPECT_FALSE(cell.Draw(painter, 1, 0, QRect(0, 0, 50, 20)));
}

// Whether any pixel of `area` has the colour.
bool Shows(const QImage& image, const QRect& area, COLORREF colour)
{
    const QRgb wanted = ToQColor(colour).rgb();
    // QRect's right() and bottom() are inclusive, so a 1 by 1 rectangle tests exactly one pixel
    // and an empty one tests none.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Points outside the image count as not coloured. The comparison is exact, so a
            // blended shade of the colour would not match.
            if (image.valid(x, y) && image.pixel(x, y) == wanted)
                return true;
        }
    }
    return false;
}

TEST_F(TreeColumnTest, BoxesShowPlusWhenCollapsedAndMinusWhenExpanded)
{
    Build();
    tree.SetTreeLineColour(kRed);
    tree.SetTreeUsesImages(true);
    tree.CollapseBranch(5);
    const QImage image = Paint();

    const struct
    {
        int row;
        bool verticalBar; // the plus's bar through the box
        int image;
    } cases[] = {{1, false, CTreeColumn::kImageExpanded}, {2, false, CTreeColumn::kImageExpanded},
                 {5, true, CTreeColumn::kImageCollapsed}, {3, false, CTreeColumn::kImageLeaf}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const QRect box = BoxOf(c.row);
        const int xm = box.x() + box.width() / 2;
        const int ym = box.y() + box.height() / 2;
        // Looks at the middle column two and three pixels below the box's top, clear of the frame,
        // where a plus has its upright bar and a minus has nothing.
        EXPECT_EQ(Shows(image, QRect(xm, box.y() + 2, 1, 2), kRed), c.verticalBar);
        if (c.image != CTreeColumn::kImageLeaf) {
            EXPECT_TRUE(Shows(image, QRect(box.x(), box.y(), 1, 1), kRed)); // the box's corner
            EXPECT_TRUE(Shows(image, QRect(box.x() + 2, ym, 1, 1), kRed));   // the minus bar
        }
        EXPECT_EQ(Cell(c.row)->GetImage(), c.image);
    }
    // An expanded branch has a line down towards its first child.
    const QRect box1 = BoxOf(1);
    const int xm1 = box1.x() + box1.width() / 2;
    EXPECT_TRUE(Shows(image, QRect(xm1, box1.y() + box1.height() + 1, 1, 1), kRed));
    // A top-level row has no line to its left; a top-level leaf shows nothing.
    EXPECT_FALSE(Shows(image, QRect(0, BoxOf(1).y(), BoxOf(1).x(), BoxOf(1).height()), kRed));
    // The last row of the tree never shows a box.
    const QRect last = BoxOf(7);
    EXPECT_FALSE(Shows(image, QRect(last.x() + 1, last.y(), last.width() - 2, 1), kRed));
}

TEST_F(TreeColumnTest, LinesJoinEachRowToItsParentAndPassOnToLaterSiblings)
{
    Build();
    tree.SetTreeLineColour(kRed);
    // One picture serves for the whole table, so the line colour has to be set before it is taken.
    const QImage image = Paint();
    const int indent = tree.GetTreeIndent();
    // A point of a row's cell: x counted in indents left of the box's middle, y at the
    // cell's top, the box's middle or the cell's bottom above the grid line.
    enum Y { Top, Middle, Bottom };
    const struct
    {
        int row;
        int indentsLeft;
        Y y;
        bool red;
    } cases[] = {
        {2, 1, Top, true},     // A1 hangs from A's line...
        {2, 1, Bottom, true},  // ...which goes on, since A2 follows
        {4, 1, Top, true},     // A2, the last under A: the line comes down...
        {4, 1, Bottom, false}, // ...and stops at its middle
        {3, 1, Top, true},     // A1a hangs from A1's line
        {3, 1, Bottom, false}, // the last under A1
        {3, 2, Top, true},     // A's line passes A1a on its way to A2
        {3, 2, Bottom, true},
        {6, 1, Bottom, false}, // B1, the last under B: C is shallower
        {5, 1, Middle, false}, // a top-level row hangs from nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << ", " << c.indentsLeft << " indents left, y " << c.y);
        QRect cell;
        ASSERT_TRUE(grid.GetCellRect(c.row, 0, cell));
        const QRect box = BoxOf(c.row);
        // Stepping left by one indent goes up one level. For row 3 (level 3), one indent left is
        // the line of A1 at level 2 and two indents left is the line of A at level 1.
        const int x = box.x() + box.width() / 2 - c.indentsLeft * indent;
        const int y = c.y == Top ? cell.top() : c.y == Middle ? box.y() + box.height() / 2 : cell.bottom() - 1;
        EXPECT_EQ(Shows(image, QRect(x, y, 1, 1), kRed), c.red);
    }
}

TEST_F(TreeColumnTest, EditorOpensOnTheTreeColumnAndStoresTheText)
{
    Build();
    grid.OnEditCell(2, 0, QPoint(-1, -1), VK_LBUTTON);
    CInPlaceEdit* editor = tree.GetEditWnd();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(Cell(2)->IsEditing());
    EXPECT_TRUE(grid.IsItemEditing(2, 0));
    editor->setText(QStringLiteral("IBM"));
    // Ending the edit stores the text and makes the tree column forget its editor, so the pointer
    // fetched above must not be used after this call.
    Cell(2)->EndEdit();
    EXPECT_EQ(grid.GetItemText(2, 0), QStringLiteral("IBM"));
    EXPECT_EQ(tree.GetEditWnd(), nullptr);
    EXPECT_FALSE(Cell(2)->IsEditing());
    EXPECT_EQ(tree.GetTreeLevel(2), 2);
}

TEST_F(TreeColumnTest, IndentBelowSixDrawsNoLinesButStillIndentsText)
{
    Build();
    tree.SetTreeLineColour(kRed);
    tree.SetTreeIndent(5);
    QRect column;
    ASSERT_TRUE(grid.GetCellRect(1, 0, column));
    const QImage image = Paint();
    // The area starts at the top of row 1 and is seven rows high, so it covers the whole tree;
    // this relies on the rows having equal heights.
    EXPECT_FALSE(Shows(image, QRect(0, column.top(), column.width(), 7 * column.height()), kRed));
    const int margin = int(grid.GetDefaultCell(false, false)->GetMargin());
    QRect text(0, 0, 100, 20);
    Cell(3)->GetTextRect(text);
    // With lines on, the text is indented by the full level: 3 * 5 = 15 pixels plus two margins.
    // With lines off it is one level less, 2 * 5 = 10.
    EXPECT_EQ(text.left(), 3 * 5 + 2 * margin);
    tree.SetTreeLines(false);
    // GetTextRect changes the rectangle it is given, so the second measurement needs a fresh one.
    text = QRect(0, 0, 100, 20);
    Cell(3)->GetTextRect(text);
    EXPECT_EQ(text.left(), 2 * 5 + 2 * margin);
}

TEST_F(TreeColumnTest, CellsRefuseToDrawWhileTheGridDisagrees)
{
    Build();
    QImage image(200, 20, QImage::Format_RGB32);
    QPainter painter(&image);
    EXPECT_TRUE(Cell(2)->Draw(painter, 2, 0, QRect(0, 0, 200, 20)));
    // The grid now has 7 rows while the tree column still counts 8, and a tree cell does not draw
    // while the two differ.
    ASSERT_TRUE(grid.SetRowCount(7)); // behind the tree column's back
    EXPECT_FALSE(Cell(2)->Draw(painter, 2, 0, QRect(0, 0, 200, 20)));
    tree.SetAllowDraw(false);
    // The grid has 8 rows again, as when the first Draw succeeded, but drawing is now switched
    // off, which is a second ground for refusing.
    ASSERT_TRUE(grid.SetRowCount(8));
    EXPECT_FALSE(Cell(2)->Draw(painter, 2, 0, QRect(0, 0, 200, 20)));
}

TEST_F(TreeColumnTest, ResetRestoresTheFreshState)
{
    Build();
    CGridTreeCellBase* cell = Cell(2);
    cell->SetImage(1);
    // The qualified name runs the base class's own Reset without virtual dispatch. Afterwards the
    // coordinates are (-1, -1) and the level byte is 0x80, the value a cell has before it joins a
    // tree.
    cell->CGridTreeCellBase::Reset();
    EXPECT_EQ(cell->GetCoords(), QPoint(-1, -1));
    EXPECT_EQ(cell->GetImage(), -1);
    EXPECT_EQ(cell->GetLevelByte(), 0x80);
    EXPECT_EQ(cell->GetState(), 0u);
}

} // namespace
