#include "ui/grid/GridRepaintPacer.h"

#include "tests/ui/FakeControlTimers.h"

#include <QRect>
#include <QRegion>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One step of a case: a change (a rectangle, the whole widget, or a scroll of a band),
// or the clock moving on.
struct Step
{
    enum Kind { Change, All, Scroll, Wait } kind;
    QRect rect;
    int value = 0; // Wait: milliseconds; Scroll: dy
};

Step Change(int x, int y, int w, int h)
{
    return {Step::Change, QRect(x, y, w, h)};
}
Step All()
{
    return {Step::All, QRect()};
}
Step Scroll(int y, int dy)
{
    return {Step::Scroll, QRect(0, y, 100, 100 - y), dy};
}
Step Wait(int ms)
{
    return {Step::Wait, QRect(), ms};
}

// A repaint the widget was asked for: when (ms on the test clock) and what.
struct Asked
{
    int64_t at;
    QRegion region;
    bool operator==(const Asked& other) const { return at == other.at && region == other.region; }
};

void PrintTo(const Asked& a, std::ostream* os)
{
    *os << "at " << a.at << ":";
    for (const QRect& r : a.region)
        *os << " (" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
}

QRegion Rects(std::initializer_list<QRect> rects)
{
    QRegion region;
    for (const QRect& r : rects)
        region += r;
    return region;
}

struct PacerCase
{
    const char* name;
    std::vector<Step> steps;
    std::vector<Asked> asked;
};

void PrintTo(const PacerCase& c, std::ostream* os)
{
    *os << c.name;
}

class GridRepaintPacerTest : public ::testing::TestWithParam<PacerCase>
{
protected:
    FakeControlTimers timers;
    std::vector<Asked> asked;
    // The widget paints what it is asked for at once.
    GridRepaintPacer pacer{[this](const QRegion& region) {
                               asked.push_back({timers.NowMs(), region});
                               pacer.Painted();
                           },
                           [] { return true; }};
};

TEST_P(GridRepaintPacerTest, AsksAtMostOnceAFrameForWhatChanged)
{
    for (const Step& step : GetParam().steps) {
        switch (step.kind) {
        case Step::Change:
            pacer.Add(step.rect);
            break;
        case Step::All:
            pacer.AddAll(QRect(0, 0, 100, 100));
            break;
        case Step::Scroll:
            pacer.Scrolled(step.rect, step.value);
            break;
        case Step::Wait:
            timers.AdvanceMs(step.value);
            break;
        }
    }
    EXPECT_EQ(asked, GetParam().asked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridRepaintPacerTest,
    ::testing::Values(
        PacerCase{"a change after a quiet spell is asked for at once", {Change(0, 0, 10, 10)}, {{0, Rects({{0, 0, 10, 10}})}}},
        PacerCase{"changes within the frame wait for its end, together",
                  {Change(0, 0, 10, 10), Wait(5), Change(0, 20, 10, 10), Wait(5), Change(20, 20, 10, 10), Wait(6)},
                  {{0, Rects({{0, 0, 10, 10}})}, {16, Rects({{0, 20, 10, 10}, {20, 20, 10, 10}})}}},
        PacerCase{"a quiet frame ends the pacing",
                  {Change(0, 0, 10, 10), Wait(40), Change(0, 20, 10, 10)},
                  {{0, Rects({{0, 0, 10, 10}})}, {40, Rects({{0, 20, 10, 10}})}}},
        PacerCase{"a steady stream is asked for once a frame",
                  {Change(0, 0, 10, 10), Wait(4), Change(0, 0, 10, 10), Wait(16), Change(0, 10, 10, 10), Wait(16)},
                  {{0, Rects({{0, 0, 10, 10}})}, {16, Rects({{0, 0, 10, 10}})}, {32, Rects({{0, 10, 10, 10}})}}},
        PacerCase{"the whole widget covers what waits",
                  {Change(0, 0, 10, 10), Change(0, 20, 10, 10), All(), Change(0, 40, 10, 10), Wait(16)},
                  {{0, Rects({{0, 0, 10, 10}})}, {16, Rects({{0, 0, 100, 100}})}}},
        PacerCase{"what waits below a scroll moves with the rows",
                  {Change(0, 0, 10, 10), Change(0, 10, 10, 10), Change(0, 50, 10, 10), Scroll(30, 20), Wait(16)},
                  {{0, Rects({{0, 0, 10, 10}})}, {16, Rects({{0, 10, 10, 10}, {0, 70, 10, 10}})}}},
        PacerCase{"what a scroll pushes past the edge is dropped",
                  {Change(0, 0, 10, 10), Change(0, 90, 10, 10), Scroll(30, 20), Wait(16)},
                  {{0, Rects({{0, 0, 10, 10}})}}},
        PacerCase{"an empty rectangle asks for nothing", {Change(5, 5, 0, 0), Wait(16)}, {}}),
    [](const ::testing::TestParamInfo<PacerCase>& info) { return "Case" + std::to_string(info.index); });

// The widget paints what a frame asked for at the frame's end, quiet ends included.
TEST(GridRepaintPacer, EveryFrameEndFollowsItsAsk)
{
    FakeControlTimers timers;
    std::vector<std::string> log;
    GridRepaintPacer pacer([&](const QRegion&) { log.push_back("ask@" + std::to_string(timers.NowMs())); },
                           [] { return true; }, [&] { log.push_back("end@" + std::to_string(timers.NowMs())); });
    pacer.Add(QRect(0, 0, 5, 5));
    pacer.Painted();
    timers.AdvanceMs(5);
    pacer.Add(QRect(0, 5, 5, 5));
    timers.AdvanceMs(11 + 16);
    EXPECT_FALSE(pacer.FrameOpen());
    pacer.Add(QRect(0, 10, 5, 5));
    EXPECT_EQ(log, (std::vector<std::string>{"ask@0", "ask@16", "end@16", "end@32", "ask@32"}));
}

// One turn of the event loop changes many cells: what changes before the first change's
// paint is done joins that paint; after it, changes wait for the frame's end.
TEST(GridRepaintPacer, ChangesBeforeThePaintJoinIt)
{
    FakeControlTimers timers;
    std::vector<Asked> asked;
    GridRepaintPacer pacer([&](const QRegion& region) { asked.push_back({timers.NowMs(), region}); },
                           [] { return true; });
    pacer.Add(QRect(0, 0, 10, 10));
    timers.AdvanceMs(1);
    pacer.Add(QRect(0, 10, 10, 10));
    EXPECT_FALSE(pacer.ChangesWait());
    pacer.Painted();
    EXPECT_TRUE(pacer.ChangesWait());
    pacer.Add(QRect(0, 20, 10, 10));
    timers.AdvanceMs(15);
    EXPECT_EQ(asked, (std::vector<Asked>{{0, Rects({{0, 0, 10, 10}})}, {1, Rects({{0, 10, 10, 10}})},
                                         {16, Rects({{0, 20, 10, 10}})}}));
}

// Rows moved while changes wait move their pixels as the frame ends, before its region
// is asked for: moves of one band add up, and a frame that paints the bands anyway
// moves nothing.
TEST(GridRepaintPacer, MovesWaitForTheFrameEnd)
{
    FakeControlTimers timers;
    std::vector<std::string> log;
    GridRepaintPacer pacer([&](const QRegion& region) { log.push_back("ask " + std::to_string(region.rectCount())); },
                           [] { return true; }, {},
                           [&](const QRect& band, int dy) {
                               log.push_back("move " + std::to_string(band.top()) + " by " + std::to_string(dy));
                           });
    const QRect band(0, 20, 100, 80), lower(0, 60, 100, 40);
    pacer.Add(QRect(0, 0, 5, 5));
    pacer.Painted();
    pacer.ScrollAtFrameEnd(band, 20);
    pacer.ScrollAtFrameEnd(band, 20);
    pacer.ScrollAtFrameEnd(lower, -20);
    pacer.Add(QRect(0, 20, 100, 40)); // the strips uncovered
    pacer.Add(QRect(0, 80, 100, 20));
    EXPECT_EQ(log, std::vector<std::string>{"ask 1"});
    timers.AdvanceMs(GridRepaintPacer::kFrameMs);
    EXPECT_EQ(log, (std::vector<std::string>{"ask 1", "move 20 by 40", "move 60 by -20", "ask 2"}));

    log.clear();
    pacer.Painted();
    pacer.ScrollAtFrameEnd(band, 20);
    pacer.Add(QRect(0, 0, 100, 100));
    timers.AdvanceMs(GridRepaintPacer::kFrameMs);
    EXPECT_EQ(log, std::vector<std::string>{"ask 1"});
}

TEST(GridRepaintPacer, AHiddenWidgetRunsNoFrame)
{
    FakeControlTimers timers;
    int asked = 0;
    GridRepaintPacer pacer([&](const QRegion&) { ++asked; }, [] { return false; });
    pacer.Add(QRect(0, 0, 5, 5));
    pacer.Add(QRect(0, 0, 5, 5));
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(pacer.FrameOpen());
    EXPECT_FALSE(timers.IsRunning(GridRepaintPacer::kFrameTimerId));
}

// A frame started on a test's timers that the test has taken away is over: the next
// change is asked for at once, and nothing is stopped on timers that are gone.
TEST(GridRepaintPacer, TimersTakenAwayEndTheFrame)
{
    auto timers = std::make_unique<FakeControlTimers>();
    int asked = 0;
    GridRepaintPacer pacer([&](const QRegion&) { ++asked; }, [] { return true; });
    pacer.Add(QRect(0, 0, 5, 5));
    pacer.Painted();
    pacer.Add(QRect(0, 5, 5, 5));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(GridRepaintPacer::AnyWaiting());
    timers.reset();
    pacer.Add(QRect(0, 10, 5, 5));
    EXPECT_EQ(asked, 3) << "what waited, then the new change";
    EXPECT_FALSE(GridRepaintPacer::AnyWaiting());
    pacer.OnTimer(GridRepaintPacer::kFrameTimerId); // Qt's frame of the new change ends quiet
    EXPECT_FALSE(pacer.FrameOpen());
}

} // namespace
