// The time-and-sales settings dialog: what OK hands back, and that it writes nothing.
#include "client/market/timesales/dlgCfgTSColor.h"
#include "tests/net/LogonFixture.h"
#include "tests/support/RecordingUserNotify.h"
#include "ui/controls/CColorPickStatic.h"
#include "ui/controls/CFontPickStatic.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Opens the dialog on one set of settings, works its widgets through their object names, and
// compares the accepted result or the refusal message with a table row. Box and Edit look the
// widgets up, and Fixture supplies the starting settings, so a row states just what it changes. A
// new dialog is built for each row, because accepting leaves a result behind. The last test needs
// no dialog and covers the text form of the colours.
QCheckBox* Box(const QDialog& d, const char* id) { return d.findChild<QCheckBox*>(id); }
QLineEdit* Edit(const QDialog& d, const char* id) { return d.findChild<QLineEdit*>(id); }

TimeSellSettings Fixture()
{
    TimeSellSettings s;
    s.font = "Arial,-12,0,400,0,0,1240216";
    s.grid = TimeSellSettings::kVertLines | 0x70; // with bits the dialog does not know
    s.filterFlags = TimeSellSettings::kMinOn;
    s.minimum = 300;
    // kMaxOn is not set, so this 900 is a leftover: its edit must start empty, and an untouched OK
    // returns 0 for the maximum.
    s.maximum = 900;
    return s;
}

TEST(TimeSellDialog, SetsUpFromTheFields)
{
    LogonEnvironment env;
    dlgCfgTSColor dialog(Fixture());
    EXPECT_FALSE(Box(dialog, "1287")->isChecked());
    EXPECT_TRUE(Box(dialog, "1286")->isChecked());
    EXPECT_FALSE(Box(dialog, "1291")->isChecked());
    EXPECT_EQ(Box(dialog, "1291")->text(), "Share / 100");
    EXPECT_TRUE(Box(dialog, "2038")->isChecked());
    EXPECT_EQ(Edit(dialog, "2040")->text(), "300");
    EXPECT_TRUE(Edit(dialog, "2040")->isEnabled());
    // An unticked box leaves its edit off and empty.
    EXPECT_FALSE(Edit(dialog, "1024")->isEnabled());
    EXPECT_EQ(Edit(dialog, "1024")->text(), "");
    // A click on the box, not a call on the edit, has to switch the edit on.
    QTest::mouseClick(Box(dialog, "2039"), Qt::LeftButton);
    EXPECT_TRUE(Edit(dialog, "1024")->isEnabled());
    // Fixture sets no colours, so this is the default of TimeSellSettings reaching the picker.
    EXPECT_EQ(dialog.findChild<CColorPickStatic*>("2097")->GetColor(), RGB(235, 235, 235));
    EXPECT_EQ(dialog.findChild<CFontPickStatic*>("1245")->GetFontText(), "Arial,-12,0,400,0,0,1240216");
    EXPECT_EQ(dialog.windowTitle(), "TimeSell Color Config");
}

TEST(TimeSellDialog, OkRebuildsTheFlagsAndTheFilterFromTheBoxesAndWritesNothing)
{
    struct Case
    {
        const char* what;
        // Runs between building the dialog and pressing OK, standing in for what the user edits.
        std::function<void(dlgCfgTSColor&)> act;
        int32_t grid, filterFlags, minimum, maximum;
    };
    const Case cases[] = {
        {"unchanged: unknown flag bits dropped", [](dlgCfgTSColor&) {}, TimeSellSettings::kVertLines,
         TimeSellSettings::kMinOn, 300, 0},
        {"minimum unticked: 0 and bit clear whatever the edit shows",
         [](dlgCfgTSColor& d) {
             // The text goes in before the box is unticked, so 700 is a valid number that must
             // still be dropped: the result is 0.
             Edit(d, "2040")->setText("700");
             Box(d, "2038")->setChecked(false);
         },
         TimeSellSettings::kVertLines, 0, 0, 0},
        {"both ticked, hundreds and lines",
         [](dlgCfgTSColor& d) {
             Box(d, "2039")->setChecked(true);
             // With kHundreds also set in this row, 1000 still comes back as 1000; the option does
             // not scale the stored share counts.
             Edit(d, "1024")->setText("1000");
             Edit(d, "2040")->setText("500");
             Box(d, "1287")->setChecked(true);
             Box(d, "1286")->setChecked(false);
             Box(d, "1291")->setChecked(true);
         },
         TimeSellSettings::kHorzLines | TimeSellSettings::kHundreds,
         TimeSellSettings::kMinOn | TimeSellSettings::kMaxOn, 500, 1000},
        {"a ticked empty edit reads 0",
         [](dlgCfgTSColor& d) { Edit(d, "2040")->clear(); }, TimeSellSettings::kVertLines, TimeSellSettings::kMinOn, 0,
         0},
    };
    LogonEnvironment env;
    // Read once before the loop and compared after it, so a write made by OK in one of the cases
    // shows up.
    const std::string before = env.dir.ReadFile("QelConfig.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dlgCfgTSColor dialog(Fixture());
        // One colour is changed and atAsk is left alone, so the checks below show both that a pick
        // reaches its own field and that the others keep their defaults.
        dialog.findChild<CColorPickStatic*>("2095")->SetColor(RGB(1, 2, 3));
        c.act(dialog);
        QTest::mouseClick(dialog.findChild<QWidget*>("1"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const TimeSellSettings& r = dialog.Result();
        EXPECT_EQ(r.grid, c.grid);
        EXPECT_EQ(r.filterFlags, c.filterFlags);
        EXPECT_EQ(r.minimum, c.minimum);
        EXPECT_EQ(r.maximum, c.maximum);
        EXPECT_EQ(r.aboveAsk, RGB(1, 2, 3));
        EXPECT_EQ(r.atAsk, RGB(0, 255, 255));
        EXPECT_EQ(r.font, "Arial,-12,0,400,0,0,1240216");
    }
    EXPECT_EQ(env.dir.ReadFile("QelConfig.xml"), before);
}

// A share filter is the whole text typed into its edit: thousands groups are taken, a
// text that is no whole number (or one past any share count) is refused naming the
// box, and the dialog stays open.
TEST(TimeSellDialog, AShareFilterIsTheWholeTypedNumberOrRefusedNamingItsBox)
{
    LogonEnvironment env;
    RecordingUserNotify notify;
    const std::string atLeast = "Greater than or Equal must be empty or a whole number from 0 to 2147483647.";
    const std::string below = "Less than must be empty or a whole number from 0 to 2147483647.";
    const struct
    {
        const char* id;
        const char* typed;
        std::string refusal; // empty: taken
        // Compared in the accepted rows only; a refused row carries 0 as filler.
        int32_t value;
    } cases[] = {
        {"2040", "1,000", "", 1000},       {"2040", " 500 ", "", 500},     {"2040", "12abc", atLeast, 0},
        {"2040", "1e3", atLeast, 0},       {"2040", "2.5", atLeast, 0},    {"2040", "99999999999", atLeast, 0},
        {"1024", "1O0", below, 0},         {"1024", "2,000", "", 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " '" + c.typed + "'");
        dlgCfgTSColor dialog(Fixture());
        // Both filters are switched on and hold valid numbers (300 from Fixture, 900 here), so a
        // refusal can come only from the text the row types.
        Box(dialog, "2039")->setChecked(true);
        Edit(dialog, "1024")->setText("900");
        Edit(dialog, c.id)->setText(QLatin1String(c.typed));
        notify.Clear();
        dialog.accept();
        EXPECT_EQ(notify.Texts(), c.refusal.empty() ? std::vector<std::string>{} : std::vector{c.refusal});
        // A refused accept() must leave the result at its initial value, which is not Accepted.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.refusal.empty());
        if (c.refusal.empty()) {
            EXPECT_EQ(std::string(c.id) == "2040" ? dialog.Result().minimum : dialog.Result().maximum, c.value);
        }
    }
}

TEST(TimeSellSettingsText, ColoursRoundTripAndUnreadableTextKeepsTheDefaults)
{
    TimeSellSettings s;
    // Each number is a COLORREF in decimal, with red in the low byte: RGB(235, 235, 235) is 235 +
    // 235 * 256 + 235 * 65536 = 15461355.
    EXPECT_EQ(s.ColourText(), "0, 16776960, 16776960, 15461355, 7471103, 8421631");
    EXPECT_FALSE(s.ParseColours("1, 2, 3"));
    EXPECT_FALSE(s.ParseColours(""));
    EXPECT_FALSE(s.ParseColours("1, 2, 3, 4, 5, 6x")); // each colour read whole
    EXPECT_FALSE(s.ParseColours("1, 2, 3O, 4, 5, 6"));
    // The fourth number was readable in the two refused texts above, so this catches a parser that
    // stores colours before the whole text has been accepted.
    EXPECT_EQ(s.inside, RGB(235, 235, 235));
    ASSERT_TRUE(s.ParseColours("1, 2, 3, 4, 5, 6"));
    EXPECT_EQ(s.ColourText(), "1, 2, 3, 4, 5, 6");
}

} // namespace
