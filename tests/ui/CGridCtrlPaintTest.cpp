#include "ui/GdiQt.h"
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/CGridDefaultCell.h"
#include "tests/ui/GridTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

namespace {

// A grid that records the areas it is asked to paint.
class RecordingGrid : public CGridCtrl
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

    void Flush()
    {
        QApplication::processEvents();
        grid.painted.clear();
    }

    std::vector<QRect> PaintedAfter(const std::function<void()>& change)
    {
        change();
        QApplication::processEvents();
        std::vector<QRect> painted = grid.painted;
        grid.painted.clear();
        return painted;
    }

    RecordingGrid grid;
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

TEST_F(CGridCtrlPaintTest, ABurstOfChangesFallsBackToOneWholeRepaint)
{
    const std::vector<QRect> painted = PaintedAfter([&] {
        for (int row = 1; row < 14; ++row) {
            for (int col = 0; col < 5; ++col)
                grid.SetItemText(row, col, "x");
        }
    });
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0], grid.viewport()->rect());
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

} // namespace
