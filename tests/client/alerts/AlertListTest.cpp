// The alert list (Trade > Alert && Trigger) over the engine of the logged-on program.
#include "tests/client/alerts/AlertWindowsFixture.h"
#include "tests/support/TestWait.h"

#include <gtest/gtest.h>

namespace {

using AlertList = AlertWindows;

// Opening from the toolbar fills the list newest first and brings the subscriptions in
// line; Add shows the new alert last, reopening shows it first; the open and close
// lines go to the action log.
TEST_F(AlertList, AddShowsLastThenFirstWhenOpenedAgain)
{
    Start(AlertXml(1, "old", "OLD54,369,0", "A4101") + AlertXml(2, "newer", "NEW54,113,0", "B1100"));
    // An alert the engine took without a subscription pass.
    auto unsubscribed = std::make_unique<AlertItem>();
    unsubscribed->name = "late";
    unsubscribed->symbol = "LATE54";
    unsubscribed->conditions = "L4100";
    Engine().Add(std::move(unsubscribed));
    ClickToolButton(32922);
    auto* frame54 = dynamic_cast<frmAlertConfig*>(theApp.Screens()->Single(*FindScreenByClass("frmAlertConfig")));
    ASSERT_NE(frame54, nullptr);
    viewAlertConfig& list = *frame54->View();
    EXPECT_TRUE(QTest::qWaitFor([&] { return quote->IsSubscribed("LATE54", 0); }, kTestWaitMs));
    const CGridCtrlEx& grid = list.Grid();
    EXPECT_EQ(RowTexts(grid, 0), (std::vector<std::string>{"", "Name", "Symb", "Stat", "Triggered", "Condition", "Action"}));
    ASSERT_EQ(grid.GetRowCount(), 4);
    EXPECT_EQ(RowTexts(grid, 1), (std::vector<std::string>{"", "late", "LATE54", "Enable", "No", "Last Sale > 100", "MSG SND SPK"}));
    EXPECT_EQ(RowTexts(grid, 2), (std::vector<std::string>{"", "newer", "NEW54", "Enable", "No", "L1 BID < 100", "MSG SND SPK"}));
    EXPECT_EQ(grid.GetItemText(3, viewAlertConfig::kName), "old");

    QueueCondition(2, ">", "50");
    itemScript = [](dlgAlertItemEdit& editor) {
        editor.NameEdit()->setText("added");
        QTest::keyClicks(editor.SymbolEdit(), "add54");
        editor.OnAddRow();
        editor.accept();
    };
    list.OnAdd();
    ASSERT_EQ(grid.GetRowCount(), 5);
    EXPECT_EQ(RowTexts(grid, 4), (std::vector<std::string>{"", "added", "ADD54", "Enable", "No", "Last Sale > 50", "MSG SND SPK"}));
    const int32_t id = grid.GetItemData(4, viewAlertConfig::kIdColumn);
    EXPECT_EQ(id, 4);
    EXPECT_EQ(StoredChild(id, "SEC"), "ADD54,369,0");
    EXPECT_EQ(StoredChild(id, "CONDST"), "L450");
    // A new alert's symbol is subscribed at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return quote->IsSubscribed("ADD54", 0); }, kTestWaitMs));

    // Cancel adds nothing.
    itemScript = [](dlgAlertItemEdit& editor) { editor.reject(); };
    list.OnAdd();
    EXPECT_EQ(grid.GetRowCount(), 5);
    EXPECT_EQ(Engine().Count(), 4);

    CloseList();
    viewAlertConfig& again = OpenList();
    EXPECT_EQ(again.Grid().GetItemText(1, viewAlertConfig::kName), "added");
    const std::string log = ActionLogText();
    EXPECT_NE(log.find("Open alert config.."), std::string::npos);
    EXPECT_NE(log.find("Close alert config.."), std::string::npos);
}

// Turn Off Sound silences every alert but leaves them triggered; Delete removes the
// focus row's alert from the engine and the file, and without a focus row says so.
TEST_F(AlertList, TurnOffSoundAndDelete)
{
    Start(AlertXml(1, "one", "ONE54,369,0", "T50:0:0") + AlertXml(2, "two", "TWO54,369,0", "T50:0:0"));
    Engine().CheckAll();
    ASSERT_TRUE(Engine().Find(1)->IsSounding() && Engine().Find(2)->IsSounding());
    viewAlertConfig& list = OpenList();
    list.OnTurnOffSound();
    EXPECT_FALSE(Engine().Find(1)->IsSounding());
    EXPECT_FALSE(Engine().Find(2)->IsSounding());
    EXPECT_TRUE(Engine().Find(1)->IsTriggered());
    CloseList();
    viewAlertConfig& reopened = OpenList();
    CGridCtrlEx& grid = reopened.Grid();
    EXPECT_EQ(grid.GetItemText(1, viewAlertConfig::kTriggered), "Yes");
    EXPECT_EQ(grid.GetItemText(2, viewAlertConfig::kTriggered), "Yes");

    reopened.OnDelete();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Please Select an Alert to delete!"});
    EXPECT_EQ(Engine().Count(), 2);

    grid.SetFocusCell(CCellID(1, viewAlertConfig::kName));
    reopened.OnDelete();
    EXPECT_EQ(Engine().Find(2), nullptr);
    EXPECT_EQ(StoredChild(2, "ID"), "(none)");
    EXPECT_EQ(StoredChild(1, "ID"), "1");
    ASSERT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.GetItemText(1, viewAlertConfig::kName), "one");
}

TEST(AlertListWords, ActionColumn)
{
    struct Case
    {
        uint32_t flags;
        const char* text;
    };
    for (const Case& c : {Case{AlertItem::kDefaultFlags, "MSG SND SPK"}, Case{0x10 | 0x80, "MSG ORD"},
                          Case{0x20 | 0x40, "SND SPK"}, Case{0x1, ""}})
        EXPECT_EQ(viewAlertConfig::ActionText(c.flags).toStdString(), c.text) << c.flags;
}

} // namespace
