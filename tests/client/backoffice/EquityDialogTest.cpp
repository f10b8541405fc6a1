// The equity dialog against the test servers: the order of Commit's refusals, the
// request it sends byte for byte, the live figures, reloading while open and the quote
// references it holds.
#include "client/backoffice/accounts/dlgEquity.h"
#include "client/backoffice/accounts/frmAcclist.h"
#include "client/backoffice/accounts/viewAccInfo.h"
#include "client/managers/risk/RiskAccountScreens.h"
#include "client/managers/risk/frmRiskCtrlNew.h"
#include "client/managers/risk/viewRiskCtrlNew.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/OrderRequest.h"
#include "records/itemAccount.h"
#include "records/itemBranch.h"
#include "records/itemPosition.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/PeerPacket.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;


// Drives dlgEquity inside a logged-on client and judges it from three sides: the prompts recorded
// by notify, the 1101 packets the test server received, and the text of the dialog's boxes.
// LogOnAs has to run first, because the helpers read account records that arrive only after a
// logon. WhileOpen loads a dialog directly and runs a test's steps while it is open. The later
// tests open it through the account list or the risk view instead, change an account record and
// call NotifyEquity, then look for the new figures in the open dialog.
class EquityDialog : public SeedLogonFixture
{
protected:
    // Logs on and waits for an account the user sees (a manager of branch 1 sees no
    // account of branch 4).
    void LogOnAs(const char* user = "ann", const char* password = "ann1", uint32_t seen = 4002)
    {
        LogOn(user, password);
        ASSERT_TRUE(QTest::qWaitFor([seen] { return FindAccount(seen) != nullptr; }, kTestWaitMs));
    }

    // Shows the dialog for the account, runs `act` while it is open, then closes it.
    void WhileOpen(dlgEquity& dialog, uint32_t accountId, const std::function<void(dlgEquity&)>& act)
    {
        // A copy, so filling in the account id for the dialog leaves the client's own account
        // record as it was.
        itemEquity block = FindAccount(accountId)->equity;
        block.accountId = accountId;
        dialog.SetEquity(block, false);
        // The handler has to be registered before exec, which blocks until the dialog closes. The
        // reject inside it is what lets exec return.
        WhenShown<dlgEquity>([&act](dlgEquity& shown) {
            act(shown);
            shown.reject();
        });
        dialog.exec();
    }

    static QLineEdit* Box(QWidget& dialog, const char* id) { return dialog.findChild<QLineEdit*>(id); }
    static void Choose(QWidget& dialog, const char* id, const char* text)
    {
        dialog.findChild<QComboBox*>(id)->setCurrentText(QString::fromLatin1(text));
    }
    // The click is handled before mouseClick returns, so any prompt Commit raises must have its
    // answer scripted beforehand, and the messages can be read straight afterwards.
    static void Commit(QWidget& dialog) { QTest::mouseClick(dialog.findChild<QPushButton*>("1046"), Qt::LeftButton); }

    std::vector<Bytes> EquityRequests() const
    {
        std::vector<Bytes> found;
        for (Bytes& packet : ReceivedRequests(1101, 2))
            if (packet.size() > 5 && packet[5] == 0x10)
                found.push_back(std::move(packet));
        return found;
    }

    // Appends the ending both expected packets share to the caller's writer and finishes it. The
    // two letters are the first characters of the chosen combo texts: "I: Individual" gives 'I'
    // and "N: Non-Member" gives 'N'.
    static Bytes CodesTail(PacketWriter& packet, uint32_t id, char account, char member)
    {
        return packet.U16(0).U16(0xFF).U32(id).Str("").U8(static_cast<uint8_t>(account)).U8(static_cast<uint8_t>(member)).Done();
    }
};

// Several rows hold more than one bad value, and the single expected message shows which check
// comes first. The first row has a blank account code, equity -5 and limit -1, yet only the
// account code is reported; the second shows the member code is checked before the question about
// negative equity.
TEST_F(EquityDialog, CommitChecksInOrderAndSendsWhatChanged)
{
    LogOnAs();
    // Gives branch 4 a limit in the client's record, so the row for account 4001 is refused: 30000
    // is above 1000. The last row's account is in a branch left without one.
    FindBranch(4)->buyingPowerLimit = 1000;
    const struct
    {
        const char* name;
        uint32_t account;
        const char *accountCode, *memberCode, *equity, *limit;
        std::vector<PromptAnswer> answers;
        std::vector<std::string> messages;
        std::function<Bytes()> sent; // null: nothing
    } cases[] = {
        {"blank account code first", 1002, " ", "N: Non-Member", "-5", "-1", {},
         {"Please choose correct account code!"}, nullptr},
        {"blank member code", 1002, "I: Individual", " ", "-5", "0", {}, {"Please choose correct member code!"},
         nullptr},
        {"branch over its limit", 4001, "I: Individual", "N: Non-Member", "1", "0", {},
         {"The limit BP of its branch is 1000 < new sum BP 30000!"}, nullptr},
        {"negative equity answered No", 1002, "I: Individual", "N: Non-Member", "-5", "0", {PromptAnswer::No},
         {"Open Equity is negative. Do you want to continue?"}, nullptr},
        {"negative limit", 1002, "I: Individual", "N: Non-Member", "5", "-1", {},
         {"Buying Power limit could not be set negative! Please modify!"}, nullptr},
        {"equity with letters after it", 1002, "I: Individual", "N: Non-Member", "12abc", "0", {},
         {"Open Equity must be a number."}, nullptr},
        {"limit with an exponent", 1002, "I: Individual", "N: Non-Member", "5", "1e3", {},
         {"Buying Power Limitation must be a number."}, nullptr},
        {"negative equity answered Yes", 1002, "I: Individual", "N: Non-Member", "-5", "0", {PromptAnswer::Yes},
         {"Open Equity is negative. Do you want to continue?"},
         [] {
             // The mask 0x9 is 0x1 plus 0x8, and the 0x8 bit goes with the F64 that holds the new
             // equity of -5. The limit of 0 adds neither a bit nor a value.
             PacketWriter p = PacketWriter::Order(1101).U8(2).U8(0x10).U16(0x9).U32(1002).F64(-5);
             return CodesTail(p, 1002, 'I', 'N');
         }},
        {"a branch without a limit is not checked", 2001, "A: Institutional", "N: Non-Member", "20500", "0", {}, {},
         [] {
             // Here the mask is 0x1 alone and no F64 follows the account id, although the equity
             // box was set to 20500: the figure counts as unchanged and is left out.
             PacketWriter p = PacketWriter::Order(1101).U8(2).U8(0x10).U16(0x1).U32(2001);
             return CodesTail(p, 2001, 'A', 'N');
         }},
    };
    for (const auto& c : cases) {
        dlgEquity dialog;
        // Drops the messages of the logon and of the previous row, so the comparison below sees
        // this row's alone.
        notify.Clear();
        // The server's list keeps growing over the rows, so each row is judged by the difference:
        // one more packet if it sends, the same count if it is refused.
        const size_t before = EquityRequests().size();
        WhileOpen(dialog, c.account, [&](dlgEquity& d) {
            Choose(d, "1134", c.accountCode);
            Choose(d, "1133", c.memberCode);
            Box(d, "1145")->setText(c.equity);
            Box(d, "1208")->setText(c.limit);
            for (PromptAnswer answer : c.answers)
                notify.Script({answer});
            Commit(d);
        });
        EXPECT_EQ(notify.Texts(), c.messages) << c.name;
        const std::vector<Bytes> sent = EquityRequests();
        // An empty std::function tests false, which is how a row says that nothing may be sent.
        if (c.sent) {
            ASSERT_EQ(sent.size(), before + 1) << c.name;
            EXPECT_EQ(sent.back(), c.sent()) << c.name;
        } else {
            EXPECT_EQ(sent.size(), before) << c.name;
        }
    }
}

TEST_F(EquityDialog, ANonAdministratorCommitsNothing)
{
    // Waits for 1002 in place of the default 4002, which this user would never see, so the wait
    // would run out.
    LogOnAs("mark", "mark1", 1002);
    dlgEquity dialog;
    WhileOpen(dialog, 1002, [](dlgEquity& d) {
        Choose(d, "1133", "N: Non-Member");
        Commit(d);
    });
    // The messages are not cleared after the logon, so this also requires that nothing else was
    // shown before the refusal.
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"No Authority!"});
    EXPECT_TRUE(EquityRequests().empty());
}

// BOB01 with a day's equity of 0 (its seed line gives the live figures so).
class EquityDialogWithoutEquity : public EquityDialog
{
protected:
    void AdjustSeed(testserver::Seed& seed) override
    {
        testserver::SeedAccount* bob01 = seed.FindAccount(2001);
        bob01->hasLiveFigures = true;
        // Leverage is zeroed too, so the -1.00 the test expects cannot have come from the seed.
        bob01->leverage = bob01->equity = bob01->realized = 0;
    }
};

TEST_F(EquityDialogWithoutEquity, LiveLeverageIsMinusOneWithoutLiveEquity)
{
    LogOnAs();
    dlgEquity dialog;
    WhileOpen(dialog, 2001, [](dlgEquity& d) {
        EXPECT_EQ(Box(d, "1148")->text(), "0");
        EXPECT_EQ(Box(d, "1152")->text(), "-1.00");
        EXPECT_EQ(Box(d, "1202")->text(), "20000");
        // The open buying power preview follows Open x Leverage until the next refresh.
        Box(d, "1151")->setText("3");
        // With leverage 3 and equity 1000 the preview becomes 3 x 1000 = 3000, replacing the 20000
        // loaded before.
        Box(d, "1145")->setText("1000");
        EXPECT_EQ(Box(d, "1202")->text(), "3000");
        // QLineEdit clears its modified flag on setText, so a true value here means the dialog set
        // the flag itself after writing the preview.
        EXPECT_TRUE(Box(d, "1202")->isModified());
    });
}

TEST_F(EquityDialog, AnUpdateOfTheShownAccountReloadsTheOpenDialog)
{
    LogOnAs();
    theApp.OnCommand(32790);
    frmAcclist* screen = frmAcclist::Open();
    ASSERT_NE(screen, nullptr);
    frmAcclist::ShowAccount(FindAccount(1002));
    WhenShown<dlgEquity>([](dlgEquity& d) {
        // An edit not yet committed, there to show that a reload overwrites what was typed.
        Box(d, "1145")->setText("777");
        itemAccount& account = *FindAccount(1002);
        account.equity.openEquity = 12345;
        account.equity.buyingPowerLimit = 50;
        // The record is changed first and announced second, since the dialog takes its new figures
        // from it. The mask joins 0x8 for the open equity with 0x400 for the limit.
        account.NotifyEquity(0x408);
        EXPECT_EQ(Box(d, "1145")->text(), "12345");
        EXPECT_EQ(Box(d, "1208")->text(), "50");
        EXPECT_EQ(d.Loaded().openEquity, 12345);
        d.reject();
    });
    // Returns after the handler above has closed the dialog, so the checks below see the closed
    // state, where the account id is back to -1.
    screen->Form().OnCommand(static_cast<int>(viewAccInfo::Command::Equity));
    EXPECT_FALSE(screen->Form().EquityDialog().IsOpen());
    EXPECT_EQ(screen->Form().EquityDialog().GetAccountID(), -1);
}

// Modify Buying Power of the risk manager: a change of the shown account's equity
// reaches the open dialog through the risk view, another account's does not.
TEST_F(EquityDialog, TheRiskViewReloadsItsOpenDialog)
{
    LogOnAs();
    theApp.OnCommand(32856); // Manager > RiskCtrl
    auto* risk = dynamic_cast<frmRiskCtrlNew*>(theApp.Screens()->Single(*FindScreenByClass("frmRiskCtrlNew")));
    ASSERT_NE(risk, nullptr);
    WhenShown<dlgEquity>([](dlgEquity& d) {
        // The other account goes first, while 1002 is shown, with a value of its own so that a
        // wrong reload would be visible.
        itemAccount& other = *FindAccount(1005);
        other.equity.openEquity = 4444;
        other.NotifyEquity(0x8);
        EXPECT_NE(Box(d, "1145")->text(), "4444");
        itemAccount& shown = *FindAccount(1002);
        shown.equity.openEquity = 23456;
        shown.NotifyEquity(0x8);
        EXPECT_EQ(Box(d, "1145")->text(), "23456");
        d.reject();
    });
    itemAccount& account = *FindAccount(1002);
    account.equity.accountId = 1002;
    GetRiskAccountScreens().editEquity(account, risk->View());
}

TEST_F(EquityDialog, HoldsOneQuoteReferencePerShownAccount)
{
    LogOnAs();
    const auto positions = [](uint32_t id) {
        int count = 0;
        ForEachPositionOf(id, [&](itemPosition&) { ++count; });
        return count;
    };
    // The references follow the symbols of an account's positions, so both accounts need theirs
    // before anything is counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return positions(1005) > 0 && positions(1004) > 0; }, kTestWaitMs));
    const auto refs = [](const char* symbol) { return g_QuoteServer.GetReferenceCount(symbol, 0); };
    // Other parts of the client may already hold these symbols, so the checks compare with this
    // starting count.
    const uint32_t aapl = refs("AAPL"), msft = refs("MSFT");
    dlgEquity dialog;
    const auto load = [&](uint32_t id, bool refresh) {
        itemEquity block = FindAccount(id)->equity;
        block.accountId = id;
        dialog.SetEquity(block, refresh);
    };
    load(1005, false);
    load(1005, false);
    // Three loads of the same account, one of them a refresh, may add one reference in total.
    load(1005, true);
    EXPECT_EQ(refs("AAPL"), aapl + 1);
    // Moving to another account must release the first one's symbol as well as take the new one.
    load(1004, false);
    EXPECT_EQ(refs("AAPL"), aapl);
    EXPECT_EQ(refs("MSFT"), msft + 1);
    // The dialog was never shown, so this checks that done itself gives the reference back,
    // without waiting for the destructor.
    dialog.done(QDialog::Rejected);
    EXPECT_EQ(refs("MSFT"), msft);
}

} // namespace
