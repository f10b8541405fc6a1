// The update client as the shell reaches it: Help > Check For Updates behind the
// ENABLE switch, and timer 107 after "Remind me later".
#include "client/update/CUpdateHelper.h"
#include "client/update/dlgUpgrade.h"
#include "client/update/dlgUpgradeInfo.h"
#include "tests/client/ShellFixture.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/HttpTestServer.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

namespace {

// Puts a manager of the test's own behind the running shell, so that the frame's command and timer
// reach a local server.
class UpdateShell : public ShellFixture
{
protected:
    void SetUp() override
    {
        StartApp();
        // The temporary stream closes at the end of the statement, so the manifest is completely
        // written before the server starts. It lists no files, as these tests go no further than
        // the notice.
        std::ofstream(folder.filePath("UpdateInfo.xml").toStdString())
            << "<UpdateInfo><General><ApplicationVersion>3.12.6.7</ApplicationVersion></General></UpdateInfo>";
        server.ServeFolder(folder.path());
        ASSERT_TRUE(server.ListenPlain());
        DBHelper& db = DBHelper::GetInstance();
        db.SetValue("UPDATE", "COMPANY", "DEMO");
        db.SetValue("UPDATE", "LOGIN", "trader");
        db.SetValue("UPDATE", "DOMAIN", "127.0.0.1:" + std::to_string(server.Port()) + "/");
        helper.SetRunningVersion("3, 12, 6, 6");
        // Installed last, once its version and settings are in place.
        SetUpdateManager(&helper);
    }

    void TearDown() override
    {
        // The earlier manager is put back before the shell shuts down, so nothing keeps pointing
        // at helper, which dies with this fixture.
        SetUpdateManager(&previous);
        ShellFixture::TearDown();
    }

    QTemporaryDir folder;
    testpeer::HttpTestServer server;
    // Bound when the fixture is constructed, before SetUp replaces the manager, so it still refers
    // to the one to restore.
    IUpdateManager& previous = UpdateManager();
    CUpdateHelper helper;
};

TEST_F(UpdateShell, CheckForUpdatesFollowsTheEnableSwitch)
{
    // The switch is read as a number, so "01" and " 1" count as 1, and an empty value counts as
    // on. Other values, even 2, turn the check off.
    struct Case
    {
        const char* enable;
        bool enabled;
    } cases[] = {{"", true}, {"1", true}, {"01", true}, {" 1", true}, {"0", false}, {"2", false}, {"x", false}};
    for (const Case& c : cases) {
        DBHelper::GetInstance().SetValue("UPDATE", "ENABLE", c.enable);
        // Server and message list are shared by all the cases, so each case compares with the
        // counts taken just before its command.
        const size_t requests = server.Requests().size();
        const size_t messages = notify.Messages().size();
        const dlgUpgrade* dialog = helper.ProgressDialog();
        frame->OnCommand(32919);
        if (!c.enabled) {
            // Gives a request that should not have been started the chance to show up before the
            // counts are compared.
            QCoreApplication::processEvents();
            ASSERT_EQ(notify.Messages().size(), messages + 1) << c.enable;
            EXPECT_EQ(notify.Messages().back().text, "Function disabled!");
            EXPECT_EQ(server.Requests().size(), requests) << c.enable;
            EXPECT_EQ(helper.ProgressDialog(), dialog);
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([this] { return helper.NoticeDialog() != nullptr; }, kTestWaitMs)) << c.enable;
        EXPECT_EQ(server.Requests().size(), requests + 1) << c.enable;
        EXPECT_EQ(notify.Messages().size(), messages);
        // The notice has to be gone before the next case, or that case's wait would be met at once
        // by the old one.
        QTest::mouseClick(helper.NoticeDialog()->skipButton, Qt::LeftButton);
        EXPECT_EQ(helper.NoticeDialog(), nullptr);
    }
}

TEST_F(UpdateShell, RemindLaterChecksAgainAnHourLater)
{
    helper.CheckForUpdates(false);
    ASSERT_TRUE(QTest::qWaitFor([this] { return helper.NoticeDialog() != nullptr; }, kTestWaitMs));
    QTest::mouseClick(helper.NoticeDialog()->remindButton, Qt::LeftButton);
    // The interval is in milliseconds, so one hour is 3600000.
    EXPECT_EQ(frame->TimerInterval(CMainFrame::kUpdateCheckTimer), 3600 * 1000);
    EXPECT_EQ(Setting("UPDATE", "AUTOCHECK"), "1");
    // Waits for the first notice to go, so that the one found after the timer can only come from
    // the second check.
    ASSERT_TRUE(QTest::qWaitFor([this] { return helper.NoticeDialog() == nullptr; }, kTestWaitMs));

    // The hour has passed: the timer checks again, silently.
    frame->OnTimer(CMainFrame::kUpdateCheckTimer);
    // The interval reads -1 once the timer is stopped: it fires once for each reminder and does
    // not repeat every hour.
    EXPECT_EQ(frame->TimerInterval(CMainFrame::kUpdateCheckTimer), -1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return helper.NoticeDialog() != nullptr; }, kTestWaitMs));
    // One manifest request for the first check and one for the timer's.
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(helper.ProgressDialog(), nullptr);
    helper.NoticeDialog()->OnSkipVersion();
}

} // namespace
