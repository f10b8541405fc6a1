/*
 * Draws the custom combo box, edit field and splitter and checks them through rendered pixels,
 * palettes, focus and geometry. The paint tests render a control into an image and compare single
 * pixels with the class's colour constants, so they depend on the exact sizes set beforehand. The
 * edit tests share a fixture that shows an active window with the focus on a neighbouring field,
 * because selection on entry can only be seen when focus really moves. The splitter test sends a
 * mouse drag to the bar and expects the sizes to stay put.
 */
#include "tests/support/TestWait.h"
#include "ui/controls/FixedSplitter.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/MyEdit.h"

#include "tests/ui/ControlTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSplitterHandle>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace control_test;

TEST(MyComboBox, AnEmptyComboDrawsOnlyFrameAndArrow)
{
    MyComboBox combo;
    combo.resize(100, 22);
    const QImage image = Render(combo);
    const QPoint c = MyComboBox::ArrowCentre(combo.size());
    // For a width of 100 the centre is x = 89, y = 13. The pixel positions below are all relative
    // to it, so a change to the arrow's placement fails here first.
    EXPECT_EQ(c, QPoint(100 - 18 + 8 - 1, 2 + 9 + 2));

    // Dark arrow rows: 7, 5, 3 and 1 pixels wide, the light copy one row lower.
    const int top = c.y() - 3;
    // With the centre at (89, 13), top is 10 and the widest dark row spans x = 86 to 92. One pixel
    // further left, at 85, the plain face must show.
    EXPECT_EQ(PixelAt(image, c.x() - 3, top), MyComboBox::kArrow);
    EXPECT_EQ(PixelAt(image, c.x() + 3, top), MyComboBox::kArrow);
    EXPECT_EQ(PixelAt(image, c.x() - 4, top), MyComboBox::kFace);
    EXPECT_EQ(PixelAt(image, c.x() - 2, top + 1), MyComboBox::kArrow);
    EXPECT_EQ(PixelAt(image, c.x(), top + 3), MyComboBox::kArrow);
    EXPECT_EQ(PixelAt(image, c.x(), top + 4), MyComboBox::kArrowShadow);
    // The light copy's widest row lies at y = 11, where the dark row is only 5 pixels wide (87 to
    // 91). At x = 92 the light copy is therefore not covered by the dark arrow.
    EXPECT_EQ(PixelAt(image, c.x() + 3, top + 1), MyComboBox::kArrowShadow);

    EXPECT_EQ(PixelAt(image, 50, 0), MyComboBox::kOutline);
    EXPECT_EQ(PixelAt(image, 50, 21), MyComboBox::kOutline);
    EXPECT_EQ(PixelAt(image, 0, 11), MyComboBox::kOutline);
    // No text: the face left of the arrow is plain.
    for (int x = 2; x < 70; ++x)
        ASSERT_EQ(PixelAt(image, x, 10), MyComboBox::kFace) << x;
}

// In the dark style the drop-down list shows its entries light on the dark face: every
// entry readable, not only the highlighted one.
TEST(MyComboBox, TheDarkListShowsItsEntriesLightOnDark)
{
    MyComboBox combo;
    combo.resize(100, 22);
    combo.addItems({"DSK01", "DSK02", "DSK03", "ALC01"});
    combo.SetDarkStyle(true);
    combo.show();
    combo.showPopup();
    QApplication::processEvents();
    QAbstractItemView* list = combo.view();
    ASSERT_TRUE(list->isVisible());
    const QImage image = list->viewport()->grab().toImage();
    // The last entry, never highlighted: its row is mostly the dark face, with light strokes.
    const QRect row = list->visualRect(list->model()->index(3, 0));
    // Pixels with a lightness from 80 to 170 count as neither, so smoothed glyph edges do not
    // affect the result. More than half of the row must be dark, while over 10 light pixels are
    // enough to prove there is text.
    int dark = 0, light = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x) {
            const int lightness = image.pixelColor(x, y).lightness();
            dark += lightness < 80 ? 1 : 0;
            light += lightness > 170 ? 1 : 0;
        }
    EXPECT_GT(dark, row.width() * row.height() / 2);
    EXPECT_GT(light, 10);
    combo.hidePopup();
}

TEST(MyComboBox, WritesItsTextAndColoursAnEditPartGreenOnSlate)
{
    MyComboBox combo;
    combo.resize(100, 22);
    combo.addItem("LIMIT");
    const QImage image = Render(combo);
    bool text = false;
    // The text uses the same colour as the frame, so the scan stays inside the frame and well left
    // of the arrow. A match in x 4 to 59, y 4 to 17 can then only come from the text.
    for (int y = 4; y < 18 && !text; ++y) {
        for (int x = 4; x < 60 && !text; ++x)
            text = PixelAt(image, x, y) == MyComboBox::kOutline;
    }
    EXPECT_TRUE(text);

    // A combo box has no line edit until it is made editable, so the palette can only be read
    // after this call.
    combo.setEditable(true);
    QApplication::processEvents();
    ASSERT_NE(combo.lineEdit(), nullptr);
    EXPECT_EQ(combo.lineEdit()->palette().color(QPalette::Text), QColor(0, 255, 0));
    EXPECT_EQ(combo.lineEdit()->palette().color(QPalette::Base), QColor(71, 81, 93));
}

class MyEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window must be active before the focus is set, since a widget in an inactive window
        // does not report hasFocus(). The focus starts on the other field so that each test can
        // move it into the edit itself.
        window.resize(200, 60);
        first->setGeometry(5, 5, 80, 22);
        edit->setGeometry(5, 30, 80, 22);
        edit->setText("12.50");
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kTestWaitMs));
        first->setFocus();
    }

    // Declared before the two fields because their initialisers take its address. As their parent
    // it also deletes them, so the fixture must not.
    QWidget window;
    QLineEdit* first = new QLineEdit(&window);
    MyEdit* edit = new MyEdit(&window);
};

TEST_F(MyEditTest, TabbingInSelectsAllAndAClickAfterwardsPlacesTheCaret)
{
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "12.50");

    // The edit already has the focus, so this click is not an entry into the field and must drop
    // the selection instead of renewing it.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(70, 11));
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(MyEditTest, TakingTheFocusAnyOtherWaySelectsAllToo)
{
    edit->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "12.50");
}

TEST_F(MyEditTest, PaintsARoundedBlackFrameOnAGreyFieldWithTheTextOnWhiteOrGreyWhenDisabled)
{
    QImage image = Render(*edit);
    EXPECT_EQ(PixelAt(image, 40, 0), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(image, 0, 11), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(image, 78, 11), MyEdit::kField); // right of the text
    bool white = false;
    // One white pixel is enough, because glyph strokes may cover others on this row.
    for (int x = 2; x < 30 && !white; ++x)
        white = PixelAt(image, x, 11) == RGB(255, 255, 255);
    EXPECT_TRUE(white);

    edit->setEnabled(false);
    image = Render(*edit);
    for (int x = 2; x < 30; ++x)
        EXPECT_NE(PixelAt(image, x, 3), RGB(255, 255, 255)) << x;
}

TEST(FixedSplitter, ItsBarCannotBeDraggedAndTheGapIsThreePixels)
{
    FixedSplitter splitter(Qt::Vertical);
    auto* chart = new QWidget;
    auto* form = new QWidget;
    splitter.addWidget(chart);
    splitter.addWidget(form);
    // The height is the two requested sizes plus the bar: 200 + 3 + 100 = 303, so the splitter has
    // nothing to redistribute.
    splitter.resize(200, 303);
    splitter.setSizes({200, 100});
    splitter.show();
    EXPECT_EQ(splitter.handleWidth(), 3);
    const QList<int> before = splitter.sizes();

    // Qt numbers a handle by the widget after it, so handle 1 is the bar between the two widgets;
    // handle 0 is always hidden.
    QSplitterHandle* bar = splitter.handle(1);
    ASSERT_NE(bar, nullptr);
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(100, 1));
    QTest::mouseMove(bar, QPoint(100, -60));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(100, -60));
    EXPECT_EQ(splitter.sizes(), before);
    // QRect::bottom() is the last row inside the rectangle, hence the extra -1: with the chart on
    // rows 0 to 199 and the form starting at 203, the gap is 203 - 199 - 1 = 3.
    EXPECT_EQ(form->geometry().top() - chart->geometry().bottom() - 1, 3);
}

} // namespace
