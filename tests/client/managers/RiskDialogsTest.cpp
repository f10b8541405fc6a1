/*
 * Drives the two risk dialogs in-process and checks what their OK, reset and trading buttons make
 * the client send. A test logs on, builds a dialog, calls InitDialog(), types into boxes looked up
 * by object name and then calls accept() directly. Each outgoing request is compared with bytes
 * built by PacketWriter, and refusals are read from the recorded notifications. Packets pile up in
 * the test server for the whole test, so the looping tests keep a growing list of expected
 * packets. InitDialog() has to come before the typing, and notify.Clear() before accept(), so that
 * only that attempt's messages are compared.
 */
#include "client/managers/risk/dlgLossCtrlConfig.h"
#include "client/managers/risk/dlgRiskCtrlConfig.h"
#include "net/order/CSocketOrderServer.h"
#include "records/itemAccount.h"
#include "records/itemBranch.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <map>
#include <string>
#include <vector>

namespace {

using testpeer::PacketWriter;

// The risk dialogs on the demo firm's ZEB01 (4001), against the order test server.
class RiskDialogs : public SeedLogonFixture
{
protected:
    // Finding account 4001 is not enough: the wait also requires its risk part to carry the same
    // id, so that the dialogs do not start from limits that have not been downloaded yet.
    void LogOnAs(const std::string& user, const std::string& password)
    {
        LogOn(user, password);
        ASSERT_TRUE(QTest::qWaitFor([] { return FindAccount(4001) && FindAccount(4001)->risk.accountId == 4001; }, kTestWaitMs));
        account = FindAccount(4001);
    }

    // Rebuilds the list from everything the server has received on every call, in order of
    // arrival, so an index or size taken earlier stays usable as more packets come in.
    std::vector<testpeer::Bytes> Sent(int code) const
    {
        std::vector<testpeer::Bytes> packets;
        // Not the download's queries (sub-code 1) nor the switch requests (kinds 7 and 9).
        for (const testpeer::PeerPacket& p : order->Peer().PacketsWithCode(code)) {
            // Byte 4 is the sub-code; a packet too short to have one counts as 0 and is kept. An
            // 1105 packet with sub-code 2 passes the filter and one with 1 does not, while under
            // code 21 sub-code 1 is kept and only 7 and 9 are dropped.
            const uint8_t sub = p.bytes.size() > 4 ? p.bytes[4] : 0;
            if (code == 21 ? (sub != 7 && sub != 9) : sub != 1)
                packets.push_back(p.bytes);
        }
        return packets;
    }

    // Waits until `count` packets of the code arrived (a few more event turns after, so
    // that a packet sent too many would show).
    bool WaitSent(int code, size_t count)
    {
        // The test is "at least", so a surplus packet does not make the wait fail; callers that
        // care must compare the list or its size afterwards. A count of 0 is met at once.
        const bool arrived = QTest::qWaitFor([&] { return Sent(code).size() >= count; }, kTestWaitMs);
        order->Peer().WaitForPackets(order->Peer().Packets().size(), 100);
        return arrived;
    }

    // The controls are named by number, so `id` is the object name as text. setText() emits
    // textChanged but not textEdited, unlike real key strokes. A missing box fails the test here
    // before the pointer is used.
    template <class D>
    void Set(D& dialog, const char* id, const QString& text)
    {
        auto* edit = dialog.template findChild<QLineEdit*>(QLatin1String(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->setText(text);
    }

    // Set by LogOnAs() and not owned here. It stays null in a test that calls LogOn() directly.
    itemAccount* account = nullptr;
};

// Two edits belong to two different requests: box 1027 travels in 1101 and box 1784 in 1105. One
// OK must send both and leave out 1104, whose value was not touched.
TEST_F(RiskDialogs, RiskOkSendsTheChangedAlertsAndLimitsByteForByte)
{
    LogOnAs("zed", "zed1");
    dlgRiskCtrlConfig dialog(*account);
    dialog.SetSettings(RiskCtrlSettings::Load());
    dialog.InitDialog();
    EXPECT_EQ(dialog.windowTitle(), "Account: ZEB01");
    Set(dialog, "1027", "2500");
    Set(dialog, "1784", "6000");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(WaitSent(1101, 1));
    ASSERT_TRUE(WaitSent(1105, 1));
    // The layout is fixed: the fields that were not edited still take their places as empty
    // strings and zeros, and only the 2500 comes from the typing.
    EXPECT_EQ(Sent(1101).front(), PacketWriter::Order(1101)
                                      .U8(2)
                                      .U8(1)
                                      .U16(0x2001)
                                      .U32(4001)
                                      .Str("")
                                      .Str("")
                                      .U8(0)
                                      .U8(0)
                                      .U8(0)
                                      .F64(2500)
                                      .U32(0)
                                      .F64(0)
                                      .U16(0)
                                      .Done());
    EXPECT_EQ(Sent(1105).front(), PacketWriter::Order(1105).U8(2).U32(0x009).U32(4001).U32(6000).Done());
    EXPECT_TRUE(Sent(1104).empty()) << "the branch limit did not change";
    // The record is read straight after the packets are seen, whereas the loss settings further
    // down are awaited until the server echoes them.
    EXPECT_EQ(account->main.lossAlert, 2500);
    EXPECT_EQ(account->risk.sharesPerOrder, 6000u);
}

TEST_F(RiskDialogs, DisablingTradingWithdrawsAllThreeOrderKinds)
{
    LogOnAs("zed", "zed1");
    dlgRiskCtrlConfig dialog(*account);
    dialog.InitDialog();
    // The click is judged by the box it disables, before OK; the request is looked for only after
    // accept().
    QTest::mouseClick(dialog.findChild<QPushButton*>("1904"), Qt::LeftButton);
    EXPECT_FALSE(dialog.findChild<QCheckBox*>("1791")->isEnabled());
    dialog.accept();
    ASSERT_TRUE(WaitSent(1105, 1));
    EXPECT_EQ(Sent(1105).front(), PacketWriter::Order(1105).U8(2).U32(0x003).U32(4001).U32(0).Done());
    // Opened again with all three withdrawn, the boxes are disabled and stay clear.
    dlgRiskCtrlConfig again(*account);
    again.InitDialog();
    EXPECT_FALSE(again.findChild<QCheckBox*>("1793")->isEnabled());
}

TEST_F(RiskDialogs, AFieldThatFailsSendsNothing)
{
    LogOnAs("zed", "zed1");
    // The numeric cases lie just past a limit, as 256 against 0 to 255, 61 against 1 to 60 and 101
    // against 0 to 100.
    const struct
    {
        const char* id;
        const char* text;
        const char* message;
    } cases[] = {
        {"1024", "256", "Please enter an integer between 0 and 255."},
        {"1026", "61", "Please enter an integer between 1 and 60."},
        {"1027", "abc", "Please enter a number."},
        {"1028", "a@b.test, c@d.test", "The alert e-mail must be one plain address (no blanks, commas or line breaks)."},
        {"1028", "a@b.test\r\nBcc: c@d.test", "The alert e-mail must be one plain address (no blanks, commas or line breaks)."},
        {"1037", "101", "Please enter an integer between 0 and 100."},
    };
    for (const auto& c : cases) {
        dlgRiskCtrlConfig dialog(*account);
        dialog.InitDialog();
        Set(dialog, "1027", "777"); // a valid change that must not go out either
        Set(dialog, c.id, QString::fromLatin1(c.text));
        notify.Clear();
        dialog.accept();
        // The whole list is compared, so a second message for the same refusal would fail too.
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.message}) << c.id;
        EXPECT_NE(dialog.result(), QDialog::Accepted) << c.id;
    }
    // Asks for one packet more than there are now, which gives a late request time to show up. The
    // result is ignored because silence is the expected outcome.
    order->Peer().WaitForPackets(order->Peer().Packets().size() + 1, 200);
    EXPECT_TRUE(Sent(1101).empty());
    EXPECT_TRUE(Sent(1105).empty());
    EXPECT_NE(account->main.lossAlert, 777);
}

// Each number box reads its whole text by one rule: a whole-number field refuses a
// decimal, a word or an exponent with the framework's integer message, a decimal field
// takes thousands groups and refuses the rest; what is refused sends nothing.
TEST_F(RiskDialogs, RiskFieldsReadTheWholeTypedTextOrRefuseIt)
{
    LogOnAs("zed", "zed1");
    const auto limit = [](uint32_t shares) {
        return PacketWriter::Order(1105).U8(2).U32(0x009).U32(4001).U32(shares).Done();
    };
    const auto lossAlert = [](double amount) {
        return PacketWriter::Order(1101)
            .U8(2)
            .U8(1)
            .U16(0x2001)
            .U32(4001)
            .Str("")
            .Str("")
            .U8(0)
            .U8(0)
            .U8(0)
            .F64(amount)
            .U32(0)
            .F64(0)
            .U16(0)
            .Done();
    };
    // Commas between groups of three and outer blanks are accepted, so "1,000" gives 1000 and "
    // 7000 " gives 7000, but the inner blank of "2 000" is refused. "1O5" holds the letter O.
    // "99999999999" is all digits but too large for 32 bits, and must still get the range message
    // rather than the plain integer one.
    const struct
    {
        const char* id;
        const char* text;
        const char* refusal; // null: accepted
        int code;            // of the request an accepted text sends
        testpeer::Bytes sent;
    } cases[] = {
        {"1784", "99.9", "Please enter an integer.", 0, {}},
        {"1784", "1e3", "Please enter an integer.", 0, {}},
        {"1784", "12abc", "Please enter an integer.", 0, {}},
        {"1784", "1O5", "Please enter an integer.", 0, {}},
        {"1784", "2 000", "Please enter an integer.", 0, {}},
        {"1784", "", "Please enter an integer.", 0, {}},
        {"1784", "99999999999", "Please enter an integer between 0 and 1000000000.", 0, {}},
        {"1784", "1,000", nullptr, 1105, limit(1000)},
        {"1784", " 7000 ", nullptr, 1105, limit(7000)},
        {"1026", "5.5", "Please enter an integer.", 0, {}},
        {"1030", "1e1", "Please enter an integer.", 0, {}},
        {"1024", "12.5", "Please enter an integer.", 0, {}},
        {"1037", "50%", "Please enter an integer.", 0, {}},
        {"1027", "1e3", "Please enter a number.", 0, {}},
        {"1027", "12abc", "Please enter a number.", 0, {}},
        {"1027", "nan", "Please enter a number.", 0, {}},
        {"1027", "-5", "Please enter a number between 0 and 100000000.", 0, {}},
        {"1027", "2,500.5", nullptr, 1101, lossAlert(2500.5)},
    };
    // Kept across the cases because the server's list is never emptied. Both codes have an entry
    // from the start, so a stray packet of either is caught even before one is expected. After
    // "1,000" and " 7000 " the 1105 list holds two packets and the 1101 list is still empty.
    std::map<int, std::vector<testpeer::Bytes>> expected{{1101, {}}, {1105, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " '" + c.text + "'");
        dlgRiskCtrlConfig dialog(*account);
        dialog.InitDialog();
        // Shown here, unlike in the other tests, because this one also looks at the focus.
        dialog.show();
        Set(dialog, c.id, QString::fromLatin1(c.text));
        notify.Clear();
        dialog.accept();
        EXPECT_EQ(notify.Texts(), c.refusal ? std::vector<std::string>{c.refusal} : std::vector<std::string>{});
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.refusal == nullptr);
        if (c.refusal) {
            // A refusal must leave the focus on the offending box, so that the user can correct it
            // there.
            EXPECT_EQ(dialog.focusWidget(), dialog.findChild<QLineEdit*>(QLatin1String(c.id)));
        } else {
            expected[c.code].push_back(c.sent);
        }
        // Runs after refusals as well: the count is then already reached, and the comparison
        // proves that nothing was added.
        for (const auto& [code, packets] : expected) {
            ASSERT_TRUE(WaitSent(code, packets.size()));
            EXPECT_EQ(Sent(code), packets) << code;
        }
    }
}

TEST_F(RiskDialogs, LossFieldsReadTheWholeTypedTextOrRefuseIt)
{
    LogOnAs("zed", "zed1");
    const auto totalMaxLoss = [](double amount) {
        return PacketWriter::Order(1106).U8(2).U32(0x009).U32(4001).F64(amount).Done();
    };
    // A comma counts only as a thousands separator: "1,000.5" gives 1000.5, while "1,00" and
    // "12,5" are refused instead of being read as 100 or 125.
    const struct
    {
        const char* id;
        const char* text;
        const char* refusal; // null: accepted
        testpeer::Bytes sent;
    } cases[] = {
        {"1954", "abc", "Please enter a number.", {}},
        {"1954", "12abc", "Please enter a number.", {}},
        {"1954", "1e3", "Please enter a number.", {}},
        {"1954", "1,00", "Please enter a number.", {}},
        {"1954", "inf", "Please enter a number.", {}},
        {"1954", "", "Please enter a number.", {}},
        {"1954", "2000000", "Please enter a number between 0 and 1000000.", {}},
        {"1959", "12,5", "Please enter a number.", {}},
        {"1958", "1e6", "Please enter a number.", {}},
        {"1958", "1000001", "Please enter a number between 0 and 1000000.", {}},
        {"1954", "1,000.5", nullptr, totalMaxLoss(1000.5)},
        {"1954", " 2500 ", nullptr, totalMaxLoss(2500)},
    };
    std::vector<testpeer::Bytes> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " '" + c.text + "'");
        dlgLossCtrlConfig dialog;
        // This dialog is constructed without an account, so the settings must be handed over
        // before InitDialog() fills the boxes.
        dialog.SetSetting(account->loss);
        dialog.InitDialog();
        Set(dialog, c.id, QString::fromLatin1(c.text));
        notify.Clear();
        dialog.accept();
        EXPECT_EQ(notify.Texts(), c.refusal ? std::vector<std::string>{c.refusal} : std::vector<std::string>{});
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.refusal == nullptr);
        if (!c.refusal)
            expected.push_back(c.sent);
        ASSERT_TRUE(WaitSent(1106, expected.size()));
        EXPECT_EQ(Sent(1106), expected);
    }
    // The position high watermark is checked over its whole part.
    dlgLossCtrlConfig dialog;
    dialog.SetSetting(account->loss);
    dialog.InitDialog();
    // The whole part of 1000000.5 is 1000000, which is still within the limit, so the text passes
    // and the fraction is sent with it. The table above shows 1000001 being refused.
    Set(dialog, "1958", "1000000.5");
    notify.Clear();
    dialog.accept();
    EXPECT_TRUE(notify.Texts().empty());
    ASSERT_TRUE(WaitSent(1106, expected.size() + 1));
    EXPECT_EQ(Sent(1106).back(), PacketWriter::Order(1106).U8(2).U32(0x021).U32(4001).F64(1000000.5).Done());
}

TEST_F(RiskDialogs, APlainTraderSeesTheValuesButCannotActOrConfirm)
{
    // LogOnAs() would wait for account 4001, so this test logs on directly and looks up 1001
    // itself.
    LogOn("alice", "alice1");
    ASSERT_TRUE(QTest::qWaitFor([] { return FindAccount(1001) != nullptr; }, kTestWaitMs));
    dlgRiskCtrlConfig dialog(*FindAccount(1001));
    dialog.InitDialog();
    for (const char* id : {"IDOK", "1818", "1820", "1904"})
        EXPECT_FALSE(dialog.findChild<QPushButton*>(QLatin1String(id))->isEnabled()) << id;
    // A disabled button swallows clicks, so the handlers are called directly: they must hold back
    // the requests themselves and not rely on the greyed buttons.
    dialog.accept();
    dialog.OnFlatOut();
    dialog.OnCancelOrders();
    dlgLossCtrlConfig loss;
    loss.SetSetting(FindAccount(1001)->loss);
    loss.InitDialog();
    EXPECT_FALSE(loss.findChild<QPushButton*>("IDOK")->isEnabled());
    EXPECT_FALSE(loss.findChild<QPushButton*>("1968")->isEnabled());
    loss.OnReset();
    loss.accept();
    order->Peer().WaitForPackets(order->Peer().Packets().size() + 1, 200);
    for (int code : {1101, 1105, 1106})
        EXPECT_TRUE(Sent(code).empty()) << code;
}

TEST_F(RiskDialogs, OkWhileTheOrderLinkIsDownSaysSoAndStaysOpen)
{
    LogOnAs("zed", "zed1");
    order->Peer().Cut();
    // The client notices the cut only when its events run. Without this wait, accept() could still
    // find the link logged on.
    ASSERT_TRUE(QTest::qWaitFor([] { return !g_OrderServer.IsLoggedOn(); }, kTestWaitMs));
    dlgRiskCtrlConfig dialog(*account);
    dialog.InitDialog();
    Set(dialog, "1027", "2500");
    notify.Clear();
    dialog.accept();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Order Server Disconnect!"});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_NE(account->main.lossAlert, 2500) << "the record changed without its request";
}

TEST_F(RiskDialogs, LossOkSendsTheDropsAsFractionsAndOnlyWhatChanged)
{
    LogOnAs("ann", "ann1");
    CurrentTrader.flags |= itemTrader::kSuperControl; // the firm fields are hers
    dlgLossCtrlConfig dialog;
    dialog.SetSetting(account->loss);
    dialog.InitDialog();
    ASSERT_TRUE(WaitSent(21, 2)); // kinds 1 and 5
    // Seeing the two queries at the server does not mean that the replies are back, so the maximum
    // is awaited separately before its box is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.FirmMaximum() == 5000000; }, kTestWaitMs));
    EXPECT_EQ(dialog.findChild<QLineEdit*>("1962")->text(), "5000000.00");

    // The box takes a percentage and the request a fraction: 12.5 / 100 = 0.125. That value is
    // exact in binary, so the byte and equality checks below need no tolerance.
    Set(dialog, "1959", "12.5");
    dialog.accept();
    ASSERT_TRUE(WaitSent(1106, 1));
    const testpeer::Bytes expected = PacketWriter::Order(1106).U8(2).U32(0x041).U32(4001).F64(0.125).Done();
    EXPECT_EQ(Sent(1106).back(), expected);
    ASSERT_TRUE(QTest::qWaitFor([&] { return account->loss.positionDropDown == 0.125; }, kTestWaitMs))
        << "the setting changes with the server's echo";
    // Reloads the echoed settings into the same dialog. The next OK then finds the 12.5 unchanged,
    // which is why the 1106 count can stay at 1.
    dialog.SetSetting(account->loss);
    dialog.InitDialog();
    EXPECT_EQ(dialog.findChild<QLineEdit*>("1959")->text(), "12.5");

    // Only the firm maximum: message 21 kind 2 and no 1106.
    const size_t before21 = Sent(21).size();
    QLineEdit* maximum = dialog.findChild<QLineEdit*>("1962");
    // Clearing and typing by key acts as a user would and raises textEdited, which setText() does
    // not.
    maximum->clear();
    QTest::keyClicks(maximum, "6000000");
    dialog.accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return order->FirmMaximum() == 6000000; }, kTestWaitMs));
    EXPECT_EQ(Sent(1106).size(), 1u);
    bool kind2 = false;
    // Searches all the newer packets instead of taking the last, since queries from the second
    // InitDialog() may arrive among them.
    for (size_t i = before21; i < Sent(21).size(); ++i)
        kind2 = kind2 || Sent(21)[i] == PacketWriter::Order(21).U8(2).F64(6000000).Done();
    EXPECT_TRUE(kind2);

    // The basis radio: kind 4 with 1 for the last price.
    dialog.InitDialog();
    dialog.findChild<QRadioButton*>("1023")->setChecked(true);
    dialog.accept();
    // Checked through the value the server now holds, not through the packet's bytes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return order->UnrealizedBasis() == 1; }, kTestWaitMs));
}

// A reply is compared with the maximum received before, not with the text in the box: 5000000
// after 5000000 leaves the typed "123" alone, and 7000000 overwrites it.
TEST_F(RiskDialogs, AnUnchangedFirmReplyKeepsWhatTheUserTypes)
{
    LogOnAs("ann", "ann1");
    CurrentTrader.flags |= itemTrader::kSuperControl;
    dlgLossCtrlConfig dialog;
    dialog.SetSetting(account->loss);
    dialog.InitDialog();
    // The first reply must be in before anything is typed, or it would count as a change and
    // replace the "123".
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.FirmMaximum() == 5000000; }, kTestWaitMs));
    QLineEdit* maximum = dialog.findChild<QLineEdit*>("1962");
    maximum->setText("123");
    // The reply brings the same maximum (and a new used figure, to see it arrive).
    order->SetFirmBuyingPower(5000000, 42);
    dialog.AskFirmBP();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.findChild<QLineEdit*>("1963")->text() == "42.00"; }, kTestWaitMs));
    // Means something only after the wait for "42.00", which proves that the reply was handled;
    // otherwise the text could be unchanged just because nothing had arrived.
    EXPECT_EQ(maximum->text(), "123");
    // A changed value replaces it.
    order->SetFirmBuyingPower(7000000, 10);
    dialog.AskFirmBP();
    ASSERT_TRUE(QTest::qWaitFor([&] { return maximum->text() == "7000000.00"; }, kTestWaitMs));
    EXPECT_EQ(dialog.findChild<QLineEdit*>("1963")->text(), "10.00");
}

TEST_F(RiskDialogs, LossResetSendsTheAccountsReset)
{
    LogOnAs("zed", "zed1");
    dlgLossCtrlConfig dialog;
    dialog.SetSetting(account->loss);
    dialog.InitDialog();
    EXPECT_FALSE(dialog.findChild<QLineEdit*>("1962")->isEnabled()) << "a manager cannot set the firm maximum";
    EXPECT_FALSE(dialog.findChild<QRadioButton*>("1023")->isEnabled());
    // Reset sends its request from the click itself, with no accept() after it.
    QTest::mouseClick(dialog.findChild<QPushButton*>("1968"), Qt::LeftButton);
    ASSERT_TRUE(WaitSent(1106, 1));
    EXPECT_EQ(Sent(1106).front(), PacketWriter::Order(1106).U8(3).U32(4001).U8(0).Done());
}

} // namespace
