/*
 * Builds a frame that arranges a view, two scroll bars, a tab strip and a size box, and checks
 * both the layout and the messages the frame passes on. A recording view stands at the end of the
 * path: tab changes, commands and scroll codes travel through the frame to that view. With skinned
 * bars the ordinary scroll bars still hold the range and position, and the skinned ones lie over
 * them. The skin and the switch for those bars are set before Create.
 */
#include "ui/sheet/CSheetFrame.h"

#include "ui/SystemMetrics.h"
#include "ui/UIResources.h"
#include "ui/controls/CScrollBarCorner.h"
#include "ui/controls/CScrollBarST.h"
#include "ui/sheet/CFolderTabCtrl.h"
#include "ui/sheet/CSheetView.h"
#include "tests/ui/ControlTestSupport.h"
#include "tests/ui/FakeControlTimers.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using namespace control_test;

// A view that records what its frame hands it.
class RecordingView : public CSheetView
{
public:
    std::vector<int> tabs;
    std::vector<int> commands;
    std::vector<std::tuple<Qt::Orientation, int, int>> scrolls;
    std::vector<QScrollBar*> senders;
    int handledCommand = 42;

    void OnChangedTab(int tab) override { tabs.push_back(tab); }
    bool OnCommand(int id) override
    {
        commands.push_back(id);
        return id == handledCommand;
    }
    void OnScroll(Qt::Orientation orientation, int code, int position, QScrollBar* bar) override
    {
        // The two vectors grow in step, so senders[i] belongs to scrolls[i].
        scrolls.emplace_back(orientation, code, position);
        senders.push_back(bar);
    }
};

class CSheetFrameTest : public ::testing::Test
{
protected:
    // Frame and view live on the heap and the fixture holds plain pointers: host is passed to
    // Create as the parent, and a Qt parent deletes its children.
    void Make(int tabWidth, QSize size = QSize(600, 300), bool customBars = false)
    {
        host.resize(size);
        host.show();
        frame = new CSheetFrame;
        view = new RecordingView;
        if (customBars) {
            UIResources::GetInstance().Load();
            frame->SetScrollBarSkin(GetScrollBarSkin());
            frame->SetCustomScrollBars(true);
        }
        // Tab texts are split at line feeds, and trailing spaces stay part of the text, as a check
        // on the first tab shows.
        ASSERT_TRUE(frame->Create(&host, view, QStringLiteral("Position  \nAccount\nOrders"), tabWidth));
        frame->resize(size);
        extent = ScrollBarExtent(frame);
    }

    bool Shown(const QWidget* widget) const { return !widget->isHidden(); }

    QWidget host;
    CSheetFrame* frame = nullptr;
    RecordingView* view = nullptr;
    int extent = 0;
};

TEST_F(CSheetFrameTest, LaysOutViewScrollBarsStripAndSizeBoxWithTheTabsOwnWidth)
{
    Make(-1);
    const CFolderTabCtrl& strip = frame->GetTabCtrl();
    ASSERT_EQ(strip.GetItemCount(), 3);
    EXPECT_EQ(strip.GetTab(0)->GetText(), QStringLiteral("Position  "));
    const int w = strip.GetDesiredWidth();
    EXPECT_EQ(frame->GetTabWidth(), w);

    const int cx = 600;
    const int cy = 300;
    EXPECT_EQ(view->geometry(), QRect(0, 0, cx - extent, cy - extent));
    EXPECT_EQ(frame->GetScrollBar(Qt::Vertical)->geometry(), QRect(cx - extent, 0, extent, cy - extent));
    // The bottom row is shared from left to right by the strip (w), the horizontal bar and the
    // size box (extent), so the bar gets what the other two leave.
    EXPECT_EQ(frame->GetScrollBar(Qt::Horizontal)->geometry(), QRect(w, cy - extent, cx - extent - w, extent));
    EXPECT_EQ(strip.geometry(), QRect(0, cy - extent, w, extent));
    EXPECT_EQ(frame->GetSizeBox()->geometry(), QRect(cx - extent, cy - extent, extent, extent));
    EXPECT_TRUE(Shown(&strip));
    EXPECT_TRUE(Shown(frame->GetScrollBar(Qt::Horizontal)));
    EXPECT_TRUE(Shown(frame->GetScrollBar(Qt::Vertical)));
}

TEST_F(CSheetFrameTest, ANarrowFrameKeepsFourScrollBarWidthsForTheHorizontalBar)
{
    Make(-1);
    const int cx = frame->GetTabCtrl().GetDesiredWidth() + 2 * ScrollBarExtent(frame);
    frame->resize(cx, 200);
    // The strip wants cx - 2 * extent but is cut to cx - 4 * extent. What remains is three extents
    // for the bar and one for the size box; with an extent of 16, that is 48 and 16.
    const int w = cx - 4 * extent;
    EXPECT_EQ(frame->GetTabCtrl().geometry(), QRect(0, 200 - extent, w, extent));
    EXPECT_EQ(frame->GetScrollBar(Qt::Horizontal)->geometry(), QRect(w, 200 - extent, cx - extent - w, extent));
}

TEST_F(CSheetFrameTest, ATabWidthOfZeroOrLessHidesStripAndBarsAndBelowZeroTheViewFillsTheFrame)
{
    Make(-1);
    // Zero hides strip and bars but leaves the view its old size, so the margins stay reserved.
    frame->ShowControls(0);
    EXPECT_FALSE(Shown(&frame->GetTabCtrl()));
    EXPECT_FALSE(Shown(frame->GetScrollBar(Qt::Horizontal)));
    EXPECT_FALSE(Shown(frame->GetScrollBar(Qt::Vertical)));
    EXPECT_EQ(view->geometry(), QRect(0, 0, 600 - extent, 300 - extent));

    frame->ShowControls(-2);
    EXPECT_FALSE(Shown(&frame->GetTabCtrl()));
    EXPECT_EQ(view->geometry(), QRect(0, 0, 600, 300));

    // -1 is the one negative width tried here that shows the controls: it stands for the strip's
    // own desired width, whereas -2 gives the view the whole frame.
    frame->ShowControls(-1);
    EXPECT_TRUE(Shown(&frame->GetTabCtrl()));
    EXPECT_EQ(frame->GetTabWidth(), frame->GetTabCtrl().GetDesiredWidth());
    EXPECT_EQ(view->geometry(), QRect(0, 0, 600 - extent, 300 - extent));
}

TEST_F(CSheetFrameTest, TabClicksAndSelectTabReachTheView)
{
    Make(-1);
    CFolderTabCtrl& strip = frame->GetTabCtrl();
    Click(strip, strip.GetTab(2)->GetRect().center());
    // The second click hits the tab that is already selected, so the view hears of it once.
    // SelectTab reports to the view just as a click does.
    Click(strip, strip.GetTab(2)->GetRect().center());
    EXPECT_EQ(view->tabs, std::vector<int>{2});

    frame->SelectTab(1);
    EXPECT_EQ(strip.GetCurSel(), 1);
    EXPECT_EQ(view->tabs, (std::vector<int>{2, 1}));
}

TEST_F(CSheetFrameTest, CommandsGoToTheViewFirst)
{
    Make(-1);
    EXPECT_TRUE(frame->OnCommand(42));
    // The result is the view's answer: id 7 reaches the view too, and its refusal comes back as
    // false.
    EXPECT_FALSE(frame->OnCommand(7));
    EXPECT_EQ(view->commands, (std::vector<int>{42, 7}));
}

TEST_F(CSheetFrameTest, TheViewScrollsWithTheFramesBarsAndHearsTheirActions)
{
    Make(-1);
    EXPECT_EQ(view->GetSheetFrame(), frame);
    QScrollBar* vertical = view->GetScrollBarCtrl(Qt::Vertical);
    QScrollBar* horizontal = view->GetScrollBarCtrl(Qt::Horizontal);
    EXPECT_EQ(vertical, frame->GetScrollBar(Qt::Vertical));
    EXPECT_EQ(horizontal, frame->GetScrollBar(Qt::Horizontal));

    vertical->setRange(0, 100);
    vertical->setPageStep(10);
    // The reported position is the one after the action: 0 + 1 = 1, then 1 + 10 = 11. The
    // horizontal bar keeps Qt's default page step of 10, hence 10, then 9.
    vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
    horizontal->setRange(0, 50);
    horizontal->triggerAction(QAbstractSlider::SliderPageStepAdd);
    horizontal->triggerAction(QAbstractSlider::SliderSingleStepSub);
    horizontal->setSliderPosition(30); // as a thumb drag moves it

    // Win32 gives SB_LINEUP and SB_LINELEFT one value, so the vertical names also serve the
    // horizontal bar.
    const std::vector<std::tuple<Qt::Orientation, int, int>> expected = {
        {Qt::Vertical, SB_LINEDOWN, 1},
        {Qt::Vertical, SB_PAGEDOWN, 11},
        {Qt::Horizontal, SB_PAGEDOWN, 10},
        {Qt::Horizontal, SB_LINEUP, 9},
        {Qt::Horizontal, SB_THUMBTRACK, 30},
    };
    EXPECT_EQ(view->scrolls, expected);
}

TEST_F(CSheetFrameTest, SkinnedBarsLieOverTheScrollBarsAndTheCornerOverTheSizeBox)
{
    Make(-1, QSize(600, 300), true);
    CScrollBarST* vBar = frame->GetCustomScrollBar(Qt::Vertical);
    CScrollBarST* hBar = frame->GetCustomScrollBar(Qt::Horizontal);
    CScrollBarCorner* corner = frame->GetCustomCorner();
    ASSERT_TRUE(vBar && hBar && corner);
    EXPECT_EQ(vBar->GetForm(), CScrollBarST::SheetFrameForm);
    EXPECT_EQ(vBar->parentWidget(), frame);

    const auto check = [&] {
        EXPECT_EQ(vBar->geometry(), frame->GetScrollBar(Qt::Vertical)->geometry());
        EXPECT_EQ(hBar->geometry(), frame->GetScrollBar(Qt::Horizontal)->geometry());
        EXPECT_EQ(corner->geometry(), frame->GetSizeBox()->geometry());
        EXPECT_TRUE(Shown(vBar) && Shown(hBar) && Shown(corner));
    };
    check();
    frame->resize(450, 200);
    check();
    EXPECT_EQ(hBar->geometry().left(), frame->GetTabCtrl().geometry().right() + 1);

    // Over the view the skinned parts would hide it: they go with the scroll bars.
    frame->ShowControls(0);
    EXPECT_FALSE(Shown(vBar) || Shown(hBar) || Shown(corner));
    frame->ShowControls(-2);
    EXPECT_FALSE(Shown(vBar) || Shown(hBar) || Shown(corner));
    frame->ShowControls(-1);
    check();

    // The skinned bar paints over the frame: its arrow shows the skin.
    QScrollBar* vertical = frame->GetScrollBar(Qt::Vertical);
    vertical->setRange(0, 90);
    vertical->setPageStep(10);
    const QImage image = Render(*frame);
    EXPECT_EQ(image.pixelColor(vBar->geometry().left() + 1, 1), QColor(64, 64, 64));
    EXPECT_EQ(image.pixelColor(corner->geometry().center()), QColor(64, 64, 64));
}

TEST_F(CSheetFrameTest, TheSkinnedBarsScrollCodesReachTheViewAsTheScrollBars)
{
    FakeControlTimers timers;
    Make(-1, QSize(600, 300), true);
    QScrollBar* vertical = frame->GetScrollBar(Qt::Vertical);
    QScrollBar* horizontal = frame->GetScrollBar(Qt::Horizontal);
    vertical->setRange(0, 90);
    vertical->setPageStep(10);
    horizontal->setRange(0, 40);
    horizontal->setPageStep(10);
    CScrollBarST& vBar = *frame->GetCustomScrollBar(Qt::Vertical);
    CScrollBarST& hBar = *frame->GetCustomScrollBar(Qt::Horizontal);

    // The skinned bar's line and page codes arrive with position 0 and leave the scroll bar's
    // value alone. The recording view does not react to them either, so the drag below still
    // starts from 0.
    Click(vBar, vBar.GetPartRect(CScrollBarST::LastArrow).center());
    Click(vBar, vBar.GetPartRect(CScrollBarST::TrackAfter).center());
    Click(hBar, hBar.GetPartRect(CScrollBarST::FirstArrow).center());

    // Dragging the thumb moves the scroll bar underneath and tracks the view.
    const QRect thumb = vBar.GetPartRect(CScrollBarST::Thumb);
    Press(vBar, thumb.center());
    const int track = vBar.height() - 2 * vBar.width();
    // Rounded up because turning pixels back into units truncates. For a track of 249, 25 units
    // are 62.25 pixels: 62 would give 24, while 63 gives 25.
    const QPoint quarter(0, (25 * track + 99) / 100); // the pixels of 25 of the 100 units
    Move(vBar, thumb.center() + quarter);
    Release(vBar, thumb.center() + quarter);
    EXPECT_EQ(vertical->value(), 25);

    const std::vector<std::tuple<Qt::Orientation, int, int>> expected = {
        {Qt::Vertical, SB_LINEDOWN, 0},
        {Qt::Vertical, SB_PAGEDOWN, 0},
        {Qt::Horizontal, SB_LINELEFT, 0},
        {Qt::Vertical, SB_THUMBTRACK, 25},
    };
    EXPECT_EQ(view->scrolls, expected);
    // The view is handed the ordinary scroll bar, not the skinned one, so it can treat both kinds
    // alike.
    EXPECT_EQ(view->senders, (std::vector<QScrollBar*>{vertical, vertical, horizontal, vertical}));
}

TEST(CSheetFrame, CreateNeedsAParentAndAView)
{
    QWidget host;
    CSheetFrame frame;
    // A child of host, because the refused Create calls do not take it over; host deletes it at
    // the end.
    auto* view = new CSheetView(&host);
    EXPECT_FALSE(frame.Create(nullptr, view, "a", -1));
    EXPECT_FALSE(frame.Create(&host, nullptr, "a", -1));
    // A refused Create must leave frame and view unconnected.
    EXPECT_EQ(frame.GetView(), nullptr);
    EXPECT_EQ(view->GetSheetFrame(), nullptr);
}

} // namespace
