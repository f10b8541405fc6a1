/*
 * Drives a button in a shown window with mouse events and checks the colours it paints, read from
 * rendered pixels, and the clicks it emits, counted by a signal spy. The fixture starts each test
 * with an active window and a button without the focus, because the focus alone changes the border
 * colour.
 */
#include "tests/support/TestWait.h"
#include "ui/controls/CFlatButton.h"

#include "tests/ui/ControlTestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace control_test;

class CFlatButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(200, 100);
        button->setGeometry(10, 10, 80, 24);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kTestWaitMs));
        button->clearFocus(); // the window gave it the focus on showing
    }

    // Border at the edge, face inside, away from the text in the middle.
    void ExpectLook(COLORREF border, COLORREF face, const char* what)
    {
        const QImage image = Render(*button);
        EXPECT_EQ(PixelAt(image, 0, 0), border) << what;
        // The button is 80 by 24 pixels, so (79, 23) is its last one: two opposite corners must
        // show the border.
        EXPECT_EQ(PixelAt(image, 79, 23), border) << what;
        EXPECT_EQ(PixelAt(image, 2, 2), face) << what;
    }

    // The order of these members matters: the button needs the window and the spy needs the
    // button. On destruction the spy goes first, and the window then deletes the button as its
    // child.
    QWidget window;
    CFlatButton* button = new CFlatButton("Send", &window);
    QSignalSpy clicks{button, &QAbstractButton::clicked};
};

TEST_F(CFlatButtonTest, PaintsFaceHoverPressAndFocusColours)
{
    ExpectLook(RGB(172, 172, 172), RGB(240, 240, 240), "normal");
    Move(*button, QPoint(40, 12));
    ExpectLook(RGB(172, 172, 172), RGB(220, 236, 252), "hover");
    Press(*button, QPoint(40, 12));
    ExpectLook(RGB(51, 153, 255), RGB(173, 210, 248), "pressed, with the focus it took");
    Release(*button, QPoint(40, 12));
    // The release ends the pressed face but not the focus, so the border keeps its focus colour
    // until clearFocus().
    ExpectLook(RGB(51, 153, 255), RGB(220, 236, 252), "released, still hovered");
    Leave(*button);
    ExpectLook(RGB(51, 153, 255), RGB(240, 240, 240), "focused");
    button->clearFocus();
    ExpectLook(RGB(172, 172, 172), RGB(240, 240, 240), "normal again");
}

TEST_F(CFlatButtonTest, ADisabledButtonPaintsGreyWhateverItsState)
{
    // Hover and focus are both set before the button is disabled, so the grey has to win over each
    // of them.
    Move(*button, QPoint(40, 12));
    button->setFocus();
    button->setEnabled(false);
    ExpectLook(RGB(210, 210, 210), RGB(230, 230, 230), "disabled");
    EXPECT_EQ(button->CurrentLook().text, RGB(150, 150, 150));
}

TEST_F(CFlatButtonTest, AReleaseInsideClicksAndADragOutDoesNot)
{
    Click(*button, QPoint(40, 12));
    EXPECT_EQ(clicks.count(), 1);

    Press(*button, QPoint(40, 12));
    // x = 120 is beyond the 80 pixels of the button. Leaving it with the mouse down drops the
    // pressed state, so the release out there adds no click and the count stays at 1.
    Mouse(*button, QEvent::MouseMove, QPoint(120, 12));
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(button->IsHover());
    Release(*button, QPoint(120, 12));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(CFlatButtonTest, TheSecondClickOfADoubleClickPressesAgain)
{
    Click(*button, QPoint(40, 12));
    // Qt delivers the second press of a double click as this event instead of a plain press. The
    // button must treat it as a press, or two quick clicks would count as one.
    Mouse(*button, QEvent::MouseButtonDblClick, QPoint(40, 12));
    EXPECT_TRUE(button->IsPressed());
    Release(*button, QPoint(40, 12));
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(CFlatButtonTest, TextIsDrawnOverTheFaceAndEmptyTextPaintsOnlyTheRectangle)
{
    const QImage withText = Render(*button);
    bool textPixel = false;
    // Rows 1 to 22 and columns 1 to 78 leave out the border, so a pixel that differs from the face
    // colour can only come from the text.
    for (int y = 1; y < 23 && !textPixel; ++y) {
        for (int x = 1; x < 79 && !textPixel; ++x)
            textPixel = PixelAt(withText, x, y) != RGB(240, 240, 240);
    }
    EXPECT_TRUE(textPixel);

    button->setText(QString());
    const QImage empty = Render(*button);
    for (int y = 1; y < 23; ++y) {
        for (int x = 1; x < 79; ++x)
            ASSERT_EQ(PixelAt(empty, x, y), RGB(240, 240, 240)) << x << "," << y;
    }
}

} // namespace
