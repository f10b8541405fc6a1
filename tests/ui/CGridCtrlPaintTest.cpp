#include "ui/CImageList.h"
#include "ui/GdiQt.h"
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/CGridDefaultCell.h"
#include "ui/grid/GridGlyphText.h"
#include "ui/grid/GridRepaintPacer.h"
#include "tests/support/PaintCount.h"
#include "tests/ui/FakeControlTimers.h"
#include "tests/ui/GridTestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

namespace {

// A grid that records the areas it is asked to paint.
class PaintRecordingGrid : public CGridCtrl
{
public:
    std::vector<QRect> painted;

protected:
    void OnDraw(QPainter& painter, const QRect& clip) override
    {
        painted.push_back(clip);
        CGridCtrl::OnDraw(painter, clip);
    }
};

class CGridCtrlPaintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid.setFrameShape(QFrame::NoFrame);
        grid.Create(QRect(0, 0, 400, 300), nullptr, 1);
        grid.SetColumnCount(5);
        grid.SetRowCount(200);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        for (int row = 0; row < grid.GetRowCount(); ++row)
            grid.SetRowHeight(row, 20);
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            grid.SetColumnWidth(col, 70);
        grid.show();
        Flush();
    }

    // Paints what is due and lets two frames pass, so the next change paints at once.
    void Flush()
    {
        QApplication::processEvents();
        timers.AdvanceMs(2 * GridRepaintPacer::kFrameMs);
        QApplication::processEvents();
        grid.painted.clear();
    }

    // What one change paints at once.
    std::vector<QRect> PaintedAfter(const std::function<void()>& change)
    {
        change();
        QApplication::processEvents();
        std::vector<QRect> painted = grid.painted;
        grid.painted.clear();
        return painted;
    }

    // What the end of the current frame paints.
    std::vector<QRect> PaintedAtFrameEnd()
    {
        timers.AdvanceMs(GridRepaintPacer::kFrameMs);
        return PaintedAfter([] {});
    }

    FakeControlTimers timers; // before the grid: its frame timer goes first
    PaintRecordingGrid grid;
};

TEST_F(CGridCtrlPaintTest, AVisibleCellChangeRepaintsOnlyThatCell)
{
    QRect cell;
    ASSERT_TRUE(grid.GetCellRect(3, 2, cell));
    const std::vector<QRect> painted = PaintedAfter([&] { grid.SetItemText(3, 2, "IBM"); });
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0], cell.adjusted(0, 0, 1, 1));
}

TEST_F(CGridCtrlPaintTest, ACellOffScreenRepaintsNothing)
{
    EXPECT_TRUE(PaintedAfter([&] { grid.SetItemText(150, 2, "IBM"); }).empty());
    EXPECT_TRUE(PaintedAfter([&] { grid.SetItemData(3, 2, 5); }).empty());
}

// A burst of changes falls back to one whole repaint: at once after a quiet spell (the
// burst comes before the paint), at the frame's end within a frame of the last paint.
TEST_F(CGridCtrlPaintTest, ABurstOfChangesFallsBackToOneWholeRepaint)
{
    const auto burst = [&] {
        for (int row = 1; row < 14; ++row) {
            for (int col = 0; col < 5; ++col)
                grid.SetItemText(row, col, "x");
        }
    };
    EXPECT_EQ(PaintedAfter(burst), std::vector<QRect>{grid.viewport()->rect()});
    EXPECT_TRUE(PaintedAtFrameEnd().empty());
    EXPECT_FALSE(PaintedAfter([&] { grid.SetItemText(3, 2, "IBM"); }).empty());
    EXPECT_TRUE(PaintedAfter(burst).empty());
    EXPECT_EQ(PaintedAtFrameEnd(), std::vector<QRect>{grid.viewport()->rect()});
}

// A change within a frame of the last paint waits for the frame's end; the changes of
// a frame are painted together, each cell's rectangle only.
TEST_F(CGridCtrlPaintTest, ChangesWithinAFrameArePaintedTogetherAtItsEnd)
{
    QRect a, b, c;
    ASSERT_TRUE(grid.GetCellRect(3, 2, a));
    ASSERT_TRUE(grid.GetCellRect(5, 1, b));
    ASSERT_TRUE(grid.GetCellRect(9, 4, c));
    EXPECT_EQ(PaintedAfter([&] { grid.SetItemText(3, 2, "IBM"); }), std::vector<QRect>{a.adjusted(0, 0, 1, 1)});
    EXPECT_TRUE(PaintedAfter([&] {
                    grid.SetItemText(5, 1, "MSFT");
                    grid.SetItemText(9, 4, "AAPL");
                }).empty());
    const std::vector<QRect> painted = PaintedAtFrameEnd();
    QRegion region;
    for (const QRect& r : painted)
        region += r;
    EXPECT_EQ(region, QRegion(b.adjusted(0, 0, 1, 1)) + c.adjusted(0, 0, 1, 1));
    EXPECT_TRUE(PaintedAtFrameEnd().empty());
    EXPECT_EQ(PaintedAfter([&] { grid.SetItemText(3, 2, "SPY"); }), std::vector<QRect>{a.adjusted(0, 0, 1, 1)});
}

TEST_F(CGridCtrlPaintTest, CellsShowTheirColoursAndGridLines)
{
    grid.SetItemBkColour(2, 2, RGB(200, 10, 10));
    grid.SetGridColor(RGB(0, 0, 255));
    grid.SetFixedBkColor(RGB(10, 200, 10));
    grid.SetBkColor(RGB(1, 1, 1));
    grid.SetColumnCount(3); // the area right of the last column shows the grid background
    const QImage image = grid.viewport()->grab().toImage();
    QRect cell;
    ASSERT_TRUE(grid.GetCellRect(2, 2, cell));
    EXPECT_EQ(image.pixelColor(cell.center()), QColor(200, 10, 10));
    EXPECT_EQ(image.pixelColor(cell.right(), cell.center().y()), QColor(0, 0, 255));  // vertical line
    EXPECT_EQ(image.pixelColor(cell.center().x(), cell.bottom()), QColor(0, 0, 255)); // horizontal line
    EXPECT_EQ(image.pixelColor(5, 5), QColor(10, 200, 10));                          // fixed corner
    EXPECT_EQ(image.pixelColor(3 * 70 + 20, 100), QColor(1, 1, 1));
    EXPECT_EQ(image.pixelColor(70 + 5, 20 + 5), ToQColor(grid.GetDefaultCell(false, false)->GetBackClr()));
}

TEST_F(CGridCtrlPaintTest, ScrollingKeepsTheHeaderAndMovesTheData)
{
    grid.SetItemText(0, 1, "Header");
    grid.SetItemBkColour(41, 1, RGB(250, 0, 0));
    grid.verticalScrollBar()->setValue(40 * 20);
    const QImage image = grid.viewport()->grab().toImage();
    EXPECT_EQ(grid.GetTopleftNonFixedCell().row, 41);
    EXPECT_EQ(image.pixelColor(70 + 5, 20 + 5), QColor(250, 0, 0));
    EXPECT_TRUE(grid.IsCellVisible(0, 1));
}

// A row inserted or removed moves the rows below it on screen; only the strip uncovered
// is painted, not the rows that moved.
struct RowShiftCase
{
    const char* name;
    bool insert;
    int row;
    int scrolledRows; // rows scrolled past first
    enum Painted { NewRowStrip, BottomStrip, Whole, Nothing } painted;
};

void PrintTo(const RowShiftCase& c, std::ostream* os)
{
    *os << c.name;
}

class CGridCtrlRowShiftTest : public CGridCtrlPaintTest, public ::testing::WithParamInterface<RowShiftCase>
{
};

TEST_P(CGridCtrlRowShiftTest, OnlyTheUncoveredStripIsPainted)
{
    const RowShiftCase& c = GetParam();
    if (c.scrolledRows > 0) {
        grid.verticalScrollBar()->setValue(c.scrolledRows * 20);
        Flush();
    }
    grid.SetItemBkColour(c.row + 1, 2, RGB(250, 0, 0));
    Flush();
    const QRect client = grid.viewport()->rect();
    const int top = 20 + (c.row - 1 - c.scrolledRows) * 20;
    const std::vector<QRect> painted = PaintedAfter([&] {
        if (c.insert)
            grid.InsertRow(QString(), c.row);
        else
            grid.DeleteRow(c.row);
    });
    QRegion region;
    for (const QRect& r : painted)
        region += r;
    switch (c.painted) {
    case RowShiftCase::NewRowStrip: {
        // The new row's strip, and beside it at most the one-pixel ask of its heading cell
        // (made while the row had no height yet), which moved down with the rows.
        const QRect strip(0, top, client.width(), grid.GetRowHeight(c.row));
        EXPECT_EQ(region.intersected(strip), QRegion(strip));
        EXPECT_LE(region.subtracted(strip).boundingRect().height(), 1);
        break;
    }
    case RowShiftCase::BottomStrip:
        EXPECT_EQ(region, QRegion(0, client.height() - 20, client.width(), 20));
        break;
    case RowShiftCase::Whole:
        EXPECT_EQ(region, QRegion(client));
        break;
    case RowShiftCase::Nothing:
        EXPECT_TRUE(region.isEmpty());
        break;
    }
    // What is on screen now, moved pixels and all, is what a fresh paint draws.
    const QRect area = grid.viewport()->geometry();
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(grid.winId()).toImage().copy(area);
    const QImage fresh = grid.viewport()->grab().toImage();
    ASSERT_EQ(shown.size(), fresh.size());
    EXPECT_TRUE(shown.convertToFormat(QImage::Format_RGB32) == fresh.convertToFormat(QImage::Format_RGB32));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CGridCtrlRowShiftTest,
    ::testing::Values(RowShiftCase{"insert on screen", true, 3, 0, RowShiftCase::NewRowStrip},
                      RowShiftCase{"remove on screen", false, 3, 0, RowShiftCase::BottomStrip},
                      RowShiftCase{"insert below the screen", true, 150, 0, RowShiftCase::Nothing},
                      RowShiftCase{"insert above the shown rows", true, 5, 40, RowShiftCase::Whole}),
    [](const ::testing::TestParamInfo<RowShiftCase>& info) { return "Case" + std::to_string(info.index); });

// The frame's end tells the owner before it paints: what the owner writes then joins
// that paint (inside the timer's tick, before any later turn), with what the frame
// gathered; a quiet frame's end paints what the owner writes at once.
TEST_F(CGridCtrlPaintTest, WhatTheOwnerWritesAsTheFrameEndsIsInThatPaint)
{
    QRect a, b, c;
    ASSERT_TRUE(grid.GetCellRect(3, 2, a));
    ASSERT_TRUE(grid.GetCellRect(5, 1, b));
    ASSERT_TRUE(grid.GetCellRect(9, 4, c));
    std::vector<std::function<void()>> writes = {[&] { grid.SetItemText(9, 4, "AAPL"); },
                                                 [&] { grid.SetItemText(3, 2, "SPY"); }};
    size_t endings = 0;
    QObject::connect(&grid, &CGridCtrl::frameEnding, [&] {
        if (endings < writes.size())
            writes[endings]();
        ++endings;
    });
    const auto paintedInTick = [&] {
        timers.AdvanceMs(GridRepaintPacer::kFrameMs);
        QRegion region;
        for (const QRect& r : grid.painted)
            region += r;
        grid.painted.clear();
        return region;
    };
    EXPECT_EQ(PaintedAfter([&] { grid.SetItemText(3, 2, "IBM"); }), std::vector<QRect>{a.adjusted(0, 0, 1, 1)});
    EXPECT_TRUE(PaintedAfter([&] { grid.SetItemText(5, 1, "MSFT"); }).empty());
    EXPECT_EQ(paintedInTick(), QRegion(b.adjusted(0, 0, 1, 1)) + c.adjusted(0, 0, 1, 1));
    EXPECT_EQ(paintedInTick(), QRegion(a.adjusted(0, 0, 1, 1)));
    EXPECT_EQ(endings, 2u);
}

// Rows inserted and removed in one turn after a quiet spell, or within a frame (an order
// stream). In the first turn the rows below move on screen at once; within a frame they
// move with its end, the scroll bar's new range with them. Either way only the strips
// uncovered, and the cells written, are painted, and the screen then shows what a fresh
// paint draws.
struct RowShiftsCase
{
    const char* name;
    bool inFrame;
    std::vector<int> shifts; // a row inserted there (n) or removed (-n), with a cell written
    int paintedRows;         // at most this many rows' area painted
};

void PrintTo(const RowShiftsCase& c, std::ostream* os)
{
    *os << c.name;
}

class CGridCtrlRowShiftsTest : public CGridCtrlPaintTest, public ::testing::WithParamInterface<RowShiftsCase>
{
};

TEST_P(CGridCtrlRowShiftsTest, OnlyWhatMovedInIsPainted)
{
    const RowShiftsCase& c = GetParam();
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        grid.SetItemText(row, 1, QString::number(row));
        grid.SetItemBkColour(row, 2 + row % 3, RGB(40 * (row % 6), 200, 90));
    }
    Flush();
    PaintCount bar(grid.verticalScrollBar());
    const QRect client = grid.viewport()->rect();
    if (c.inFrame) {
        EXPECT_FALSE(PaintedAfter([&] { grid.InsertRow("first", 3); }).empty());
    }
    const int barPaints = bar.paints;
    const std::vector<QRect> painted = PaintedAfter([&] {
        for (int shift : c.shifts) {
            if (shift > 0)
                grid.InsertRow("new " + QString::number(shift), shift);
            else
                grid.DeleteRow(-shift);
            grid.SetItemText(std::abs(shift), 3, "written");
        }
    });
    QRegion region;
    if (c.inFrame) {
        EXPECT_TRUE(painted.empty());
        EXPECT_EQ(bar.paints, barPaints);
        for (const QRect& r : PaintedAtFrameEnd())
            region += r;
        EXPECT_EQ(bar.paints, barPaints + 1);
    } else {
        for (const QRect& r : painted)
            region += r;
    }
    int64_t area = 0;
    for (const QRect& r : region)
        area += int64_t{r.width()} * r.height();
    EXPECT_LE(area, int64_t{c.paintedRows} * 20 * client.width());
    const QRect shownArea = grid.viewport()->geometry();
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(grid.winId()).toImage().copy(shownArea);
    const QImage fresh = grid.viewport()->grab().toImage();
    EXPECT_TRUE(shown.convertToFormat(QImage::Format_RGB32) == fresh.convertToFormat(QImage::Format_RGB32));
}

// 14 rows show; a band is every row from the shift's down.
INSTANTIATE_TEST_SUITE_P(
    Cases, CGridCtrlRowShiftsTest,
    ::testing::Values(RowShiftsCase{"orders in and out at the top", false, {2, 2, -2, 2, -2, -2, 2}, 6},
                      RowShiftsCase{"rows of three places", false, {4, -10, 2}, 6},
                      RowShiftsCase{"rows below the screen", false, {100, -120, 2}, 3},
                      RowShiftsCase{"a row written then moved up", false, {6, -2}, 4},
                      RowShiftsCase{"in a frame: orders in and out at the top", true, {2, 2, -2, 2, -2, -2, 2}, 4},
                      RowShiftsCase{"in a frame: rows of three places", true, {4, -10, 2}, 6},
                      RowShiftsCase{"in a frame: past the moves a frame keeps", true, {2, 3, 4, 5, 6, 7, 8, 9, 10, -2}, 14},
                      RowShiftsCase{"in a frame: rows below the screen", true, {100, -120, 2}, 3}),
    [](const ::testing::TestParamInfo<RowShiftsCase>& info) { return "Case" + std::to_string(info.index); });

// Pixels of rendered cells: what each state and attribute paints where.
class CGridCtrlRenderTest : public CGridCtrlPaintTest
{
protected:
    QImage Render() { return grid.viewport()->grab().toImage(); }
    QRect Cell(int row, int col)
    {
        QRect rect;
        EXPECT_TRUE(grid.GetCellRect(row, col, rect));
        return rect;
    }
    QColor DefaultBack() const { return ToQColor(grid.GetDefaultCell(false, false)->GetBackClr()); }
    QColor DefaultText() const { return ToQColor(grid.GetDefaultCell(false, false)->GetTextClr()); }
};

TEST_F(CGridCtrlRenderTest, FocusFrameAndSelectionColours)
{
    grid.SetRowHighlightSelColor(RGB(10, 20, 200));
    grid.SetSelectedRange(2, 1, 2, 3);
    grid.SetFocusCell(2, 2);
    const QImage image = Render();
    const QRect selected = Cell(2, 1);
    const QRect focused = Cell(2, 2);
    EXPECT_EQ(image.pixelColor(selected.center()), QColor(10, 20, 200));
    // The focused, selected cell: selection background framed in the selection text colour.
    EXPECT_EQ(image.pixelColor(focused.center()), QColor(10, 20, 200));
    const QColor frame = ToQColor(grid.GetSelectionTextColor());
    EXPECT_EQ(image.pixelColor(focused.left(), focused.center().y()), frame);
    EXPECT_EQ(image.pixelColor(focused.center().x(), focused.top()), frame);
    EXPECT_EQ(image.pixelColor(focused.right() - 1, focused.center().y()), frame);
    EXPECT_EQ(image.pixelColor(focused.right(), focused.center().y()), ToQColor(grid.GetGridLineColor()));

    grid.SetFrameFocusCell(false);
    EXPECT_EQ(Render().pixelColor(focused.left(), focused.center().y()), QColor(10, 20, 200));
}

TEST_F(CGridCtrlRenderTest, ASelectedCellUnderTheMouseShowsItsOwnOrTheDefaultBackground)
{
    grid.SetRowHighlightSelColor(RGB(10, 20, 200));
    grid.SetSelectedRange(3, 1, 3, 2);
    grid.GetCell(3, 1)->SetMouseOver(true);
    grid.SetItemHoverColour(3, 2, true, RGB(250, 240, 0));
    grid.GetCell(3, 2)->SetMouseOver(true);
    const QImage image = Render();
    EXPECT_EQ(image.pixelColor(Cell(3, 1).center()), DefaultBack());
    EXPECT_EQ(image.pixelColor(Cell(3, 2).center()), QColor(250, 240, 0));
}

TEST_F(CGridCtrlRenderTest, HeaderCellsDrawTheirEdgesOrTheFocusTrack)
{
    grid.SetGridColor(RGB(0, 0, 255));
    QRect header = Cell(0, 3);
    QImage image = Render();
    EXPECT_EQ(image.pixelColor(header.right(), header.center().y()), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(header.center().x(), header.bottom()), QColor(0, 0, 255));
    EXPECT_NE(image.pixelColor(header.left(), header.center().y()), QColor(0, 0, 255));

    // The focus cell's column header is sunken while the grid tracks the focus cell.
    grid.SetFocusCell(5, 3);
    image = Render();
    const QColor shadow = QApplication::palette().color(QPalette::Dark);
    EXPECT_EQ(image.pixelColor(header.left(), header.center().y()).rgb(), shadow.rgb());
    EXPECT_NE(image.pixelColor(header.right(), header.center().y()), QColor(0, 0, 255));
    grid.SetTrackFocusCell(false);
    grid.Refresh();
    image = Render();
    EXPECT_EQ(image.pixelColor(header.right(), header.center().y()), QColor(0, 0, 255));
}

TEST_F(CGridCtrlRenderTest, ImagesShowWhereTheyFitAndMoveTheText)
{
    QPixmap strip(32, 16);
    strip.fill(QColor(255, 0, 0));
    QPainter(&strip).fillRect(16, 0, 16, 16, QColor(0, 200, 0));
    CImageList images;
    ASSERT_TRUE(images.Create(strip, QSize(16, 16)));
    grid.SetImageList(&images);
    grid.SetItemImage(2, 2, 1);
    grid.SetItemImage(3, 2, 5); // no such image
    const QImage image = Render();
    const QRect cell = Cell(2, 2);
    const int margin = int(grid.GetCell(2, 2)->GetMargin());
    EXPECT_EQ(image.pixelColor(cell.left() + margin + 2, cell.top() + 2), QColor(0, 200, 0));
    EXPECT_EQ(image.pixelColor(Cell(3, 2).left() + margin + 2, Cell(3, 2).top() + 2), DefaultBack());

    QRect text = cell;
    grid.GetCell(2, 2)->GetTextRect(text);
    EXPECT_EQ(text.left(), cell.left() + 16 + margin);
    text = Cell(3, 2);
    grid.GetCell(3, 2)->GetTipTextRect(text);
    EXPECT_EQ(text, Cell(3, 2));

    // An image taller than the cell is left out, but the text still starts after it.
    QPixmap tall(20, 40);
    tall.fill(QColor(255, 0, 0));
    CImageList big;
    ASSERT_TRUE(big.Create(tall, QSize(20, 40)));
    grid.SetImageList(&big);
    grid.SetItemImage(2, 2, 0);
    EXPECT_NE(Render().pixelColor(cell.left() + margin + 2, cell.top() + 2), QColor(255, 0, 0));
    text = cell;
    grid.GetCell(2, 2)->GetTextRect(text);
    EXPECT_EQ(text.left(), cell.left() + 20 + margin);
}

TEST_F(CGridCtrlRenderTest, TheSortColumnsHeaderShowsAnArrow)
{
    grid.SetItemText(0, 2, "Px");
    const QRect header = Cell(0, 2);
    const auto arrowPixels = [&] {
        const QImage image = Render();
        const QColor shadow = QApplication::palette().color(QPalette::Mid);
        int count = 0;
        for (int x = header.center().x(); x < header.right(); ++x) {
            for (int y = header.top(); y < header.bottom(); ++y)
                count += image.pixelColor(x, y).rgb() == shadow.rgb();
        }
        return count;
    };
    EXPECT_EQ(arrowPixels(), 0);
    grid.SetSortColumn(2);
    grid.SetSortAscending(true);
    EXPECT_GT(arrowPixels(), 4);
    grid.SetSortColumn(-1);
    EXPECT_EQ(arrowPixels(), 0);
}

// The columns of `rect` that hold pixels of the text colour.
std::pair<int, int> InkColumns(const QImage& image, const QRect& rect, const QColor& ink)
{
    int first = -1;
    int last = -1;
    for (int x = rect.left(); x <= rect.right(); ++x) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            if (image.pixelColor(x, y).rgb() == ink.rgb()) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

TEST_F(CGridCtrlRenderTest, TextKeepsToItsAlignmentAndItsCell)
{
    grid.SetItemText(2, 1, "8888");
    grid.SetItemText(2, 2, "8888");
    grid.SetItemFormat(2, 2, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    grid.SetItemText(2, 3, QString(40, QLatin1Char('W')));
    grid.SetItemText(3, 1, QString::fromUtf8("â¬ 8")); // not plain Latin: laid out by Qt
    const QImage image = Render();
    const QColor ink = DefaultText();
    const int margin = int(grid.GetCell(2, 1)->GetMargin());

    const auto [leftFirst, leftLast] = InkColumns(image, Cell(2, 1), ink);
    ASSERT_GE(leftFirst, 0);
    EXPECT_LE(leftFirst, Cell(2, 1).left() + margin + 2);
    EXPECT_LT(leftLast, Cell(2, 1).center().x());

    const auto [rightFirst, rightLast] = InkColumns(image, Cell(2, 2), ink);
    ASSERT_GE(rightFirst, 0);
    EXPECT_GT(rightFirst, Cell(2, 2).center().x());
    EXPECT_GE(rightLast, Cell(2, 2).right() - margin - 6); // less the glyph's side bearing and shading

    // Cut with an ellipsis inside its own cell; the next cell stays clear.
    EXPECT_GE(InkColumns(image, Cell(2, 3), ink).first, 0);
    EXPECT_EQ(InkColumns(image, Cell(2, 4), ink).first, -1);
    EXPECT_GE(InkColumns(image, Cell(3, 1), ink).first, 0);
}

TEST(GridGlyphTextTest, LaysOutPlainLatinOnly)
{
    const QFont font;
    const QRawFont raw = QRawFont::fromFont(font);
    GridGlyphText text;
    ASSERT_TRUE(text.Layout(raw, QStringLiteral("IBM 12.50")));
    EXPECT_NEAR(text.Width(), QFontMetrics(font).horizontalAdvance(QStringLiteral("IBM 12.50")), 2);
    EXPECT_FALSE(text.Layout(raw, QString::fromUtf8("å")));
    EXPECT_FALSE(text.Layout(QRawFont(), QStringLiteral("IBM")));
}

TEST_F(CGridCtrlRenderTest, PrintingShadesOnlyCellsWithTheirOwnColours)
{
    grid.SetItemBkColour(2, 2, RGB(200, 100, 0));
    QImage page(200, 100, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        EXPECT_TRUE(grid.GetCell(2, 2)->PrintCell(painter, 2, 2, QRect(0, 0, 70, 20)));
        EXPECT_TRUE(grid.GetCell(2, 3)->PrintCell(painter, 2, 3, QRect(100, 0, 70, 20)));
        EXPECT_FALSE(grid.GetCell(2, 3)->PrintCell(painter, 2, 3, QRect(100, 50, 0, 20)));
    }
    EXPECT_EQ(page.pixelColor(35, 10), QColor(200, 100, 0));
    EXPECT_EQ(page.pixelColor(135, 10), QColor(Qt::white));
}

TEST_F(CGridCtrlRenderTest, DeleteAllItemsLeavesAnEmptyGrid)
{
    grid.SetFocusCell(3, 3);
    EXPECT_TRUE(grid.DeleteAllItems());
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_EQ(grid.GetColumnCount(), 0);
    EXPECT_EQ(grid.GetFixedRowCount(), 0);
    EXPECT_FALSE(grid.GetFocusCell().IsValid());
    EXPECT_FALSE(grid.IsVisibleVScroll());
    EXPECT_EQ(Render().pixelColor(10, 10), ToQColor(grid.GetGridBkColor()));
}

} // namespace
