#include "ui/controls/CKWListBox.h"

#include "tests/ui/ControlTestSupport.h"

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
    CKWListBox list;
};

TEST_F(CKWListBoxTest, AnEmptyListPaintsBackgroundSeparatorAndTheLowerColour)
{
    EXPECT_EQ(list.viewport()->size(), QSize(200, 100));
    const QImage image = Viewport();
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
    EXPECT_EQ(PixelAt(image, 150, 99), CKWListBox::kBackground);

    QApplication::processEvents(); // lets the list lay its items out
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

TEST_F(CKWListBoxTest, TheScrollBarShowsOnlyWhenAskedFor)
{
    for (int i = 0; i < 10; ++i)
        list.AddString(QString("item %1").arg(i));
    EXPECT_EQ(list.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    list.SetCustomScrollBar(true);
    EXPECT_EQ(list.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

} // namespace
