// The security control dialog (command 32858) against the test servers: Load and the
// answer it brings, Commit's 2004 bytes over the stored record, and who may commit.
#include "client/backoffice/security/dlgSecurityControl.h"
#include "records/SecInfo.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/PeerPacket.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;

// Run drives each test: it logs on, opens the modal dialog and hands it to the test's function,
// while Sent shows what reached the order server.
class SecurityControl : public SeedLogonFixture
{
protected:
    void AdjustSeed(testserver::Seed& seed) override
    {
        // A manager of the whole firm.
        testserver::SeedUser frank;
        frank.login = "frank";
        frank.password = "frank1";
        frank.role = "manager";
        frank.traderId = 501;
        frank.branchId = 0;
        frank.name = "Frank Firm";
        seed.users.push_back(frank);
        // A link of his own, which the logon waits for.
        seed.links.push_back({501, 1001, itemAcctLink::kEnable | itemAcctLink::kTrade, 0});
    }

    // Logs on, waits for the records of the logon, and runs the command with `act` on
    // the dialog it opens.
    void Run(const char* user, const char* password, std::function<void(dlgSecurityControl&)> act)
    {
        LogOn(user, password);
        ASSERT_TRUE(QTest::qWaitFor([] { return FindSecInfo("GADG") != nullptr; }, kTestWaitMs));
        // Tells whether the dialog came up at all. Without it, a command that opens nothing would
        // skip every expectation in act and the test would pass.
        bool shown = false;
        // Set up before the command, because OnCommand does not return while the modal dialog is
        // open. A fatal assertion in act leaves only act, so the reject below still closes the
        // dialog.
        WhenShown<dlgSecurityControl>([&](dlgSecurityControl& dialog) {
            shown = true;
            act(dialog);
            dialog.reject();
        });
        theApp.OnCommand(32858);
        EXPECT_TRUE(shown);
        // The slot points to the dialog only while it is open, and must be null again once the
        // command has returned.
        EXPECT_EQ(SecurityControlSlot, nullptr);
    }

    // A control's object name is its number written as text. A missing one is reported with its
    // number and returned as null.
    template <class W>
    static W* Control(dlgSecurityControl& dialog, int id)
    {
        auto* widget = dialog.findChild<W*>(QString::number(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }

    // A negative subCode takes every packet of the code. Otherwise the fifth byte, the first after
    // the header, has to match, and packets too short to have one are passed over.
    std::vector<Bytes> Sent(int code, int subCode = -1) const
    {
        std::vector<Bytes> found;
        for (const testpeer::PeerPacket& packet : order->Peer().PacketsWithCode(code))
            if (subCode < 0 || (packet.bytes.size() > 4 && packet.bytes[4] == subCode))
                found.push_back(packet.bytes);
        return found;
    }
};

TEST_F(SecurityControl, LoadFillsTheDialogAndCommitKeepsTheStoredBits)
{
    Run("ann", "ann1", [&](dlgSecurityControl& dialog) {
        EXPECT_TRUE(dialog.Button(dlgSecurityControl::kCommit)->isEnabled());
        // Counted before Load, so that the wait below is for a new query and not for one sent
        // earlier.
        const size_t queries = Sent(2030, 1).size();
        QTest::keyClicks(Control<QLineEdit>(dialog, 1054), "gadg");
        dialog.OnLoad();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Sent(2030, 1).size() > queries; }, kTestWaitMs));
        // The answer is awaited before the boxes are read or changed, because it fills them and
        // would overwrite earlier input.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Control<QLineEdit>(dialog, 1353)->text() == "0"; }, kTestWaitMs));
        EXPECT_FALSE(Control<QCheckBox>(dialog, 1355)->isChecked());
        EXPECT_TRUE(Control<QCheckBox>(dialog, 1356)->isChecked());

        Control<QCheckBox>(dialog, 1355)->setChecked(true);
        Control<QCheckBox>(dialog, 1356)->setChecked(false);
        Control<QLineEdit>(dialog, 1353)->setText("300");
        dialog.OnCommit();
        // High Risk and Tradeable stay as stored.
        const Bytes expected = PacketWriter::Order(2004).Str("GADG").U32(0x1 | 0x4 | 0x8).I32(300).Done();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Sent(2004).empty(); }, kTestWaitMs));
        EXPECT_EQ(Sent(2004), std::vector<Bytes>{expected});
        // The server's answer comes back as the stored record.
        ASSERT_TRUE(QTest::qWaitFor([] { return FindSecInfo("GADG")->flags == (0x1u | 0x4u | 0x8u); }, kTestWaitMs));
    });
}

// Words read 0; digits mixed with anything else are a mistyped size, refused like one
// past the field, and nothing is sent for them.
TEST_F(SecurityControl, ASizePastTheFieldOrBelowZeroIsRefusedAndWordsReadZero)
{
    const std::string refusal = "Shortable size must be empty or a whole number from 0 to 2147483647.";
    // Plain blanks around a number and proper thousands commas are taken, so " 1,000 " is 1000,
    // while "0,500", a blank inside the number and a no-break space are refused. 2147483647 is the
    // largest value the signed 32-bit field holds. "2O" ends in the letter O.
    const struct
    {
        const char* size;
        std::vector<std::string> texts;
        int32_t sent; // -1: nothing
    } cases[] = {
        {"99999999999", {refusal}, -1}, {"-5", {refusal}, -1},   {"1.5", {refusal}, -1},
        {"2 000", {refusal}, -1},        {"12abc", {refusal}, -1}, {"0,500", {refusal}, -1},
        {"abc", {}, 0},                  {" 1,000 ", {}, 1000},   {"2147483647", {}, 2147483647},
        {"1e3", {refusal}, -1},          {"2O", {refusal}, -1},    {"1\u00a0", {refusal}, -1},
        // Every character typed is read: past any length the box would have cut.
        {"00000000000000000000007", {}, 7}, {"1                    x", {refusal}, -1},
    };
    // Lives outside the dialog's function, because the whole list is compared once more after the
    // dialog has closed.
    std::vector<Bytes> expected;
    Run("ann", "ann1", [&](dlgSecurityControl& dialog) {
        Control<QLineEdit>(dialog, 1054)->setText("GADG");
        dialog.OnLoad();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Control<QLineEdit>(dialog, 1353)->text() == "0"; }, kTestWaitMs));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.size);
            notify.Clear();
            // Read as UTF-8 for the case with the no-break space, which takes two bytes there.
            Control<QLineEdit>(dialog, 1353)->setText(QString::fromUtf8(c.size));
            dialog.OnCommit();
            EXPECT_EQ(notify.Texts(), c.texts);
            if (c.sent < 0)
                continue;
            // No box is touched in this test, so each commit carries the flags as they are stored
            // and only the size differs.
            expected.push_back(PacketWriter::Order(2004).Str("GADG").U32(FindSecInfo("GADG")->flags).I32(c.sent).Done());
            // Waiting for each accepted commit keeps the packets in the order of the cases. One
            // sent for a refused size would break the count here or the comparison after Run.
            ASSERT_TRUE(QTest::qWaitFor([&] { return Sent(2004).size() == expected.size(); }, kTestWaitMs));
        }
    });
    // The refused ones sent nothing: the server saw the accepted ones only, in order.
    EXPECT_EQ(Sent(2004), expected);
}

TEST_F(SecurityControl, EmptyOrUnloadedSymbolsSayWhatIsMissing)
{
    Run("ann", "ann1", [&](dlgSecurityControl& dialog) {
        // Load asks for a symbol when the box is empty, Commit stays silent then, and Commit on a
        // symbol that was not loaded asks for Load first.
        const struct
        {
            const char* symbol;
            void (*press)(dlgSecurityControl&);
            std::vector<std::string> texts;
        } cases[] = {
            {"", [](dlgSecurityControl& d) { d.OnLoad(); }, {"Please Input Secsym!"}},
            {"", [](dlgSecurityControl& d) { d.OnCommit(); }, {}},
            {"ZZZZ", [](dlgSecurityControl& d) { d.OnCommit(); }, {"Please Load the symbol first!"}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.symbol);
            notify.Clear();
            Control<QLineEdit>(dialog, 1054)->setText(QLatin1String(c.symbol));
            c.press(dialog);
            EXPECT_EQ(notify.Texts(), c.texts);
        }
    });
    EXPECT_TRUE(Sent(2004).empty());
}

TEST_F(SecurityControl, AFirmManagerMayLoadButNotCommit)
{
    Run("frank", "frank1", [&](dlgSecurityControl& dialog) {
        EXPECT_FALSE(dialog.Button(dlgSecurityControl::kCommit)->isEnabled());
        EXPECT_TRUE(dialog.Button(dlgSecurityControl::kLoad)->isEnabled());
        Control<QLineEdit>(dialog, 1054)->setText("IBM");
        const size_t queries = Sent(2030, 1).size();
        dialog.OnLoad();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Sent(2030, 1).size() > queries; }, kTestWaitMs));
        // Called directly, past the disabled button, so the handler itself has to refuse. The
        // empty list checked after Run shows that it did.
        dialog.OnCommit();
    });
    EXPECT_TRUE(Sent(2004).empty());
}

TEST_F(SecurityControl, TheCommandWhileOpenDoesNothing)
{
    Run("ann", "ann1", [&](dlgSecurityControl& dialog) {
        EXPECT_EQ(SecurityControlSlot, &dialog);
        // Runs inside the open dialog's own event loop. A second dialog would become the active
        // modal widget, so the checks below would no longer find the first one.
        theApp.OnCommand(32858);
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
        EXPECT_EQ(SecurityControlSlot, &dialog);
    });
}

} // namespace
