// The dialogs around the logon: change password (its checks, the forced mode, the
// request and the confirmation), two-factor setup and authorization code requests,
// the network and ECN list settings, and the exchange agreement check.
#include "client/shell/AgreementCheck.h"
#include "client/shell/DlgAuthorizationCode.h"
#include "client/shell/DlgChangePassword.h"
#include "client/shell/DlgTwoFactorSetup.h"
#include "client/shell/ShellCommands.h"
#include "client/shell/dlgCfgEcnList.h"
#include "client/shell/dlgCfgNetWork.h"
#include "core/ClientConfig.h"
#include "core/MD5.h"
#include "net/order/CSocketOrderServer.h"
#include "tests/client/LogonFixture.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/HttpTestServer.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QFontMetrics>
#include <QTimer>

#include <cstring>

namespace {

using testpeer::PacketReader;

// The buffer is zero-filled before the call, so the conversion to a string takes the scrambled
// text up to the first zero byte.
std::string Scrambled(const char* password)
{
    char out[CEncrypt::kScrambledSize] = {};
    CEncrypt::ScramblePassword(password, out);
    return out;
}

// Puts the scrambled form of a plain password where the old-password check looks for it. The whole
// field is cleared first: the copy brings no terminating zero, and a shorter password must not
// keep the tail of a longer one. The scrambled text has to be shorter than the field.
void SetTraderPassword(const char* password)
{
    std::memset(CurrentTrader.password, 0, sizeof CurrentTrader.password);
    const std::string scrambled = Scrambled(password);
    std::memcpy(CurrentTrader.password, scrambled.data(), scrambled.size());
}

// Settings open and the scrambler rule loaded, no program started.
class SettingsOnly : public ShellFixture
{
protected:
    // The order matters: the settings file must be in the directory before the database opens it,
    // and the scrambler rule must be loaded before a test scrambles a password.
    void SetUp() override
    {
        dir.WriteFile("QelConfig.xml", FixtureSettings({}));
        ASSERT_EQ(DBHelper::GetInstance().Open(dir.Path()), 1);
        ASSERT_TRUE(CEncrypt::LoadRule());
        GetActionLog().Open(dir.Path());
    }
    // CurrentTrader is global, so a password stored by one test would still be there for the next
    // if it were not reset here.
    void TearDown() override
    {
        ShellFixture::TearDown();
        CurrentTrader = itemTrader{};
        GetActionLog().Close();
    }
};

using ChangePasswordChecks = SettingsOnly;

// Each row is built so that the message shows which check ran first. The old password is
// "Oldpass1" throughout. In the first row both the old password and the 7-character new one are
// bad, and the length is what gets reported, so length is checked before the old password.
TEST_F(ChangePasswordChecks, TheFirstFailingCheckSpeaks)
{
    struct Case
    {
        const char* oldPassword;
        const char* newPassword;
        const char* confirm;
        const char* message;
    };
    // With no program started there is no order server connection, so this text is the sign that a
    // row got through all the content checks.
    const char* offline = "You are not connected to the order server: the password cannot be changed now.";
    const Case cases[] = {
        {"wrong", "Short7x", "Short7x", "Please enter a password that is at least 8 characters long!"},
        {"wrong", "Longenough1", "Longenough1", "Invalid old Password!"},
        {"Oldpass1", "nodigitsAA", "nodigitsAA",
         "Please enter a password that contains at least one uppercase letter, one lowercase letter and one digit!"},
        {"Oldpass1", "Newpass12", "Newpass13", "The new password you entered does not match!"},
        {"Oldpass1", "Oldpass1", "Oldpass1", "The new password and old one cannot be the same!"},
        // Differs only in case: a new password; refused only because nothing can send it.
        {"Oldpass1", "OldPass1", "OldPass1", offline},
        // Cut to 19 characters when read: the two texts then match.
        {"Oldpass1", "Abcdefghijklmnopq12X", "Abcdefghijklmnopq12Y", offline},
    };
    SetTraderPassword("Oldpass1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newPassword);
        DlgChangePassword dialog(0);
        // QLineEdit cuts setText to its maximum length. With the limit at 32, the 20-character
        // rows reach the dialog whole and its own cut to 19 is what gets tested: both become
        // "Abcdefghijklmnopq12".
        dialog.oldEdit->setMaxLength(32);
        dialog.newEdit->setMaxLength(32);
        dialog.confirmEdit->setMaxLength(32);
        dialog.oldEdit->setText(c.oldPassword);
        dialog.newEdit->setText(c.newPassword);
        dialog.confirmEdit->setText(c.confirm);
        // The messages pile up over the rows, so the count is taken before the click. Exactly one
        // more afterwards means that the first failing check ended the attempt.
        const size_t before = notify.Texts().size();
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        ASSERT_EQ(notify.Texts().size(), before + 1);
        EXPECT_EQ(notify.Texts().back(), c.message);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    EXPECT_NE(ActionLogText().find("Invalid old Password!"), std::string::npos);
}

// The caption is not cut in a title bar: the dialog opens wider than its bold text.
TEST(ChangePassword, OpensWideEnoughForItsWholeCaption)
{
    DlgChangePassword dialog(0);
    dialog.show();
    QFont bold = dialog.font();
    bold.setBold(true);
    EXPECT_GE(dialog.width(), QFontMetrics(bold).horizontalAdvance(dialog.windowTitle()) + 100);
}

// Each refused text lacks exactly one kind of character: "ab3" an uppercase letter, "AB3" a
// lowercase letter, "aBc" a digit. Length is a separate check, which is why three characters can
// pass here.
TEST(ChangePassword, UpperLowerDigit)
{
    EXPECT_TRUE(DlgChangePassword::HasUpperLowerDigit("aB3"));
    EXPECT_FALSE(DlgChangePassword::HasUpperLowerDigit("ab3"));
    EXPECT_FALSE(DlgChangePassword::HasUpperLowerDigit("AB3"));
    EXPECT_FALSE(DlgChangePassword::HasUpperLowerDigit("aBc"));
}

using LoggedOnDialogs = LogonFixture;

TEST_F(LoggedOnDialogs, PasswordChangeIsSentAndToldOnlyWhenTheServerConfirms)
{
    StartAndLogOn("alice", "alice1");
    SetTraderPassword("alice1");
    // The runner stands in for the user: it is handed the dialog that the command opens, fills it
    // and presses OK. It hangs on the global theApp, so it is taken off again right after the
    // command.
    theApp.changePasswordRunner = [](DlgChangePassword& dialog) {
        dialog.oldEdit->setText("alice1");
        dialog.newEdit->setText("Newpass12");
        dialog.confirmEdit->setText("Newpass12");
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    };
    frame->OnCommand(32826);
    theApp.changePasswordRunner = nullptr;
    EXPECT_TRUE(notify.Texts().empty()) << "nothing is told before the server answers";
    // Code 1100 is not enough to pick out the password change, so the first body byte must be 2 as
    // well. The list is built anew on every call, which lets the wait below poll it.
    const auto changes = [this] {
        std::vector<testpeer::PeerPacket> found;
        for (const testpeer::PeerPacket& packet : order->Peer().PacketsWithCode(1100))
            if (packet.Body().U8() == 2)
                found.push_back(packet);
        return found;
    };
    ASSERT_TRUE(QTest::qWaitFor([&changes] { return changes().size() == 1; }, kTestWaitMs));
    const testpeer::PeerPacket change = changes().front();
    PacketReader body = change.Body();
    // Body() starts at the front again, so the 2 that the filter has already read comes first here
    // too. The reads then consume the body in order, which makes the order of these lines the
    // layout of the request.
    EXPECT_EQ(body.U8(), 2);
    EXPECT_EQ(body.U16(), 0x0005);
    EXPECT_EQ(body.U32(), 101u);
    // The new password travels in scrambled form. The comparison works because scrambling the same
    // text twice gives the same result.
    EXPECT_EQ(body.Str(), Scrambled("Newpass12"));
    EXPECT_EQ(body.U8(), 0);
    EXPECT_TRUE(body.Ok());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !notify.Texts().empty(); }, kTestWaitMs));
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"The password change successful!"});
    // The length is that of the plain new password: "Newpass12" has 9 characters, where "alice1"
    // had 6. It has changed by the time the confirmation is told.
    EXPECT_EQ(PasswordLength, 9);
}

// Unlike the test above, this one leaves CurrentTrader.password empty, so the old password has to
// be checked against the one typed at logon. The second half proves that the server now takes the
// new password.
TEST_F(LoggedOnDialogs, PasswordChangeChecksTheLogonPasswordAndTheNewOneLogsOn)
{
    StartAndLogOn("alice", "alice1");
    ASSERT_EQ(CurrentTrader.password[0], '\0') << "the server sends no password with the trader";
    std::string oldTyped = "Alice1x";
    // oldTyped is captured by reference, so the same runner types a wrong old password the first
    // time and the right one after the variable is changed.
    theApp.changePasswordRunner = [&oldTyped](DlgChangePassword& dialog) {
        QTest::keyClicks(dialog.oldEdit, QString::fromStdString(oldTyped));
        QTest::keyClicks(dialog.newEdit, "Newpass12");
        QTest::keyClicks(dialog.confirmEdit, "Newpass12");
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    };
    ClickMenuItem(frame->TopMenu("&Logon"), cmd::ChangePassword);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Invalid old Password!"});
    oldTyped = "alice1";
    ClickMenuItem(frame->TopMenu("&Logon"), cmd::ChangePassword);
    theApp.changePasswordRunner = nullptr;
    // The count of two is the earlier refusal plus the server's confirmation, because the list is
    // not emptied between the attempts.
    ASSERT_TRUE(QTest::qWaitFor([this] { return notify.Texts().size() == 2; }, kTestWaitMs));
    EXPECT_EQ(notify.Texts().back(), "The password change successful!");

    // Log off through the Logout dialog, then log on with the new password.
    QTimer::singleShot(0, [] {
        // This runs inside the Logout dialog's own event loop. The timer has to be set before the
        // menu click, since a modal dialog holds that click until it is closed.
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->findChild<QPushButton*>("IDOK"), Qt::LeftButton);
    });
    ClickMenuItem(frame->TopMenu("&Logon"), cmd::Logout);
    // Both ends are waited for: the server must have seen the connection go, and the client must
    // have left its logged-on state, before the next logon starts.
    ASSERT_TRUE(order->Peer().WaitForClientGone());
    ASSERT_TRUE(QTest::qWaitFor([] { return !g_OrderServer.IsLoggedOn(); }, kTestWaitMs));
    theApp.loginRunner = [this](DlgLogin& dialog) {
        dialog.firmEdit->setText("DEMO");
        dialog.userEdit->setText("alice");
        // Key clicks insert into whatever the box already holds, so a prefilled password has to be
        // cleared first.
        dialog.passwordEdit->clear();
        QTest::keyClicks(dialog.passwordEdit, "Newpass12");
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        // The wait happens inside the runner, while the dialog still exists, so that its notices
        // can be copied out for the checks after the menu click.
        loggedOn = QTest::qWaitFor([] { return g_OrderServer.IsLoggedOn(); }, kTestWaitMs);
        notices = dialog.notices->toPlainText().toStdString();
    };
    ClickMenuItem(frame->TopMenu("&Logon"), cmd::Logon);
    EXPECT_TRUE(loggedOn) << notices;
    EXPECT_EQ(notices.find("LoginErr"), std::string::npos) << notices;
}

// The argument 1 selects the forced mode, where Cancel means giving up the logon and therefore
// asks first. No must leave everything as it was; Yes must close the dialog and end both the order
// and the quote connection.
TEST_F(LoggedOnDialogs, ForcedChangeCancelledWithYesLogsOutOfBoth)
{
    StartAndLogOn("alice", "alice1");
    {
        DlgChangePassword dialog(1);
        EXPECT_EQ(dialog.cancelButton->text(), "Cancel login");
        // A new QDialog already has the result 0, which is also Rejected. The marker -1 makes it
        // visible that No leaves the dialog open and that Yes really rejects it.
        dialog.setResult(-1);
        notify.Script({PromptAnswer::No});
        QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), -1);
        EXPECT_TRUE(g_OrderServer.IsLoggedOn());
        notify.Script({PromptAnswer::Yes});
        QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{"Are you sure you want to cancel login?",
                                                        "Are you sure you want to cancel login?"}));
    ASSERT_TRUE(order->Peer().WaitForClientGone());
    // One packet with code 3 for two clicks on Cancel: the click answered with No sent none.
    EXPECT_EQ(order->Peer().PacketsWithCode(3).size(), 1u);
    ASSERT_TRUE(quote->Peer().WaitForClientGone());
}

TEST_F(LoggedOnDialogs, TwoFactorSwitchAndAuthorizationCodeRequests)
{
    StartAndLogOn("alice", "alice1");
    CurrentTraderExt.traderId = 101;
    // The switch holds 2, not 1, and the box must still come up checked. Turning it off stores 0.
    CurrentTraderExt.twoFactorSwitch = 2;
    std::strcpy(CurrentTraderExt.twoFactorAddress, "alice@example.com");
    DlgTwoFactorSetup setup;
    // The dialogs are driven by calling their handlers directly, so OnInitDialog must come first
    // to fill the fields from CurrentTraderExt.
    setup.OnInitDialog();
    EXPECT_TRUE(setup.enableBox->isChecked());
    EXPECT_EQ(setup.emailEdit->text(), "alice@example.com");
    setup.enableBox->setChecked(false);
    setup.emailEdit->clear();
    setup.OnOK();
    EXPECT_EQ(setup.result(), QDialog::Accepted);
    EXPECT_EQ(setup.record.twoFactorSwitch, 0);
    EXPECT_STREQ(setup.record.twoFactorAddress, "alice@example.com") << "an emptied field keeps the address";
    ASSERT_TRUE(QTest::qWaitFor([this] { return !order->Peer().PacketsWithCode(2033).empty(); }, kTestWaitMs));
    // The reads below follow the field order of the packet. The trader id 101 and the address come
    // from the record set up above, and the address is sent although its field was emptied.
    const testpeer::PeerPacket extPacket = order->Peer().PacketsWithCode(2033).back();
    PacketReader ext = extPacket.Body();
    EXPECT_EQ(ext.U8(), 2);
    EXPECT_EQ(ext.U8(), 0);
    EXPECT_EQ(ext.U32(), 0xC1u);
    EXPECT_EQ(ext.U32(), 101u);
    EXPECT_EQ(ext.U32(), 0u) << "the two-factor switch, now off";
    EXPECT_EQ(ext.Str(), "alice@example.com");
    EXPECT_EQ(ext.U8(), 0);

    // The test server is told which code to expect. "12a" contains a letter, so the code must be
    // passed on as text and not read as a number.
    order->SetAuthorizationCode("12a");
    DlgAuthorizationCode code;
    code.codeEdit->setText("12a");
    code.OnOK();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !order->Peer().PacketsWithCode(2035).empty(); }, kTestWaitMs));
    const testpeer::PeerPacket codePacket = order->Peer().PacketsWithCode(2035).back();
    PacketReader sent = codePacket.Body();
    EXPECT_EQ(sent.Str(), "12a");
    EXPECT_EQ(sent.Str(), "");
    EXPECT_TRUE(sent.Ok());
    // OnOK merely sends the code; the acceptance is told after the server's answer has come back.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !notify.Texts().empty(); }, kTestWaitMs));
    EXPECT_EQ(notify.Texts().back(), "Authorization code accepted.");

    // Cancel asks; No keeps the logon.
    DlgAuthorizationCode ask;
    notify.Script({PromptAnswer::No});
    ask.OnCancel();
    EXPECT_TRUE(g_OrderServer.IsLoggedOn());
}

using NetworkSettings = SettingsOnly;

TEST_F(NetworkSettings, LinesAndHeartbeatAreWrittenOrRefused)
{
    DBHelper& db = DBHelper::GetInstance();
    struct Case
    {
        const char* orderPort;
        const char* orderHost;
        const char* seconds;
        const char* count;
        const char* message;   // empty: saved
        // The expected text holds order host, order port, the automatic choice as 0 or 1, quote
        // host, quote port and name, separated by "|". It is null for refused rows, which never
        // reach the comparison.
        const char* servers1;
    };
    const std::string longHost(200, 'h');
    // A port counts by its value, not its length: the long run of zeros before 80 is still 80, and
    // ordinary spaces around 65535 are dropped. The no-break space after 80 is not dropped, so
    // that row is refused. In the row with 100 and 101 the seconds are at their upper limit and
    // pass, which leaves the count to be reported.
    const Case cases[] = {
        {"80", "orders.example", "5", "3", "", "orders.example|80|0|quotes.example|4001|main"},
        {"00000000000000000000080", "orders.example", "5", "3", "", "orders.example|80|0|quotes.example|4001|main"},
        {" 65535 ", "orders.example", "5", "3", "", "orders.example|65535|0|quotes.example|4001|main"},
        {"80a", "orders.example", "5", "3", "Ports must be from 1 to 65535.", nullptr},
        {"4000", "orders.example", "4", "3", "Heartbeat seconds should be from 5 to 100!", nullptr},
        {"4000", "orders.example", "100", "101", "Heartbeat number should be from 3 to 100!", nullptr},
        {"70000", "orders.example", "5", "3", "Ports must be from 1 to 65535.", nullptr},
        {"4000", "a|b", "5", "3", "A server field cannot contain \"|\".", nullptr},
        // Each box takes every character typed and is read whole: a port by the one
        // reader of a server's port, the heartbeat's numbers within their ranges.
        {"4000", "orders.example", "1000", "3", "Heartbeat seconds should be from 5 to 100!", nullptr},
        {"4000", "orders.example", "5", "1000", "Heartbeat number should be from 3 to 100!", nullptr},
        {"4000", "orders.example", "1e3", "3", "Heartbeat seconds should be from 5 to 100!", nullptr},
        {"4000", "orders.example", "5", "2O", "Heartbeat number should be from 3 to 100!", nullptr},
        {"8O8O", "orders.example", "5", "3", "Ports must be from 1 to 65535.", nullptr},
        {"1e3", "orders.example", "5", "3", "Ports must be from 1 to 65535.", nullptr},
        {"8,080", "orders.example", "5", "3", "Ports must be from 1 to 65535.", nullptr},
        {"0", "orders.example", "5", "3", "Ports must be from 1 to 65535.", nullptr},
        {"-1", "orders.example", "5", "3", "Ports must be from 1 to 65535.", nullptr},
        {"99999999999", "orders.example", "5", "3", "Ports must be from 1 to 65535.", nullptr},
        {"80\u00a0", "orders.example", "5", "3", "Ports must be from 1 to 65535.", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orderPort + std::string(" ") + c.seconds);
        // An accepted row overwrites all three of these settings, so they are put back for every
        // row. SERVERS1 must be empty for the dialog to fall back to SERVERS.
        db.SetValue("SERVERS", {}, "orders.example|4000|0|quotes.example|4001|main");
        db.SetValue("SERVERS1", {}, "");
        db.SetValue("SERVERS2", {}, "");
        dlgCfgNetWork dialog;
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.line1.orderHost->text(), "orders.example") << "SERVERS stands in for an empty line 1";
        EXPECT_FALSE(dialog.line2Group->isEnabled());
        dialog.line1.orderHost->setText(c.orderHost);
        dialog.line1.orderPort->setText(c.orderPort);
        dialog.heartbeatEdit->setText(c.seconds);
        dialog.countEdit->setText(c.count);
        const size_t before = notify.Texts().size();
        dialog.OnOK();
        if (*c.message) {
            ASSERT_EQ(notify.Texts().size(), before + 1);
            EXPECT_EQ(notify.Texts().back(), c.message);
            // SERVERS1 is still the empty text set at the start of the round, so the refusal came
            // before anything was written to it.
            EXPECT_EQ(Setting("SERVERS1", ""), "");
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            continue;
        }
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(Setting("SERVERS1", ""), c.servers1);
        EXPECT_EQ(Setting("SERVERS", ""), c.servers1);
        EXPECT_EQ(Setting("SERVERS2", ""), "|0|0||0|");
        EXPECT_EQ(Setting("Connection", "HeartBeat"), "5|3");
    }
    // A long host name fits, and the automatic quote choice disables the quote fields.
    dlgCfgNetWork dialog;
    // The last row of the table was refused, so SERVERS still holds the values set at the start of
    // the round. That is where port 4000 in the expected text below comes from.
    dialog.OnInitDialog();
    dialog.line1.orderHost->setText(QString::fromStdString(longHost));
    dialog.line1.autoBalance->click();
    EXPECT_FALSE(dialog.line1.quoteHost->isEnabled());
    dialog.heartbeatEdit->setText("10");
    dialog.countEdit->setText("4");
    dialog.OnOK();
    // The third field turns to 1 for the automatic choice, yet the quote host and port are kept
    // although their fields are disabled. All 200 characters of the order host are stored.
    EXPECT_EQ(Setting("SERVERS1", ""), longHost + "|4000|1|quotes.example|4001|main");
    // Saving also updates the running configuration, not just the stored settings.
    EXPECT_EQ(GetClientConfig().heartbeatInterval, 10);
    EXPECT_EQ(GetClientConfig().heartbeatMissLimit, 4);
    EXPECT_NE(ActionLogText().find("Close network config.."), std::string::npos);
}

// The heartbeat boxes' units stand on the boxes' rows, right of them.
TEST_F(NetworkSettings, EachHeartbeatUnitStandsBesideItsBox)
{
    dlgCfgNetWork dialog;
    dialog.OnInitDialog();
    // The positions are settled by the layout once the dialog is shown and its events are handled;
    // measured earlier, they would mean nothing.
    dialog.show();
    QApplication::processEvents();
    const struct
    {
        QLineEdit* box;
        const char* unit;
    } cases[] = {{dialog.heartbeatEdit, "1691"}, {dialog.countEdit, "1692"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        const auto* unit = dialog.findChild<QLabel*>(c.unit);
        ASSERT_TRUE(unit && c.box);
        // Box and label may have different parents, so both are mapped to the dialog's coordinates
        // before they are compared. The label is on the row when its vertical centre lies between
        // the top and bottom of the box.
        const QRect box(c.box->mapTo(&dialog, QPoint(0, 0)), c.box->size());
        const QRect label(unit->mapTo(&dialog, QPoint(0, 0)), unit->size());
        EXPECT_GE(label.left(), box.right()) << "right of its box";
        EXPECT_TRUE(box.top() <= label.center().y() && label.center().y() <= box.bottom()) << "on its box's row";
    }
}

// Names are trimmed, empty entries are dropped, and a name is cut to 10 characters: the 13 letters
// of "ABCDEFGHIJKLM" become "ABCDEFGHIJ". The new list replaces the old one, so "OLD" is gone. The
// map sorts its keys, hence the stored order differs from the typed one, with a comma after every
// name.
TEST_F(NetworkSettings, EcnListIsParsedAndKeptInTheSettings)
{
    GetClientConfig().GetEcnMap() = {{"OLD", 0}};
    dlgCfgEcnList dialog;
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.namesEdit->text(), "OLD,");
    dialog.namesEdit->setText(" ARCA ,,ABCDEFGHIJKLM,EDGX");
    dialog.OnApply();
    const std::map<std::string, int> expected{{"ARCA", 0}, {"ABCDEFGHIJ", 0}, {"EDGX", 0}};
    EXPECT_EQ(GetClientConfig().GetEcnMap(), expected);
    EXPECT_EQ(Setting("ECNCFG", "LIST"), "ABCDEFGHIJ,ARCA,EDGX,");
    std::map<std::string, int> loaded;
    EXPECT_EQ(LoadEcnListSetting(loaded), 1);
    EXPECT_EQ(loaded, expected);
    // The map belongs to the global configuration and would otherwise carry these names into later
    // tests.
    GetClientConfig().GetEcnMap().clear();
}

// --- agreement check ---

TEST(AgreementAnswer, SignedTypesAndSigningAddresses)
{
    // The rows fix one bit per agreement type: NA is 1, NP is 2, NO is 4 and NY is 8. In the first
    // row 1 + 2 + 4 gives 7. In the second the start value 1 loses NA's bit and gains NY's, giving
    // 8. An answer without success="true" changes nothing, even if it lists a signed type.
    struct Case
    {
        const char* answer;
        int startFlags;
        int success;
        int flags;
        int urls;
    };
    const Case cases[] = {
        {R"(<r success="true"><a type="NA" signed="y"/><a type="NP" signed="y"/><a type="NO" signed="y"/></r>)", 0, 1, 7, 0},
        {R"(<r success="true"><a type="NY" signed="y"/><a type="NA" signed="n"/></r>)", 1, 1, 8, 0},
        {R"(<r success="true"><a type="NA" signed="n" url="https://sign/a"/><a type="NP" signed="n" url="https://sign/p"/></r>)", 3,
         1, 0, 2},
        {R"(<r success="true"><a type="NO" signed="n"/></r>)", 4, 1, 0, 0},
        {R"(<r><a type="NA" signed="y"/></r>)", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        AgreementCheck check;
        // Starting with bits already set shows that an unsigned entry clears its bit, and does not
        // merely fail to set it.
        check.agreementFlags = c.startFlags;
        check.ParseAnswer(c.answer);
        EXPECT_EQ(check.success, c.success);
        EXPECT_EQ(check.agreementFlags, c.flags);
        EXPECT_EQ(check.urlCount, c.urls);
        // An unsigned agreement counts here when it comes with an address: the row with an
        // unsigned NO and no address leaves hasUnsigned at 0.
        EXPECT_EQ(check.hasUnsigned, c.urls > 0 ? 1 : 0);
    }
}

TEST(AgreementRequestPath, UserAndFirmArePercentEncoded)
{
    AgreementCheck check;
    // The number 3 is appended to the firm name, so "X=Y" becomes X%3DY3. Bit 0x100 turns into
    // quoteLevel2=1 and bit 0x4000 into professional=1; options stays 0 because 0x1000 is not set.
    check.Init("a&b c", "X=Y", 3, 0x100 | 0x4000, 0);
    EXPECT_EQ(check.ObjectPath("t0k"),
              "/agreements.action?username=a%26b%20c&domain=X%3DY3&token=t0k&quoteLevel2=1&options=0&professional=1");
    // The token changes only at the step boundary.
    std::tm local{};
    // The local time is 5 March 2026, 14:05:00, which lies exactly on a five-minute step. So 299
    // seconds later the token is still the same, and at 300 seconds, 14:10:00, it changes. The -1
    // for tm_isdst lets mktime work out daylight saving itself.
    local.tm_year = 126;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 14;
    local.tm_min = 5;
    local.tm_isdst = -1;
    const std::time_t start = std::mktime(&local);
    const std::string token = AgreementCheck::Token("alice", start);
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(AgreementCheck::Token("alice", start + 299), token);
    EXPECT_NE(AgreementCheck::Token("alice", start + 300), token);
    // Rebuilds the token by hand: the MD5 of the step's start time as decimal text, then the MD5
    // of that hex digest followed by the user name. The raw start value can be used because it is
    // itself the beginning of a step.
    MD5 inner;
    inner.update(std::to_string(static_cast<long long>(start)));
    inner.finalize();
    MD5 outer;
    outer.update(inner.hex_digest() + "alice");
    outer.finalize();
    EXPECT_EQ(token, outer.hex_digest());
}

// The scheme decides: http and https pass, while other schemes and an address without one are
// refused.
TEST(AgreementUrl, OnlyWebAddressesOpen)
{
    EXPECT_TRUE(IsOpenableAgreementUrl("https://agreements.example/sign?a=1"));
    EXPECT_TRUE(IsOpenableAgreementUrl("http://agreements.example/"));
    EXPECT_FALSE(IsOpenableAgreementUrl("file:///etc/passwd"));
    EXPECT_FALSE(IsOpenableAgreementUrl("javascript:alert(1)"));
    EXPECT_FALSE(IsOpenableAgreementUrl("/relative"));
}

class AgreementChecks : public SettingsOnly
{
protected:
    void SetUp() override
    {
        SettingsOnly::SetUp();
        GetClientConfig().userName = "alice";
        GetClientConfig().firmName = "DEMO";
        GetClientConfig().agreementHost = "agreements.example";
        GetClientConfig().agreementPort = 8443;
        // Addresses are recorded instead of being opened, and the opener reports success. A test
        // can then check which address was chosen and how often.
        theApp.urlOpener = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
    }
    // The hooks capture this fixture while theApp outlives it, so they must be removed before the
    // fixture is gone.
    void TearDown() override
    {
        theApp.agreementRequest = nullptr;
        theApp.urlOpener = nullptr;
        GetClientConfig().agreementHost.clear();
        GetClientConfig().agreementPort = 0;
        GetClientConfig().agreementPage.clear();
        SettingsOnly::TearDown();
    }
    // Replaces the network request with a fixed result. The text is captured by value because the
    // hook runs after this call has returned. On failure the hook returns false and supplies an
    // error text; either way the address asked for is kept in requested.
    void Answer(bool ok, std::string text)
    {
        theApp.agreementRequest = [this, ok, text](const std::string& host, int port, const std::string& path,
                                                   std::string& answer, std::string& error) {
            requested = host + ":" + std::to_string(port) + path;
            answer = text;
            error = ok ? "" : "TLS handshake failed";
            return ok;
        };
    }
    // Pending events are handled first, so that messages still waiting in the event queue are
    // counted too. The list covers the whole test so far, not just the last call.
    std::vector<std::string> Shown()
    {
        QApplication::processEvents();
        return notify.Texts();
    }

    std::vector<std::string> opened;
    std::string requested;
};

TEST_F(AgreementChecks, AllSignedGoesOn)
{
    Answer(true, R"(<r success="true"><a type="NA" signed="y"/><a type="NY" signed="y"/></r>)");
    // CheckAgreement answers -1 when the logon may go on. QueryAgreement, given the same
    // arguments, answers the signed flags: NA and NY give 1 + 8 = 9.
    EXPECT_EQ(theApp.CheckAgreement(7, 101, 0x1000, 0), -1);
    EXPECT_EQ(theApp.QueryAgreement(7, 101, 0x1000, 0), 9);
    // The token depends on the time of the run, so the request is compared in two parts, before
    // and after it. A find position of 0 means that the address begins with this text.
    EXPECT_EQ(requested.rfind("agreements.example:8443/agreements.action?username=alice&domain=DEMO7&token=", 0), 0u)
        << requested;
    EXPECT_NE(requested.find("&quoteLevel2=0&options=1&professional=0"), std::string::npos);
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(AgreementChecks, UnsignedOpensTheFirstWebAddressOnly)
{
    Answer(true, R"(<r success="true"><a type="NA" signed="y"/><a type="NP" signed="n" url="https://sign.example/p"/>)"
                 R"(<a type="NO" signed="n" url="https://sign.example/o"/></r>)");
    // Not -1, so the logon is held up. The 1 equals the bit of NA, the one signed agreement in
    // this answer.
    EXPECT_EQ(theApp.CheckAgreement(7, 101, 0, 0), 1);
    EXPECT_EQ(opened, std::vector<std::string>{"https://sign.example/p"});
    EXPECT_EQ(GetClientConfig().agreementPage, "https://sign.example/p");
    EXPECT_EQ(Shown(), std::vector<std::string>{"Please sign the exchange agreement first."});
    EXPECT_NE(ActionLogText().find("User alice need to sign agreement.."), std::string::npos);

    Answer(true, R"(<r success="true"><a type="NP" signed="n" url="file:///etc/passwd"/></r>)");
    // The agreement is unsigned, so the result is again not -1, even though its address may not be
    // opened. With nothing signed, the flags are 0.
    EXPECT_EQ(theApp.CheckAgreement(7, 101, 0, 0), 0);
    EXPECT_EQ(opened.size(), 1u) << "only web addresses are opened";
}

// Without an address there is nothing the user could be sent to sign, so the check lets the logon
// go on. The query still shows the change: the 4 passed in is the bit of NO, and it comes back
// cleared as 0.
TEST_F(AgreementChecks, UnsignedWithoutAnAddressIsAccepted)
{
    Answer(true, R"(<r success="true"><a type="NO" signed="n"/></r>)");
    EXPECT_EQ(theApp.CheckAgreement(7, 101, 0, 4), -1);
    EXPECT_EQ(theApp.QueryAgreement(7, 101, 0, 4), 0);
}

// A service that cannot be used does not block the logon: the check answers -1, just as when all
// is signed, but tells the user.
TEST_F(AgreementChecks, NoUsableAnswerSaysUnavailable)
{
    Answer(true, "");
    EXPECT_EQ(theApp.CheckAgreement(7, 101, 0, 0), -1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Agreement Server unavailable!"});
    Answer(false, "");
    EXPECT_EQ(theApp.CheckAgreement(7, 101, 0, 0), -1);
    EXPECT_EQ(theApp.QueryAgreement(7, 101, 0, 0), -1);
    // The messages of three calls add up. The empty answer gave the first. The failed check gave
    // the error and then "unavailable", and the failed query gave the error alone.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Agreement Server unavailable!", "TLS handshake failed",
                                                 "Agreement Server unavailable!", "TLS handshake failed"}));
}

// Over HTTPS against the loopback server with its self-signed certificate.
TEST_F(AgreementChecks, TheServiceIsAskedOverVerifiedHttps)
{
    // No request hook is installed in this test, so the real HTTPS request runs against the local
    // server.
    testpeer::HttpTestServer server;
    ASSERT_TRUE(server.ListenTls(testpeer::TestTlsIdentity("localhost")));
    GetClientConfig().agreementHost = "127.0.0.1";
    GetClientConfig().agreementPort = server.Port();
    // The server's self-signed certificate is made an accepted authority; without this the request
    // fails, as the next test shows. The list is emptied at the end because it stays on theApp and
    // TearDown does not reset it.
    theApp.agreementAuthorities = {testpeer::TestTlsIdentity("localhost").certificate};

    server.SetResponse(200, R"(<r success="true"><a type="NA" signed="y"/><a type="NO" signed="y"/></r>)");
    EXPECT_EQ(theApp.CheckAgreement(7, 101, 0x100, 0), -1);
    EXPECT_EQ(theApp.QueryAgreement(7, 101, 0x100, 0), 5);
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    EXPECT_TRUE(server.Requests()[0].target.startsWith("/agreements.action?username=alice&domain=DEMO7&token="));
    EXPECT_TRUE(server.Requests()[0].target.endsWith("&quoteLevel2=1&options=0&professional=0"));

    server.SetResponse(200, R"(<r success="true"><a type="NP" signed="n" url="https://sign.example/p"/></r>)");
    // The 2 passed in is the bit of NP. The answer says that NP is unsigned, so the bit is cleared
    // and the result is 0, which holds up the logon.
    EXPECT_EQ(theApp.CheckAgreement(7, 101, 0, 2), 0);
    EXPECT_EQ(opened, std::vector<std::string>{"https://sign.example/p"});
    EXPECT_EQ(Shown(), std::vector<std::string>{"Please sign the exchange agreement first."});
    theApp.agreementAuthorities.clear();
}

TEST_F(AgreementChecks, AnUntrustedCertificateCountsAsUnavailable)
{
    testpeer::HttpTestServer server;
    ASSERT_TRUE(server.ListenTls(testpeer::TestTlsIdentity("localhost")));
    // The answer itself would be a good one with nothing left to sign, so the messages below can
    // come only from the refused certificate.
    server.SetResponse(200, R"(<r success="true"></r>)");
    GetClientConfig().agreementHost = "127.0.0.1";
    GetClientConfig().agreementPort = server.Port();
    EXPECT_EQ(theApp.CheckAgreement(7, 101, 0, 0), -1);
    const std::vector<std::string> shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    // The wording of the TLS error comes from the network layer, so the test asks just for some
    // text, followed by the fixed message.
    EXPECT_FALSE(shown[0].empty());
    EXPECT_EQ(shown[1], "Agreement Server unavailable!");

    // Not set up at all: told so, no request.
    GetClientConfig().agreementHost.clear();
    EXPECT_EQ(theApp.QueryAgreement(7, 101, 0, 0), -1);
    EXPECT_EQ(Shown().back(), "The agreement service is not set up (AGREEMENT/DOMAIN and AGREEMENT/PORT).");
}

} // namespace
