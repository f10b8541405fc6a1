// The calling-time dialog at a held market clock: the 24-hour window's edges, a time
// in the future, the preset time, and "No change".
#include "client/trading/orderroad/dlgCallingTime.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "core/time/MarketTimer.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingUserNotify.h"
#include "ui/controls/TimeBox.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr const char* kOutOfRange = "Out of time range, onlu can delay in 24 hours!";

class CallingTimeDialog : public ::testing::Test
{
protected:
    ~CallingTimeDialog() override { TradeWnd::DialogRunner() = m_runner; }

    std::function<int(QDialog&)> m_runner = TradeWnd::DialogRunner();
    FakeClock clock{kTestNow};
    RecordingUserNotify notify;
};

TEST_F(CallingTimeDialog, ChangeTimeTakesOnlyTheLast24Hours)
{
    struct Case
    {
        std::time_t delay; // market now minus the picked time
        bool accepted;
    };
    const Case cases[] = {{0, true}, {3600, true}, {86400, true}, {86401, false}, {-1, false}, {-3600, false}};
    const std::time_t now = GetMarketTimer().Now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        notify.Clear();
        dlgCallingTime dialog;
        dialog.picker->SetMoment(QDateTime::fromSecsSinceEpoch(now - c.delay));
        dialog.changeButton->click();
        if (c.accepted) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.Chosen(), now - c.delay);
            EXPECT_TRUE(notify.Texts().empty());
        } else {
            EXPECT_NE(dialog.result(), QDialog::Accepted); // stays open
            EXPECT_EQ(dialog.Chosen(), 0);
            EXPECT_EQ(notify.Texts(), std::vector<std::string>{kOutOfRange});
        }
    }
}

// The time box keeps every key typed: a letter in the hour is refused naming the box,
// and the dialog stays open with the text as typed.
TEST_F(CallingTimeDialog, ALetterTypedIntoTheTimeIsKeptAndRefused)
{
    dlgCallingTime dialog;
    dialog.picker->setFocus();
    dialog.picker->setCursorPosition(2); // the end of the hour
    const QString after = dialog.picker->text().mid(2);
    QTest::keyClicks(dialog.picker, QStringLiteral("1O"));
    EXPECT_EQ(dialog.picker->text(), QStringLiteral("1O") + after);
    dialog.changeButton->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Chosen(), 0);
    EXPECT_EQ(notify.Texts(),
              std::vector<std::string>{"Calling Time must be a date and time written hh:mm:ss AP    MM/dd/yyyy."});
    EXPECT_EQ(dialog.picker->text(), QStringLiteral("1O") + after);
}

TEST_F(CallingTimeDialog, ThePresetTimeIsWhenTheDialogOpened)
{
    const std::time_t opened = GetMarketTimer().Now();
    TradeWnd::DialogRunner() = [&](QDialog& shown) {
        auto& dialog = dynamic_cast<dlgCallingTime&>(shown);
        EXPECT_EQ(dialog.windowTitle(), "Calling Time for OATS ");
        clock.AdvanceSeconds(30); // the user takes a while to press the button
        dialog.changeButton->click();
        return dialog.result();
    };
    EXPECT_EQ(dlgCallingTime::RunCallingTimeDialog(), opened);
}

TEST_F(CallingTimeDialog, NoChangeOrClosingGivesNone)
{
    TradeWnd::DialogRunner() = [](QDialog& shown) {
        dynamic_cast<dlgCallingTime&>(shown).keepButton->click();
        return shown.result();
    };
    EXPECT_EQ(dlgCallingTime::RunCallingTimeDialog(), 0);

    TradeWnd::DialogRunner() = [](QDialog& shown) {
        shown.close();
        return shown.result();
    };
    EXPECT_EQ(dlgCallingTime::RunCallingTimeDialog(), 0);
}

} // namespace
