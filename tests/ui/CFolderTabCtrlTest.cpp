/*
 * Checks a strip of tabs loaded from one text with a label on each line: how the tabs are measured
 * and laid out, how a click or a call selects one, how they are painted and how a strip that is
 * too narrow scrolls. The fixture shows a parent, creates the strip in it and loads five labels.
 * Tests take tab rectangles from the strip itself, so clicks and pixel probes follow the font of
 * the machine. Only a selection made by a click is reported through tabChanged.
 */
#include "ui/sheet/CFolderTabCtrl.h"

#include "ui/GdiQt.h"
#include "ui/SystemMetrics.h"
#include "tests/ui/ControlTestSupport.h"

#include <QFontMetrics>
#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using namespace control_test;

const QString kLabels = QStringLiteral("Orders\nTickets\nTrades\nLog   \n  Symbol");

class CFolderTabCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.resize(600, 100);
        parent.show();
        ASSERT_TRUE(strip.Create(QRect(0, 0, 500, 17), &parent, 1));
        ASSERT_TRUE(strip.Load(kLabels));
    }

    QPoint CentreOf(int tab) const { return strip.GetTab(tab)->GetRect().center(); }

    QWidget parent;
    CFolderTabCtrl strip;
};

TEST_F(CFolderTabCtrlTest, LabelsKeepTheirSpacesAndEachTabIsItsLabelPlusTwentyWithTwoPixelGaps)
{
    const QStringList expected = kLabels.split('\n');
    ASSERT_EQ(strip.GetItemCount(), 5);
    // Tabs are measured in "Arial" one pixel lower than a scroll bar is thick.
    const int extent = ScrollBarExtent(&strip);
    // The expected widths are worked out from the same font the strip should use, so the test
    // holds whatever font Qt substitutes for this one.
    const QFontMetrics metrics(ToQFont(LogFont{"Arial", extent - 1, 0, 400, 0, 0}));
    int x = 0;
    for (int i = 0; i < 5; ++i) {
        const CFolderTab* tab = strip.GetTab(i);
        EXPECT_EQ(tab->GetText(), expected[i]);
        EXPECT_EQ(tab->GetRect(), QRect(x, 0, metrics.horizontalAdvance(expected[i]) + 20, extent)) << i;
        // The next tab starts two pixels after this one. A tab 50 wide at x = 0 puts the next at
        // 52.
        x += tab->GetRect().width() + 2;
    }
    EXPECT_EQ(strip.GetTab(3)->GetText(), QStringLiteral("Log   "));
    EXPECT_EQ(strip.GetTab(4)->GetText(), QStringLiteral("  Symbol"));
    const QRect last = strip.GetTab(4)->GetRect();
    // left() + width() is one past the last pixel. QRect::right() would give one less, because it
    // names the last pixel itself.
    EXPECT_EQ(strip.GetDesiredWidth(), last.left() + last.width());
    // Leading and trailing spaces take room.
    EXPECT_GT(strip.GetTab(4)->GetRect().width(), [&] {
        // The same word without its two leading spaces, measured in a strip that was loaded
        // without Create().
        CFolderTabCtrl other;
        other.Load(QStringLiteral("Symbol"));
        return other.GetTab(0)->GetRect().width();
    }());
}

TEST_F(CFolderTabCtrlTest, AnEmptyLabelTextLoadsNothing)
{
    CFolderTabCtrl other;
    EXPECT_FALSE(other.Load(QString()));
    EXPECT_EQ(other.GetItemCount(), 0);
    EXPECT_EQ(other.GetDesiredWidth(), 0);
}

TEST_F(CFolderTabCtrlTest, AddItemInsertsBeforeTheIndexOrAppends)
{
    CFolderTabCtrl other;
    EXPECT_EQ(other.AddItem("a"), 0);
    // Index 7 is past the end, so the tab is appended.
    EXPECT_EQ(other.AddItem("c", 7), 1);
    // The result is the number of tabs before the call, here 2, and not the position: the tab
    // itself lands at index 1 and moves "c" to 2.
    EXPECT_EQ(other.AddItem("b", 1), 2);
    ASSERT_EQ(other.GetItemCount(), 3);
    EXPECT_EQ(other.GetTab(1)->GetText(), "b");
    EXPECT_EQ(other.GetTab(2)->GetText(), "c");
    EXPECT_EQ(other.GetTab(3), nullptr);
}

TEST_F(CFolderTabCtrlTest, ClickingAnotherTabNotifiesOnceAndTheSelectedOneNotAtAll)
{
    QSignalSpy changes(&strip, &CFolderTabCtrl::tabChanged);
    // Tab 0 is the selected one after loading, so this click changes nothing and is not reported.
    Click(strip, CentreOf(0));
    EXPECT_EQ(changes.count(), 0);

    Click(strip, CentreOf(2));
    ASSERT_EQ(changes.count(), 1);
    // takeFirst() also empties the spy, so the counts below start again from 0.
    EXPECT_EQ(changes.takeFirst().at(0).toInt(), 2);
    EXPECT_EQ(strip.GetCurSel(), 2);

    Click(strip, CentreOf(2));
    EXPECT_EQ(changes.count(), 0);
    // A click right of the last tab hits nothing.
    Click(strip, QPoint(strip.GetDesiredWidth() + 5, 8));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(strip.GetCurSel(), 2);
}

TEST_F(CFolderTabCtrlTest, SelectItemFromCodeTellsNoOneAndIgnoresIndicesOutOfRange)
{
    QSignalSpy changes(&strip, &CFolderTabCtrl::tabChanged);
    strip.SelectItem(3);
    EXPECT_EQ(strip.GetCurSel(), 3);
    // Five tabs have the indices 0 to 4, which makes 5 the first one past the end.
    for (int bad : {-1, 5, 99}) {
        strip.SelectItem(bad);
        EXPECT_EQ(strip.GetCurSel(), 3) << bad;
    }
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(CFolderTabCtrlTest, PaintsSelectedNormalAndHotTabsInTheirColoursOnTheGreyStrip)
{
    strip.SelectItem(1);
    QImage image = Render(strip);
    // The lambda holds the image by reference and so reads the latest rendering. Each change of
    // state below needs a new Render() before colours are compared.
    const auto colourAt = [&](int tab) {
        const QRect r = strip.GetTab(tab)->GetRect();
        // Two pixels in from the corner is left of the centred part of the tab, so the probe
        // should meet background and not a letter.
        return PixelAt(image, r.left() + 2, r.top() + 2);
    };
    EXPECT_EQ(colourAt(0), strip.GetTabBkColor());
    EXPECT_EQ(colourAt(1), strip.GetSelTabBkColor());
    const QRect first = strip.GetTab(0)->GetRect();
    // This is the first pixel of the gap between tabs 0 and 1. The next probe is the last column
    // of the strip, 500 pixels wide, right of all the tabs.
    EXPECT_EQ(PixelAt(image, first.left() + first.width(), 5), CFolderTabCtrl::kStripColor);
    EXPECT_EQ(PixelAt(image, 499, 5), CFolderTabCtrl::kStripColor);

    Move(strip, CentreOf(0));
    EXPECT_TRUE(strip.GetTab(0)->IsHot());
    image = Render(strip);
    EXPECT_EQ(colourAt(0), strip.GetHotTabBkColor());

    Move(strip, CentreOf(1)); // the selected tab keeps its own look under the mouse
    image = Render(strip);
    EXPECT_EQ(colourAt(0), strip.GetTabBkColor());
    EXPECT_EQ(colourAt(1), strip.GetSelTabBkColor());

    Leave(strip);
    for (int i = 0; i < strip.GetItemCount(); ++i)
        EXPECT_FALSE(strip.GetTab(i)->IsHot()) << i;
}

TEST_F(CFolderTabCtrlTest, ANarrowStripScrollsOneTabAtATimeFromItsCornerSquares)
{
    EXPECT_EQ(strip.GetScrollFlags(), 0);
    // right() is one less than the width needed for the first two tabs, so even the second does
    // not fit whole and the strip has to scroll.
    strip.resize(strip.GetTab(1)->GetRect().right(), 17);
    // The flags are 2 while tabs wait only on the right, and 3 once the strip has scrolled and
    // there are tabs on both sides.
    EXPECT_EQ(strip.GetScrollFlags(), 2);

    QSignalSpy changes(&strip, &CFolderTabCtrl::tabChanged);
    const QPoint right(strip.width() - 6, strip.height() - 5);
    const QPoint left(4, strip.height() - 5);
    Click(strip, right);
    EXPECT_EQ(strip.GetFirstTab(), 1);
    // Scrolling moves the rectangles themselves: the first visible tab starts at x = 0, and
    // HitTest() works with the moved rectangles.
    EXPECT_EQ(strip.GetTab(1)->GetRect().left(), 0);
    EXPECT_EQ(strip.GetScrollFlags(), 3);
    EXPECT_EQ(strip.HitTest(QPoint(strip.GetTab(1)->GetRect().center())), 1);

    Click(strip, left);
    EXPECT_EQ(strip.GetFirstTab(), 0);
    EXPECT_EQ(strip.GetTab(0)->GetRect().left(), 0);
    EXPECT_EQ(strip.GetScrollFlags(), 2);
    // Clicks on the corner squares scroll without selecting a tab.
    EXPECT_EQ(changes.count(), 0);

    strip.ScrollTo(5); // no such tab
    EXPECT_EQ(strip.GetFirstTab(), 0);
}

TEST_F(CFolderTabCtrlTest, RemoveAllTabsStartsAfresh)
{
    // Selection and scroll position are both moved off 0 first, otherwise the checks for 0 below
    // would prove nothing.
    strip.SelectItem(2);
    strip.ScrollTo(1);
    EXPECT_TRUE(strip.RemoveAllTabs());
    EXPECT_EQ(strip.GetItemCount(), 0);
    EXPECT_EQ(strip.GetCurSel(), 0);
    EXPECT_EQ(strip.GetFirstTab(), 0);
    EXPECT_EQ(strip.GetDesiredWidth(), 0);
    EXPECT_EQ(strip.GetScrollFlags(), 0);
    EXPECT_EQ(strip.HitTest(QPoint(5, 5)), -1);
}

} // namespace
