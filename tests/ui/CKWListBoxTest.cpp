/*
 * Exercises a list box with fixed-height items by painting it into an image and reading single
 * pixels, and by sending clicks to its viewport or its scroll bar. Two fixtures use the same frame
 * size: one leaves the list without a visible scroll bar, the other asks for the skinned bar
 * before Create and fetches it afterwards. The expected numbers come from 28-pixel items in a
 * 100-pixel viewport, so three items fit whole and a fourth overflows. Tests that depend on the
 * scroll range let the event loop run after adding items.
 */
#include "ui/controls/CKWListBox.h"

#include "ui/SystemMetrics.h"
#include "ui/UIResources.h"
#include "ui/controls/CScrollBarST.h"
#include "tests/ui/ControlTestSupport.h"
#include "tests/ui/FakeControlTimers.h"

#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace control_test;

class CKWListBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.resize(300, 300);
        // 1-pixel frame: the items get 200 x 100.
        ASSERT_TRUE(list.Create(QRect(0, 0, 202, 102), &parent, 5));
        parent.show();
    }

    QImage Viewport() { return list.viewport()->grab().toImage(); }

    QWidget parent;
    // Declared after the parent, so it is destroyed first. A member widget must leave its Qt
    // parent before that parent's destructor deletes its remaining children.
    CKWListBox list;
};

TEST_F(CKWListBoxTest, AnEmptyListPaintsBackgroundSeparatorAndTheLowerColour)
{
    EXPECT_EQ(list.viewport()->size(), QSize(200, 100));
    const QImage image = Viewport();
    // With no items the separator, which otherwise lies under the last item, falls on row 0, and
    // the lower colour starts on row 1.
    EXPECT_EQ(PixelAt(image, 10, 0), CKWListBox::kFrame);
    EXPECT_EQ(PixelAt(image, 10, 1), CKWListBox::kBelowItems);
    EXPECT_EQ(PixelAt(image, 199, 99), CKWListBox::kBelowItems);
    EXPECT_EQ(list.GetScrollFlags(), 0);

    // The frame is one grey pixel around the items.
    const QImage whole = Render(list);
    EXPECT_EQ(PixelAt(whole, 0, 0), CKWListBox::kFrame);
    EXPECT_EQ(PixelAt(whole, 201, 50), CKWListBox::kFrame);
}

TEST_F(CKWListBoxTest, ItemsAre28HighTheSelectedOneBlueAndASeparatorUnderTheLast)
{
    EXPECT_EQ(list.AddString("one"), 0);
    EXPECT_EQ(list.AddString("two"), 1);
    list.setCurrentRow(1);
    const QImage image = Viewport();
    EXPECT_EQ(PixelAt(image, 150, 14), CKWListBox::kBackground);
    EXPECT_EQ(PixelAt(image, 150, 28 + 14), CKWListBox::kSelected);
    EXPECT_EQ(PixelAt(image, 150, 56), CKWListBox::kFrame);
    EXPECT_EQ(PixelAt(image, 150, 57), CKWListBox::kBelowItems);

    // Text sits 5 pixels in from the item's left and top.
    bool text = false;
    for (int y = 5; y < 23 && !text; ++y) {
        for (int x = 5; x < 40 && !text; ++x)
            text = PixelAt(image, x, y) != CKWListBox::kBackground;
    }
    EXPECT_TRUE(text);
    for (int y = 0; y < 28; ++y)
        ASSERT_EQ(PixelAt(image, 2, y), CKWListBox::kBackground) << y;
}

TEST_F(CKWListBoxTest, OverflowingItemsFillTheListWithNoSeparator)
{
    for (int i = 0; i < 10; ++i)
        list.AddString(QString("item %1").arg(i));
    const QImage image = Viewport();
    EXPECT_EQ(list.GetScrollFlags(), 2);
    // Row 99 falls in the fourth item, which spans rows 84 to 111, so neither the separator nor
    // the lower colour is reached.
    EXPECT_EQ(PixelAt(image, 150, 99), CKWListBox::kBackground);

    QApplication::processEvents(); // lets the list lay its items out
    // QScrollBar clamps a value to its range, so the layout must have set the maximum before this
    // call. With ten items and three whole ones showing, 3 is below the last top item, 7.
    list.verticalScrollBar()->setValue(3);
    EXPECT_EQ(list.GetTopIndex(), 3);
}

TEST_F(CKWListBoxTest, AClickSelectsTheItemUnderItAndTheOwnerHearsOfIt)
{
    for (int i = 0; i < 3; ++i)
        list.AddString(QString("item %1").arg(i));
    QSignalSpy changes(&list, &QListWidget::currentRowChanged);
    Click(*list.viewport(), QPoint(50, 2 * 28 + 10));
    EXPECT_EQ(list.currentRow(), 2);
    ASSERT_EQ(changes.count(), 1);
    const QImage image = Viewport();
    EXPECT_EQ(PixelAt(image, 150, 2 * 28 + 2), CKWListBox::kSelected);
}

TEST_F(CKWListBoxTest, WithoutTheCustomBarTheListShowsNoScrollBar)
{
    for (int i = 0; i < 10; ++i)
        list.AddString(QString("item %1").arg(i));
    QApplication::processEvents();
    EXPECT_EQ(list.GetCustomScrollBar(), nullptr);
    EXPECT_EQ(list.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(list.verticalScrollBar()->isVisible());
}

// A list made with the skinned bar, 200 x 100 inside its frame.
class CKWListBoxCustomBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UIResources::GetInstance().Load();
        parent.resize(300, 300);
        list.SetCustomScrollBar(true, GetScrollBarSkin());
        ASSERT_TRUE(list.Create(QRect(0, 0, 202, 102), &parent, 5));
        parent.show();
        bar = list.GetCustomScrollBar();
        ASSERT_NE(bar, nullptr);
        extent = ScrollBarExtent(&list);
    }

    void Fill(int count)
    {
        for (int i = 0; i < count; ++i)
            list.AddString(QString("item %1").arg(i));
        QApplication::processEvents(); // lets the list lay its items out
    }

    QImage Viewport() { return list.viewport()->grab().toImage(); }

    FakeControlTimers timers;
    QWidget parent;
    CKWListBox list;
    CScrollBarST* bar = nullptr;
    int extent = 0;
};

TEST_F(CKWListBoxCustomBarTest, TheBarShowsOverTheRightEdgeOnlyWhileTheItemsOverflow)
{
    EXPECT_EQ(bar->GetForm(), CScrollBarST::ListBoxForm);
    EXPECT_TRUE(bar->geometry().isEmpty());

    Fill(3); // 84 of 100 pixels
    EXPECT_TRUE(bar->geometry().isEmpty());

    Fill(1); // 112 pixels
    // In the list's own coordinates the frame takes the first pixel on the left and top, so the
    // bar's last column is x 200, flush with the right edge of the items.
    const QRect place(1 + 200 - extent, 1, extent, 100);
    EXPECT_EQ(bar->geometry(), place);
    const QImage image = Render(list);
    EXPECT_EQ(image.pixelColor(place.left() + 1, place.top() + 1), QColor(64, 64, 64)); // the skin's arrow

    // takeItem hands the item to the caller, who must delete it. Three items, 84 pixels, fit
    // again, and the bar goes back to an empty rectangle.
    delete list.takeItem(0);
    QApplication::processEvents();
    EXPECT_TRUE(bar->geometry().isEmpty());

    // Too low a list has no bar, whatever its items.
    Fill(5);
    EXPECT_EQ(bar->geometry(), place);
    // The 2 is the frame's top and bottom pixel, so the items get one pixel less than the minimum
    // here and exactly the minimum at the next resize. Eight items overflow in both cases, which
    // leaves the height to decide.
    list.resize(202, 2 + CKWListBox::kMinCustomBarHeight - 1);
    EXPECT_TRUE(bar->geometry().isEmpty());
    list.resize(202, 2 + CKWListBox::kMinCustomBarHeight);
    EXPECT_EQ(bar->geometry(), QRect(1 + 200 - extent, 1, extent, CKWListBox::kMinCustomBarHeight));
}

TEST_F(CKWListBoxCustomBarTest, TheBarsCodesScrollTheListByItems)
{
    Fill(10); // 3 whole items show: the last top item is 7
    SCROLLINFO info;
    ASSERT_TRUE(list.GetScrollInfo(SB_VERT, info));
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 9);
    EXPECT_EQ(info.nPage, 3);
    EXPECT_FALSE(list.GetScrollInfo(SB_HORZ, info));

    Click(*bar, bar->GetPartRect(CScrollBarST::LastArrow).center());
    EXPECT_EQ(list.GetTopIndex(), 1);
    // A page is three items: from 1 to 4, then from 4 to 7, which is nMax - nPage + 1 = 9 - 3 + 1.
    Click(*bar, bar->GetPartRect(CScrollBarST::TrackAfter).center());
    EXPECT_EQ(list.GetTopIndex(), 4);
    Click(*bar, bar->GetPartRect(CScrollBarST::TrackAfter).center());
    EXPECT_EQ(list.GetTopIndex(), 7); // no further than the last page
    Click(*bar, bar->GetPartRect(CScrollBarST::FirstArrow).center());
    EXPECT_EQ(list.GetTopIndex(), 6);

    // The thumb follows the list as it scrolls by other means too.
    list.verticalScrollBar()->setValue(0);
    const QRect top = bar->GetPartRect(CScrollBarST::Thumb);
    list.verticalScrollBar()->setValue(7);
    const QRect bottom = bar->GetPartRect(CScrollBarST::Thumb);
    EXPECT_EQ(top.top(), extent);
    EXPECT_NEAR(bottom.bottom() + 1, bar->height() - extent, 1); // pixels truncated

    // Dragging the thumb back to the top scrolls the list there.
    Press(*bar, bottom.center());
    // Moving up by the thumb's own top goes one arrow length beyond the top of the track, so the
    // result relies on the position being clamped to 0.
    Move(*bar, bottom.center() - QPoint(0, bottom.top()));
    Release(*bar, bottom.center() - QPoint(0, bottom.top()));
    EXPECT_EQ(list.GetTopIndex(), 0);

    // The list paints from its new top item.
    list.setCurrentRow(0);
    EXPECT_EQ(PixelAt(Viewport(), 20, 14), CKWListBox::kSelected);
}

} // namespace
