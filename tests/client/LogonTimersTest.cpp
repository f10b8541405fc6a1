// A logon through the login dialog against the test servers, then the main frame's
// timers driven by hand: lights, status panes, caption, the quote drop when the
// order link is lost, the status lines and the reconnection.
#include "client/shell/CConnectionIndicator.h"
#include "client/shell/ClientStatus.h"
#include "client/shell/ScreenLimits.h"
#include "core/ClientConfig.h"
#include "net/order/CSocketOrderServer.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/itemTrader.h"
#include "tests/client/LogonFixture.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"
#include "ui/controls/MultiLineEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using LogonTimers = LogonFixture;

// Follows one logon from the dialog to the frame: both links up, the dialog gone, then the menu,
// panes, caption and lights of a plain trader.
TEST_F(LogonTimers, LogonReachesTheMainWindow)
{
    StartAndLogOn("alice", "alice1");
    EXPECT_EQ(theApp.LoginDialog(), nullptr);
    EXPECT_EQ(dialogResult, QDialog::Accepted);
    EXPECT_NE(notices.find("Connected to server!"), std::string::npos) << notices;
    EXPECT_TRUE(g_OrderServer.IsLoggedOn());
    EXPECT_TRUE(g_QuoteServer.IsLoggedOn());
    EXPECT_EQ(ChartWindowsAllowed, ChartWindowLimit);
    EXPECT_EQ(frame->TimerInterval(CMainFrame::kUpdateCheckTimer), 3000);
    // A plain trader: no Manager menu.
    EXPECT_EQ(MenuTitles()[2], "&Config");

    // The panes are read only after this handler has run, because it is what fills them with the
    // firm, user, role and server line.
    frame->OnTimer(CMainFrame::kReopenLoginTimer); // refreshes the panes
    EXPECT_EQ(frame->Pane(33348)->text(), "DEMO");
    EXPECT_EQ(frame->Pane(32792)->text(), "alice");
    EXPECT_EQ(frame->Pane(32793)->text(), "Trader");
    EXPECT_EQ(frame->Pane(32795)->text().toStdString(),
              "127.0.0.1|" + std::to_string(order->Port()) + "|0|127.0.0.1|" + std::to_string(quote->Port()));
    EXPECT_TRUE(frame->windowTitle().startsWith("Varenta Test")) << frame->windowTitle().toStdString();
    EXPECT_EQ(frame->windowTitle().count('/'), 2);

    const int orderImage = frame->Indicator()->OrderImage();
    const int quoteImage = frame->Indicator()->QuoteImage();
    // The picture may differ from run to run, so a range is checked: 1 to 4 for a connected order
    // link and 6 to 9 for quotes. The test of the lost link expects 0 and 5.
    EXPECT_GE(orderImage, 1);
    EXPECT_LE(orderImage, 4);
    EXPECT_GE(quoteImage, 6);
    EXPECT_LE(quoteImage, 9);
    EXPECT_TRUE(CConnectionIndicator::ToolTipText(1).startsWith("Order:send:"));
}

TEST_F(LogonTimers, ManagerGetsTheManagerMenu)
{
    StartAndLogOn("mark", "mark1");
    // The position matters: at index 2 a plain trader has "&Config", so the Manager menu stands in
    // that place for a manager.
    EXPECT_EQ(MenuTitles()[2], "Manager");
    frame->OnTimer(CMainFrame::kReopenLoginTimer);
    EXPECT_EQ(frame->Pane(32793)->text(), "Manager");
}

TEST_F(LogonTimers, SecondTimerLogsStatesAndDropsQuoteWhenOrderIsLost)
{
    StartAndLogOn("alice", "alice1");
    // This tick records the state of both links, in ClientStatus and in the action log, and the
    // checks below read it from there.
    frame->OnTimer(CMainFrame::kSecondTimer);
    ClientStatus& status = ClientStatus::GetInstance();
    EXPECT_EQ(status.orderConnected, 1);
    EXPECT_EQ(status.quoteConnected, 1);
    std::string log = ActionLogText();
    EXPECT_NE(log.find("Mainframe OnTimer - Order Server connected status: 1"), std::string::npos);
    EXPECT_NE(log.find("Mainframe OnTimer - Quote Server connected status: 1"), std::string::npos);
    EXPECT_NE(log.find("CPU="), std::string::npos);
    EXPECT_FALSE(status.GetStatusText(0).empty());

    // The minute timer writes the status line while both are logged on.
    frame->OnTimer(CMainFrame::kMinuteTimer);

    // The test drives the one-second timer itself from here on.
    frame->StopTimer(CMainFrame::kSecondTimer);
    // The timer had to be stopped before this cut. A tick of its own could otherwise close the
    // quote link before the check that it is still up.
    order->Peer().Cut();
    ASSERT_TRUE(QTest::qWaitFor([] { return !g_OrderServer.IsLoggedOn(); }, kTestWaitMs));
    EXPECT_TRUE(g_QuoteServer.IsLoggedOn());
    frame->OnTimer(CMainFrame::kSecondTimer);
    EXPECT_FALSE(g_QuoteServer.IsLoggedOn());
    EXPECT_EQ(frame->Indicator()->OrderImage(), 0);
    EXPECT_EQ(frame->Indicator()->QuoteImage(), 5);
    EXPECT_EQ(CConnectionIndicator::ToolTipText(2), "No Connection to QuoteServer!");
    // Read again, since the earlier string is a copy taken before the cut.
    log = ActionLogText();
    EXPECT_NE(log.find("Mainframe OnTimer - Order Server connected status: 0"), std::string::npos);
    EXPECT_EQ(status.GetStatusText(0), "");
    // Reconnect is off: nothing connects again.
    EXPECT_EQ(g_OrderServer.GetState(), SocketState::Idle);
    // With reconnection off the program still counts as logged on after the loss. With it on, the
    // tick that notices the loss sets this to 0.
    EXPECT_EQ(theApp.IsLoggedOn(), 1);
}

// A refused password must end the attempt and hand the dialog back, with the program still not
// logged on.
TEST_F(LogonTimers, WrongPasswordLetsTheUserTryAgain)
{
    bool enabledAgain = false;
    loginRunner = [&enabledAgain](DlgLogin& dialog) {
        // The fields are looked up by object name here, so renaming them in the dialog would make
        // findChild return null.
        dialog.findChild<QLineEdit*>("firm")->setText("DEMO");
        dialog.findChild<QLineEdit*>("user")->setText("alice");
        dialog.findChild<QLineEdit*>("password")->setText("wrong");
        auto* ok = dialog.findChild<QPushButton*>("IDOK");
        QTest::mouseClick(ok, Qt::LeftButton);
        // Shows that the attempt has begun. Otherwise the wait below could succeed on a button
        // that was never disabled.
        EXPECT_FALSE(ok->isEnabled());
        enabledAgain = QTest::qWaitFor([ok] { return ok->isEnabled(); }, kTestWaitMs);
    };
    StartApp(Settings(0));
    EXPECT_TRUE(enabledAgain);
    EXPECT_EQ(theApp.IsLoggedOn(), 0);
}

} // namespace
