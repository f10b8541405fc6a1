#include "ui/controls/CScrollBarCorner.h"
#include "ui/controls/CScrollBarST.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/UIResources.h"
#include "tests/ui/GridTestSupport.h"

#include <QApplication>
#include <QFontInfo>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyle>

namespace {

// 1 header row of 20 pixels and 100 data rows of 20, except row 2 (35) and row 3
// (hidden); a fixed column of 60 and five columns of 100.
class CGridCtrlScrollTest : public GridFixture
{
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        Shape(101, 6, 1, 1);
        for (int row = 0; row < grid.GetRowCount(); ++row)
            grid.SetRowHeight(row, 20);
        grid.SetRowHeight(2, 35);
        grid.SetRowHeight(3, 0);
        grid.SetColumnWidth(0, 60);
        for (int col = 1; col < grid.GetColumnCount(); ++col)
            grid.SetColumnWidth(col, 100);
        QApplication::processEvents();
    }

    int V() const { return grid.GetScrollPos32(SB_VERT); }
    int H() const { return grid.GetScrollPos32(SB_HORZ); }
    int Page() const { return grid.viewport()->height() - 20; }
    int TopRow() const { return grid.GetTopleftNonFixedCell().row; }
};

TEST_F(CGridCtrlScrollTest, LineDownMovesByTheFirstShownRowsHeight)
{
    EXPECT_TRUE(grid.IsVisibleVScroll());
    EXPECT_TRUE(grid.IsVisibleHScroll());
    grid.OnVScroll(SB_LINEDOWN, 0);
    EXPECT_EQ(V(), 20);
    EXPECT_EQ(TopRow(), 2);
    grid.OnVScroll(SB_LINEDOWN, 0);
    EXPECT_EQ(V(), 55);
    grid.OnVScroll(SB_LINEDOWN, 0); // row 3 is hidden: row 4's height
    EXPECT_EQ(V(), 75);
    EXPECT_EQ(TopRow(), 5);
    grid.OnVScroll(SB_LINEUP, 0);
    EXPECT_EQ(V(), 55);
    grid.OnVScroll(SB_LINEUP, 0); // back over the hidden row to row 2
    EXPECT_EQ(V(), 20);
}

TEST_F(CGridCtrlScrollTest, PagesTopAndBottomStayInsideTheRange)
{
    grid.OnVScroll(SB_PAGEDOWN, 0);
    EXPECT_EQ(V(), Page());
    grid.OnVScroll(SB_PAGEUP, 0);
    EXPECT_EQ(V(), 0);
    grid.OnVScroll(SB_PAGEUP, 0);
    EXPECT_EQ(V(), 0);

    grid.OnVScroll(SB_BOTTOM, 0);
    const int bottom = V();
    EXPECT_EQ(bottom, grid.verticalScrollBar()->maximum());
    EXPECT_TRUE(grid.IsCellVisible(100, 1));
    QRect last;
    ASSERT_TRUE(grid.GetCellRect(100, 1, last));
    EXPECT_LE(last.bottom(), grid.viewport()->height() - 1);
    grid.OnVScroll(SB_LINEDOWN, 0);
    grid.OnVScroll(SB_PAGEDOWN, 0);
    EXPECT_EQ(V(), bottom);
    grid.OnVScroll(SB_TOP, 0);
    EXPECT_EQ(V(), 0);
    EXPECT_EQ(TopRow(), 1);
}

TEST_F(CGridCtrlScrollTest, TheGridsOwnBarsSendScrollCodes)
{
    // A click on the bar's arrow moves a row, not Qt's single step.
    grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(V(), 20);
    grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(V(), 20 + Page());
    grid.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(H(), 100);
    EXPECT_EQ(grid.GetTopleftNonFixedCell().col, 2);
    // Dragging the thumb sets the track position.
    grid.verticalScrollBar()->setSliderDown(true);
    grid.verticalScrollBar()->setSliderPosition(400);
    EXPECT_EQ(V(), 400);
    grid.verticalScrollBar()->setSliderDown(false);
    EXPECT_EQ(TopRow(), 22); // the first row whose top is at 400 or below: 55 + 18 * 20
}

TEST_F(CGridCtrlScrollTest, ColumnsScrollByTheirWidths)
{
    grid.SetColumnCount(10);
    for (int col = 6; col < 10; ++col)
        grid.SetColumnWidth(col, 100);
    grid.SetColumnWidth(2, 0);
    grid.OnHScroll(SB_LINERIGHT, 0);
    EXPECT_EQ(H(), 100);
    grid.OnHScroll(SB_LINERIGHT, 0); // column 2 is hidden: column 3's width
    EXPECT_EQ(H(), 200);
    EXPECT_EQ(grid.GetTopleftNonFixedCell().col, 4);
    grid.OnHScroll(SB_LINELEFT, 0);
    EXPECT_EQ(H(), 100);
    grid.OnHScroll(SB_LEFT, 0);
    EXPECT_EQ(H(), 0);
    grid.OnHScroll(SB_RIGHT, 0);
    EXPECT_EQ(H(), grid.horizontalScrollBar()->maximum());
}

TEST_F(CGridCtrlScrollTest, TheLastPositionSetSurvivesARecomputation)
{
    grid.SetScrollPos32(SB_VERT, 300);
    grid.SetRowCount(10); // too few rows to scroll
    EXPECT_EQ(V(), 0);
    EXPECT_FALSE(grid.IsVisibleVScroll());
    grid.SetRowCount(101);
    for (int row = 10; row < 101; ++row)
        grid.SetRowHeight(row, 20);
    EXPECT_EQ(V(), 300);
}

// A style whose bars are as wide as its widget's font is high.
class FontWideBars : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_ScrollBarExtent && widget)
            return QFontInfo(widget->font()).pixelSize();
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The bars' width is kept between rows added and removed and asked again after a
// change of style or font: a vertical bar takes its width from the columns' page.
TEST_F(CGridCtrlScrollTest, TheBarsWidthFollowsStyleAndFont)
{
    const auto hPage = [&] { return grid.horizontalScrollBar()->pageStep(); };
    QFont font = grid.font();
    font.setPixelSize(31);
    grid.setFont(font);
    grid.ResetScrollBars();
    EXPECT_EQ(hPage(), 400 - 60 - grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid));
    FontWideBars style;
    grid.setStyle(&style);
    grid.InsertRow(QStringLiteral("new"), 1);
    EXPECT_EQ(hPage(), 400 - 60 - 31);
    font.setPixelSize(23);
    grid.setFont(font);
    grid.DeleteRow(1);
    EXPECT_EQ(hPage(), 400 - 60 - 23);
    grid.setStyle(nullptr);
}

TEST_F(CGridCtrlScrollTest, CellUnderAPoint)
{
    grid.SetScrollPos32(SB_VERT, 20); // row 2 at the top
    const struct
    {
        QPoint point;
        bool allowFixed;
        CCellID cell;
    } cases[] = {
        {{5, 5}, true, {0, 0}},      {{5, 5}, false, {-1, -1}},   {{59, 19}, true, {0, 0}},
        {{60, 20}, true, {2, 1}},    {{60, 54}, true, {2, 1}},    {{60, 55}, true, {4, 1}},
        {{159, 10}, false, {-1, 1}}, {{160, 10}, true, {0, 2}},   {{-1, 30}, true, {2, -1}},
        {{20, 30}, false, {2, -1}},  {{560, 30}, true, {2, -1}},  {{100, -1}, true, {-1, 1}},
    };
    for (const auto& c : cases) {
        const CCellID cell = grid.GetCellFromPt(c.point, c.allowFixed);
        EXPECT_EQ(cell.row, c.cell.row) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(cell.col, c.cell.col) << c.point.x() << "," << c.point.y();
    }
    grid.SetRowCount(5);
    EXPECT_EQ(grid.GetCellFromPt(QPoint(100, 200)).row, -1); // below the last row
    EXPECT_EQ(grid.GetCellFromPt(QPoint(100, 200)).col, 1);
}

TEST_F(CGridCtrlScrollTest, ResizeAreasLieAlongTheHeaderEdges)
{
    const struct
    {
        QPoint point;
        bool row;
        bool column;
    } cases[] = {
        {{30, 21}, true, false},   // just below row 1's top edge
        {{30, 2}, false, false},   // row 0's top edge does not count
        {{30, 18}, true, false},   // row 0's bottom; column 0's edges are 30 away
        {{30, 30}, false, false},  // middle of row 1
        {{100, 30}, false, false}, // right of the fixed column
        {{158, 10}, false, true},  // column 1's right edge
        {{62, 10}, false, true},   // column 1's left edge
        {{2, 10}, false, false},   // column 0's left edge does not count
    };
    for (const auto& c : cases) {
        EXPECT_EQ(grid.MouseOverRowResizeArea(c.point), c.row) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(grid.MouseOverColumnResizeArea(c.point), c.column) << c.point.x() << "," << c.point.y();
    }
}

TEST_F(CGridCtrlScrollTest, EnsureVisibleBringsTheWholeCellIn)
{
    grid.EnsureVisible(80, 5);
    QRect rect;
    ASSERT_TRUE(grid.GetCellRect(80, 5, rect));
    EXPECT_LE(rect.bottom(), grid.viewport()->height() - 1);
    EXPECT_LE(rect.right(), grid.viewport()->width() - 1);
    EXPECT_GE(rect.top(), 20);

    grid.EnsureVisible(1, 1);
    EXPECT_EQ(V(), 0);
    EXPECT_EQ(H(), 0);
    // Column 4 starts at 360 of a narrower view: cut off at the right.
    ASSERT_TRUE(grid.GetCellRect(1, 4, rect));
    ASSERT_GT(rect.right(), grid.viewport()->width() - 1);
    grid.EnsureVisible(1, 4);
    ASSERT_TRUE(grid.GetCellRect(1, 4, rect));
    EXPECT_LE(rect.right(), grid.viewport()->width() - 1);
}

TEST_F(CGridCtrlScrollTest, OutsideBarsShowTheRangeInPlaceOfTheOwnOnes)
{
    QScrollBar outside(Qt::Horizontal);
    grid.HideScrollBars(&outside, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(grid.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(outside.isEnabled());
    EXPECT_GT(outside.maximum(), 0);
    EXPECT_GT(grid.verticalScrollBar()->maximum(), 0); // the own vertical bar stays in use
    outside.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(H(), 100);
    EXPECT_EQ(grid.GetTopleftNonFixedCell().col, 2);

    grid.SetColumnCount(2); // nothing left to scroll sideways
    EXPECT_FALSE(outside.isEnabled());
    grid.HideScrollBars(nullptr, nullptr);
    EXPECT_EQ(grid.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

// A grid with skinned bars, created inside a window.
class CustomBarsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UIResources::GetInstance().Load();
        window.resize(500, 400);
        grid = new CGridCtrl;
        grid->setFrameShape(QFrame::NoFrame);
        grid->SetCustomScrollBars(true, GetScrollBarSkin());
        grid->Create(QRect(0, 0, 400, 300), &window, 3);
        grid->SetColumnCount(6);
        grid->SetRowCount(101);
        grid->SetFixedRowCount(1);
        for (int row = 0; row < grid->GetRowCount(); ++row)
            grid->SetRowHeight(row, 20);
        for (int col = 0; col < grid->GetColumnCount(); ++col)
            grid->SetColumnWidth(col, 100);
        window.show();
        QApplication::processEvents();
        const QList<CScrollBarST*> bars = grid->findChildren<CScrollBarST*>();
        ASSERT_EQ(bars.size(), 2);
        vertical = bars[0]->IsVertical() ? bars[0] : bars[1];
        horizontal = bars[0]->IsVertical() ? bars[1] : bars[0];
        corner = grid->findChild<CScrollBarCorner*>();
        ASSERT_TRUE(corner);
        extent = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    }

    QWidget window;
    CGridCtrl* grid = nullptr;
    CScrollBarST* vertical = nullptr;
    CScrollBarST* horizontal = nullptr;
    CScrollBarCorner* corner = nullptr;
    int extent = 0;
};

TEST_F(CustomBarsTest, BarsLieOverTheEdgesWithTheCornerBetween)
{
    EXPECT_EQ(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(grid->viewport()->size(), QSize(400, 300));
    EXPECT_EQ(vertical->geometry(), QRect(400 - extent, 0, extent, 300 - extent));
    EXPECT_EQ(horizontal->geometry(), QRect(0, 300 - extent, 400 - extent, extent));
    EXPECT_EQ(corner->geometry(), QRect(400 - extent, 300 - extent, extent, extent));

    grid->SetColumnCount(3); // no horizontal bar needed now
    EXPECT_EQ(horizontal->width() * horizontal->height(), 0);
    EXPECT_EQ(vertical->geometry(), QRect(400 - extent, 0, extent, 300));
    EXPECT_EQ(corner->width() * corner->height(), 0);
}

TEST_F(CustomBarsTest, APressOnTheBarScrollsTheGrid)
{
    const QPoint lastArrow(extent / 2, vertical->height() - 2);
    QMouseEvent press(QEvent::MouseButtonPress, lastArrow, vertical->mapToGlobal(lastArrow), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vertical, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, lastArrow, vertical->mapToGlobal(lastArrow), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vertical, &release);
    EXPECT_EQ(grid->GetScrollPos32(SB_VERT), 20);
    EXPECT_EQ(grid->GetTopleftNonFixedCell().row, 2);

    // The thumb's move carries its position.
    grid->OnVScroll(SB_THUMBTRACK, 333);
    EXPECT_EQ(grid->GetScrollPos32(SB_VERT), 333);
}

TEST_F(CustomBarsTest, ALowGridShowsNoVerticalBar)
{
    grid->SetFixedRowCount(0);
    grid->resize(400, 20);
    EXPECT_TRUE(grid->IsVisibleVScroll()); // rows are scrolled out, but 20 pixels are too few for a bar
    EXPECT_EQ(vertical->height() * vertical->width(), 0);
}

TEST(CustomBars, SwitchedOnAfterCreationMakeNoBars)
{
    CGridCtrl grid;
    grid.Create(QRect(0, 0, 200, 100), nullptr, 1);
    grid.SetCustomScrollBars(true, nullptr);
    EXPECT_TRUE(grid.findChildren<CScrollBarST*>().isEmpty());
}

// The room the grid lays its bars out in is the scroll area's own answer, for every
// bar policy, frame and viewport margin (the grid works it out without asking the
// style for the bars' size hints).
TEST(CGridCtrlViewportRoom, EqualsTheScrollAreasMaximumViewportSize)
{
    class MarginGrid : public CGridCtrl
    {
    public:
        using CGridCtrl::setViewportMargins;
    };
    const Qt::ScrollBarPolicy policies[] = {Qt::ScrollBarAsNeeded, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff};
    const struct
    {
        QFrame::Shape shape;
        int lineWidth;
        QMargins margins;
    } frames[] = {
        {QFrame::NoFrame, 0, {}},
        {QFrame::Box, 3, {}},
        {QFrame::StyledPanel, 1, {5, 0, 0, 7}},
        {QFrame::Panel, 2, {1, 2, 3, 4}},
    };
    for (const auto& frame : frames) {
        for (Qt::ScrollBarPolicy vertical : policies) {
            for (Qt::ScrollBarPolicy horizontal : policies) {
                MarginGrid grid;
                grid.Create(QRect(0, 0, 300, 200), nullptr, 3);
                grid.setFrameShape(frame.shape);
                grid.setLineWidth(frame.lineWidth);
                grid.setViewportMargins(frame.margins);
                grid.setVerticalScrollBarPolicy(vertical);
                grid.setHorizontalScrollBarPolicy(horizontal);
                grid.resize(310, 190);
                EXPECT_EQ(grid.ViewportRoom(), grid.maximumViewportSize())
                    << "shape " << frame.shape << " policies " << vertical << "/" << horizontal;
            }
        }
    }
}

} // namespace
