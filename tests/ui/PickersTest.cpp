/*
 * Checks the colour swatch, the font sample label and the combined font and colour dialog, with
 * the real pickers replaced by scripted ones. A ScriptedPickDialogs object installs itself while
 * it lives, so it has to exist before a click; it hands back the prepared answer, or a cancel when
 * the answer is empty, and records the values it was opened on. Tests therefore check both
 * directions: what a control passes to the picker and what it keeps afterwards. Font settings
 * travel as comma-separated text that the label stores, parses and shows as a Qt font.
 */
#include "ui/controls/CColorPickStatic.h"
#include "ui/controls/CFontPickStatic.h"
#include "ui/controls/FontColorDialog.h"

#include "ui/GdiQt.h"
#include "core/text/strfuncs.h"
#include "tests/ui/ControlTestSupport.h"
#include "tests/ui/ScriptedPickDialogs.h"

#include <QFontDialog>

#include <gtest/gtest.h>

namespace {

using namespace control_test;

TEST(CColorPickStatic, AClickPicksAColourStartingAtTheCurrentOneAndCancelKeepsIt)
{
    ScriptedPickDialogs dialogs;
    CColorPickStatic swatch;
    swatch.resize(30, 16);
    swatch.SetColor(RGB(1, 2, 3));

    dialogs.colourAnswer = RGB(200, 100, 50);
    Click(swatch, QPoint(5, 5));
    EXPECT_EQ(swatch.GetColor(), RGB(200, 100, 50));
    const QImage image = Render(swatch);
    EXPECT_EQ(PixelAt(image, 15, 8), RGB(200, 100, 50));
    EXPECT_EQ(PixelAt(image, 0, 0), RGB(0, 0, 0));

    // An empty answer makes the scripted dialog return false without touching the colour, which is
    // how a cancel looks to the swatch.
    dialogs.colourAnswer.reset();
    Click(swatch, QPoint(5, 5));
    EXPECT_EQ(swatch.GetColor(), RGB(200, 100, 50));
    // The second opening starts from the colour picked in the first one, which shows that the pick
    // was stored and not merely painted.
    EXPECT_EQ(dialogs.colourOpenedOn, (std::vector<COLORREF>{RGB(1, 2, 3), RGB(200, 100, 50)}));
}

TEST(CColorPickStatic, SetColorBeforeTheWindowShowsStoresIt)
{
    CColorPickStatic swatch;
    swatch.SetColor(RGB(9, 8, 7));
    EXPECT_EQ(swatch.GetColor(), RGB(9, 8, 7));
}

class CFontPickStaticTest : public ::testing::Test
{
protected:
    // Declared before the label, so it is installed before the label is built and removed only
    // after the label is destroyed.
    ScriptedPickDialogs dialogs;
    CFontPickStatic label;
};

TEST_F(CFontPickStaticTest, StartsRedOnTheButtonFaceWithClicksOff)
{
    EXPECT_EQ(label.GetPickMode(), 0);
    EXPECT_EQ(label.GetTextColor(), RGB(255, 0, 0));
    EXPECT_EQ(label.GetBkColor(), ToColorRef(label.palette().color(QPalette::Button)));
    EXPECT_EQ(label.GetFontText(), "");

    // An answer is ready, so only the pick mode of 0 keeps the click from changing the label. The
    // empty record proves that the dialog was not even opened.
    dialogs.fontAnswer = {LogFont{"Tahoma", -12, 0, 700, 0, 0}, RGB(0, 0, 255)};
    label.resize(100, 20);
    Click(label, QPoint(5, 5));
    EXPECT_TRUE(dialogs.fontOpenedOn.empty());
}

TEST_F(CFontPickStaticTest, APickRoundTripsTheFontTextAndTheTextColour)
{
    label.SetPickMode(1);
    label.resize(100, 20);
    // The text has seven fields, but the dialog is expected to receive only the six that LogFont
    // holds.
    label.SetFontText("Tahoma,-12,0,400,0,0,1240048");
    label.SetTextColor(RGB(10, 20, 30));

    dialogs.fontAnswer = {LogFont{"Liberation Serif", -15, 0, 700, 1, 1}, RGB(0, 128, 0)};
    Click(label, QPoint(5, 5));

    ASSERT_EQ(dialogs.fontOpenedOn.size(), 1u);
    EXPECT_EQ(dialogs.fontOpenedOn[0].font, (LogFont{"Tahoma", -12, 0, 400, 0, 0}));
    EXPECT_EQ(dialogs.fontOpenedOn[0].textColour, RGB(10, 20, 30));
    // The expected text comes from the same formatter with the label's limit of 50, so this checks
    // that the picked font is stored in formatted form, not the format itself.
    EXPECT_EQ(label.GetFontText(), FormatFontText(LogFont{"Liberation Serif", -15, 0, 700, 1, 1}, 50));
    EXPECT_EQ(label.GetTextColor(), RGB(0, 128, 0));
    EXPECT_EQ(label.font().family(), "Liberation Serif");
    // A negative height gives the pixel size directly, so -15 becomes 15. Weight 700 shows as
    // bold, and the 1 after it as italic.
    EXPECT_EQ(label.font().pixelSize(), 15);
    EXPECT_TRUE(label.font().bold());
    EXPECT_TRUE(label.font().italic());
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0, 128, 0));
}

TEST_F(CFontPickStaticTest, CancelLeavesFontTextAndColourAsTheyWere)
{
    label.SetPickMode(1);
    label.resize(100, 20);
    label.SetFontText("Arial,-12,0,700,0,0,1240668");
    dialogs.fontAnswer.reset();
    Click(label, QPoint(5, 5));
    EXPECT_EQ(dialogs.fontOpenedOn.size(), 1u);
    EXPECT_EQ(label.GetFontText(), "Arial,-12,0,700,0,0,1240668");
    EXPECT_EQ(label.GetTextColor(), RGB(255, 0, 0));
}

TEST_F(CFontPickStaticTest, FontTextIsCutToFiftyAndReadBackToTheLengthAsked)
{
    // The text is 53 characters long, so the cut at 50 drops the final "048" inside the last
    // number. The label returns the shortened text as it is and does not repair or reject it.
    const std::string longText = "Some Very Long Face Name Indeed,-12,0,400,0,0,1240048";
    ASSERT_GT(longText.size(), 50u);
    label.SetFontText(longText);
    EXPECT_EQ(label.GetFontText(), longText.substr(0, 50));
    EXPECT_EQ(label.GetFontText(6), "Some V");

    // The explicit length is needed because a string built from the bare literal would stop at the
    // embedded zero. The 28 characters are 22 of font text, the zero, "junk" and the literal's own
    // terminator; the label must keep only the first 22.
    label.SetFontText(std::string("Tahoma,-12,0,400,0,0,1\0junk", 28));
    EXPECT_EQ(label.GetFontText(), "Tahoma,-12,0,400,0,0,1");
}

// A large font's sample shows its face no taller than the limit; the font text stays.
TEST_F(CFontPickStaticTest, ALargeFontIsShownNoTallerThanTheLimit)
{
    label.SetFontText("Calibri,-120,0,700,1,0,1768710467");
    EXPECT_EQ(label.font().pixelSize(), 120);
    // The limit takes effect on the font already shown, without setting the text again, and stays
    // in force for later texts. It only caps: 120 becomes 28, while 12 stays 12.
    label.SetShownSizeLimit(28);
    EXPECT_EQ(label.font().pixelSize(), 28);
    EXPECT_TRUE(label.font().italic());
    EXPECT_EQ(label.font().weight(), QFont::Bold);
    EXPECT_EQ(label.GetFontText(), "Calibri,-120,0,700,1,0,1768710467");
    label.SetFontText("Calibri,-12,0,400,0,0,1768710467");
    EXPECT_EQ(label.font().pixelSize(), 12) << "a small font as it is";
}

TEST_F(CFontPickStaticTest, AnEmptyFontTextGivesTheDefaultFont)
{
    label.SetFontText("");
    LogFont expected;
    ParseFontText(expected, kDefaultFontText);
    EXPECT_EQ(label.font(), ToQFont(expected));
    EXPECT_EQ(label.font().family(), "Arial");
    EXPECT_EQ(label.font().pixelSize(), 11);
}

TEST(FontColorDialog, ConfirmingUnchangedGivesBackTheFaceNameEvenWhenLinuxDrawsASubstitute)
{
    const LogFont arial{"Arial", -12, 0, 700, 0, 0};
    FontColorDialog dialog(arial, RGB(1, 2, 3));
    // Read before anything is chosen, the result must equal the input in every field. Taking it
    // from the font the system resolved could return a substitute's face name.
    EXPECT_EQ(dialog.GetLogFont(), arial);
    EXPECT_EQ(dialog.GetTextColor(), RGB(1, 2, 3));

    QFont other("DejaVu Serif");
    other.setPixelSize(20);
    dialog.FontChooser().setCurrentFont(other);
    EXPECT_EQ(dialog.GetLogFont().faceName, "DejaVu Serif");
    // A size chosen in pixels comes back as a negative height, so 20 pixels give -20.
    EXPECT_EQ(dialog.GetLogFont().height, -20);
}

TEST(FontColorDialog, TheSwatchPicksTheTextColourThroughTheColourDialog)
{
    ScriptedPickDialogs dialogs;
    dialogs.colourAnswer = RGB(40, 50, 60);
    FontColorDialog dialog(LogFont{"Tahoma", -12, 0, 400, 0, 0}, RGB(1, 2, 3));
    // The dialog is not shown here, so the swatch gets a definite size that contains the click
    // point.
    dialog.ColourSwatch().resize(30, 16);
    Click(dialog.ColourSwatch(), QPoint(3, 3));
    EXPECT_EQ(dialog.GetTextColor(), RGB(40, 50, 60));
}

} // namespace
