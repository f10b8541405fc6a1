// The market clock offscreen: its faces at an injected market time, its saved
// options, the configuration dialog, the single window and its layout part.
#include "client/market/clock/MktClockFace.h"
#include "client/market/clock/MktClockOptions.h"
#include "client/market/clock/dlgCfgMktClock.h"
#include "client/market/clock/frmMktClock.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/ShellCommands.h"
#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "tests/client/InkBounds.h"
#include "tests/client/ShellFixture.h"
#include "tests/support/FakeClock.h"

#include <QCheckBox>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

namespace {

// The market clock at 2026-03-05 hh:mm:ss server time.
class MarketTimeAt
{
public:
    // The server time is tied to the reading of a fake clock that moves only when told to, so a
    // test sees the same second however long it runs. The market timer is shared, so only one such
    // object should be alive at a time.
    MarketTimeAt(int hour, int minute, int second) : m_clock(1772719623)
    {
        GetMarketTimer().SetServerTime(m_clock.Now(), 2026, 3, 5, hour, minute, second);
    }
    // Puts the shared timer back on the real clock with zeros for the server time, so the fixed
    // time does not reach later tests.
    ~MarketTimeAt() { GetMarketTimer().SetServerTime(std::time(nullptr), 0, 0, 0, 0, 0, 0); }
    // Advancing this clock moves the market time along with it; the tick test depends on that.
    FakeClock& Clock() { return m_clock; }

private:
    FakeClock m_clock;
};

// Draws one face on plain white, so any other colour is something the face drew. Face 1 is the
// analog one; every other value gives the digital face in its default look apart from the face
// number.
QImage Render(QSize size, int face, std::time_t t)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    MktClockFace::Look look;
    look.face = face;
    if (face == 1)
        MktClockFace::DrawAnalog(painter, image.rect(), t);
    else
        MktClockFace::DrawDigital(painter, image.rect(), t, look);
    return image;
}

// Compares with exact white, so even a faint edge pixel counts as ink.
bool Inked(const QImage& image, QPoint at)
{
    return image.pixelColor(at) != QColor(Qt::white);
}

TEST(MktClockFace, DigitalTextInEachFormat)
{
    // An hour past noon separates the 12 and 24 hour forms, 13 against 01, and the one-digit
    // minute and second show that zeros are padded.
    MarketTimeAt at(13, 5, 9);
    const std::time_t t = GetMarketTimer().Now();
    const struct
    {
        bool longFormat;
        bool hours24;
        const char* shown;
    } cases[] = {
        {false, false, "01:05:09 PM"},
        {false, true, "13:05:09"},
        {true, false, "03/05/26 01:05:09 PM"},
        {true, true, "03/05/26 13:05:09"},
    };
    for (const auto& c : cases) {
        MktClockFace::Look look;
        look.longFormat = c.longFormat;
        look.hours24 = c.hours24;
        EXPECT_EQ(MktClockFace::DigitalText(t, look).toStdString(), c.shown);
    }
}

TEST(MktClockFace, TheHourHandPointsAtWholeHours)
{
    // One minute before eleven is the hardest case: a hand that crept with the minutes would be
    // almost at 11. The minute hand stands near 11.8 on the hour scale and the second hand at 12,
    // so neither covers the sampled points.
    MarketTimeAt at(10, 59, 0);
    const QImage image = Render(QSize(201, 201), 1, GetMarketTimer().Now());
    const QPoint centre(100, 100);
    // Samples halfway out from the centre. The image is 201 pixels wide, so the centre is a true
    // middle pixel with 100 on each side, and the points lie 50 pixels from it.
    const double r = 100 * 0.5;
    // Turns an hour into a pixel, with twelve at the top and clockwise positive. For 10 the angle
    // is 300 degrees, which gives about 43 pixels left of the centre and 25 above it.
    auto along = [&](double hour) {
        const double a = hour * 2 * 3.1415926535 / 12;
        return QPoint(int(centre.x() + std::sin(a) * r), int(centre.y() - std::cos(a) * r));
    };
    EXPECT_TRUE(Inked(image, along(10)));    // at 10:59 the hand still points at 10
    EXPECT_FALSE(Inked(image, along(11)));
    EXPECT_FALSE(Inked(image, along(10.5)));
}

TEST(MktClockFace, ANarrowWindowTakesTheRadiusFromItsWidth)
{
    EXPECT_EQ(MktClockFace::Radius(QRect(0, 0, 60, 200)), 30);
    // At this time all three hands point down, so ink above the centre can only come from the
    // dial.
    MarketTimeAt at(6, 30, 30);
    const QImage image = Render(QSize(60, 200), 1, GetMarketTimer().Now());
    const QPoint centre = QRect(0, 0, 60, 200).center();
    EXPECT_TRUE(Inked(image, centre - QPoint(0, 29)));  // the twelve o'clock tick ends at R = 30
    // Half the height would be a radius of 100, and a point 40 above the centre would then lie
    // inside the dial. With the radius of 30 it is outside.
    EXPECT_FALSE(Inked(image, centre - QPoint(0, 40))); // not at half the height
}

TEST(MktClockFace, AClientAreaOfZeroHeightDrawsNoText)
{
    MarketTimeAt at(13, 5, 9);
    // The image is taller than the area of height zero, so text drawn in spite of it would have
    // pixels to land on.
    QImage image(100, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    EXPECT_FALSE(MktClockFace::DrawDigital(painter, QRect(0, 0, 100, 0), GetMarketTimer().Now(), {}));
    // The painter is ended before the pixels are read, so that all drawing is finished.
    painter.end();
    for (int x = 0; x < 100; ++x)
        ASSERT_FALSE(Inked(image, QPoint(x, 0)));
    EXPECT_FALSE(Render(QSize(200, 30), 2, GetMarketTimer().Now()).isNull());
}

// The digital face at any size shows its whole text inside its area: a tile taller than
// the text is wide, a wide strip, the long format in a small square.
TEST(MktClockFace, TheWholeDigitalTextFitsTheArea)
{
    MarketTimeAt at(13, 5, 9);
    const std::time_t t = GetMarketTimer().Now();
    const struct
    {
        QSize area;
        bool longFormat;
    } cases[] = {
        {{245, 240}, false}, // a tile of twenty screens: "02:1" before
        {{120, 300}, false},
        {{1000, 40}, false}, // as high as the area, the width to spare
        {{240, 40}, false},
        {{200, 200}, true},
        {{60, 12}, true},
    };
    for (const auto& c : cases) {
        MktClockFace::Look look;
        look.longFormat = c.longFormat;
        // Room around the area: ink there is text run past it.
        QImage image(c.area * 3, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ASSERT_TRUE(MktClockFace::DrawDigital(painter, QRect(QPoint(0, 0), c.area), t, look));
        painter.end();
        const QRect ink = InkBounds(image);
        const QString what = QStringLiteral("%1 x %2").arg(c.area.width()).arg(c.area.height());
        EXPECT_TRUE(QRect(QPoint(0, 0), c.area).contains(ink)) << what.toStdString();
        // Not shrunk past need: the text takes the area's width or its height's font.
        const int wholeAtHeight = MktClockFace::WholeFaceWidth(c.area.height(), t, look) - c.area.height() / 2;
        // The smaller of the two limits applies, and the text must pass 80 percent of it. Where a
        // width of 120 is the limit, the ink has to reach beyond pixel 96.
        EXPECT_GT(ink.right(), std::min(c.area.width(), wholeAtHeight) * 8 / 10) << what.toStdString();
    }
}

// The seven numbers are left, top, right, bottom, flags, face and long format. Missing trailing
// numbers keep their defaults, except the bottom, which follows the top: "5,7" gives 7 + 40 = 47
// while the right edge stays 50. One unreadable number discards the whole text, even the good
// numbers before it.
TEST(MktClockOptions, ReadsTheInitText)
{
    const struct
    {
        const char* text;
        MktClockOptions expected;
    } cases[] = {
        {"", {10, 0, 50, 40, 0, 2, 0}},
        {"5,7", {5, 7, 50, 47, 0, 2, 0}}, // no bottom edge: 40 below the top
        {"1,2,3,4", {1, 2, 3, 4, 0, 2, 0}},
        {"100,20,300,60,7,1,1", {100, 20, 300, 60, 7, 1, 1}},
        {"junk", {10, 0, 50, 40, 0, 2, 0}},
        // Each number read whole: a text with one that does not read keeps the defaults.
        {"1,2,3O,4", {10, 0, 50, 40, 0, 2, 0}},
        {"1,2,3,4x", {10, 0, 50, 40, 0, 2, 0}},
        {" 1, 2, 3, 4 ", {1, 2, 3, 4, 0, 2, 0}},
    };
    for (const auto& c : cases) {
        const MktClockOptions o = MktClockOptions::FromInit(c.text);
        EXPECT_EQ(o.ToInit(), c.expected.ToInit()) << c.text;
    }
    // The loop compares two results of ToInit, so a mistake in ToInit itself would cancel out.
    // This line pins its output to a literal text.
    EXPECT_EQ(MktClockOptions::FromInit("100,20,300,60,7,1,1").ToInit(), "100,20,300,60,7,1,1");
}

TEST(MktClockOptions, TheLayoutPartIsTwentyEightBytesCheckedBeforeUse)
{
    // Flags of 5 differ from the face and long format values, which shows that flags come last in
    // the layout although they precede both in the settings text.
    const MktClockOptions o{1, 2, 3, 4, 5, 1, 1};
    uint8_t bytes[28];
    o.WriteLayout(bytes);
    // Seven 32-bit integers, low byte first, make the 28 bytes.
    const uint8_t expected[28] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes, expected, 28), 0); // rectangle, face, long format, flags
    MktClockOptions read;
    // One byte short must be refused before anything is taken over; the next line shows that the
    // options still have their defaults.
    EXPECT_FALSE(read.ReadLayout(bytes, 27));
    EXPECT_EQ(read.ToInit(), MktClockOptions{}.ToInit());
    ASSERT_TRUE(read.ReadLayout(bytes, 28));
    EXPECT_EQ(read.ToInit(), o.ToInit());
}

TEST(dlgCfgMktClock, OpensWithoutTheHideRequestAndReadsTheControls)
{
    // Starts as analog with two flags set. The hide request must not survive into the result,
    // while always-on-top must, since its box is never touched here.
    dlgCfgMktClock dialog(1, 0, MktClockOptions::HideRequest | MktClockOptions::AlwaysOnTop);
    // The controls are found by object names that are their numeric ids; renaming one makes
    // findChild return null.
    auto* digital = dialog.findChild<QRadioButton*>("1274");
    auto* longFormat = dialog.findChild<QCheckBox*>("1275");
    auto* hours24 = dialog.findChild<QCheckBox*>("1276");
    ASSERT_TRUE(digital && longFormat && hours24);
    EXPECT_FALSE(longFormat->isEnabled()); // analog: no digital options
    digital->click();
    EXPECT_TRUE(longFormat->isEnabled());
    longFormat->setChecked(true);
    hours24->setChecked(true);
    dialog.findChild<QCheckBox*>("1272")->setChecked(true);
    // Accepting the dialog comes last: the results checked below reflect the controls as they
    // stood at this click.
    dialog.findChild<QPushButton*>("1")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Face(), 2);
    EXPECT_EQ(dialog.LongFormat(), 1);
    EXPECT_EQ(dialog.Flags(), MktClockOptions::TitleBar | MktClockOptions::AlwaysOnTop | MktClockOptions::Hours24);
}

TEST(dlgCfgMktClock, HideClockSetsTheHideRequestOnly)
{
    dlgCfgMktClock dialog(2, 0, 0);
    // Ticking this box adds the title bar flag when the dialog is accepted normally, as in the
    // test above. Here the result must be the hide request alone.
    dialog.findChild<QCheckBox*>("1272")->setChecked(true); // not read by Hide Clock
    dialog.findChild<QPushButton*>("1290")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Flags(), MktClockOptions::HideRequest);
}

// Fixture for the clock window inside the running shell, with no logon. Open goes through the menu
// command, and the window under test is always the one the screen manager knows.
class MktClockWindow : public ShellFixture
{
protected:
    void SetUp() override { StartApp(); }

    // Returns the clock already open if there is one, so a test that wants a fresh clock must
    // first close the old one and let the events run.
    frmMktClock* Open()
    {
        theApp.OnCommand(32825);
        QApplication::processEvents();
        return dynamic_cast<frmMktClock*>(theApp.Screens()->Single(*FindScreenByClass("frmMktClock")));
    }
    size_t Count() { return theApp.Screens()->Frames("frmMktClock").size(); }
};

TEST_F(MktClockWindow, AnEmptyInitStartsSmallDigitalAndBare)
{
    frmMktClock* clock = Open();
    ASSERT_TRUE(clock);
    // The settings' 40 by 40 at (10, 0), widened to show the whole time.
    EXPECT_EQ(clock->FrameRect().topLeft(), QPoint(10, 0));
    EXPECT_EQ(clock->FrameRect().height(), 40);
    EXPECT_GE(clock->Face()->width(), MktClockFace::WholeFaceWidth(40, GetMarketTimer().Now(), clock->Face()->GetLook()));
    // An absolute bound beside the calculated one, so the check still means something if
    // WholeFaceWidth came out too small.
    EXPECT_GT(clock->Face()->width(), 100);
    EXPECT_EQ(clock->Options().face, MktClockOptions::Digital);
    EXPECT_EQ(clock->Options().flags, 0);
    EXPECT_FALSE(clock->Face()->GetLook().hours24);
    EXPECT_EQ(clock->Face()->geometry(), clock->rect()); // no caption band
    EXPECT_NE(ActionLogText().find("Open market clock.."), std::string::npos);
}

// The clock opens at its stored place unless another screen's caption lies there: then
// it moves off the caption, whose buttons stay in reach; Cascade gives it back its own
// size, Tile a place beside the others.
TEST_F(MktClockWindow, ANewClockLeavesTheCaptionsOfTheOtherScreensWhole)
{
    GiveTheScreensRoom();
    theApp.OnCommand(32936); // news, at the area's top left
    QApplication::processEvents();
    ScreenFrame* news = theApp.Screens()->Single(*FindScreenByClass("frmNewsView"));
    ASSERT_TRUE(news);
    // The news screen is pinned to the corner so that its caption, 650 wide, covers the clock's
    // stored place at (10, 0).
    news->SubWindow()->setGeometry(0, 0, 650, 320);
    frmMktClock* clock = Open();
    ASSERT_TRUE(clock);
    QMdiSubWindow& sub = *clock->SubWindow();
    const QRect caption(news->SubWindow()->pos(), QSize(news->SubWindow()->width(), FrameWindow::kCaptionHeight));
    EXPECT_FALSE(sub.geometry().intersects(caption)) << sub.y();
    // The clock moves straight down by one caption height and keeps its left edge and its height.
    EXPECT_EQ(sub.geometry().topLeft(), QPoint(10, FrameWindow::kCaptionHeight));
    EXPECT_EQ(sub.height(), 40);
    EXPECT_TRUE(QRect(QPoint(0, 0), sub.mdiArea()->viewport()->size()).contains(sub.geometry()));
    // Noted before Tile changes the size, so that Cascade can be checked against the size at
    // opening.
    const QSize opened = sub.size();

    theApp.OnCommand(cmd::WindowTile);
    QApplication::processEvents();
    EXPECT_FALSE(sub.geometry().intersects(news->SubWindow()->geometry()));
    theApp.OnCommand(cmd::WindowCascade);
    QApplication::processEvents();
    // The minimum size hint acts as a floor: if it is larger than the opening size in either
    // direction, that direction takes the hint.
    EXPECT_EQ(sub.size(), opened.expandedTo(sub.minimumSizeHint()));
}

TEST_F(MktClockWindow, TheCommandNeverMakesASecondClock)
{
    frmMktClock* clock = Open();
    ASSERT_TRUE(clock);
    EXPECT_EQ(Open(), clock);
    EXPECT_EQ(Count(), 1u);
}

TEST_F(MktClockWindow, HideClockWritesTheRequestAndTheNextOpeningShowsTheClock)
{
    frmMktClock* clock = Open();
    ASSERT_TRUE(clock);
    clock->SubWindow()->setGeometry(30, 40, 200, 50);
    // Takes the place of showing the dialog, which would wait for a user. It presses Hide Clock
    // and passes on the dialog's own result.
    clock->runDialog = [](QDialog& dialog) {
        dialog.findChild<QPushButton*>("1290")->click();
        return dialog.result();
    };
    clock->OnConfigure();
    QApplication::processEvents();
    EXPECT_EQ(Count(), 0u);
    // The settings store edges, not a size: 30 + 200 = 230 and 40 + 50 = 90. The flags were 0
    // before, so the 8 is the hide request alone, followed by face 2 and long format 0.
    EXPECT_EQ(Setting("MKTCLOCK", "INIT"), "30,40,230,90,8,2,0");
    EXPECT_NE(ActionLogText().find("Close market clock.."), std::string::npos);

    clock = Open();
    ASSERT_TRUE(clock);
    // The stored hide request must not keep the clock hidden when the user opens it again.
    EXPECT_TRUE(clock->SubWindow()->isVisible());
    EXPECT_EQ(clock->FrameRect().topLeft(), QPoint(30, 40));
    EXPECT_EQ(clock->FrameRect().height(), 50);
    // The width may grow to show the whole time, so only a lower limit is checked, while the
    // corner and height are exact.
    EXPECT_GE(clock->FrameRect().width(), 200);
}

TEST_F(MktClockWindow, EveryFormatShowsItsWholeFace)
{
    MarketTimeAt at(12, 59, 58);
    frmMktClock* clock = Open();
    ASSERT_TRUE(clock);
    const struct
    {
        int32_t face, longFormat, flags;
    } looks[] = {
        {MktClockOptions::Digital, 0, 0},
        {MktClockOptions::Digital, 1, 0},
        {MktClockOptions::Digital, 0, MktClockOptions::Hours24},
        {MktClockOptions::Digital, 1, MktClockOptions::Hours24 | MktClockOptions::TitleBar},
        {MktClockOptions::Analog, 0, 0},
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(std::to_string(look.face) + "/" + std::to_string(look.longFormat) + "/" + std::to_string(look.flags));
        // The same window goes through all the looks, so each change has to make room for its own
        // text without a new opening.
        clock->ApplyConfig(look.face, look.longFormat, look.flags);
        QApplication::processEvents();
        const MktClockFace* face = clock->Face();
        EXPECT_GE(face->width(), MktClockFace::WholeFaceWidth(face->height(), GetMarketTimer().Now(), face->GetLook()));
    }
}

TEST_F(MktClockWindow, TheTitleBarOptionShowsTheCaptionBand)
{
    frmMktClock* clock = Open();
    ASSERT_TRUE(clock);
    clock->SubWindow()->setGeometry(0, 0, 200, 100);
    clock->ApplyConfig(MktClockOptions::Analog, 0, MktClockOptions::TitleBar);
    QApplication::processEvents();
    // With the title bar the face begins below the caption band; the second configuration leaves
    // that flag out, and the face must move back to the top.
    EXPECT_EQ(clock->Face()->geometry().top(), FrameWindow::kCaptionHeight);
    EXPECT_EQ(clock->Face()->GetLook().face, MktClockOptions::Analog);
    clock->ApplyConfig(MktClockOptions::Digital, 1, MktClockOptions::Hours24);
    QApplication::processEvents();
    EXPECT_EQ(clock->Face()->geometry().top(), 0);
    EXPECT_TRUE(clock->Face()->GetLook().hours24);
    EXPECT_TRUE(clock->Face()->GetLook().longFormat);
}

TEST_F(MktClockWindow, TheTickRepaintsOncePerMarketSecond)
{
    MarketTimeAt at(9, 30, 0);
    frmMktClock* clock = Open();
    ASSERT_TRUE(clock);
    clock->OnTick();
    const std::time_t first = clock->LastShown();
    EXPECT_EQ(first, GetMarketTimer().Now());
    // 200 ms stay within the same market second, so the tick must leave the shown time alone. The
    // further 1000 ms make 1200 in total, which is one second on and not two.
    at.Clock().AdvanceMs(200);
    clock->OnTick();
    EXPECT_EQ(clock->LastShown(), first);
    at.Clock().AdvanceMs(1000);
    clock->OnTick();
    EXPECT_EQ(clock->LastShown(), first + 1);
}

// Saved in a layout at a tile's rectangle, the screens cleared and the layout opened
// again: the clock stands at that rectangle, inside the area, and its face shows the
// whole time, as large as the rectangle lets it.
TEST_F(MktClockWindow, ARestoredClockShowsItsWholeTimeInItsRectangle)
{
    MarketTimeAt at(6, 13, 23);
    GiveTheScreensRoom();
    const struct
    {
        QRect rect;
        int32_t longFormat;
    } cases[] = {
        {{0, 0, 345, 550}, 0}, // a tile of eight screens
        {{700, 100, 120, 400}, 0},
        {{400, 50, 160, 500}, 1},
        {{10, 500, 600, 40}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.rect.width()).arg(c.rect.height()).toStdString());
        frmMktClock* clock = Open();
        ASSERT_TRUE(clock);
        clock->ApplyConfig(MktClockOptions::Digital, c.longFormat, 0);
        QApplication::processEvents();
        // Set after ApplyConfig, which may widen the window for its text; the other way round the
        // rectangle saved could differ from the one in the case.
        clock->SubWindow()->setGeometry(c.rect);
        ASSERT_NO_FATAL_FAILURE(SaveClearAndOpenScreens());

        // The save and reopen step destroys the old window, so the pointer from before is no
        // longer valid and the clock is looked up again.
        clock = dynamic_cast<frmMktClock*>(theApp.Screens()->Single(*FindScreenByClass("frmMktClock")));
        ASSERT_TRUE(clock);
        const QMdiSubWindow& sub = *clock->SubWindow();
        // Unlike a first opening, a restored clock is not widened: the rectangle is kept exactly
        // and the text has to fit into it.
        EXPECT_EQ(sub.geometry(), c.rect);
        EXPECT_TRUE(QRect(QPoint(0, 0), sub.mdiArea()->viewport()->size()).contains(sub.geometry()));
        const MktClockFace& face = *clock->Face();
        // The face is drawn again on an image three times its size, so text running past its right
        // or bottom edge is caught and not clipped away.
        QImage image(face.size() * 3, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ASSERT_TRUE(MktClockFace::DrawDigital(painter, face.rect(), GetMarketTimer().Now(), face.GetLook()));
        painter.end();
        const QRect ink = InkBounds(image);
        EXPECT_TRUE(face.rect().contains(ink)) << ink.width() << " x " << ink.height();
        const int wholeAtHeight = MktClockFace::WholeFaceWidth(face.height(), GetMarketTimer().Now(), face.GetLook()) -
                                  face.height() / 2;
        EXPECT_GT(ink.width(), std::min(face.width(), wholeAtHeight) * 8 / 10) << "not shrunk past need";
        // Without this the next round's Open would return the same clock with the previous
        // rectangle and format.
        theApp.CloseAllScreens();
        QApplication::processEvents();
    }
}

TEST_F(MktClockWindow, TheLayoutPartRoundTripsAndAShortOneIsRefused)
{
    frmMktClock* clock = Open();
    ASSERT_TRUE(clock);
    clock->SubWindow()->setGeometry(15, 25, 120, 44);
    clock->ApplyConfig(MktClockOptions::Analog, 1, MktClockOptions::Hours24);
    uint8_t buffer[5000] = {};
    // The return value is the number of bytes written, the same 28 that LoadLayout must be given
    // back.
    ASSERT_EQ(clock->SaveLayout(buffer, 0), 28);
    theApp.CloseAllScreens();
    QApplication::processEvents();
    ASSERT_EQ(Count(), 0u);

    clock = Open();
    ASSERT_TRUE(clock);
    // A part one byte short returns 0, meaning nothing was read; the full part returns its length.
    EXPECT_EQ(clock->LoadLayout(buffer, 27), 0);
    ASSERT_EQ(clock->LoadLayout(buffer, 28), 28);
    EXPECT_EQ(clock->FrameRect(), QRect(15, 25, 120, 44));
    EXPECT_EQ(clock->Options().face, MktClockOptions::Analog);
    EXPECT_EQ(clock->Options().longFormat, 1);
    EXPECT_EQ(clock->Options().flags, MktClockOptions::Hours24);
}

} // namespace
