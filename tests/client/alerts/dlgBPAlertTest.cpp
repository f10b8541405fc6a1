// The buying-power alert windows logged on as alice against the demo firm: one per
// account, closed by the next logon, Ignore and Deposit as the user presses them.
#include "client/alerts/dlgBPAlert.h"
#include "client/alerts/dlgBPAlertConfig.h"
#include "client/shell/DialogRegistry.h"
#include "net/order/CSocketOrderServer.h"
#include "records/itemAccount.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingFileOpener.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/PeerPacket.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs the buying-power alert windows inside a logged-on program and checks what the user sees,
// what the order server receives and which pages get opened. Tests log on first through
// LogOnWithDepositHost, then open windows by account number and work their controls through Tick
// and Press. Effects are read back from the recorders: prompts from notify, risk requests from the
// order server's peer, pages from opener. Closing takes a window off the open list at once but
// deletes it later, so tests hold a QPointer and wait for it to clear. The host name check and the
// config dialog are tested here too.
class BPAlert : public SeedLogonFixture
{
protected:
    void LogOnWithDepositHost(const std::string& host, int reconnect = 0)
    {
        // Set before StartApp, because the logon runs within that call and needs the runner to
        // fill in and submit the dialog.
        loginRunner = [this](DlgLogin& dialog) {
            dialog.firmEdit->setText("DEMO");
            dialog.userEdit->setText("alice");
            dialog.passwordEdit->setText("alice1");
            QTest::mouseClick(dialog.okButton, Qt::LeftButton);
            WaitForLogon(dialog);
        };
        // The host is put in by replacing the empty DepositHost element of the settings text, so
        // an empty host leaves the settings as they were.
        StartApp(Settings(reconnect, {{"<DepositHost></DepositHost>", "<DepositHost>" + host + "</DepositHost>"}}));
        ASSERT_TRUE(loggedOn) << notices;
        // The account's risk record can arrive after the logon itself; tests that read or change
        // risk flags need it in place.
        ASSERT_TRUE(QTest::qWaitFor([] { return FindAccount(1001) && FindAccount(1001)->risk.accountId == 1001; }, kTestWaitMs));
    }

    void TearDown() override
    {
        // Windows are closed while the program they belong to is still up, before the base fixture
        // takes it down.
        CloseAllBPAlerts();
        SeedLogonFixture::TearDown();
    }

    static void Tick(dlgBPAlert& window)
    {
        window.findChild<QCheckBox*>("2054")->setChecked(true);
    }

    static void Press(dlgBPAlert& window, const char* button)
    {
        QTest::mouseClick(window.findChild<QPushButton*>(button), Qt::LeftButton);
    }

    // The risk settings requests (1105 sub 2) the order server received.
    std::vector<testpeer::PeerPacket> RiskUpdates() const
    {
        std::vector<testpeer::PeerPacket> updates;
        // The sub-code is the byte at index 4, so a packet needs at least five bytes before it can
        // be read.
        for (const testpeer::PeerPacket& packet : order->Peer().PacketsWithCode(1105))
            if (packet.bytes.size() > 4 && packet.bytes[4] == 2)
                updates.push_back(packet);
        return updates;
    }

    RecordingFileOpener opener;
};

TEST_F(BPAlert, OneWindowPerAccountNamedAfterIt)
{
    LogOnWithDepositHost("");
    // The result tells whether a window was made: 1 for a new one, 0 when the account already has
    // one open.
    EXPECT_EQ(OpenBPAlert(1001), 1);
    EXPECT_EQ(OpenBPAlert(1001), 0);
    EXPECT_EQ(OpenBPAlert(1002), 1);
    dlgBPAlert* window = FindBPAlert(1001);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), "Alert Window");
    EXPECT_EQ(window->findChild<QLabel*>("2052")->text(), "ALC01");
    EXPECT_TRUE(window->findChild<QPushButton*>("2053")->isDefault());
    // No deposit host: no page to open.
    EXPECT_FALSE(window->findChild<QPushButton*>("2055")->isEnabled());

    // The close box lets the account have a window again.
    QPointer<dlgBPAlert> guard(window);
    window->close();
    EXPECT_FALSE(IsBPAlertOpen(1001));
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }));
    EXPECT_TRUE(IsBPAlertOpen(1002));
    EXPECT_EQ(OpenBPAlert(1001), 1);
}

TEST_F(BPAlert, IgnoreWithTheBoxTickedAsksThenSendsTheIgnoreBit)
{
    LogOnWithDepositHost("");
    // The starting flags matter for the packet checked below: 7 has bits 0 to 2 set, and adding
    // bit 3 (8) gives 15.
    ASSERT_EQ(FindAccount(1001)->risk.flags, 7u);
    OpenBPAlert(1001);
    QPointer<dlgBPAlert> window(FindBPAlert(1001));
    Tick(*window);
    // Answering No cancels the whole action: the window stays open and no request goes out.
    notify.Script({PromptAnswer::No});
    Press(*window, "2053");
    ASSERT_EQ(notify.Texts(), (std::vector<std::string>{"Are you sure you want to ignore this warning from now on?"}));
    EXPECT_EQ(notify.Messages()[0].buttons, PromptButtons::YesNo);
    EXPECT_TRUE(IsBPAlertOpen(1001));
    EXPECT_TRUE(RiskUpdates().empty());

    notify.Script({PromptAnswer::Yes});
    Press(*window, "2053");
    EXPECT_FALSE(IsBPAlertOpen(1001));
    // The window closes at once, but the request travels over a socket, so its arrival has to be
    // waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return RiskUpdates().size() == 1; }, kTestWaitMs));
    // Sub-code 2, the changed fields (id and flags), account 1001, flags with bit 3.
    EXPECT_EQ(testpeer::Hex(RiskUpdates()[0].bytes),
              testpeer::Hex(testpeer::PacketWriter::Order(1105).U8(2).U32(0x3).U32(1001).U32(15).Done()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));

    // Already ignored: a second Ignore sends nothing.
    OpenBPAlert(1001);
    Tick(*FindBPAlert(1001));
    notify.Script({PromptAnswer::Yes});
    Press(*FindBPAlert(1001), "2053");
    QTest::qWait(0);
    EXPECT_EQ(RiskUpdates().size(), 1u);
}

TEST_F(BPAlert, IgnoreWithoutTheBoxOnlyCloses)
{
    LogOnWithDepositHost("");
    OpenBPAlert(1002);
    Press(*FindBPAlert(1002), "2053");
    EXPECT_FALSE(IsBPAlertOpen(1002));
    EXPECT_TRUE(notify.Texts().empty());
    EXPECT_TRUE(RiskUpdates().empty());
}

TEST_F(BPAlert, DepositOpensOnlyTheConfiguredSecurePage)
{
    LogOnWithDepositHost("funds.example.com");
    OpenBPAlert(1001);
    Press(*FindBPAlert(1001), "2055");
    EXPECT_EQ(opener.pages, QStringList{"https://funds.example.com/deposit"});
    EXPECT_FALSE(IsBPAlertOpen(1001));
    EXPECT_TRUE(RiskUpdates().empty());

    // Ticked: the ignore bit goes without a question.
    OpenBPAlert(1001);
    // The earlier unticked Deposit sent no request, so the single update awaited below can only
    // come from this press, while the page count reaches 2 because both presses open the page.
    Tick(*FindBPAlert(1001));
    Press(*FindBPAlert(1001), "2055");
    EXPECT_TRUE(notify.Texts().empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return RiskUpdates().size() == 1; }, kTestWaitMs));
    EXPECT_EQ(opener.pages.size(), 2);
}

TEST(BPAlertDepositHost, OnlyAPlainHostNameMakesAnAddress)
{
    TempProgramDir dir;
    // Surrounding spaces are trimmed, but a path, a user part, a port, a scheme or an inner space
    // makes the whole entry invalid and gives an empty address rather than a shortened one.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"funds.example.com", "https://funds.example.com/deposit"},
        {" funds.example.com ", "https://funds.example.com/deposit"},
        {"evil.example.com/path", ""},
        {"user@evil.example.com", ""},
        {"evil.example.com:8080", ""},
        {"javascript:alert(1)", ""},
        {"bad host", ""},
    };
    for (const auto& [host, url] : cases) {
        dir.WriteFile("QelConfig.xml", std::string("<?xml version=\"1.0\"?><QelConfig><ALERT><DepositHost>") + host
                                           + "</DepositHost></ALERT></QelConfig>");
        // Reopened in each round so that the address is built from the host just written and not
        // from the previous case.
        ASSERT_EQ(DBHelper::GetInstance().Open(dir.Path()), 1);
        EXPECT_EQ(dlgBPAlert::DepositUrl().toString().toStdString(), url) << host;
    }
}

class BPAlertReconnect : public BPAlert
{
protected:
    // As a fixture member it exists before SetUp runs, so the program starts on this clock and the
    // test decides when time passes.
    FakeClock clock{std::time(nullptr), 1000};
};

TEST_F(BPAlertReconnect, ASecondLogonClosesTheOpenWindows)
{
    LogOnWithDepositHost("", 1);
    // With the real timer stopped, the second handler runs only when the loop below calls it, in
    // step with the fake clock.
    frame->StopTimer(CMainFrame::kSecondTimer);
    OpenBPAlert(1001);
    OpenBPAlert(1002);
    QPointer<dlgBPAlert> first(FindBPAlert(1001));
    QPointer<dlgBPAlert> second(FindBPAlert(1002));

    order->Peer().Cut();
    ASSERT_TRUE(QTest::qWaitFor([] { return !g_OrderServer.IsLoggedOn(); }, kTestWaitMs));
    // Losing the connection alone leaves the windows open; it is the next logon that closes them.
    EXPECT_TRUE(IsBPAlertOpen(1001));
    for (int tick = 0; tick < 3; ++tick) {
        // Time moves before the handler is called, so the handler sees a full second gone on each
        // pass, three seconds in all.
        clock.AdvanceMs(1000);
        frame->OnTimer(CMainFrame::kSecondTimer);
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return theApp.IsLoggedOn() == 1; }, kTestWaitMs));
    EXPECT_FALSE(IsBPAlertOpen(1001));
    EXPECT_FALSE(IsBPAlertOpen(1002));
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull() && second.isNull(); }));
}

TEST_F(BPAlert, ConfigDialogAnswersItsCommandAndStoresNothing)
{
    LogOnWithDepositHost("");
    const std::string before = dir.ReadFile("QelConfig.xml");
    bool seen = false;
    // Queued before the command, since the modal dialog holds up OnCommand until it is closed; the
    // timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), "dlgBPAlertConfig");
        EXPECT_EQ(dialog->windowTitle(), "Alert Config");
        EXPECT_EQ(dialog->findChild<QCheckBox*>("1078")->text(), "Enable Leverage Alert Function");
        dialog->findChild<QCheckBox*>("1078")->setChecked(true);
        dialog->findChild<QLineEdit*>("1023")->setText("5");
        dialog->findChild<QLineEdit*>("1025")->setText("30");
        // Shows that the callback got past its null check; without it, a dialog that never
        // appeared would let the test pass, as the file would be unchanged anyway.
        seen = true;
        QTest::mouseClick(dialog->findChild<QPushButton*>("IDOK"), Qt::LeftButton);
    });
    theApp.OnCommand(33318);
    EXPECT_TRUE(seen);
    EXPECT_EQ(dir.ReadFile("QelConfig.xml"), before);
}

} // namespace
