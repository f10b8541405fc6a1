/*
 * Drives a grid's title tip with synthetic mouse and key events and checks when it appears, where
 * it lies and what it hands on to the grid. The fixture gives one cell text too wide for it and
 * another a short text that fits. Move acts on the grid, while TipMove and TipPress send events
 * straight to the tip and so need it to exist. Tests of what is handed on put an EventLog on the
 * viewport and run the event loop before they read it.
 */
#include "tests/support/TestWait.h"
#include "ui/grid/CTitleTip.h"
#include "ui/grid/CGridCtrl.h"
#include "tests/ui/GridTestSupport.h"

#include <QCoreApplication>
#include <QTest>

namespace {

// Records the mouse and key events a widget receives.
class EventLog : public QObject
{
public:
    explicit EventLog(QWidget* target) { target->installEventFilter(this); }

    std::vector<std::pair<QEvent::Type, QPoint>> seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            seen.emplace_back(event->type(), static_cast<QMouseEvent*>(event)->position().toPoint());
            break;
        case QEvent::KeyPress:
            seen.emplace_back(event->type(), QPoint());
            break;
        default:
            break;
        }
        // Returning false lets the event go on to the target, so logging does not change what the
        // grid does.
        return false;
    }
};

class CTitleTipTest : public GridInputFixture
{
protected:
    void SetUp() override
    {
        GridInputFixture::SetUp();
        Shape(10, 5);
        grid.EnableTitleTips(true);
        grid.SetItemText(2, 2, "a text far too long for its fifty pixels");
        grid.SetItemText(3, 2, "ab");
        grid.activateWindow();
        // Without an active window the tip stays hidden, and the tests that expect it would fail
        // for the wrong reason.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid, kTestWaitMs));
    }

    CTitleTip* Tip() const { return grid.GetTitleTip(); }
    bool Shown() const { return Tip() && Tip()->isVisible(); }
    void TipMove(QPoint global)
    {
        QMouseEvent event(QEvent::MouseMove, Tip()->mapFromGlobal(global), global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Tip(), &event);
    }
    void TipPress(Qt::MouseButton button, quint64 timestamp)
    {
        const QPoint local(3, 3);
        QMouseEvent event(QEvent::MouseButtonPress, local, Tip()->mapToGlobal(local), button, button, Qt::NoModifier);
        // The time is set by hand so that the double click does not depend on how fast the test
        // runs: left presses at 1000 and 1100 form one, the right press at 5000 does not.
        event.setTimestamp(timestamp);
        QApplication::sendEvent(Tip(), &event);
    }
};

TEST_F(CTitleTipTest, ShownOverACellWhoseTextDoesNotFit)
{
    Move(Centre(3, 2));
    EXPECT_FALSE(Shown());
    Move(Centre(2, 2));
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Tip()->ShownText(), " a text far too long for its fifty pixels ");
    EXPECT_EQ(Tip()->geometry().topLeft(), grid.viewport()->mapToGlobal(QPoint(2 * kWidth, 2 * kHeight)) - QPoint(1, 1));
    EXPECT_GT(Tip()->width(), kWidth);

    // A second show changes nothing.
    const QRect before = Tip()->geometry();
    Tip()->Show(QRect(0, 0, 10, 10), "another much longer text than fits", 0);
    EXPECT_EQ(Tip()->geometry(), before);
    EXPECT_EQ(Tip()->ShownText(), " a text far too long for its fifty pixels ");
}

TEST_F(CTitleTipTest, MovesInsideTheCellKeepItAndLeavingPassesTheMoveOn)
{
    Move(Centre(2, 2));
    ASSERT_TRUE(Shown());
    EventLog log(grid.viewport());
    TipMove(grid.viewport()->mapToGlobal(Centre(2, 2) + QPoint(10, 2)));
    EXPECT_TRUE(Shown());
    const QPoint away = Centre(5, 3);
    TipMove(grid.viewport()->mapToGlobal(away));
    EXPECT_FALSE(Shown());
    QCoreApplication::processEvents();
    ASSERT_FALSE(log.seen.empty());
    EXPECT_EQ(log.seen.back(), std::make_pair(QEvent::MouseMove, away));
}

TEST_F(CTitleTipTest, PressesReachTheGridAndTwoQuickOnesAreADoubleClick)
{
    Move(Centre(2, 2));
    ASSERT_TRUE(Shown());
    EventLog log(grid.viewport());
    TipPress(Qt::LeftButton, 1000);
    EXPECT_FALSE(Shown());
    // The press hid the tip, so it has to be brought back before the next press can be sent to it.
    Move(Centre(2, 2));
    ASSERT_TRUE(Shown());
    TipPress(Qt::LeftButton, 1100);
    Move(Centre(2, 2));
    ASSERT_TRUE(Shown());
    TipPress(Qt::RightButton, 5000);
    QCoreApplication::processEvents();

    std::vector<QEvent::Type> types;
    for (const auto& [type, point] : log.seen) {
        // Move is called between the presses, so mouse moves may stand between them in the log and
        // are left out of the comparison.
        if (type != QEvent::MouseMove)
            types.push_back(type);
    }
    EXPECT_EQ(types, (std::vector<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseButtonDblClick, QEvent::MouseButtonPress}));
    // The presses were sent at (3, 3) of a tip shown over the same cell, so one expected point
    // serves for them.
    const QPoint tipOrigin = grid.viewport()->mapFromGlobal(Tip()->mapToGlobal(QPoint(3, 3)));
    for (const auto& [type, point] : log.seen) {
        if (type != QEvent::MouseMove) {
            EXPECT_EQ(point, tipOrigin) << "in the grid's coordinates";
        }
    }
}

TEST_F(CTitleTipTest, AKeyHidesTheTipAndReachesTheGrid)
{
    grid.SetFocusCell(4, 2);
    Move(Centre(2, 2));
    ASSERT_TRUE(Shown());
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(grid.GetFocusCell(), CCellID(5, 2));
}

TEST_F(CTitleTipTest, NeverShownOverAnApplicationInTheBackground)
{
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, kTestWaitMs));
    other.hide();
    QCoreApplication::processEvents();
    if (QApplication::activeWindow())
        GTEST_SKIP() << "the platform keeps a window active";
    Move(Centre(2, 2));
    EXPECT_FALSE(Shown());
}

} // namespace
