/*
 * Tests the account list against a seeded server: which linked accounts get a row, in what order,
 * and what their cells show. The fixture logs on, opens the screen by its menu command and polls
 * until the rows are there; each test then reads cells through the grid by account id and column
 * name. The client's own timer is replaced by one the test advances, so a refresh comes from
 * RefreshAll, from an advance of the clock or from a notification. Later tests cover linking by
 * click and the stored column widths.
 */
#include "client/managers/accounts/AccountColumns.h"
#include "client/managers/accountgrids/frmMngAccounts.h"
#include "client/managers/accountgrids/viewMngAccount.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "records/IssueInfo.h"
#include "records/StatusText.h"
#include "records/itemAcctLink.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"
#include "tests/client/FrameFixture.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/client/managers/CellWrites.h"
#include "tests/support/TestWait.h"
#include "tests/ui/FakeControlTimers.h"
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridDefs.h"

#include <QMdiSubWindow>

namespace {

namespace col = accountcolumns;

// The account list of the demo firm's manager mark: ALC01 (margin, no positions) and
// the desk accounts DSK01 (margin), DSK02 (cash, here with 50000 buying power) and
// DSK03 (margin CFD).
class AccountListManager : public SeedLogonFixture
{
protected:
    void AdjustSeed(testserver::Seed& seed) override
    {
        for (testserver::SeedAccount& account : seed.accounts) {
            // 1005 is DSK02, the cash account. Its figure equals the 50000 that margin account
            // 1004 shows, so only the account type can explain a different Open BP.
            if (account.id == 1005)
                account.openBuyingPower = 50000;
            // 1001 holds no positions, so its realized P/L can come only from this block: 75.5
            // shows as "$75.50".
            if (account.id == 1001) {
                account.hasLiveFigures = true;
                account.realized = 75.5;
            }
        }
    }

    // ASSERT_* needs a function returning void, so the screen and its view are handed to the test
    // through the two fields.
    void Open()
    {
        LogOn("mark", "mark1");
        theApp.OnCommand(33192); // Trade > More Managers > Accounts
        frame = dynamic_cast<frmMngAccounts*>(theApp.Screens()->Single(*FindScreenByClass("frmMngAccounts")));
        ASSERT_NE(frame, nullptr);
        view = frame->AccountView();
        // Five rows are the header and four accounts. The comma runs a refresh before each count,
        // since the replaced timer does not tick while the test waits.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->RefreshAll(), Grid().GetRowCount() == 5; }, kTestWaitMs));
    }

    CGridCtrlEx& Grid() const { return *view->GridEx(); }
    int Col(const char* name) const { return view->Columns().GetColumnIndex(name); }
    std::string Text(int row, const char* column) const { return Grid().GetItemText(row, Col(column)).toStdString(); }

    // Finds the row by the id kept as item data in the account cell, because the text shows a
    // name. Row 0 is the header; -1 means not listed. A result holds only until rows are added,
    // removed or reordered.
    int Row(uint32_t accid) const
    {
        for (int row = 1; row < Grid().GetRowCount(); ++row)
            if (static_cast<uint32_t>(Grid().GetItemData(row, Col(col::kAccount))) == accid)
                return row;
        return -1;
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int row = 1; row < Grid().GetRowCount(); ++row)
            names.push_back(Text(row, col::kAccount));
        return names;
    }

    FakeControlTimers timers; // the refresh runs when the test says
    frmMngAccounts* frame = nullptr;
    viewMngAccount* view = nullptr;
};

TEST_F(AccountListManager, ShowsTheLinkedAccountsInNameOrderWithTheirFigures)
{
    Open();
    EXPECT_EQ(Names(), (std::vector<std::string>{"ALC01 (day)", "DSK01", "DSK02", "DSK03"}));
    EXPECT_EQ(Grid().GetColumnCount(), 18);
    // The rows written in Open used the earlier multiplier, so they need another refresh. With 2,
    // 50000 becomes 25000.00, padded to ten characters; the margin account keeps 50000.00.
    GetClientConfig().bpMultiplier = 2;
    view->RefreshAll();
    // Open BP: a cash account's buying power divided by the multiplier, a margin one as sent.
    EXPECT_EQ(Text(Row(1005), col::kOpenBP), "  25000.00");
    EXPECT_EQ(Text(Row(1004), col::kOpenBP), "  50000.00");
    EXPECT_EQ(Text(Row(1005), col::kType), "1");
    EXPECT_EQ(Text(Row(1006), col::kType), "2-CFD");
    // Without positions: no unrealized P/L or market value, the equity block's realized P/L.
    const int alc = Row(1001);
    EXPECT_EQ(Text(alc, col::kUnrealized), "$0.00");
    EXPECT_EQ(Text(alc, col::kMarketValue), "$0.00");
    EXPECT_EQ(Text(alc, col::kRealized), "$75.50");
    EXPECT_EQ(Grid().GetCell(alc, Col(col::kRealized))->GetTextClr(), 0x00FF00u);
    EXPECT_EQ(Grid().GetItemBkColour(alc, Col(col::kStatus)), 0xFFFFFFu);
}

TEST_F(AccountListManager, LinksComeAndGoAtTheNextRefresh)
{
    Open();
    order->SendLinkUpdate(201, 1005, 0);
    // An ended link stays on record with flags 0. The update arrives asynchronously, so refreshing
    // before it is in would still list DSK02.
    ASSERT_TRUE(QTest::qWaitFor([] { return FindAcctLink(201, 1005)->flags == 0; }, kTestWaitMs));
    view->RefreshAll();
    EXPECT_EQ(Names(), (std::vector<std::string>{"ALC01 (day)", "DSK01", "DSK03"}));
    // A new link of the trader: its row at the next tick of the 400 ms timer, in name
    // order (the account's record is not in mark's download: its id is its name).
    order->SendLinkUpdate(201, 2001, 0x9);
    // The link must be in before the clock moves, or the tick at 400 ms could pass without it.
    // Nothing has advanced the clock so far, so 399 leaves the list at three rows and one more
    // millisecond fires the refresh.
    ASSERT_TRUE(QTest::qWaitFor([] { return FindAcctLink(201, 2001) != nullptr; }, kTestWaitMs));
    timers.AdvanceMs(399);
    EXPECT_EQ(Names().size(), 3u);
    timers.AdvanceMs(1);
    // Digits sort before letters, which puts "2001" ahead of "ALC01 (day)".
    EXPECT_EQ(Names(), (std::vector<std::string>{"2001", "ALC01 (day)", "DSK01", "DSK03"}));
    EXPECT_EQ(Text(Row(2001), col::kType), "0");
}

// A tick rewrites the rows of the accounts whose figures moved since the last one: none
// when nothing moved, and only the holder's when one symbol's quote moved.
TEST_F(AccountListManager, ATickWritesOnlyTheRowsOfTheAccountsWhoseFiguresMoved)
{
    Open();
    // Waits for a tick that writes nothing, so late logon data cannot be mistaken for the quote's
    // effect. Each try has its own recorder, so writes of earlier tries do not count.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            CellWrites writes(Grid());
            timers.AdvanceMs(400);
            return writes.Rows().empty();
        },
        kTestWaitMs));
    const itemPosition* held = nullptr;
    // A position with zero shares would not change its figures when the price moves, so the first
    // one with shares is taken.
    ForEachPositionOf(1004, [&](itemPosition& position) {
        if (!held && position.shares != 0)
            held = &position;
    });
    ASSERT_NE(held, nullptr);
    CellWrites writes(Grid());
    IssueInfo* info = GetIssueInfo(std::string(TextOf(held->secsym)), 1);
    ASSERT_NE(info, nullptr);
    // All three prices move before the notification, so the figures change whichever of them they
    // are computed from.
    info->bid += 1;
    info->ask += 1;
    info->last += 1;
    info->NotifyLevel1(0);
    timers.AdvanceMs(400);
    std::vector<int> rows;
    for (int row = 1; row < Grid().GetRowCount(); ++row) {
        if (static_cast<uint32_t>(Grid().GetItemData(row, Col(col::kAccount))) == 1004)
            rows.push_back(row);
    }
    // Without this check an empty expected list would match a tick that wrote nothing.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(writes.Rows(), rows);
}

TEST_F(AccountListManager, LiquidityColumnsStayEmptyUntilWrittenAndKeepTheirValue)
{
    Open();
    const int row = Row(1004);
    EXPECT_EQ(Text(row, col::kAddedLiquidity), "");
    EXPECT_EQ(Text(row, col::kRemovedLiquidity), "");
    orderflow::Order o;
    o.trader = o.enteredBy = 201;
    o.account = 1004;
    o.branch = 1;
    o.route = "ARCA";
    o.symbol = "MSFT";
    o.status = orderflow::kBuy;
    o.qty = 100;
    o.price = 101;
    const uint32_t id = order->Flow().PlaceElsewhere(o);
    ASSERT_TRUE(order->Flow().Fill(id, 100, {0, 1, 101.0}));
    // The trade notification alone refreshes the row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Text(row, col::kAddedLiquidity) == "100"; }, kTestWaitMs));
    // The day's shares: the desk's two seeded NOVA fills (200 and 100) and this one.
    EXPECT_EQ(Text(row, col::kShares), "400");
    // The last trade is the fill made above: without it the day's shares go from 400 to 300, while
    // the added liquidity stays at 100.
    ASSERT_TRUE(order->Flow().CancelTrade(order->Flow().Trades().back().id));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->RefreshAll(), Text(row, col::kShares) == "300"; }, kTestWaitMs));
    EXPECT_EQ(Text(row, col::kAddedLiquidity), "100") << "a written value is not cleared";
}

// One click on the row of account 1004: the configured mouse mode, the notification code, the
// column hit, and whether the linked frame should receive the account.
struct ClickCase
{
    int mode;
    int code;
    int col;
    bool links;
};

class AccountListLinks : public AccountListManager, public ::testing::WithParamInterface<ClickCase>
{
};

TEST_P(AccountListLinks, TheAccountCellLinksByTheMouseClickMode)
{
    const ClickCase& c = GetParam();
    Open();
    auto* other = new TestFrame(frame->SubWindow()->mdiArea());
    // Both frames carry link id 3, which makes the second one a receiver for the account list's
    // clicks.
    other->SetLinkID(3);
    other->AddToFrameList();
    frame->SetLinkID(3);
    GetClientConfig().mouseClickMode = c.mode;
    // Calls the grid's notification handler directly, so no mouse event or visible cell is needed.
    Grid().notification(c.code, Row(1004), c.col);
    EXPECT_EQ(other->accounts, c.links ? std::vector<uint32_t>{1004} : std::vector<uint32_t>{});
    delete other->SubWindow();
}

// In column 0, mode 1 links on a left click; mode 0 ignores that and links on a right click. The
// last case repeats the linking left click in column 2, where it must do nothing.
INSTANTIATE_TEST_SUITE_P(Modes, AccountListLinks,
                         ::testing::Values(ClickCase{1, NM_CLICK, 0, true}, ClickCase{0, NM_CLICK, 0, false},
                                           ClickCase{0, NM_RCLICK, 0, true}, ClickCase{1, NM_CLICK, 2, false}));

TEST_F(AccountListManager, TheColumnLayoutSurvivesCloseAndReopen)
{
    Open();
    Grid().SetColumnWidth(Col(col::kStatus), 91);
    frame->SubWindow()->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(DBHelper::GetInstance().FindSection("ACCTMGMT").child("ACCOUNTGRID").child("Columns"));
    theApp.OnCommand(33192);
    // The earlier pointers belong to the closed window. Both are fetched again before Grid() is
    // used, since it reads through view.
    frame = dynamic_cast<frmMngAccounts*>(theApp.Screens()->Single(*FindScreenByClass("frmMngAccounts")));
    ASSERT_NE(frame, nullptr);
    view = frame->AccountView();
    EXPECT_EQ(Grid().GetColumnWidth(Col(col::kStatus)), 91);
}

} // namespace
