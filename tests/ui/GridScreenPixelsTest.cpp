// Rows inserted and removed, cells written, rows clicked and scrolls, in one turn, within
// a frame and across frames; then the grid's pixels as the screen holds them are compared
// with a fresh paint of the same rows. CTest runs the table on the offscreen platform and,
// through xvfb-grid.sh, under a real X server (xcb), where the pixels are read back from
// the server.
#include "tests/support/TestWait.h"
#include "ui/GdiQt.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridRepaintPacer.h"
#include "tests/ui/FakeControlTimers.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

namespace {

// What lies around and over the grid.
enum class Setting
{
    OwnBars,         // Qt's scroll bars beside the viewport
    SkinnedBars,     // the skinned bars of the manager grids, both laid over the viewport
    SkinnedVertical, // the skinned vertical bar only (the columns fit)
    Covered,         // a sibling lying over the grid's lower left, as another window may
    Editing,         // a cell editor open on the viewport, as the in-place edit is
};

struct ScreenCase
{
    const char* name;
    // Steps apart by spaces: iN a row inserted at N, dN row N removed, wN a cell of row N
    // written, cN row N clicked, sN a scroll by N lines (up when negative), hN by N
    // columns, o a window opened over the grid and x closed, p one turn of the event
    // loop (what was asked for is painted), f the display frame ends.
    const char* steps;
    Setting setting;
};

void PrintTo(const ScreenCase& c, std::ostream* os)
{
    static const char* const settings[] = {"own bars", "skinned bars", "skinned vertical bar", "covered", "editing"};
    *os << c.name << " [" << c.steps << "] " << settings[int(c.setting)];
}

constexpr int kColumns = 6;

class GridScreenPixels : public ::testing::TestWithParam<ScreenCase>
{
protected:
    void SetUp() override
    {
        const Setting setting = GetParam().setting;
        // The grid sits inside a window, away from its corner, as in a screen.
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(13, 27, 9, 7);
        grid = new CGridCtrl;
        if (setting == Setting::SkinnedBars || setting == Setting::SkinnedVertical)
            grid->SetCustomScrollBars(true, nullptr);
        grid->setFrameShape(QFrame::NoFrame);
        grid->Create(QRect(0, 0, 460, 300), &window, 1);
        layout->addWidget(grid);
        grid->SetColumnCount(kColumns);
        grid->SetRowCount(60);
        grid->SetFixedRowCount(1);
        grid->SetFixedColumnCount(1);
        grid->SetListMode(true);
        for (int col = 0; col < kColumns; ++col)
            grid->SetColumnWidth(col, setting == Setting::SkinnedVertical ? 70 : 96);
        // Rows of three heights: a row removed is seldom as high as the one below.
        for (int row = 1; row < grid->GetRowCount(); ++row) {
            FillRow(row);
            grid->SetRowHeight(row, 18 + row % 3);
        }
        if (setting == Setting::Covered) {
            auto* cover = new QFrame(&window);
            cover->setAutoFillBackground(true);
            cover->setPalette(QPalette(Qt::darkCyan));
            cover->setGeometry(0, 180, 150, 200);
        }
        if (setting == Setting::Editing) {
            auto* editor = new QLineEdit("typed", grid->viewport());
            editor->setGeometry(96, 150, 96, 19);
        }
        window.setGeometry(40, 40, 480, 334);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kTestWaitMs));
        Settle();
    }

    // A row of its own texts and colours, so any row shown in the wrong place shows.
    void FillRow(int row)
    {
        const int id = ++rowsMade;
        grid->SetItemText(row, 0, QString::number(id));
        grid->SetItemText(row, 1, QString("ORD %1").arg(3200 + id));
        grid->SetItemText(row, 2, id % 2 ? "ZETA" : "AAPL");
        grid->SetItemText(row, 3, "Accepted");
        grid->SetItemText(row, 4, QString::number(100 * id));
        grid->SetItemText(row, 5, QString("B %1 @ 1.25").arg(id));
        grid->SetItemBkColour(row, 1 + id % (kColumns - 1), RGB(40 * (id % 6), 180, 255 - 30 * (id % 7)));
    }

    void Step(char op, int n)
    {
        switch (op) {
        case 'i':
            if (grid->InsertRow(QString(), n) == n)
                FillRow(n);
            return;
        case 'd':
            grid->DeleteRow(n);
            return;
        case 'w':
            grid->SetItemText(n, 3, QString("Canceled %1").arg(++writes));
            grid->SetItemBkColour(n, 4, RGB(250, 60 + 20 * (writes % 8), 60));
            return;
        case 'c': {
            QRect cell;
            ASSERT_TRUE(grid->GetCellRect(n, 2, cell));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            return;
        }
        case 's':
        case 'h':
            for (int line = 0; line < std::abs(n); ++line) {
                if (op == 's')
                    grid->OnVScroll(n > 0 ? SB_LINEDOWN : SB_LINEUP, 0);
                else
                    grid->OnHScroll(n > 0 ? SB_LINERIGHT : SB_LINELEFT, 0);
            }
            return;
        case 'o':
            dialog = std::make_unique<QFrame>();
            dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
            dialog->setGeometry(grid->viewport()->mapToGlobal(QPoint(60, 50)).x(),
                                grid->viewport()->mapToGlobal(QPoint(60, 50)).y(), 240, 120);
            dialog->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), kTestWaitMs));
            return;
        case 'x':
            dialog.reset();
            return;
        case 'p':
            QApplication::processEvents();
            return;
        case 'f':
            EndFrame();
            return;
        default:
            FAIL() << "unknown step " << op;
        }
    }

    void EndFrame()
    {
        timers.AdvanceMs(GridRepaintPacer::kFrameMs);
        QApplication::processEvents();
    }

    // Frames pass until nothing waits: all that was asked for is painted.
    void Settle()
    {
        for (int frame = 0; frame < 3; ++frame)
            EndFrame();
        EXPECT_FALSE(GridRepaintPacer::AnyWaiting());
    }

    // The viewport's pixels as the screen holds them: under xcb read back from the X
    // server (the root window's), not painted for the grab. The first read is a round
    // trip that brings in the exposures a closed window caused; they are flushed before
    // the second.
    QImage OnScreen()
    {
        const QPoint at = grid->viewport()->mapToGlobal(QPoint(0, 0));
        const QSize size = grid->viewport()->size();
        const auto read = [&] {
            QApplication::processEvents();
            return window.screen()->grabWindow(0, at.x(), at.y(), size.width(), size.height()).toImage().convertToFormat(
                QImage::Format_RGB32);
        };
        read();
        return read();
    }

    FakeControlTimers timers; // before the grid: its frame timer goes first
    QWidget window;
    CGridCtrl* grid = nullptr;
    std::unique_ptr<QFrame> dialog;
    int rowsMade = 0;
    int writes = 0;
};

// The first pixel row where two images differ, or -1.
int FirstDifferentLine(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 0;
    for (int y = 0; y < a.height(); ++y) {
        if (memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.bytesPerLine())) != 0)
            return y;
    }
    return -1;
}

TEST_P(GridScreenPixels, ShowsWhatAFreshPaintShows)
{
    std::istringstream steps(GetParam().steps);
    std::string step;
    while (steps >> step) {
        Step(step[0], step.size() > 1 ? std::stoi(step.substr(1)) : 0);
        if (HasFatalFailure())
            return;
    }
    Settle();
    const QImage shown = OnScreen();
    grid->viewport()->repaint();
    const QImage fresh = OnScreen();
    const int y = FirstDifferentLine(shown, fresh);
    EXPECT_EQ(y, -1) << "the screen differs from a fresh paint from pixel row " << y << " (grid row "
                     << grid->GetCellFromPt(QPoint(100, y)).row << ")";
    if (y >= 0 && !qEnvironmentVariableIsEmpty("VARENTA_GRAB_OUT")) {
        const QString out = qEnvironmentVariable("VARENTA_GRAB_OUT") + "/" +
                            QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                .replace('/', '-');
        shown.save(out + "-shown.png");
        fresh.save(out + "-fresh.png");
    }
}

// Rows 1 to about 14 show; f ends a frame, p paints what the turn asked for.
const ScreenCase kCases[] = {
    // An order canceled from a manager grid (skinned bars, more columns than show): its row
    // clicked, then removed with rows below it.
    {"the clicked row removed after a quiet spell", "c5 f f d5", Setting::SkinnedBars},
    {"the clicked row written, then removed in its frame", "c5 f f w5 p d5", Setting::SkinnedBars},
    {"the clicked row removed within a frame of a paint", "c5 p w1 p d5 f", Setting::SkinnedBars},
    {"the clicked row removed, the next turn and frame painted", "c5 f f d5 p w2 p f", Setting::SkinnedBars},
    {"the clicked row removed under a closing dialog", "c5 f f o d5 x p f", Setting::SkinnedBars},
    {"rows removed across frames", "w1 p d3 f d3 f w2 p d7 f", Setting::SkinnedBars},
    {"rows removed, the vertical bar only", "c5 f f d5 p w1 p d3 f", Setting::SkinnedVertical},
    {"orders in and out at the top", "w1 p i2 i2 d2 i2 d2 d2 i2", Setting::OwnBars},
    {"orders in and out at the top in a frame", "w1 p i2 i2 d2 i2 d2 d2 i2 f", Setting::SkinnedBars},
    {"rows of three places in a frame", "w1 p i4 w6 d10 i2 f", Setting::OwnBars},
    {"rows of three places in a frame, skinned bars", "w1 p i4 w6 d10 i2 f", Setting::SkinnedBars},
    {"past the moves a frame keeps", "w1 p i2 i3 i4 i5 i6 i7 i8 i9 i10 d2 f", Setting::SkinnedBars},
    {"rows below the screen", "w1 p i40 d45 i2 w3 f", Setting::OwnBars},
    {"a written row moved up in a frame", "w1 p w6 d2 f", Setting::SkinnedBars},
    {"removed and inserted in one turn, painted between frames", "d4 i4 p w3 d6 p f i2 d2", Setting::SkinnedBars},
    {"scrolled, then a row removed in the frame", "s3 p d6 f", Setting::SkinnedBars},
    {"a row removed, then scrolled in the frame", "w1 p d6 s2 w4 f", Setting::SkinnedBars},
    {"scrolled across and down with rows moving", "h2 p i5 s-1 d7 p f s1 w9 h-1 d2 f", Setting::SkinnedBars},
    {"rows moving under a window over the grid", "w1 p d3 i9 f d2 p w4 d8 f", Setting::Covered},
    {"rows moving under an open cell editor", "d3 p w1 p d2 i4 f", Setting::Editing},
    {"rows moving under an open cell editor in a frame", "w1 p d3 f", Setting::Editing},
};

INSTANTIATE_TEST_SUITE_P(Sequences, GridScreenPixels, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

} // namespace
