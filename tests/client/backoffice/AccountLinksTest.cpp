// The account link screen against the test servers: the grid and the notifier, the
// editor and its typed and picked pairs, Commit and Delete byte for byte, the
// refusals, and the risk manager's ShowAccountLinks with its delayed refresh.
#include "client/backoffice/links/AcctLinkColumns.h"
#include "client/backoffice/links/frmAcct_Access.h"
#include "client/backoffice/links/viewAcct_Access.h"
#include "client/backoffice/pickers/dlgSelectTrader.h"
#include "client/managers/risk/RiskAccountScreens.h"
#include "client/shell/CClientApp.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "records/OrderRequest.h"
#include "records/StatusText.h"
#include "records/itemDeal.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "tests/ui/FakeControlTimers.h"
#include "tools/testserver/PeerPacket.h"
#include "ui/grid/CGridCtrl.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;
using LinkCmd = viewAcct_Access::Command;

// Ids the logins "ann", "bob" and "alice" resolve to. Requests, records and the grid's item data
// carry these numbers, not the names typed into the editor.
constexpr uint32_t kAnn = 301, kBob = 102, kAlice = 101;

// Drives the link screen through its own widgets and handlers and checks both ends: what the user
// sees and what the server received. A test logs on and sets frame first, in most cases through
// Open; View, Grid and the helpers built on them go through that pointer. Records from the server
// arrive asynchronously, so the tests wait for a record or row with qWaitFor before they read it.
class AccountLinks : public SeedLogonFixture
{
protected:
    void TearDown() override
    {
        // The deals live in a store reached through free functions, not in the fixture object, so
        // they are removed here or they would still be there for the next test.
        DeleteAllDeals();
        SeedLogonFixture::TearDown();
    }

    // Logs on, stores deals 0, 2 (the demo's, which ann's link to BOB01 names) and 7 and
    // opens the screen.
    void Open(const char* user = "ann", const char* password = "ann1")
    {
        LogOn(user, password);
        // The links arrive some time after the logon. Waiting for alice's link on account 1001
        // keeps the later lookups from running against a store that is still empty.
        ASSERT_TRUE(QTest::qWaitFor([] { return FindAcctLink(kAlice, 1001) != nullptr; }, kTestWaitMs));
        for (const auto& [id, name] : {std::pair<uint32_t, const char*>{0, "ROOT"}, {2, "Active"}, {7, "SEVEN"}}) {
            itemDeal* deal = FindOrCreateDeal(id);
            CopyText(deal->name, name);
            deal->Notify();
        }
        theApp.OnCommand(32796);
        frame = frmAcct_Access::Open();
        ASSERT_NE(frame, nullptr);
        frame->SubWindow()->setGeometry(0, 0, 940, 460);
    }

    viewAcct_Access& View() const { return frame->View(); }
    CGridCtrl& Grid() const { return View().Grid(); }

    // Types a login and an account name into the editor.
    void TypePair(const char* login, const char* account) const
    {
        // setText is enough to make the editor look the pair up: Edited() and the boxes follow
        // without Enter or a focus change. Between the two calls the editor holds the new login
        // with the old account.
        View().TraderEdit()->setText(QString::fromLatin1(login));
        View().AccountEdit()->setText(QString::fromLatin1(account));
    }

    void Check(int id, bool on) const { View().Flag(id)->setChecked(on); }

    void ChooseDeal(uint32_t id) const
    {
        // The entry is found by the id in its item data, not by its "7:SEVEN" text. findData
        // returns -1 for a missing deal, and setting that index would silently clear the combo,
        // hence the assertion.
        const int index = View().DealCombo()->findData(static_cast<int>(id));
        ASSERT_GE(index, 0);
        View().DealCombo()->setCurrentIndex(index);
    }

    // The link requests (1003) of one sub-code that reached the server so far.
    std::vector<Bytes> LinkRequests(uint8_t sub) const
    {
        return ReceivedRequests(1003, sub);
    }

    // The grid's pairs, in row order.
    std::vector<std::pair<uint32_t, uint32_t>> Pairs() const
    {
        std::vector<std::pair<uint32_t, uint32_t>> pairs;
        // Row 0 is the header, so a grid without links gives an empty list. The ids come from the
        // item data of the two cells, whatever text they show.
        for (int row = 1; row < Grid().GetRowCount(); ++row)
            pairs.emplace_back(static_cast<uint32_t>(Grid().GetItemData(row, acctlinks::kTrader)),
                               static_cast<uint32_t>(Grid().GetItemData(row, acctlinks::kAccount)));
        return pairs;
    }

    // Null until the screen is opened; the fixture never deletes it.
    frmAcct_Access* frame = nullptr;
};

TEST_F(AccountLinks, ANewLinkIsRefusedWithoutAKindThenSentByteForByteAndGetsItsRow)
{
    Open();
    TypePair("bob", "ALC01");
    EXPECT_EQ(View().Edited().traderId, kBob);
    EXPECT_EQ(View().Edited().accountId, 1001u);
    // No stored link: every box clear.
    EXPECT_EQ(View().KindCombo()->currentIndex(), -1);
    EXPECT_EQ(View().DealCombo()->currentIndex(), -1);
    EXPECT_FALSE(View().Flag(viewAcct_Access::kEnable)->isChecked());
    // Kind and deal are both unset at this point, yet the one message is about the kind: it is
    // tested before the deal.
    QTest::mouseClick(View().Button(LinkCmd::Commit), Qt::LeftButton);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Invalid Type!"});
    EXPECT_TRUE(LinkRequests(2).empty());

    notify.Clear();
    View().KindCombo()->setCurrentIndex(1); // LTA
    Check(viewAcct_Access::kEnable, true);
    Check(viewAcct_Access::kTrade, true);
    Check(viewAcct_Access::kConfirm, true);
    ChooseDeal(7);
    // Only the header row is there before the Commit, so the row found further down must come from
    // the server's answer.
    EXPECT_TRUE(Grid().GetRowCount() == 1);
    QTest::mouseClick(View().Button(LinkCmd::Commit), Qt::LeftButton);
    EXPECT_TRUE(notify.Texts().empty());
    // The layout after the sub-code is trader, account, flags, deal, modify time and a closing
    // zero byte. The flags word 0x4B holds the kind and the three ticked boxes together; the
    // modify time is 0 because no stored link exists yet.
    EXPECT_EQ(LinkRequests(2), std::vector<Bytes>{PacketWriter::Order(1003)
                                                      .U8(2).U32(kBob).U32(1001).U32(0x4B).U32(7).U32(0).U8(0)
                                                      .Done()});
    // The server's record comes back: stored, and a row although no filter ran.
    ASSERT_TRUE(QTest::qWaitFor([] { return FindAcctLink(kBob, 1001) != nullptr; }, kTestWaitMs));
    const int row = View().RowOf(kBob, 1001);
    ASSERT_GT(row, 0);
    EXPECT_EQ(Grid().GetItemText(row, acctlinks::kTrader), "bob");
    EXPECT_EQ(Grid().GetItemText(row, acctlinks::kAccount), "ALC01");
    EXPECT_EQ(Grid().GetItemText(row, acctlinks::kStatus), QString::fromStdString(FindAcctLink(kBob, 1001)->GetFlagsText()));
    // The grid shows the bare deal id, while the combo shows id and name, "7:SEVEN".
    EXPECT_EQ(Grid().GetItemText(row, acctlinks::kDeal), "7");
}

TEST_F(AccountLinks, AStoredDiscretionLinkCommitsAgainUnchanged)
{
    Open();
    TypePair("ann", "BOB01");
    // Taken as a copy, not a pointer: the server's answer to the Commit may change the stored
    // record before the expected bytes are built from it.
    const itemAcctLink stored = *FindAcctLink(kAnn, 2001);
    EXPECT_EQ(View().KindCombo()->currentText(), "Discretion");
    EXPECT_TRUE(View().Flag(viewAcct_Access::kSolicit)->isChecked());
    EXPECT_FALSE(View().Flag(viewAcct_Access::kFeedBill)->isChecked());
    EXPECT_EQ(View().DealCombo()->currentText(), "2:Active");
    View().OnCommit();
    EXPECT_TRUE(notify.Texts().empty());
    // An unchanged link is still sent, with the modify time of the stored record where a new link
    // has 0.
    EXPECT_EQ(LinkRequests(2), std::vector<Bytes>{PacketWriter::Order(1003)
                                                      .U8(2).U32(kAnn).U32(2001).U32(stored.flags).U32(stored.dealId)
                                                      .U32(stored.modifyTime).U8(0)
                                                      .Done()});
}

TEST_F(AccountLinks, DeleteSendsOnlyForAStoredLinkAndTheRowGoes)
{
    Open();
    TypePair("bob", "ALC01");
    // The pair is valid but has no stored link, so Delete has nothing to send.
    View().OnDelete();
    EXPECT_TRUE(LinkRequests(3).empty());

    View().OnFilter(); // bob's links on ALC01: none yet
    TypePair("alice", "ALC02");
    View().OnFilter();
    ASSERT_EQ(Pairs(), (std::vector<std::pair<uint32_t, uint32_t>>{{kAlice, 1002}}));
    // Copied because the record leaves the store once the server confirms, while its flags, deal
    // and modify time are still needed for the comparison.
    const itemAcctLink stored = *FindAcctLink(kAlice, 1002);
    QTest::mouseClick(View().Button(LinkCmd::Delete), Qt::LeftButton);
    EXPECT_EQ(LinkRequests(3), std::vector<Bytes>{PacketWriter::Order(1003)
                                                      .U8(3).U32(kAlice).U32(1002).U32(stored.flags).U32(stored.dealId)
                                                      .U32(stored.modifyTime).U8(0)
                                                      .Done()});
    ASSERT_TRUE(QTest::qWaitFor([] { return FindAcctLink(kAlice, 1002) == nullptr; }, kTestWaitMs));
    // No events are processed between the end of the wait and this check, so the row has to go
    // together with the record.
    EXPECT_TRUE(Pairs().empty());
}

TEST_F(AccountLinks, NotifiedLinksGetRowsWhateverTheFilterAndDeletedOnesLoseThem)
{
    Open();
    TypePair("alice", "ALC01");
    View().OnFilter();
    ASSERT_EQ(Pairs(), (std::vector<std::pair<uint32_t, uint32_t>>{{kAlice, 1001}}));
    // The filter asked for alice on ALC01; bob's link on account 2001 matches neither part and
    // gets a row all the same.
    order->SendLinkUpdate(kBob, 2001, itemAcctLink::kEnable | itemAcctLink::kTrade);
    ASSERT_TRUE(QTest::qWaitFor([&] { return View().RowOf(kBob, 2001) > 0; }, kTestWaitMs));
    EXPECT_EQ(Grid().GetItemText(View().RowOf(kBob, 2001), acctlinks::kStatus), "EOT");
    // Sub-code 3 coming from the server reports a deletion, in the same layout as a request. The
    // row the filter had put there has to survive it.
    order->Peer().Send(PacketWriter::Order(1003).U8(3).U32(kBob).U32(2001).U32(9).U32(0).U32(1).U8(0).Done());
    ASSERT_TRUE(QTest::qWaitFor([&] { return View().RowOf(kBob, 2001) < 0; }, kTestWaitMs));
    EXPECT_EQ(Pairs(), (std::vector<std::pair<uint32_t, uint32_t>>{{kAlice, 1001}}));
    // Clear and Filter: every link of the firm.
    View().OnClear();
    EXPECT_TRUE(View().TraderEdit()->text().isEmpty());
    View().OnFilter();
    // With login and account both empty the filter leaves nothing out; the 1 taken off is the
    // header row.
    EXPECT_EQ(Grid().GetRowCount() - 1, static_cast<int>(GetAllAcctLinks().size()));
}

TEST_F(AccountLinks, TheRiskManagersAccountLinkShowsOneAccountsLinksAndRefreshesOnce)
{
    Open();
    // Replaces real timers before the screen starts its refresh timer, so the test moves the time
    // itself and waits for nothing.
    FakeControlTimers timers;
    RiskAccountScreens& screens = GetRiskAccountScreens();
    ASSERT_TRUE(screens.listAccountLinks);
    screens.listAccountLinks(1001);
    std::vector<std::pair<uint32_t, uint32_t>> expected;
    for (const itemAcctLink* link : GetAccountLinks(1001))
        expected.emplace_back(link->traderId, link->accountId);
    EXPECT_EQ(Pairs(), expected);
    ASSERT_EQ(expected.size(), 2u);
    // The rows and the first link's pair are there at once, before the delayed refresh has run.
    EXPECT_EQ(View().Edited().traderId, expected[0].first);
    EXPECT_EQ(View().AccountEdit()->text(), "ALC01");
    EXPECT_TRUE(timers.IsRunning(viewAcct_Access::kRefreshTimer));
    timers.AdvanceMs(viewAcct_Access::kRefreshDelayMs);
    // The timer stops after its first tick, so one call leads to one refresh.
    EXPECT_FALSE(timers.IsRunning(viewAcct_Access::kRefreshTimer));
    EXPECT_TRUE(View().Flag(viewAcct_Access::kEnable)->isChecked());

    // An account without links: no rows, the editor clear.
    screens.listAccountLinks(2002);
    // The editor still holds the link of account 1001 with its Enable box ticked, so the checks
    // below fail if the refresh leaves old values standing.
    timers.AdvanceMs(viewAcct_Access::kRefreshDelayMs);
    EXPECT_TRUE(Pairs().empty());
    EXPECT_EQ(View().Edited().traderId, 0u);
    EXPECT_TRUE(View().TraderEdit()->text().isEmpty());
    EXPECT_TRUE(View().AccountEdit()->text().isEmpty());
    EXPECT_EQ(View().KindCombo()->currentIndex(), -1);
    EXPECT_EQ(View().DealCombo()->currentIndex(), -1);
    EXPECT_FALSE(View().Flag(viewAcct_Access::kEnable)->isChecked());
    EXPECT_FALSE(View().Flag(viewAcct_Access::kTrade)->isChecked());
}

TEST_F(AccountLinks, RefusalsNameTheFirstMissingPart)
{
    Open();
    struct Case
    {
        // Each case spoils exactly one part and leaves the others valid, so the message can be
        // traced to that part. Kind -1 means none chosen.
        const char* login;
        const char* account;
        int kind;
        bool deal;
        const char* message;
    } cases[] = {
        {"nobody", "ALC01", 0, true, "Invalid Trader!"},
        {"bob", "NOSUCH", 0, true, "Invalid Account!"},
        {"bob", "ALC01", -1, true, "Invalid Type!"},
        {"bob", "ALC01", 2, false, "Invalid Deal id!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        View().OnClear();
        // The pair goes in before the kind and the deal, because naming a pair makes the editor
        // show that pair's stored link or clear its boxes.
        TypePair(c.login, c.account);
        View().KindCombo()->setCurrentIndex(c.kind);
        // The last case skips this and must find the combo empty, although the case before it
        // chose deal 7.
        if (c.deal)
            ChooseDeal(7);
        notify.Clear();
        View().OnCommit();
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.message});
    }
    EXPECT_TRUE(LinkRequests(2).empty());
}

TEST_F(AccountLinks, AManagerSeesTheLinksButCannotChangeThem)
{
    Open("mark", "mark1");
    EXPECT_FALSE(View().Button(LinkCmd::Commit)->isEnabled());
    EXPECT_FALSE(View().Button(LinkCmd::Delete)->isEnabled());
    // A complete pair with a stored link, a kind and a deal: no part is missing, so it is the
    // user's rights that stop both actions.
    TypePair("alice", "ALC01");
    View().KindCombo()->setCurrentIndex(0);
    ChooseDeal(7);
    // The handlers are called directly, past the disabled buttons, and have to hold back by
    // themselves. They do so without a message.
    View().OnCommit();
    View().OnDelete();
    EXPECT_TRUE(notify.Texts().empty());
    EXPECT_TRUE(LinkRequests(2).empty());
    EXPECT_TRUE(LinkRequests(3).empty());
}

TEST_F(AccountLinks, ADealThatArrivesJoinsTheDealComboAndTheChoiceStays)
{
    Open();
    TypePair("alice", "ALC01");
    ChooseDeal(7);
    itemDeal* arrived = FindOrCreateDeal(8);
    CopyText(arrived->name, "EIGHT");
    // The name is filled in before Notify, since the combo's new entry is built from it.
    arrived->Notify();
    EXPECT_GE(View().DealCombo()->findText("8:EIGHT"), 0);
    EXPECT_EQ(View().DealCombo()->currentText(), "7:SEVEN");
}

TEST_F(AccountLinks, TheTraderPickerSetsThePairAndShowsItsLink)
{
    Open();
    TypePair("", "ALC02");
    // Registered before OnPickTrader, which brings the dialog up; the callback then picks the row
    // and confirms it.
    WhenShown<dlgSelectTrader>([](dlgSelectTrader& dialog) {
        CGridCtrl& grid = *dialog.Grid();
        // Looks for the name instead of a fixed row number, so the order of the traders in the
        // dialog does not matter.
        for (int row = 1; row < grid.GetRowCount(); ++row)
            if (grid.GetItemText(row, dlgSelectList::kColName) == "alice")
                grid.SetSelectedRange(row, 0, row, grid.GetColumnCount() - 1);
        dialog.OnOK();
    });
    View().OnPickTrader();
    EXPECT_EQ(View().Edited().traderId, kAlice);
    EXPECT_EQ(View().TraderEdit()->text(), "alice");
    EXPECT_TRUE(View().Flag(viewAcct_Access::kEnable)->isChecked());
    EXPECT_EQ(View().KindCombo()->currentText(), "Owner");
}

// The order manager open first, then the link screen: closing a Deal Edit opened with
// "..." brings the link screen back, not the screen first in the focus chain.
TEST_F(AccountLinks, ClosingADealEditBringsTheLinkScreenBack)
{
    // Open() is not used here, as it would bring up the link screen before the order manager.
    LogOn("ann", "ann1");
    theApp.MainFrame()->activateWindow();
    // Activation comes from the window system with a delay, and without an active window Qt
    // reports no focus widget for the last check.
    ASSERT_TRUE(QTest::qWaitForWindowActive(theApp.MainFrame(), kTestWaitMs));
    theApp.OnCommand(32800);
    theApp.OnCommand(32796);
    frame = frmAcct_Access::Open();
    ASSERT_NE(frame, nullptr);
    QApplication::processEvents();
    ASSERT_EQ(theApp.Screens()->Active(), frame);
    QTest::mouseClick(View().Button(LinkCmd::OpenDeal), Qt::LeftButton);
    QApplication::processEvents();
    ScreenFrame* deal = theApp.Screens()->Active();
    ASSERT_NE(deal, nullptr);
    ASSERT_STREQ(deal->Def().frameClass, "frmDealEdit");
    deal->SubWindow()->close();
    QApplication::processEvents();
    EXPECT_EQ(theApp.Screens()->Active(), frame);
    // isAncestorOf gives false for a null pointer, so this also fails when no widget has the focus
    // at all.
    EXPECT_TRUE(frame->isAncestorOf(QApplication::focusWidget()));
}

} // namespace
