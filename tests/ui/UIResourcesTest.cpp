/*
 * Loads the shared UIResources object and pins what the drawing code relies on: the size and image
 * count of each list, the transparent background of the icon strips, and sample pixels of the
 * scroll bar skin. The first two tests call Load() themselves, so neither depends on the other
 * having run. The last one needs no images: it colours a small grid and reads the colours back
 * from the grid's default cells.
 */
#include "ui/UIResources.h"
#include "ui/GdiQt.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/CGridDefaultCell.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(UIResourcesTest, EveryImageHasItsSizeAndCount)
{
    UIResources& resources = UIResources::GetInstance();
    resources.Load();
    // A null list fails in the loop below, before its size or count is read.
    const struct
    {
        const CImageList* list;
        QSize size;
        int count;
    } lists[] = {
        {resources.GetUIImageList(), {16, 16}, 10},     {resources.GetTradeHistoryImageList(), {16, 16}, 8},
        {resources.GetConnectionImageList(), {16, 16}, 10}, {resources.GetCaptionButtonImages(0), {20, 18}, 3},
        {resources.GetCaptionButtonImages(4), {20, 18}, 1}, {resources.GetCaptionButtonImages(5), {20, 18}, 8},
        {resources.GetCaptionButtonImages(6), {20, 18}, 3}, {resources.GetGaugeMarkImages(), {13, 13}, 4},
        {resources.GetGaugeImage(), {188, 57}, 1},      {resources.GetGaugeLabelImages(), {82, 20}, 3},
    };
    for (const auto& l : lists) {
        // ASSERT rather than EXPECT, since the next two lines dereference the pointer.
        ASSERT_TRUE(l.list);
        EXPECT_EQ(l.list->GetImageSize(), l.size);
        EXPECT_EQ(l.list->GetImageCount(), l.count);
    }
    // An index with no image gives null instead of a neighbour's image; the link bitmaps below
    // behave the same at 8, one past their last index of 7.
    EXPECT_EQ(resources.GetCaptionButtonImages(7), nullptr);
    EXPECT_EQ(resources.GetScrollBarSkin()->size(), QSize(153, 51));
    EXPECT_EQ(resources.GetSpinBitmap()->size(), QSize(24, 30));
    EXPECT_EQ(resources.GetSpinBitmapAlt()->size(), QSize(24, 29));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(resources.GetLinkColorBitmap(i)->size(), QSize(20, 18));
    EXPECT_EQ(resources.GetLinkColorBitmap(8), nullptr);
    EXPECT_EQ(GetScrollBarSkin(), resources.GetScrollBarSkin()); // one shared image
}

TEST(UIResourcesTest, IconListsLeaveTheirBackgroundOut)
{
    UIResources::GetInstance().Load();
    // The strip's top left pixel belongs to the background, so alpha 0 there shows the background
    // was masked out on loading.
    EXPECT_EQ(GetUIImageList()->Strip().toImage().pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(GetTradeHistoryImageList()->Strip().toImage().pixelColor(0, 0).alpha(), 0);
    // The skin's cells as the scroll bars read them: track, corner, hover thumb body.
    const QImage skin = GetScrollBarSkin()->toImage();
    // The skin of 153 by 51 is 9 by 3 cells of 17 pixels, and + 8 is the middle of a cell: x = 3 *
    // 17 + 8 = 59 lies in column 3.
    EXPECT_EQ(skin.pixelColor(3 * 17 + 8, 8), QColor(88, 88, 88));
    EXPECT_EQ(skin.pixelColor(8 * 17 + 8, 8), QColor(64, 64, 64));
    EXPECT_EQ(skin.pixelColor(2 * 17 + 8, 17 + 8), QColor(200, 200, 200));
    // x = 35 is one pixel inside the same cell, where the track's colour still shows beside the
    // thumb.
    EXPECT_EQ(skin.pixelColor(2 * 17 + 1, 17 + 8), QColor(88, 88, 88)); // inset across the bar
}

TEST(UIResourcesTest, DarkGridColours)
{
    CGridCtrl grid(2, 2, 1, 1);
    grid.EnableTitleTips(true);
    SetGridDarkColors(&grid);
    // A null grid must be accepted without a crash.
    SetGridDarkColors(nullptr);
    EXPECT_EQ(grid.GetDefaultCell(true, false)->GetBackClr(), RGB(34, 34, 34));
    EXPECT_EQ(grid.GetDefaultCell(false, true)->GetTextClr(), RGB(200, 200, 200));
    EXPECT_EQ(grid.GetGridLineColor(), RGB(24, 24, 24));
    // The ordinary cells keep a background of their own; the dark one belongs to the fixed cells.
    EXPECT_NE(grid.GetDefaultCell(false, false)->GetBackClr(), RGB(34, 34, 34));
}

} // namespace
