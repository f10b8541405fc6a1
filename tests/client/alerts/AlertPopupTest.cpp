// The popups of fired alerts: what they show and what their buttons do, one popup per
// fire, each a step from the one before, with the program logged on and quotes from the
// quote test server.
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "tests/client/alerts/AlertWindowsFixture.h"
#include "tests/support/TestWait.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using AlertPopup = AlertWindows;

// The quote line: the symbol alone without a market record, else the English bid and
// ask of the record; a 12-character symbol whole.
TEST_F(AlertPopup, QuoteLines)
{
    Start("");
    struct Case
    {
        std::string symbol;
        double bid;
        double ask;
        std::string line;
    };
    for (const Case& c : {Case{"NOREC54", 0, 0, "NOREC54"}, Case{"XYZ", 10.5, 10.75, "XYZ Bid:10.5 Ask:10.75"},
                          Case{"LONGSYMBOL12", 7.25, 7.5, "LONGSYMBOL12 Bid:7.25 Ask:7.5"}}) {
        if (c.bid > 0) {
            g_QuoteServer.Subscribe(c.symbol, 0);
            ASSERT_TRUE(QTest::qWaitFor([&] { return quote->IsSubscribed(c.symbol, 0); }, kTestWaitMs));
            ASSERT_TRUE(quote->SendLevel1(c.symbol, c.bid, c.ask, c.bid, c.bid));
            ASSERT_TRUE(QTest::qWaitFor([&] {
                const IssueInfo* info = GetIssueInfo(c.symbol, 0);
                return info && info->ask == c.ask;
            }, kTestWaitMs));
        }
        EXPECT_EQ(dlgAlertPopup::QuoteLine(c.symbol).toStdString(), c.line);
        if (c.bid > 0)
            g_QuoteServer.Unsubscribe(c.symbol, 0);
    }
}

// A fire of a stored alert opens its popup: name, quote line, conditions and the
// Sound box as the alert's flags say; a second fire (re-arm) opens a popup of its own,
// a step down and right of the newest one, and leaves the first as it was.
TEST_F(AlertPopup, EachFireOpensItsOwnPopupWithSoundByItsLoopFlag)
{
    const uint32_t looped = AlertItem::kDefaultFlags | AlertItem::kRearm;
    const uint32_t plain = AlertItem::kDefaultFlags & ~AlertItem::kLoop;
    Start(AlertXml(1, "ask up", "POPA54," + std::to_string(looped) + ",0", "A4101")
          + AlertXml(2, "no loop", "POPB54," + std::to_string(plain) + ",0", "T50:0:0"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return quote->IsSubscribed("POPA54", 0); }, kTestWaitMs));
    ASSERT_TRUE(quote->SendLevel1("POPA54", 101.5, 102, 101.75, 100));
    ASSERT_TRUE(QTest::qWaitFor([] { return GetIssueInfo("POPA54", 0) && GetIssueInfo("POPA54", 0)->ask == 102; }, kTestWaitMs));
    Engine().CheckAll();
    AlertPopupWindows& popups = TheAlertPopupWindows();
    dlgAlertPopup* looping = popups.Find(1);
    dlgAlertPopup* still = popups.Find(2);
    ASSERT_TRUE(looping && still);
    EXPECT_TRUE(looping->isVisible());
    EXPECT_EQ(looping->windowTitle(), "Alert !");
    EXPECT_EQ(looping->NameLabel()->text(), "ask up");
    EXPECT_EQ(looping->QuoteLabel()->text(), "POPA54 Bid:101.5 Ask:102");
    EXPECT_EQ(looping->ConditionLabel()->text(), "L1 ASK > 101");
    EXPECT_TRUE(looping->SoundBox()->isEnabled());
    EXPECT_TRUE(looping->SoundBox()->isChecked());
    EXPECT_FALSE(still->SoundBox()->isEnabled());
    EXPECT_EQ(still->ConditionLabel()->text(), "TIME >= 0:0:0");

    // The Sound box silences the alert; re-armed by a fall and fired again, the alert
    // opens another popup with the new quote.
    QTest::mouseClick(looping->SoundBox(), Qt::LeftButton);
    EXPECT_FALSE(Engine().Find(1)->IsSounding());
    ASSERT_TRUE(quote->SendLevel1("POPA54", 99, 100, 99.5, 100));
    ASSERT_TRUE(QTest::qWaitFor([] { return GetIssueInfo("POPA54", 0)->ask == 100; }, kTestWaitMs));
    Engine().CheckAll();
    EXPECT_FALSE(Engine().Find(1)->IsTriggered());
    ASSERT_TRUE(quote->SendLevel1("POPA54", 102, 103, 102.5, 100));
    ASSERT_TRUE(QTest::qWaitFor([] { return GetIssueInfo("POPA54", 0)->ask == 103; }, kTestWaitMs));
    Engine().CheckAll();
    dlgAlertPopup* refired = popups.Find(1);
    ASSERT_TRUE(refired && refired != looping);
    EXPECT_EQ(popups.OpenCount(), 3);
    EXPECT_TRUE(refired->isVisible());
    EXPECT_EQ(refired->QuoteLabel()->text(), "POPA54 Bid:102 Ask:103");
    EXPECT_TRUE(refired->SoundBox()->isChecked());
    EXPECT_EQ(looping->QuoteLabel()->text(), "POPA54 Bid:101.5 Ask:102");
    // Each popup a step from the one opened before it.
    const QPoint step(AlertPopupWindows::kStep, AlertPopupWindows::kStep);
    const QPoint first = std::min(looping->pos(), still->pos(), [](QPoint a, QPoint b) { return a.y() < b.y(); });
    const QPoint second = looping->pos() == first ? still->pos() : looping->pos();
    EXPECT_EQ(second, first + step);
    EXPECT_EQ(refired->pos(), second + step);

    // Reset clears the trigger and stores the state; Edit saves what the editor changed.
    QTest::mouseClick(looping->findChild<QPushButton*>("1448"), Qt::LeftButton);
    EXPECT_FALSE(Engine().Find(1)->IsTriggered());
    EXPECT_EQ(StoredChild(1, "SEC"), "POPA54," + std::to_string(looped) + ",0");
    itemScript = [](dlgAlertItemEdit& editor) {
        editor.SymbolEdit()->setText("EDIT54");
        editor.accept();
    };
    QTest::mouseClick(looping->findChild<QPushButton*>("1406"), Qt::LeftButton);
    EXPECT_EQ(StoredChild(1, "SEC"), "EDIT54," + std::to_string(looped) + ",0");
    // The edit reaches the quote subscriptions.
    EXPECT_TRUE(QTest::qWaitFor([&] { return quote->IsSubscribed("EDIT54", 0); }, kTestWaitMs));
    EXPECT_EQ(looping->NameLabel()->text(), "ask up");

    QTest::mouseClick(looping->findChild<QPushButton*>("IDOK"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return popups.OpenCount() == 2; }));
    EXPECT_EQ(popups.Find(1), refired);
}

// An auto-delete alert's popup shows its conditions and Sound state, but once the
// alert is gone its Sound, Reset and Edit do nothing.
TEST_F(AlertPopup, AnAutoDeleteAlertsButtonsDoNothing)
{
    const uint32_t flags = AlertItem::kDefaultFlags | AlertItem::kAutoDelete;
    Start(AlertXml(3, "bell", "BELL54," + std::to_string(flags) + ",0", "T50:0:0,T4-1:0:0"));
    Engine().CheckAll();
    EXPECT_EQ(Engine().Find(3), nullptr);
    dlgAlertPopup* popup = TheAlertPopupWindows().Find(3);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->ConditionLabel()->text(), "TIME >= 0:0:0,TIME > -1:0:0");
    EXPECT_TRUE(popup->SoundBox()->isChecked());
    const std::string file = SettingsFile();
    QTest::mouseClick(popup->SoundBox(), Qt::LeftButton);
    QTest::mouseClick(popup->findChild<QPushButton*>("1448"), Qt::LeftButton);
    QTest::mouseClick(popup->findChild<QPushButton*>("1406"), Qt::LeftButton);
    EXPECT_EQ(itemEditorRuns, 0);
    EXPECT_EQ(SettingsFile(), file);
    EXPECT_EQ(Engine().Count(), 0);
}

// Names and conditions are shown as the user typed them, never as markup.
TEST_F(AlertPopup, TextsArePlain)
{
    Start(AlertXml(5, "&lt;b&gt;big&lt;/b&gt;", "PLAIN54,369,0", "T50:0:0"));
    Engine().CheckAll();
    dlgAlertPopup* popup = TheAlertPopupWindows().Find(5);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->NameLabel()->text(), "<b>big</b>");
    EXPECT_EQ(popup->NameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(popup->ConditionLabel()->textFormat(), Qt::PlainText);
}

} // namespace
