// The engine the program makes at start-up, against the quote test server: its alerts
// load before the login, their symbols reach the server right after the quote logon,
// and a scripted price move fires them.
#include "client/alerts/AlertItem.h"
#include "client/alerts/AlertManager.h"
#include "core/ClientConfig.h"
#include "records/IssueInfo.h"
#include "tests/client/LogonFixture.h"
#include "tests/client/alerts/AlertTestSupport.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/TestWait.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Feeds a logon, a quote and a check pass through the running engine, while the fixture's
// recorders take the popups and sounds so that the test can compare them. Each stage depends on
// the one before: the subscriptions have to reach the server before the quote is sent, and the
// quote has to reach the market record before the engine checks its conditions.
class AlertEngineLive : public LogonFixture
{
protected:
    RecordingAlertPopups popups;
    RecordingSoundPlayer sound;
};

TEST_F(AlertEngineLive, StoredAlertsSubscribeAtTheQuoteLogonAndFireOnAPriceMove)
{
    // Enabled, popup, sound and beep; no loop.
    const std::string alerts = "<Alerts>" + AlertXml(1, "ask up", "ALIVE,113,0", "A4101")
                               + AlertXml(2, "volume", "ALIVE,113,0", "V5100000000") + AlertXml(3, "bid", "ALIVF,113,0", "B1100")
                               + AlertXml(4, "bell", "ALIVT,113,0", "T39:30:0") + "</Alerts>";
    StartAndLogOn("alice", "alice1", 0, {{"<Alerts />", alerts}});
    ASSERT_NE(GetAlertManager(), nullptr);
    EXPECT_EQ(GetClientConfig().alertManager.get(), static_cast<IAlertEngine*>(GetAlertManager()));
    EXPECT_EQ(GetAlertManager()->Count(), 4);

    ASSERT_TRUE(QTest::qWaitFor([&] { return quote->IsSubscribed("ALIVE", 0) && quote->IsSubscribed("ALIVF", 0); }, kTestWaitMs));
    const auto& log = quote->SubscriptionLog();
    // Alerts 1 and 2 share ALIVE, yet the server must see a single subscribe entry for it.
    EXPECT_EQ(std::count(log.begin(), log.end(), "+ALIVE/0"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "+ALIVF/0"), 1);
    EXPECT_FALSE(quote->IsSubscribed("ALIVT", 0));

    ASSERT_TRUE(quote->SendLevel1("ALIVE", 100.5, 102, 101, 99));
    // The quote arrives asynchronously; a check made before the record holds 102 would not yet
    // meet A4101, ask above 101.
    ASSERT_TRUE(QTest::qWaitFor([] {
        const IssueInfo* info = GetIssueInfo("ALIVE", 0);
        return info && info->ask == 102;
    }, kTestWaitMs));
    GetAlertManager()->CheckAll();
    ASSERT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(popups.shown[0].id, 1);
    EXPECT_EQ(popups.shown[0].symbol, "ALIVE");
    const QString wave = QString::fromStdString(dir.File("NYSE.wav"));
    using Call = RecordingSoundPlayer::Call;
    using Kind = RecordingSoundPlayer::Kind;
    const std::vector<Call> once{{Kind::File, wave}, {Kind::Tone, {}, 1200, 200}, {Kind::Tone, {}, 600, 200},
                                 {Kind::Tone, {}, 900, 100}};
    EXPECT_EQ(sound.Calls(), once);
    // 113 is 0x71, without the loop bit 0x100, so a further pass repeats neither the popup nor the
    // sounds.
    GetAlertManager()->CheckAll();
    EXPECT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(sound.Calls(), once);
    EXPECT_TRUE(GetAlertManager()->Find(1)->IsTriggered());
    // 629 is 113 plus 0x4 for triggered and 0x200 for sounding: 113 + 4 + 512.
    EXPECT_NE(dir.ReadFile("QelConfig.xml").find("<SEC>ALIVE,629,0</SEC>"), std::string::npos);
}

} // namespace
