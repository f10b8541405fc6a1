#include "client/shell/CConnectionIndicator.h"
#include "tests/support/TestWait.h"

#include "net/quote/CSocketQuoteServer.h"
#include "tests/support/PaintCount.h"
#include "tests/ui/FakeControlTimers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ConnectionIndicator, LightImagesFollowTraffic)
{
    struct Case
    {
        bool quote, loggedOn;
        uint32_t sent, received;
        int image;
    };
    for (const Case& c : {Case{false, true, 6, 3, 2}, Case{true, true, 6, 3, 7}, Case{false, false, 6, 3, 0},
                          Case{true, false, 1, 1, 5}, Case{false, true, 0, 0, 1}, Case{true, true, 0xFFFFFFFFu, 2, 7}}) {
        EXPECT_EQ(CConnectionIndicator::LightImage(c.quote, c.loggedOn, c.sent, c.received), c.image)
            << c.quote << c.loggedOn << ' ' << c.sent << ' ' << c.received;
    }
}

TEST(ConnectionIndicator, ToolTipsWithoutConnections)
{
    EXPECT_EQ(CConnectionIndicator::ToolTipText(1), "No Connection to OrderServer!");
    EXPECT_EQ(CConnectionIndicator::ToolTipText(2), "No Connection to QuoteServer!");
}

// Under a busy feed the lights' traffic phases move at every read, many times a frame:
// the lights repaint at most once a display frame, and show the last state as it ends.
TEST(ConnectionIndicator, RepaintsAtMostOnceADisplayFrame)
{
    FakeControlTimers timers;
    QStatusBar bar;
    auto* indicator = new CConnectionIndicator(&bar);
    bar.addPermanentWidget(indicator);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar, kTestWaitMs));
    QCoreApplication::processEvents();
    timers.AdvanceMs(2 * GridRepaintPacer::kFrameMs);
    QCoreApplication::processEvents();
    PaintCount count(indicator);
    for (int read = 1; read <= 50; ++read) {
        g_QuoteServer.SetState(read % 2 ? SocketState::LoggedOn : SocketState::Idle);
        indicator->Changed();
        QCoreApplication::processEvents();
    }
    // The first change after a quiet frame shows at once; the rest wait for the frame's end.
    EXPECT_EQ(count.paints, 1);
    timers.AdvanceMs(GridRepaintPacer::kFrameMs);
    QCoreApplication::processEvents();
    EXPECT_EQ(count.paints, 2);
    EXPECT_EQ(indicator->QuoteImage(), 5) << "off: the last state";
    // A change the lights already show paints nothing.
    timers.AdvanceMs(2 * GridRepaintPacer::kFrameMs);
    indicator->Changed();
    QCoreApplication::processEvents();
    EXPECT_EQ(count.paints, 2);
}

} // namespace
