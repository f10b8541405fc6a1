// The logon road against the test servers, driving the real dialogs: remembered
// fields, the empty trader ID, the automatic logon, the server line choice, and the
// automatic reconnection after an order drop, a quote-only drop and a server restart.
#include "client/shell/DlgLogout.h"
#include "core/ClientConfig.h"
#include "net/order/CSocketOrderServer.h"
#include "net/quote/CSocketQuoteServer.h"
#include "tests/client/LogonFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestWait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <algorithm>

#include <sys/stat.h>

namespace {

using LogonRoad = LogonFixture;

// Wraps a value as one settings element, escaping it so that a scrambled password holding < or &
// still leaves well-formed XML. Tag("LOGIFO", "DEMO|alice") gives <LOGIFO>DEMO|alice</LOGIFO>.
// Callers pair it with the empty element, the text it replaces in the fixture settings.
std::string Tag(const char* key, const std::string& value)
{
    return "<" + std::string(key) + ">" + QString::fromStdString(value).toHtmlEscaped().toStdString() + "</" + key + ">";
}

// Counts the places where part starts. The search resumes one character after each hit, not after
// its end, so overlapping hits count too: "aa" is found twice in "aaa".
size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Logs on once with both remember switches on and once with both off. Each round checks the saved
// settings first and then what a newly opened dialog reads back from them.
TEST_F(LogonRoad, RememberSwitchesDecideWhatIsKept)
{
    struct Case
    {
        bool user;
        bool password;
        const char* logifo;
        const char* chk;
        const char* shownUser;
        const char* shownPassword;
    };
    // StoredForm writes and opens a settings file of its own to load the scrambler rule, so it has
    // to run before StartApp sets up the real one. The comparison below relies on the same
    // password giving the same stored text each time.
    const std::string stored = StoredForm("alice1");
    // CHK is "3" with both switches on and "0" with both off. The firm is kept either way: without
    // the user, LOGIFO still holds "DEMO|".
    for (const Case& c : {Case{true, true, "DEMO|alice", "3", "alice", "alice1"}, Case{false, false, "DEMO|", "0", "", ""}}) {
        SCOPED_TRACE(c.logifo);
        // The case is captured by value, so the runner kept in the fixture does not depend on the
        // loop variable.
        loginRunner = [this, c](DlgLogin& dialog) {
            dialog.firmEdit->setText("DEMO");
            dialog.userEdit->setText("alice");
            dialog.passwordEdit->setText("alice1");
            dialog.rememberUserBox->setChecked(c.user);
            dialog.rememberPasswordBox->setChecked(c.password);
            QTest::mouseClick(dialog.okButton, Qt::LeftButton);
            WaitForLogon(dialog);
        };
        StartApp(Settings(0));
        ASSERT_TRUE(loggedOn) << notices;
        EXPECT_EQ(Setting("LOGON", "LOGIFO"), c.logifo);
        EXPECT_EQ(Setting("LOGON", "CHK"), c.chk);
        EXPECT_EQ(Setting("LOGON", "PWD"), c.password ? stored : "");
        if (c.password) {
            // A file that holds a password may be read and written by its owner only. The mask
            // 0777 removes the file type bits from st_mode before the comparison.
            struct stat st{};
            ASSERT_EQ(::stat((dir.Path() + "QelConfig.xml").c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u);
        }
        // The next opening shows what was kept.
        DlgLogin again;
        // Called directly, without running the dialog, so the fields are filled from the settings
        // and no logon is tried.
        again.OnInitDialog();
        EXPECT_EQ(again.firmEdit->text(), "DEMO");
        EXPECT_EQ(again.userEdit->text(), c.shownUser);
        EXPECT_EQ(again.passwordEdit->text(), c.shownPassword);
        EXPECT_EQ(again.rememberPasswordBox->isChecked(), c.password);
        // TearDown runs once, after both rounds, so each round ends its own program and resets the
        // frame pointer and the trader before the next StartApp.
        theApp.ExitInstance();
        frame = nullptr;
        CurrentTrader = itemTrader{};
    }
    EXPECT_EQ(ActionLogText().find("alice1"), std::string::npos) << "the password is never logged";
}

// An ID of blanks counts as empty. The refusal has to come before anything is saved or connected,
// which is why settings, socket state and server are all checked.
TEST_F(LogonRoad, AnEmptyTraderIdTouchesNothing)
{
    bool okEnabled = false;
    loginRunner = [&okEnabled](DlgLogin& dialog) {
        dialog.userEdit->setText("   ");
        dialog.passwordEdit->setText("alice1");
        // Switched on so that the empty LOGIFO and the CHK of "0" below show that the refusal
        // skipped the saving, not that there was nothing to remember.
        dialog.rememberUserBox->setChecked(true);
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        // Read straight after the click with no wait, since the refusal happens within the click
        // itself.
        okEnabled = dialog.okButton->isEnabled();
    };
    StartApp(Settings(0));
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Please Type the UserID!"});
    EXPECT_EQ(Setting("LOGON", "LOGIFO"), "");
    EXPECT_EQ(Setting("LOGON", "CHK"), "0");
    EXPECT_EQ(g_OrderServer.GetState(), SocketState::Idle);
    EXPECT_EQ(order->Peer().Connections(), 0);
}

TEST_F(LogonRoad, ReconnectOneLogsOnWithTheRememberedFieldsWithoutAKeyPress)
{
    // The settings must hold the password in its stored form, because the dialog turns it back
    // into the real one before logging on.
    const std::string stored = StoredForm("alice1");
    loginRunner = [this](DlgLogin& dialog) {
        // The runner presses nothing. A disabled OK button is the sign that an attempt is already
        // under way.
        EXPECT_FALSE(dialog.okButton->isEnabled()) << "the attempt started when the dialog opened";
        WaitForLogon(dialog);
    };
    StartApp(Settings(1, {{"<CHK>0</CHK>", "<CHK>3</CHK>"},
                          {"<LOGIFO></LOGIFO>", Tag("LOGIFO", "DEMO|alice")},
                          {"<PWD></PWD>", Tag("PWD", stored)}}));
    EXPECT_TRUE(loggedOn) << notices;
    EXPECT_EQ(dialogResult, QDialog::Accepted);
    EXPECT_EQ(DlgLogin::LineState(1), 1);
    EXPECT_EQ(DlgLogin::LineState(2), 1);
}

// Checks four things together: who may choose, which lines are listed, which one is preselected,
// and how the picked line is merged into the server line that is used.
TEST_F(LogonRoad, AFirmAllowedToChooseLogsOnThroughThePickedLine)
{
    // The order port here is 1, not the test server's port, so a logon that ignored the picked
    // line would not reach the test server.
    const std::string servers = "127.0.0.1|1|0|127.0.0.1|" + std::to_string(quote->Port()) + "|note";
    const std::string picked = "Backup|127.0.0.1|" + std::to_string(order->Port());
    QStringList listed;
    loginRunner = [this, &listed](DlgLogin& dialog) {
        for (int i = 0; i < dialog.serverCombo->count(); ++i)
            listed << dialog.serverCombo->itemText(i);
        EXPECT_TRUE(dialog.serverCombo->isEnabled());
        dialog.firmEdit->setText("DEMO");
        dialog.userEdit->setText("alice");
        dialog.passwordEdit->setText("alice1");
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        WaitForLogon(dialog);
    };
    // The firm is listed as "demo" and the selection as "BACKUP", while the dialog uses "DEMO" and
    // "Backup", so both must match regardless of case. id2 stays empty, which ends the list before
    // id3.
    std::map<std::string, std::string> settings = Settings(0, {{"<BRANC_FIRM></BRANC_FIRM>", Tag("BRANC_FIRM", "XYZ|demo")},
                                                                {"<id1></id1>", Tag("id1", picked)},
                                                                {"<id3></id3>", Tag("id3", "Other|10.0.0.1|1")},
                                                                {"<SELECTED></SELECTED>", Tag("SELECTED", "BACKUP")},
                                                                {"<LOGIFO></LOGIFO>", Tag("LOGIFO", "DEMO|")}});
    // Settings writes its own SERVERS entry over whatever it is passed, so a different line can
    // only be put in after the call.
    settings["<SERVERS>\n        <content></content>"] = "<SERVERS>\n        <content>" + servers + "</content>";
    StartApp(settings);
    EXPECT_EQ(listed, QStringList{"Backup"}) << "the list ends at the first empty key";
    ASSERT_TRUE(loggedOn) << notices;
    // The choice is saved in the spelling of the list, "Backup", and the SERVERS setting itself
    // stays as it was, with port 1.
    EXPECT_EQ(Setting("ORDSERVER", "SELECTED"), "Backup");
    EXPECT_EQ(Setting("SERVERS", ""), servers);
    EXPECT_EQ(GetClientConfig().serverLineLabel,
              "127.0.0.1|" + std::to_string(order->Port()) + "|0|127.0.0.1|" + std::to_string(quote->Port()) + "|note");
}

// A port of the SERVERS line outside 1 to 65535, or no whole number, is refused with a
// message naming the setting: the order server's port when OK is pressed (OK is enabled
// again), the quote server's once the order server has logged on (the logon says so
// instead of waiting at "Finding QuoteServer").
TEST_F(LogonRoad, APortOutsideItsRangeIsRefusedNamingTheSetting)
{
    // A no-break space in UTF-8, which must not be skipped as ordinary leading white space.
    const std::string nbsp = "\xC2\xA0";
    // The first value has the letter O in place of zeros. "1e3" and "1,000" would pass as 1 if
    // parsing stopped at the first character that is no digit. 65536 is one past the top of the
    // range, and 99999999999 does not fit in 32 bits, so it must not be cut down before the range
    // check.
    for (const std::string& port : {std::string("8O8O"), std::string("1e3"), std::string("0"), std::string("-1"),
                                    std::string("65536"), std::string("99999999999"), std::string("1,000"), nbsp + "1"}) {
        SCOPED_TRACE(port);
        bool enabledAgain = false;
        loginRunner = [&enabledAgain](DlgLogin& dialog) {
            dialog.firmEdit->setText("DEMO");
            dialog.userEdit->setText("alice");
            dialog.passwordEdit->setText("alice1");
            QTest::mouseClick(dialog.okButton, Qt::LeftButton);
            enabledAgain = dialog.okButton->isEnabled();
            // The refusal leaves the dialog open, so the runner has to close it, after reading the
            // button.
            QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
        };
        std::map<std::string, std::string> settings = Settings(0);
        settings["<SERVERS>\n        <content></content>"] =
            "<SERVERS>\n        <content>127.0.0.1|" + port + "|0|127.0.0.1|" + std::to_string(quote->Port()) + "</content>";
        // Cleared for each port, so that the single message expected below belongs to this round.
        notify.Clear();
        StartApp(settings);
        EXPECT_TRUE(enabledAgain);
        ASSERT_EQ(notify.Texts().size(), 1u);
        // rfind with position 0 can match only at the very start, so this is a test for the
        // prefix. The rest of the message depends on the port.
        EXPECT_EQ(notify.Texts()[0].rfind("SERVERS in QelConfig.xml: the order server's port \"", 0), 0u) << notify.Texts()[0];
        EXPECT_EQ(g_OrderServer.GetState(), SocketState::Idle);
    }

    // Second half: the order port is good and the quote port is not, so the order server is
    // reached before the refusal appears.
    std::string shownWhileOpen;
    loginRunner = [this, &shownWhileOpen](DlgLogin& dialog) {
        dialog.firmEdit->setText("DEMO");
        dialog.userEdit->setText("alice");
        dialog.passwordEdit->setText("alice1");
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&dialog] { return dialog.notices->toPlainText().contains("quote server's port"); }, kTestWaitMs));
        EXPECT_TRUE(QTest::qWaitFor([this] { return !notify.Texts().empty(); }, kTestWaitMs));
        // Copied before Cancel is pressed, which shows that the message came while the dialog was
        // still open.
        shownWhileOpen = notify.Texts().empty() ? std::string() : notify.Texts()[0];
        QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
    };
    std::map<std::string, std::string> settings = Settings(0);
    settings["<SERVERS>\n        <content></content>"] =
        "<SERVERS>\n        <content>127.0.0.1|" + std::to_string(order->Port()) + "|0|127.0.0.1|110529</content>";
    notify.Clear();
    StartApp(settings);
    EXPECT_EQ(shownWhileOpen, "SERVERS in QelConfig.xml: the quote server's port \"110529\" is not from 1 to 65535.");
    EXPECT_EQ(theApp.IsLoggedOn(), 0);
    EXPECT_EQ(g_QuoteServer.GetState(), SocketState::Idle);
}

// Without lines to choose from (the firm may not choose, or has no lines), the server
// box names the default line and the logon goes there.
TEST_F(LogonRoad, WithoutLinesTheServerBoxNamesTheDefaultLine)
{
    struct Case
    {
        const char* what;
        const char* allowedFirms;
    };
    // Both cases must end with the same single entry: in the first the id keys are empty, in the
    // second the list of allowed firms is.
    for (const Case& c : {Case{"a firm that may choose but has no lines", "DEMO"}, Case{"a firm that may not choose", ""}}) {
        SCOPED_TRACE(c.what);
        bool comboEnabled = false;
        QStringList listed;
        loginRunner = [this, &comboEnabled, &listed](DlgLogin& dialog) {
            comboEnabled = dialog.serverCombo->isEnabled();
            for (int i = 0; i < dialog.serverCombo->count(); ++i)
                listed << dialog.serverCombo->itemText(i);
            dialog.firmEdit->setText("DEMO");
            dialog.userEdit->setText("alice");
            dialog.passwordEdit->setText("alice1");
            QTest::mouseClick(dialog.okButton, Qt::LeftButton);
            WaitForLogon(dialog);
        };
        StartApp(Settings(0, {{"<BRANC_FIRM></BRANC_FIRM>", Tag("BRANC_FIRM", c.allowedFirms)},
                              {"<LOGIFO></LOGIFO>", Tag("LOGIFO", "DEMO|")}}));
        EXPECT_TRUE(comboEnabled);
        EXPECT_EQ(listed, QStringList{QStringLiteral("127.0.0.1:%1").arg(order->Port())});
        EXPECT_TRUE(loggedOn) << notices;
        // Ends this round's program, so that the second case starts without its frame or trader.
        theApp.ExitInstance();
        frame = nullptr;
        CurrentTrader = itemTrader{};
    }
}

TEST_F(LogonRoad, CancelBeforeAnAttemptClosesWithoutAQuestion)
{
    // Neither Rejected (0) nor Accepted (1), so a runner that was never called cannot pass for a
    // cancelled dialog.
    int result = -1;
    loginRunner = [&result](DlgLogin& dialog) {
        QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
        result = dialog.result();
    };
    StartApp(Settings(0));
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(notify.Texts().empty());
    EXPECT_EQ(DlgLogin::LineState(1), 0);
}

// What a broken server may send: random bytes, and a packet whose length field is over
// 2048. Neither can be cut into packets, so the client gives the connection up.
struct CorruptStream
{
    const char* what;
    testpeer::Bytes bytes;
};

// The second entry starts as a well-formed packet and gets 0x01 at offset 0 and 0x08 at offset 1.
// Read low byte first that is 0x0801, or 2049, one over the limit. The order of the entries
// matters, because the names of the parameterized tests go by index.
const CorruptStream kCorruptStreams[] = {
    {"random bytes", {0x5A, 0xC3, 0x17, 0x99, 0x00, 0xFE, 0x42, 0x08, 0x71, 0x3D}},
    {"a length field of 2049", testpeer::Garbled(testpeer::Garbled(testpeer::PacketWriter::Order(2).U8(1).Done(), 0, 0x01), 1, 0x08)},
};

// The client's own drop during logon ends the attempt as a server's close does: the
// disconnect message, once, and OK enabled again for another try.
TEST_F(LogonRoad, ACorruptStreamDuringLogonLetsTheUserTryAgain)
{
    for (const CorruptStream& c : kCorruptStreams) {
        SCOPED_TRACE(c.what);
        const testpeer::Bytes garbage = c.bytes;
        // The peer answers the client's packet with code 1 with the corrupt bytes, so they arrive
        // in the middle of the logon. The handler holds its own copy of them.
        order->Peer().OnCode(1, [garbage](testpeer::TestPeer& peer, const testpeer::PeerPacket&) { peer.Send(garbage); });
        bool enabledAgain = false;
        loginRunner = [&enabledAgain](DlgLogin& dialog) {
            dialog.firmEdit->setText("DEMO");
            dialog.userEdit->setText("alice");
            dialog.passwordEdit->setText("alice1");
            QTest::mouseClick(dialog.okButton, Qt::LeftButton);
            // Without this check the wait below would pass at once if the click had started
            // nothing, as OK would still be enabled.
            EXPECT_FALSE(dialog.okButton->isEnabled());
            enabledAgain = QTest::qWaitFor([&dialog] { return dialog.okButton->isEnabled(); }, kTestWaitMs);
        };
        notify.Clear();
        StartApp(Settings(0));
        EXPECT_TRUE(enabledAgain);
        EXPECT_EQ(theApp.IsLoggedOn(), 0);
        EXPECT_EQ(g_OrderServer.GetState(), SocketState::Idle);
        // The message may come after OK is enabled again, so it is waited for. Handling the
        // pending events afterwards lets a second copy show up before the count.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !notify.Texts().empty(); }, kTestWaitMs));
        QApplication::processEvents();
        const std::vector<std::string> texts = notify.Texts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "Order Server Disconnect!"), 1);
    }
}

// Compares a logout with a connection cut by the server. Both end with the order link closed, but
// just the cut may raise the alarm.
TEST_F(LogonRoad, OnlyAConnectionTheUserDidNotCloseRaisesTheDisconnectAlarm)
{
    struct Case
    {
        const char* what;
        bool asked;
        size_t orderAlarms;
    };
    const Case cases[] = {
        {"logout with the buffered data deleted", true, 0},
        {"the order server drops the connection", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartAndLogOn("alice", "alice1");
        notify.Clear();
        if (c.asked) {
            DlgLogout logout(frame);
            logout.deleteDataBox->setChecked(true);
            logout.OnOK();
            // This logout closes both links, so the quote server must lose its client too before
            // the alarms are counted.
            ASSERT_TRUE(quote->Peer().WaitForClientGone());
        } else {
            order->Peer().Cut();
        }
        ASSERT_TRUE(order->Peer().WaitForClientGone());
        ASSERT_TRUE(QTest::qWaitFor([] { return !g_OrderServer.IsOpen(); }, kTestWaitMs));
        // An alarm that must not come cannot be waited for. That case relies on the link being
        // closed and the pending events being handled.
        if (c.orderAlarms > 0) {
            ASSERT_TRUE(QTest::qWaitFor([this] { return !notify.Texts().empty(); }, kTestWaitMs));
        }
        QApplication::processEvents();
        const std::vector<std::string> texts = notify.Texts();
        EXPECT_EQ(static_cast<size_t>(std::count(texts.begin(), texts.end(), "Order Server Disconnect!")), c.orderAlarms);
        // After a logout the list must be empty altogether, which covers the quote link as well.
        // After a cut other messages may stand beside the counted one.
        if (c.asked) {
            EXPECT_EQ(texts, std::vector<std::string>{}) << "no alarm of either link";
        }
        theApp.ExitInstance();
        frame = nullptr;
        CurrentTrader = itemTrader{};
        // New servers on new ports, so the next round begins with no connections of this one.
        // StartAndLogOn reads the new ports when it builds the settings.
        StartServers();
    }
}

// Runs the reconnection on a fake clock, with the timer handler called by hand, so that pauses of
// many seconds take no real time and each step can be checked alone.
class Reconnecting : public LogonFixture
{
protected:
    // One tick of the one-second timer, `ms` after the last one.
    void Tick(int64_t ms)
    {
        // The clock moves first, so the handler already sees the new time. Tick(0) lets it react
        // to a changed connection without any time passing.
        clock.AdvanceMs(ms);
        frame->OnTimer(CMainFrame::kSecondTimer);
    }
    // The frame's own one-second timer stops; the test ticks it.
    void DriveTheTimerByHand() { frame->StopTimer(CMainFrame::kSecondTimer); }
    std::string StatusMessage() const { return frame->Pane(0)->text().toStdString(); }

    // As a member it is built before SetUp and destroyed after TearDown, so it outlives the
    // program that the test starts.
    FakeClock clock{std::time(nullptr), 1000};
};

TEST_F(Reconnecting, AnOrderDropClosesTheQuoteLinkAndLogsOnAgain)
{
    StartAndLogOn("alice", "alice1", 1);
    DriveTheTimerByHand();
    order->Peer().Cut();
    // The drop arrives through the event loop, so it has to be noticed before the tick that reacts
    // to it.
    ASSERT_TRUE(QTest::qWaitFor([] { return !g_OrderServer.IsLoggedOn(); }, kTestWaitMs));
    Tick(0);
    EXPECT_FALSE(g_QuoteServer.IsLoggedOn());
    EXPECT_EQ(theApp.IsLoggedOn(), 0);
    EXPECT_TRUE(theApp.GetReconnection().IsActive());
    EXPECT_EQ(StatusMessage(), "Connection lost: reconnecting...");
    EXPECT_NE(ActionLogText().find("Start Reconnection!"), std::string::npos);
    // The first attempt waits two seconds, without holding the window.
    Tick(1000);
    // One second into the pause the server has still seen just the first logon. The next tick
    // completes the two seconds and starts attempt 1.
    EXPECT_EQ(order->Peer().Connections(), 1);
    Tick(1000);
    EXPECT_EQ(StatusMessage(), "Reconnecting to the order server (attempt 1)...");
    EXPECT_NE(ActionLogText().find("Reconnect to 127.0.0.1:" + std::to_string(order->Port())), std::string::npos);
    ASSERT_TRUE(QTest::qWaitFor([] { return theApp.IsLoggedOn() == 1; }, kTestWaitMs));
    Tick(1000);
    EXPECT_EQ(StatusMessage(), "Logged on again.");
    EXPECT_FALSE(theApp.GetReconnection().IsActive());
    EXPECT_EQ(order->Peer().Connections(), 2);
    // The logout ends the session, and its status with it.
    LogOut(false);
    EXPECT_EQ(StatusMessage(), "");
}

// After logon the client's own drop is noticed as a server's close is: the notice,
// once, and the automatic reconnection.
class CorruptStreamAfterLogon : public Reconnecting, public ::testing::WithParamInterface<CorruptStream>
{
};

TEST_P(CorruptStreamAfterLogon, IsNoticedOnceAndReconnected)
{
    StartAndLogOn("alice", "alice1", 1);
    DriveTheTimerByHand();
    // Sent unasked, with the session already up, so no request of the client is waiting for these
    // bytes.
    order->Peer().Send(GetParam().bytes);
    ASSERT_TRUE(QTest::qWaitFor([] { return !g_OrderServer.IsLoggedOn(); }, kTestWaitMs));
    QApplication::processEvents();
    EXPECT_EQ(Count(ActionLogText(), "Order Server Disconnect!"), 1u);
    // Both streams end in this message. The random bytes begin with 0x5A 0xC3, which read low byte
    // first is 0xC35A, or 50010, far over 2048.
    EXPECT_EQ(Count(ActionLogText(), "length field over 2048 bytes in the stream, connection dropped"), 1u);
    Tick(0);
    EXPECT_TRUE(theApp.GetReconnection().IsActive());
    EXPECT_EQ(StatusMessage(), "Connection lost: reconnecting...");
    Tick(2000);
    ASSERT_TRUE(QTest::qWaitFor([] { return theApp.IsLoggedOn() == 1; }, kTestWaitMs));
    EXPECT_EQ(order->Peer().Connections(), 2);
    Tick(1000);
    EXPECT_EQ(StatusMessage(), "Logged on again.");
}

// Test names must be unique and index 0 alone gets its own, so a third stream needs a further name
// here.
INSTANTIATE_TEST_SUITE_P(Streams, CorruptStreamAfterLogon, ::testing::ValuesIn(kCorruptStreams),
                         [](const auto& info) { return std::string(info.index == 0 ? "RandomBytes" : "Length2049"); });

TEST_F(Reconnecting, AQuoteOnlyDropKeepsTheOrderLinkLoggedOn)
{
    StartAndLogOn("alice", "alice1", 1);
    DriveTheTimerByHand();
    // The count before the cut is the baseline: at the end there must be exactly one connection
    // more.
    const int quoteConnections = quote->Peer().Connections();
    quote->Peer().Cut();
    ASSERT_TRUE(QTest::qWaitFor([] { return !g_QuoteServer.IsLoggedOn(); }, kTestWaitMs));
    Tick(0);
    EXPECT_EQ(StatusMessage(), "Quote connection lost: reconnecting...");
    Tick(2000);
    EXPECT_TRUE(g_OrderServer.IsLoggedOn());
    EXPECT_EQ(StatusMessage(), "Reconnecting to the quote server (attempt 1)...");
    ASSERT_TRUE(QTest::qWaitFor([] { return g_QuoteServer.IsLoggedOn() && theApp.IsLoggedOn() == 1; }, kTestWaitMs));
    Tick(1000);
    EXPECT_EQ(StatusMessage(), "Logged on again.");
    EXPECT_EQ(order->Peer().Connections(), 1) << "the order link was never closed";
    EXPECT_EQ(quote->Peer().Connections(), quoteConnections + 1);
}

TEST_F(Reconnecting, RetriesWithGrowingPausesUntilTheRestartedServersAnswer)
{
    StartAndLogOn("alice", "alice1", 1);
    DriveTheTimerByHand();
    // The ports are saved before KillServers destroys the objects that know them. The restarted
    // servers must listen on the same ones, since the client goes on trying those.
    const uint16_t orderPort = order->Port();
    const uint16_t quotePort = quote->Port();
    KillServers();
    ASSERT_TRUE(QTest::qWaitFor([] { return !g_OrderServer.IsLoggedOn(); }, kTestWaitMs));
    Tick(0);
    // Attempts at 2 s, then 4 s, 8 s and 16 s after the one before.
    const std::vector<std::pair<int64_t, int>> ticks = {{2000, 1}, {2000, 1}, {2000, 2}, {4000, 2}, {4000, 3}};
    // Counted from the loss, the ticks reach 2, 4, 6, 10 and 14 seconds. Attempts fall at 2, 6 and
    // 14, so the ticks to 4 and 10 land inside a pause and leave the count alone.
    for (const auto& [ms, attempts] : ticks) {
        Tick(ms);
        EXPECT_EQ(theApp.GetReconnection().Attempts(), attempts);
        // A plain copy, because a lambda could not capture a structured binding before C++20.
        const int failed = attempts;
        // Each attempt must have failed before the clock moves on. On a tick inside a pause the
        // count already matches and the wait ends at once.
        ASSERT_TRUE(QTest::qWaitFor(
            [this, failed] { return Count(ActionLogText(), "Fail to connect to order server..") == size_t(failed); }, kTestWaitMs));
    }
    EXPECT_EQ(StatusMessage(), "Reconnecting to the order server (attempt 3)...");
    StartServers(orderPort, quotePort);
    // Attempt 3 was at 14 seconds and the pause is now 16, so the servers being back changes
    // nothing after 8 seconds. The next 8 bring attempt 4.
    Tick(8000);
    EXPECT_EQ(theApp.GetReconnection().Attempts(), 3);
    Tick(8000);
    EXPECT_EQ(theApp.GetReconnection().Attempts(), 4);
    ASSERT_TRUE(QTest::qWaitFor([] { return theApp.IsLoggedOn() == 1; }, kTestWaitMs));
    Tick(1000);
    EXPECT_EQ(StatusMessage(), "Logged on again.");
    EXPECT_TRUE(g_QuoteServer.IsLoggedOn());
}

TEST_F(Reconnecting, LogoutStopsTheTimerAndNothingReconnects)
{
    StartAndLogOn("alice", "alice1", 1);
    DlgLogout logout(frame);
    logout.deleteDataBox->setChecked(true);
    logout.OnOK();
    EXPECT_EQ(logout.result(), QDialog::Accepted);
    // An interval of -1 means that the timer is not running, so no later tick can start a
    // reconnection.
    EXPECT_EQ(frame->TimerInterval(CMainFrame::kSecondTimer), -1);
    ASSERT_TRUE(order->Peer().WaitForClientGone());
    EXPECT_EQ(order->Peer().PacketsWithCode(3).size(), 1u);
    EXPECT_EQ(DlgLogin::LineState(1), 0);
}

// The logout ends the session: a logon by hand afterwards that fails is the user's own
// attempt, not a lost connection for the automatic reconnection to take up.
TEST_F(Reconnecting, AFailedLogonAfterALogoutStartsNoReconnection)
{
    StartAndLogOn("alice", "alice1", 1);
    LogOut(false);
    EXPECT_EQ(theApp.IsLoggedOn(), 0);
    bool enabledAgain = false;
    // Set on the application, not in the fixture, since the program is already running and OnLogon
    // opens the dialog from there.
    theApp.loginRunner = [this, &enabledAgain](DlgLogin& dialog) {
        dialog.firmEdit->setText("DEMO");
        dialog.userEdit->setText("alice");
        dialog.passwordEdit->setText("wrong");
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        // From here on only Tick runs the one-second handler, so the frame's own timer cannot act
        // during the wait.
        DriveTheTimerByHand();
        enabledAgain = QTest::qWaitFor([&dialog] { return dialog.okButton->isEnabled(); }, kTestWaitMs);
    };
    theApp.OnLogon();
    ASSERT_TRUE(enabledAgain);
    // Taken after the refused logon, so that its own connection is not mistaken for a
    // reconnection.
    const int connections = order->Peer().Connections();
    // Together the ticks cover six seconds, enough for attempts at 2 and 6 seconds if a
    // reconnection had started.
    Tick(0);
    Tick(2000);
    Tick(4000);
    EXPECT_FALSE(theApp.GetReconnection().IsActive());
    EXPECT_EQ(theApp.IsLoggedOn(), 0);
    EXPECT_EQ(ActionLogText().find("Start Reconnection!"), std::string::npos);
    EXPECT_NE(StatusMessage(), "Connection lost: reconnecting...");
    EXPECT_EQ(order->Peer().Connections(), connections);
}

} // namespace
