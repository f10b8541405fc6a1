/*
 * Checks how a title bar button chooses and paints its image, when it asks its owner to repaint,
 * and which fonts the shared font table holds. The fixture gives the button a strip of flat grey
 * images, so the grey level of one painted pixel tells which image was drawn. The button keeps its
 * own hover and pressed state, while the window state is passed in with each draw. Link buttons
 * take a different path, where the caller names the image and hovering adds a fill and a frame.
 */
#include "ui/controls/TitleButton.h"

#include "ui/CImageList.h"
#include "ui/UIResources.h"
#include "ui/controls/FontManager.h"
#include "tests/ui/ControlTestSupport.h"

#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

using namespace control_test;

// A list of `count` 20 x 18 images, image i filled with grey level 10 * (i + 1).
CImageList Images(int count, int base = 0)
{
    QPixmap strip(count * TitleButton::kImageWidth, TitleButton::kImageHeight);
    QPainter painter(&strip);
    for (int i = 0; i < count; ++i) {
        // The base keeps two lists apart: with base 0 image 0 has level 10, and with base 100 it
        // has level 110, so a drawn pixel shows both the list and the index.
        const int level = base + 10 * (i + 1);
        painter.fillRect(i * TitleButton::kImageWidth, 0, TitleButton::kImageWidth, TitleButton::kImageHeight,
                         QColor(level, level, level));
    }
    // Painting must be finished before the pixmap is handed on, as the painter is still active on
    // it until then.
    painter.end();
    CImageList images;
    images.Create(strip, QSize(TitleButton::kImageWidth, TitleButton::kImageHeight));
    return images;
}

COLORREF Grey(int level)
{
    return RGB(uint8_t(level), uint8_t(level), uint8_t(level));
}

class TitleButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        button.SetId(3);
        // The arguments are left, top, right and bottom, giving 20 x 18 pixels, exactly one image.
        // Right and bottom are exclusive: (29, 19) is the last pixel inside.
        button.SetRect(10, 2, 30, 20);
        button.SetImages(&images);
        button.SetImageCount(3);
    }

    // The colour the button paints at its middle, given the window state.
    COLORREF Drawn(int windowState = TitleButton::kNormal)
    {
        QImage canvas(60, 30, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        button.Draw(painter, windowState);
        painter.end();
        // This is the centre of the button's rectangle, so it lies on the image and clear of the
        // white canvas around it.
        return PixelAt(canvas, 20, 10);
    }

    // The button is given the addresses of these lists, so they are declared before it and outlive
    // it.
    CImageList images = Images(3);
    CImageList restoreImages = Images(3, 100);
    TitleButton button;
};

TEST_F(TitleButtonTest, DrawsTheImageOfItsState)
{
    EXPECT_EQ(Drawn(), Grey(10));
    button.SetHover();
    EXPECT_EQ(Drawn(), Grey(20));
    button.Press();
    EXPECT_EQ(Drawn(), Grey(30));
    // Releasing returns to the hover image, not the normal one, because pressing leaves the hover
    // state set. Only ClearHover brings back image 0.
    button.Release();
    EXPECT_EQ(Drawn(), Grey(20));
    button.ClearHover();
    EXPECT_EQ(Drawn(), Grey(10));
}

TEST_F(TitleButtonTest, MaximiseAndMinimiseButtonsShowTheRestoreImagesInThoseStates)
{
    button.SetRestoreImages(&restoreImages);
    // The restore list is used only when the id matches the window state: id 1 with maximised and
    // id 2 with minimised. Level 110 is that list's image 0 and level 10 the normal list's. Id 3
    // keeps its normal image even when maximised.
    const struct
    {
        int id;
        int state;
        int level;
    } cases[] = {
        {1, TitleButton::kMaximized, 110}, {1, TitleButton::kNormal, 10},   {1, TitleButton::kMinimized, 10},
        {2, TitleButton::kMinimized, 110}, {2, TitleButton::kMaximized, 10}, {3, TitleButton::kMaximized, 10},
    };
    for (const auto& c : cases) {
        button.SetId(c.id);
        EXPECT_EQ(Drawn(c.state), Grey(c.level)) << c.id << " " << c.state;
    }
}

TEST_F(TitleButtonTest, AFixedButtonShowsImageZeroAndReportsNoRectButStillHitTests)
{
    button.SetFixed(true);
    // The press would select image 2 on an ordinary button; a fixed one has to stay at image 0,
    // level 10.
    button.Press();
    EXPECT_EQ(Drawn(), Grey(10));
    EXPECT_TRUE(button.GetRect().isEmpty());
    // Hit testing uses the rectangle that was set, even though GetRect now reports an empty one.
    // Code that places or tests a fixed button must not rely on GetRect.
    EXPECT_TRUE(button.HitTest(QPoint(15, 5)));
    EXPECT_FALSE(button.HitTest(QPoint(30, 5)));
}

TEST_F(TitleButtonTest, ALinkButtonDrawsItsGroupAndTheHoverFillAndFrame)
{
    CImageList links = Images(8);
    button.SetImages(&links);
    button.SetImageCount(8);
    const auto drawLink = [&](int group) {
        QImage canvas(60, 30, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        button.DrawLink(painter, group);
        painter.end();
        return canvas;
    };
    // The group is a zero-based image index, so group 4 is the fifth image, at level 50. With
    // eight images, 8 and -1 are both out of range and must leave the canvas white.
    EXPECT_EQ(PixelAt(drawLink(4), 20, 10), Grey(50));
    EXPECT_EQ(PixelAt(drawLink(8), 20, 10), RGB(255, 255, 255));
    EXPECT_EQ(PixelAt(drawLink(-1), 20, 10), RGB(255, 255, 255));

    button.SetHover();
    // Without a valid image the hover colour fills the whole rectangle, so the middle and both
    // opposite corners show it.
    for (int group : {8, -1}) {
        const QImage canvas = drawLink(group);
        EXPECT_EQ(PixelAt(canvas, 20, 10), RGB(98, 184, 255)) << group;
        EXPECT_EQ(PixelAt(canvas, 10, 2), RGB(98, 184, 255)) << group;
        EXPECT_EQ(PixelAt(canvas, 29, 19), RGB(98, 184, 255)) << group;
    }
    const QImage onImage = drawLink(2);
    // With a valid image the fill is hidden in the middle, where image 2 gives level 30, but the
    // frame still shows at the corner.
    EXPECT_EQ(PixelAt(onImage, 20, 10), Grey(30));
    EXPECT_EQ(PixelAt(onImage, 10, 2), RGB(98, 184, 255));
}

TEST_F(TitleButtonTest, DrawsTheSharedCaptionButtonImages)
{
    // The shared images are fetched only after Load, and the pointer is checked before the button
    // uses it.
    UIResources::GetInstance().Load();
    const CImageList* shared = UIResources::GetInstance().GetCaptionButtonImages(0);
    ASSERT_NE(shared, nullptr);
    button.SetImages(shared);
    const QImage strip = shared->Strip().toImage();
    const auto canvas = [&] {
        QImage image(60, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        button.Draw(painter, TitleButton::kNormal);
        painter.end();
        return image;
    };
    // The button's middle shows the middle of the state's image: 0 normal, 1 hover,
    // 2 pressed.
    const QPoint middle(8, 4); // off the image's centre line
    // The states build on each other: the last pass is hovered and pressed at once, and pressed
    // wins. For state 2 the canvas pixel (18, 6) is compared with the strip pixel (48, 4), since
    // the button starts at (10, 2) and each image is 20 wide.
    for (int state = 0; state < 3; ++state) {
        if (state == 1)
            button.SetHover();
        if (state == 2)
            button.Press();
        EXPECT_EQ(PixelAt(canvas(), 10 + middle.x(), 2 + middle.y()),
                  PixelAt(strip, state * TitleButton::kImageWidth + middle.x(), middle.y()))
            << state;
    }
}

TEST_F(TitleButtonTest, PressAndReleaseRepaintTheOwnerOnlyWhenTheStateChanges)
{
    // An owner that counts the areas it is asked to repaint.
    class Owner : public QWidget
    {
    public:
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent*) override { ++paints; }
    } owner;
    owner.resize(60, 30);
    owner.show();
    QApplication::processEvents();
    // Showing the window has already painted it, so the count is cleared to leave only repaints
    // caused by the button.
    owner.paints = 0;
    button.SetOwner(&owner);

    // The button is not pressed yet, so this release changes nothing and must not request a
    // repaint.
    button.Release();
    QApplication::processEvents();
    EXPECT_EQ(owner.paints, 0);

    button.Press();
    // Qt queues and merges repaint requests, so the events have to run after each step. Otherwise
    // the press and the release could end up as a single paint.
    QApplication::processEvents();
    EXPECT_EQ(owner.paints, 1);
    button.Release();
    QApplication::processEvents();
    EXPECT_EQ(owner.paints, 2);
}

TEST(FontManager, HoldsTheSevenPresets)
{
    const FontManager& fonts = FontManager::Instance();
    // Each call must return the same object, so comparing addresses is what matters here, not
    // equal contents.
    EXPECT_EQ(&fonts, &FontManager::Instance());
    const struct
    {
        FontManager::Preset preset;
        LogFont font;
    } cases[] = {
        {FontManager::ResearchTitle, {"Aria", 19, 0, 700, 0, 0}},
        {FontManager::ResearchLarge, {"Aria", 22, 0, 700, 0, 0}},
        {FontManager::Bold13, {"Aria", 13, 0, 700, 0, 0}},
        {FontManager::ResearchText, {"Tahoma", 13, 0, 0, 0, 0}},
        {FontManager::Bold15, {"Aria", 15, 0, 700, 0, 0}},
        {FontManager::FrameCaption, {"Tahoma", 15, 0, 0, 0, 0}},
        {FontManager::UpdateDialog, {"Aria", 15, 0, 700, 0, 0}},
    };
    // Whole LogFont values are compared, so face name, sign of the height and weight must match
    // exactly; a weight of 0 is not the same as 400. The preset is printed to show which row
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(*fonts.GetFont(c.preset), c.font) << c.preset;
}

} // namespace
