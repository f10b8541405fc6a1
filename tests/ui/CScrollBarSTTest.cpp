/*
 * Drives a scroll bar through a fake host: the bar reads its range, page and position from the
 * host and sends scroll codes back, which the host records per orientation. Mouse handlers are
 * called directly and time is advanced by hand, so the repeat timing is exact. Geometry and drag
 * tests check how units map to pixels between the two arrows, and painting tests grab the widget
 * and read colours of the loaded skin. Most numbers rest on a bar 234 long and 17 thick with 100
 * units.
 */
#include "ui/controls/CScrollBarCorner.h"
#include "ui/controls/CScrollBarST.h"
#include "ui/UIResources.h"
#include "tests/ui/FakeControlTimers.h"
#include "tests/ui/ScrollHostFake.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>


namespace {

// A bar whose mouse handlers the test calls directly.
class TimedBar : public CScrollBarST
{
public:
    using CScrollBarST::OnLButtonDown;
    using CScrollBarST::OnLButtonUp;
    using CScrollBarST::OnMouseLeave;
    using CScrollBarST::OnMouseMove;
};

class CScrollBarSTTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(300, 300);
        // In order: minimum, maximum, page and position. The range is inclusive, so 0 to 99 is 100
        // units, and with a page of 10 the highest position is 90.
        host.info[SB_VERT] = {0, 99, 10, 50, 0};
        host.info[SB_HORZ] = {0, 99, 10, 0, 0};
        ASSERT_TRUE(bar.Create(&host, SB_VERT));
        bar.setGeometry(0, 0, 17, 234);
    }

    std::vector<std::pair<int, int>>& Sent() { return host.codes[SB_VERT]; }

    FakeControlTimers timers;
    ScrollHostFake host;
    TimedBar bar;
};

TEST_F(CScrollBarSTTest, CreateRefusesWhatCannotHostABar)
{
    CScrollBarST a;
    EXPECT_FALSE(a.Create(nullptr, SB_VERT));
    QWidget plain;
    EXPECT_FALSE(a.Create(&plain, SB_VERT));
    EXPECT_FALSE(a.Create(&host, SB_BOTH));
    CScrollBarCorner corner;
    EXPECT_FALSE(corner.Create(nullptr));
    EXPECT_TRUE(corner.Create(&host));
}

TEST_F(CScrollBarSTTest, ThumbAndTrackFollowTheHostsRange)
{
    // 234 long, 17 thick: a 200-pixel track for 100 units, a page of 10 is 20 pixels.
    EXPECT_EQ(bar.GetPartRect(CScrollBarST::Thumb), QRect(0, 117, 17, 20));
    EXPECT_EQ(bar.GetPartRect(CScrollBarST::FirstArrow), QRect(0, 0, 17, 17));
    EXPECT_EQ(bar.GetPartRect(CScrollBarST::LastArrow), QRect(0, 217, 17, 17));
    EXPECT_EQ(bar.GetPartRect(CScrollBarST::TrackBefore), QRect(0, 17, 17, 100));
    EXPECT_EQ(bar.GetPartRect(CScrollBarST::TrackAfter), QRect(0, 137, 17, 80));

    // The y values sit on both sides of each boundary: a part owns its first row and ends just
    // before the next part's first row. Points at -1 and 234 lie outside the bar.
    const struct
    {
        int y;
        CScrollBarST::Part part;
    } cases[] = {{-1, CScrollBarST::None},       {0, CScrollBarST::FirstArrow}, {16, CScrollBarST::FirstArrow},
                 {17, CScrollBarST::TrackBefore}, {116, CScrollBarST::TrackBefore}, {117, CScrollBarST::Thumb},
                 {136, CScrollBarST::Thumb},      {137, CScrollBarST::TrackAfter}, {216, CScrollBarST::TrackAfter},
                 {217, CScrollBarST::LastArrow},  {233, CScrollBarST::LastArrow},  {234, CScrollBarST::None}};
    for (const auto& c : cases)
        EXPECT_EQ(bar.HitTest(QPoint(8, c.y)), c.part) << "y " << c.y;

    host.hasInfo = false;
    // Row 5 would be the first arrow; without scroll state from the host no part is hit, not even
    // an arrow.
    EXPECT_EQ(bar.HitTest(QPoint(8, 5)), CScrollBarST::None);
}

TEST_F(CScrollBarSTTest, ShortBarsLoseTheThumbAndHalveTheArrows)
{
    UIResources::GetInstance().Load();
    bar.SetSkin(GetScrollBarSkin());
    // Two 17-pixel arrows need 34 pixels, so at a length of 30 each arrow gets half.
    bar.setGeometry(0, 0, 17, 30); // no track
    EXPECT_EQ(bar.GetPartRect(CScrollBarST::Thumb).height(), 0);
    const QImage image = bar.grab().toImage();
    // Two arrows of 15 pixels: the pressed-free first arrow's triangle is in its middle.
    EXPECT_EQ(image.pixelColor(0, 14), QColor(64, 64, 64));
    EXPECT_EQ(image.pixelColor(0, 15), QColor(64, 64, 64));

    bar.setGeometry(0, 0, 17, 38); // a 4-pixel track: too short for a thumb
    EXPECT_EQ(bar.GetPartRect(CScrollBarST::Thumb).height(), 0);

    bar.setGeometry(0, 0, 17, 234);
    // One unit in 10000 of a 200-pixel track is 0.02 pixel, so the minimum of 6 applies. The
    // 4-pixel track above could not hold that minimum.
    host.info[SB_VERT] = {0, 9999, 1, 0, 0}; // a thumb of under a pixel is drawn 6 long
    EXPECT_EQ(bar.GetPartRect(CScrollBarST::Thumb), QRect(0, 17, 17, 6));
}

TEST_F(CScrollBarSTTest, ThumbStaysInsideTheTrackWhenTheRangeDoesNotStartAtZero)
{
    host.info[SB_VERT] = {100, 199, 10, 190, 0};
    const QRect thumb = bar.GetPartRect(CScrollBarST::Thumb);
    // Offsets count from nMin: (190 - 100) * 2 = 180 pixels into the track. The thumb then ends at
    // row 216, directly above the last arrow.
    EXPECT_EQ(thumb, QRect(0, 17 + 180, 17, 20));

    host.info[SB_VERT].nPos = 100;
    EXPECT_EQ(bar.GetPartRect(CScrollBarST::Thumb).top(), 17);
    bar.OnLButtonDown(QPoint(8, 20));
    // 500 pixels would be 250 units, so the position stops at 199 - 10 + 1 = 190. Dragging the
    // other way stops at nMin, 100, and not at 0.
    bar.OnMouseMove(QPoint(8, 20 + 500));
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(Sent().back(), std::make_pair(SB_THUMBTRACK, 190));
    bar.OnMouseMove(QPoint(8, -500));
    EXPECT_EQ(Sent().back(), std::make_pair(SB_THUMBTRACK, 100));
}

TEST_F(CScrollBarSTTest, AHeldArrowRepeatsAfterAPauseWhileTheCursorStaysOnIt)
{
    bar.OnLButtonDown(QPoint(8, 5));
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].first, SB_LINEUP);
    timers.AdvanceMs(499);
    EXPECT_EQ(Sent().size(), 1u);
    timers.AdvanceMs(1); // 500 ms: the first repeat, then every 100 ms
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_TRUE(timers.IsRunning(CScrollBarST::kRepeatTimer));
    EXPECT_FALSE(timers.IsRunning(CScrollBarST::kFirstDelayTimer));
    timers.AdvanceMs(200);
    EXPECT_EQ(Sent().size(), 4u);

    bar.OnMouseMove(QPoint(8, 100)); // off the arrow: paused, timer still running
    // Three ticks pass without a code, because the cursor is off the pressed arrow.
    timers.AdvanceMs(300);
    EXPECT_EQ(Sent().size(), 4u);
    bar.OnMouseMove(QPoint(8, 3)); // back on it: resumes without a new delay
    timers.AdvanceMs(100);
    EXPECT_EQ(Sent().size(), 5u);

    bar.OnLButtonUp();
    EXPECT_FALSE(timers.IsRunning(CScrollBarST::kRepeatTimer));
    timers.AdvanceMs(1000);
    EXPECT_EQ(Sent().size(), 5u); // and no end-of-scroll code
    for (const auto& sent : Sent())
        EXPECT_EQ(sent.first, SB_LINEUP);
}

TEST_F(CScrollBarSTTest, ReleasedBeforeTheFirstDelayStopsTheDelayTimer)
{
    bar.OnLButtonDown(QPoint(8, 200)); // track after the thumb
    EXPECT_TRUE(timers.IsRunning(CScrollBarST::kFirstDelayTimer));
    bar.OnLButtonUp();
    EXPECT_FALSE(timers.IsRunning(CScrollBarST::kFirstDelayTimer));
    timers.AdvanceMs(1000);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].first, SB_PAGEDOWN);
}

TEST_F(CScrollBarSTTest, DraggingTheThumbTracksClampedPositions)
{
    bar.OnLButtonDown(QPoint(8, 120));
    EXPECT_TRUE(Sent().empty());
    // Pressing the thumb sends no code and starts no repeat; codes come from the moves.
    EXPECT_FALSE(timers.IsRunning(CScrollBarST::kFirstDelayTimer));
    bar.OnMouseMove(QPoint(8, 140)); // 20 pixels at 2 pixels a unit
    ASSERT_EQ(Sent().size(), 1u);
    // The move is measured from the press point: 140 - 120 = 20 pixels, 10 units, added to the
    // starting position 50.
    EXPECT_EQ(Sent()[0], std::make_pair(SB_THUMBTRACK, 60));
    EXPECT_EQ(host.info[SB_VERT].nPos, 60);
    // 280 pixels below the press point is 140 units, so 190 is cut to 90.
    bar.OnMouseMove(QPoint(8, 400));
    EXPECT_EQ(Sent().back(), std::make_pair(SB_THUMBTRACK, 90)); // nMax - nPage + 1
    bar.OnMouseMove(QPoint(8, -400));
    EXPECT_EQ(Sent().back(), std::make_pair(SB_THUMBTRACK, 0));
    bar.OnLButtonUp();
    EXPECT_EQ(Sent().size(), 3u);
}

TEST_F(CScrollBarSTTest, PartsPaintInTheirStateRowsAndTheTrackNever)
{
    UIResources::GetInstance().Load();
    bar.SetSkin(GetScrollBarSkin());
    // Grabs the widget anew at each call, so the colour reflects the state after the latest
    // handler call.
    const auto at = [&](int y) { return bar.grab().toImage().pixelColor(8, y); };
    EXPECT_EQ(at(127), QColor(134, 134, 134)); // thumb body, normal
    EXPECT_EQ(at(60), QColor(88, 88, 88));     // track
    EXPECT_EQ(at(1), QColor(64, 64, 64));      // arrow background
    bar.OnMouseMove(QPoint(8, 127));
    EXPECT_EQ(at(127), QColor(200, 200, 200)); // hover
    bar.OnLButtonDown(QPoint(8, 127));
    EXPECT_EQ(at(127), QColor(226, 226, 226)); // pressed
    bar.OnLButtonUp();
    bar.OnMouseLeave();
    EXPECT_EQ(at(127), QColor(134, 134, 134));

    // Cells are 17 pixels square: the state picks the row (Pressed is row 2, at y 34), and the
    // part with the orientation picks the column, here 85 / 17 = 5 and 51 / 17 = 3.
    EXPECT_EQ(CScrollBarST::GetSkinRect(CScrollBarST::LastArrow, CScrollBarST::Pressed, false), QRect(85, 34, 17, 17));
    EXPECT_EQ(CScrollBarST::GetSkinRect(CScrollBarST::TrackAfter, CScrollBarST::Normal, true), QRect(51, 0, 17, 17));
}

TEST_F(CScrollBarSTTest, AHorizontalBarMeasuresAlongItsWidth)
{
    TimedBar horizontal;
    ASSERT_TRUE(horizontal.Create(&host, SB_HORZ));
    horizontal.setGeometry(0, 0, 234, 17);
    host.info[SB_HORZ].nPos = 50;
    EXPECT_EQ(horizontal.GetPartRect(CScrollBarST::Thumb), QRect(117, 0, 20, 17));
    horizontal.OnLButtonDown(QPoint(225, 8));
    ASSERT_EQ(host.codes[SB_HORZ].size(), 1u);
    EXPECT_EQ(host.codes[SB_HORZ][0].first, SB_LINERIGHT);
    horizontal.OnLButtonUp();
}

TEST_F(CScrollBarSTTest, TheSheetFrameFormPaintsAPlainBackgroundAndNoThumbWithoutAPage)
{
    UIResources::GetInstance().Load();
    bar.SetSkin(GetScrollBarSkin());
    bar.SetForm(CScrollBarST::SheetFrameForm);
    const auto at = [&](int y) { return bar.grab().toImage().pixelColor(8, y); };
    const QColor back(88, 88, 88);
    const QColor thumb(134, 134, 134);
    EXPECT_EQ(at(127), thumb); // in the thumb at position 50
    EXPECT_EQ(at(60), back);

    host.info[SB_VERT].nPage = 0;
    EXPECT_EQ(bar.GetPartRect(CScrollBarST::Thumb).height(), 0);
    EXPECT_EQ(at(20), back);
    // A 6-pixel thumb at position 50 would cover rows 117 to 122, so row 119 would show it.
    EXPECT_EQ(at(119), back); // where the grid's bar draws its 6-pixel thumb

    // The background shows even while the host has no scroll state.
    host.hasInfo = false;
    EXPECT_EQ(at(127), back);
}

TEST_F(CScrollBarSTTest, TheListBoxFormPaintsOnlyAVerticalBar)
{
    UIResources::GetInstance().Load();
    const QColor arrow(64, 64, 64);
    for (const CScrollBarST::Form form : {CScrollBarST::GridForm, CScrollBarST::ListBoxForm}) {
        TimedBar horizontal;
        horizontal.SetForm(form);
        horizontal.SetSkin(GetScrollBarSkin());
        ASSERT_TRUE(horizontal.Create(&host, SB_HORZ));
        horizontal.setGeometry(0, 0, 234, 17);
        // Compares two truth values: the arrow colour must be present for GridForm and absent for
        // ListBoxForm.
        EXPECT_EQ(horizontal.grab().toImage().pixelColor(1, 1) == arrow, form == CScrollBarST::GridForm) << form;
    }
    bar.SetSkin(GetScrollBarSkin());
    bar.SetForm(CScrollBarST::ListBoxForm);
    EXPECT_EQ(bar.grab().toImage().pixelColor(1, 1), arrow);
}

TEST_F(CScrollBarSTTest, TheCornerShowsTheSkinsCornerCell)
{
    UIResources::GetInstance().Load();
    CScrollBarCorner corner;
    ASSERT_TRUE(corner.Create(&host));
    corner.SetSkin(GetScrollBarSkin());
    EXPECT_EQ(corner.grab().toImage().pixelColor(2, 2), QColor(64, 64, 64));
}

} // namespace
