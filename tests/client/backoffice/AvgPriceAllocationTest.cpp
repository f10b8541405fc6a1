// Average-price allocation against the test servers: the house accounts and their
// sub-accounts, combinations built in the dialog, the allocations with their quantity
// and commission edits, and what Submit sends, byte by byte.
#include "client/backoffice/allocation/FormGridView.h"
#include "client/backoffice/allocation/TradeCombinationObject.h"
#include "client/backoffice/allocation/dlgTradeCombination.h"
#include "client/backoffice/allocation/frmAdmAvgPriceAllocation.h"
#include "client/backoffice/allocation/viewAdmAvgPriceAllocation.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "records/itemAccount.h"
#include "records/itemTrader.h"
#include "tests/client/backoffice/AllocationFixture.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GV_ITEM.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>

#include <functional>
#include <set>
#include <string>
#include <vector>

// A named namespace: the test files of a unity batch share one translation unit.
namespace avgpriceallocationtest {

using testpeer::Bytes;
using testpeer::PacketWriter;
using V = viewAdmAvgPriceAllocation;

// Status of a stored buy trade that no combination has taken yet. The tests add further bits to
// it, so an expected status reads as this value plus what happened to the trade.
constexpr uint32_t kOpenBuy = itemTrade::kOpen | itemTrade::kBuy;
constexpr uint32_t kInCombination = TradeCombinationObject::kInCombination;
constexpr uint32_t kCommitted = TradeCombinationObject::kCommittedSource;
constexpr uint32_t kCashSub = 1002; // ALC02, made a second sub-account by the tests

// Tests start with Open, which fills frame and view, and wrap it in ASSERT_NO_FATAL_FAILURE,
// because a failed ASSERT inside a helper returns from that helper alone and the test would go on
// with null pointers. The other helpers drive the view through its own handlers and widgets.
class AvgPriceAllocation : public AllocationFixture
{
protected:
    void TearDown() override
    {
        // Takes back the link that Open wrote into ALC02's record, while the base fixture is still
        // up. The null check covers a test that failed before the account was there.
        if (itemAccount* alc02 = FindAccount(kCashSub))
            CopyText(alc02->main.bankAccount, "");
        AllocationFixture::TearDown();
    }

    // Logged on with BOB01's trades 8001 (100 at 10.005) and 8002 (200 at 10.010), ALC02
    // a second sub-account of BOB01, and the screen open.
    void Open(const char* user = "ann", const char* password = "ann1")
    {
        // The log-on comes first because the account found below is used without a null check.
        // Trades and the sub-account link are in place before the screen opens, so it starts from
        // the full data.
        LogOnEmpty(user, password);
        Store(Trade(8001, 100, 10.005));
        Store(Trade(8002, 200, 10.010));
        CopyText(FindAccount(kCashSub)->main.bankAccount, "BOB01");
        theApp.OnCommand(33311);
        // The cast yields null when the screen is missing or of another class. The ASSERT then
        // ends Open before view is read from it.
        frame = dynamic_cast<frmAdmAvgPriceAllocation*>(
            theApp.Screens()->Single(*FindScreenByClass("frmAdmAvgPriceAllocation")));
        ASSERT_NE(frame, nullptr);
        view = frame->Allocation();
    }

    // On a combo box that is not editable, Qt selects the item with exactly this text and changes
    // nothing if there is none. The blank item is therefore chosen with " ", not with an empty
    // string.
    void ChooseHouse(const char* name) { view->HouseAccountBox()->setCurrentText(QLatin1String(name)); }
    // "Add Combination Trades" with 8001 and 8002 combined in the dialog.
    void AddCombination()
    {
        // The steps for the dialog are registered before OnAddCombinations is called, since the
        // dialog is worked from within that call. When it returns, the tests expect the
        // combination to be in the list.
        WhenShown<dlgTradeCombination>([](dlgTradeCombination& dialog) {
            dialog.findChild<QComboBox*>(QStringLiteral("1034"))->setCurrentText(QStringLiteral("ARCA"));
            dialog.OnFilter();
            CGridCtrl& trades = *dialog.TradeGrid();
            // Row 0 is the header, so the selection starts at row 1. With the two trades listed
            // the row count is 3 and the range covers rows 1 to 2.
            trades.SetSelectedRange(1, 0, trades.GetRowCount() - 1, dlgTradeCombination::kColumnCount - 1);
            dialog.OnAddCombination();
            dialog.OnOK();
        });
        view->OnAddCombinations();
    }
    // Takes a grid row, so the first combination is 1. Moving the focus cell is what makes a
    // combination the current one; no separate call is needed.
    void SelectCombination(int row) { view->CombinationList()->Grid()->SetFocusCell(row, V::kColAccount); }
    void SelectSubAccount(uint32_t accountId)
    {
        QListWidget& list = *view->SubAccounts();
        // Clearing the current row first means an id that matches no item leaves nothing selected.
        // The "no sub-account picked" case passes 0 to get that state.
        list.setCurrentRow(-1);
        for (int i = 0; i < list.count(); ++i)
            if (list.item(i)->data(Qt::UserRole).toUInt() == accountId)
                list.setCurrentRow(i);
    }
    void AddSubAccount(uint32_t accountId)
    {
        SelectSubAccount(accountId);
        view->OnAddAccount();
    }
    CGridCtrl& Allocations() const { return *view->AllocationGrid()->Grid(); }
    // Looks the row up by account id on each call, because a newly added allocation goes on top
    // and shifts the rows below it.
    int RowOf(uint32_t accountId) const { return view->AllocationGrid()->RowOfData(static_cast<int32_t>(accountId)); }
    QString Cell(uint32_t accountId, int col) const { return Allocations().GetItemText(RowOf(accountId), col); }
    // Ends an in-place edit with the given text, so the screen's own checks run on it. A refused
    // text leaves the cell with its former value, which the tests read back through Cell.
    void Type(uint32_t accountId, int col, const char* text)
    {
        GV_ITEM item;
        item.row = RowOf(accountId);
        item.col = col;
        item.strText = QLatin1String(text);
        Allocations().OnEndInPlaceEdit(item);
    }
    QStringList SubAccountTexts() const
    {
        QStringList texts;
        for (int i = 0; i < view->SubAccounts()->count(); ++i)
            texts << view->SubAccounts()->item(i)->text();
        // Sorted so that the comparisons do not depend on the order in which the list shows the
        // accounts.
        texts.sort();
        return texts;
    }

    // A new GADG trade of Bob's as Commit sends it: trader, account, order, route "X",
    // status, quantity, price 10.008, symbol, the commission when not 0, execution time.
    static Bytes NewTrade(uint32_t account, uint32_t status, int32_t qty, double commission = 0)
    {
        PacketWriter w = PacketWriter::Order(1021);
        // The flag word must agree with the fields that follow. Bit 23 stands for the commission
        // and is set only when one is written: with 1.5 the word becomes 0x01871286, with 0 it
        // stays 0x01071286 and the field is left out.
        w.U8(1).U32(0x01071286 | (commission != 0 ? 1u << 23 : 0));
        // The price is the rounded average, not the full quotient 10.00833..., and the bytes are
        // compared exactly.
        w.U32(kBob).U32(account).U32(4100).Str("X").U32(status).I32(qty).F64(10.008).Str("GADG");
        if (commission != 0)
            w.F64(commission);
        return w.U32(kExecuted).Done();
    }

    // Both are null until Open has run. The fixture only borrows them and deletes neither.
    frmAdmAvgPriceAllocation* frame = nullptr;
    viewAdmAvgPriceAllocation* view = nullptr;
};

// Walks one open screen through choosing a house account, combining trades and going back to the
// blank item, checking messages, sub-accounts and combinations after each step.
TEST_F(AvgPriceAllocation, HouseAccountsListTheirSubAccounts)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // The demo's house account and the sub-account that names it, as the server sent them.
    EXPECT_TRUE(FindAccount(kHouse)->GetFlagBit21());
    EXPECT_EQ(TextOf(FindAccount(kSubAccount)->main.bankAccount), "BOB01");
    // BOB01 is listed once although two sub-accounts name it.
    EXPECT_EQ(ComboTexts(view->HouseAccountBox()), (QStringList{" ", "BOB01"}));
    EXPECT_EQ(frame->SubWindow()->size(), QSize(875, 705));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Average Trade Allocate"));

    // The cases run in order on the same screen and build on each other: the last one needs the
    // combination made by the one before it. An empty texts list means that no message may appear.
    const struct
    {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> texts;
        QStringList subAccounts;
        size_t combinations;
    } cases[] = {
        {"no house account yet", [this] { view->OnAddCombinations(); }, {" Please choose one House Account ."}, {}, 0},
        {"BOB01", [this] { ChooseHouse("BOB01"); }, {}, {"ALC02", "BOB02"}, 0},
        {"a combination", [this] { AddCombination(); }, {}, {"ALC02", "BOB02"}, 1},
        {"the blank item drops it", [this] { ChooseHouse(" "); }, {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notify.Clear();
        c.act();
        EXPECT_EQ(notify.Texts(), c.texts);
        EXPECT_EQ(SubAccountTexts(), c.subAccounts);
        EXPECT_EQ(view->CombinationCount(), c.combinations);
        // The extra 1 is the header row, so an empty list has a row count of 1.
        EXPECT_EQ(view->CombinationList()->Grid()->GetRowCount(), static_cast<int>(c.combinations) + 1);
    }
    // The dropped combination gave its trades free again.
    EXPECT_EQ(FindTrade(8001)->status, kOpenBuy);
}

// Follows one combination of 300 shares through adding, editing and removing allocations, with the
// share left checked after each step.
TEST_F(AvgPriceAllocation, CombinationsAndTheirAllocations)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ChooseHouse("BOB01");
    AddCombination();
    ASSERT_EQ(view->CombinationList()->Grid()->GetRowCount(), 2);
    QStringList row;
    for (int col = V::kColAccount; col < V::kColumnCount; ++col)
        row << view->CombinationList()->Grid()->GetItemText(1, col);
    // The quantity is 100 + 200 = 300. The price is weighted by quantity: (100 * 10.005 + 200 *
    // 10.010) / 300 = 3002.5 / 300, shown as 10.008.
    EXPECT_EQ(row.mid(0, 8), (QStringList{"BOB01", "bob", "B", "GADG", "300", "10.008", "0.00", "X"}));
    EXPECT_EQ(row.last(), "Marg");
    // The trades are marked: no later dialog offers them.
    EXPECT_EQ(FindTrade(8001)->status, kOpenBuy | kInCombination);

    // Each case starts from the rows and quantities the previous one left, so the order matters.
    // shareLeft is 300 less the quantities in the rows: 100 to BOB02 leaves 200, and 150 more to
    // ALC02 leaves 50. "All >>" also discards ALC02's 150, which brings it back to 300.
    const struct
    {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> texts;
        std::vector<uint32_t> allocated;
        const char* shareLeft;
    } cases[] = {
        {">> without a current combination", [this] { AddSubAccount(kSubAccount); },
         {"Please select one Combination Trade."}, {}, ""},
        {"All >> without one", [this] { view->OnAddAllAccounts(); }, {"Please select one Combination Trade."}, {}, ""},
        {"the combination chosen", [this] { SelectCombination(1); }, {}, {}, "300"},
        {"no sub-account picked", [this] { SelectSubAccount(0); view->OnAddAccount(); },
         {"Please select one Account."}, {}, "300"},
        {"BOB02", [this] { AddSubAccount(kSubAccount); }, {}, {kSubAccount}, "300"},
        {"BOB02 twice", [this] { AddSubAccount(kSubAccount); }, {"This Account have existed on right side!"},
         {kSubAccount}, "300"},
        {"ALC02", [this] { AddSubAccount(kCashSub); }, {}, {kSubAccount, kCashSub}, "300"},
        {"100 to BOB02", [this] { Type(kSubAccount, V::kColQty, "100"); }, {}, {kSubAccount, kCashSub}, "200"},
        {"150 to ALC02", [this] { Type(kCashSub, V::kColQty, "150"); }, {}, {kSubAccount, kCashSub}, "50"},
        // The newest row is on top: BOB02's is the second row. 150 elsewhere + 200 > 300.
        {"200 in the second row: past the total",
         [this] {
             // Keeps the case meaningful: the total has to be checked for a row other than the
             // first. A failure here leaves only this lambda.
             ASSERT_EQ(RowOf(kSubAccount), 2);
             Type(kSubAccount, V::kColQty, "200");
             EXPECT_EQ(Cell(kSubAccount, V::kColQty), "100");
         },
         {"More than total share of combination trade, Please input again!"}, {kSubAccount, kCashSub}, "50"},
        {"BOB02 taken out with <<",
         [this] {
             // The focus cell decides which row is removed. BOB02's 100 shares go back to the
             // rest, so 50 becomes 150.
             Allocations().SetFocusCell(RowOf(kSubAccount), V::kColQty);
             view->OnRemoveAccount();
         },
         {}, {kCashSub}, "150"},
        {"All >>: one zero row per sub-account", [this] { view->OnAddAllAccounts(); }, {}, {kSubAccount, kCashSub},
         "300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notify.Clear();
        c.act();
        EXPECT_EQ(notify.Texts(), c.texts);
        // A set, because the display order of the rows is not what this table checks. Reading
        // starts at row 1, below the header.
        std::set<uint32_t> rows;
        for (int r = 1; r < Allocations().GetRowCount(); ++r)
            rows.insert(static_cast<uint32_t>(Allocations().GetItemData(r, V::kColKey)));
        EXPECT_EQ(rows, std::set<uint32_t>(c.allocated.begin(), c.allocated.end()));
        EXPECT_EQ(view->ShareLeft()->text(), QLatin1String(c.shareLeft));
    }
    // Every cell but QTY and Comm. is read-only; a margin sub-account's row shows
    // "Marg", a cash one's "Cash".
    EXPECT_FALSE(Allocations().IsCellEditable(RowOf(kSubAccount), V::kColAccount));
    EXPECT_TRUE(Allocations().IsCellEditable(RowOf(kSubAccount), V::kColQty));
    EXPECT_EQ(Cell(kSubAccount, V::kColType), "Marg");
    EXPECT_EQ(Cell(kCashSub, V::kColType), "Cash");

    // ALC02's row holds 0 after "All >>", so 300 is accepted and uses up the combination. Both
    // ways of adding accounts must then refuse, which gives the same message twice.
    Type(kSubAccount, V::kColQty, "300");
    notify.Clear();
    view->OnAddAllAccounts();
    AddSubAccount(kSubAccount);
    EXPECT_EQ(notify.Texts(),
              (std::vector<std::string>(2, "The Combination Trade you choose, is already been allocated.")));
}

// Checks typed text on a single allocation: what is accepted, which message a refusal gives, and
// that the cell and the stored trade stay in step.
TEST_F(AvgPriceAllocation, TypedQuantitiesAndCommissions)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ChooseHouse("BOB01");
    AddCombination();
    SelectCombination(1);
    AddSubAccount(kSubAccount);
    // State carries over from case to case, so a refused text expects the values of the last
    // accepted one. For example "12a" and "-5" leave the 120 typed first. Of the negative
    // commissions tried, -1 passes and -2 is refused.
    const struct
    {
        const char* name;
        int col;
        const char* typed;
        std::vector<std::string> texts;
        const char* cell;
        int32_t qty;
        double commission;
    } cases[] = {
        {"a quantity", V::kColQty, "120", {}, "120", 120, 0},
        {"not a number", V::kColQty, "12a", {"Number only and positive !"}, "120", 120, 0},
        {"negative", V::kColQty, "-5", {"Number only and positive !"}, "120", 120, 0},
        {"past any integer", V::kColQty, "99999999999999999999",
         {"More than total share of combination trade, Please input again!"}, "120", 120, 0},
        {"empty: none", V::kColQty, "", {}, "0", 0, 0},
        {"1.5 stored", V::kColComm, "1.5", {}, "1.50", 0, 1.5},
        {"the default -1", V::kColComm, "-1", {}, "-1.00", 0, -1},
        {"letters", V::kColComm, "abc", {"Digital only !"}, "-1.00", 0, -1},
        {"another negative", V::kColComm, "-2", {"Digital only !"}, "-1.00", 0, -1},
        {"two points", V::kColComm, "1.2.3", {"Digital only !"}, "-1.00", 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notify.Clear();
        Type(kSubAccount, c.col, c.typed);
        EXPECT_EQ(notify.Texts(), c.texts);
        EXPECT_EQ(Cell(kSubAccount, c.col), QLatin1String(c.cell));
        // BOB02's is the only allocation, so the front one is the one being edited. Both fields
        // are compared after each edit, which also shows that typing in one column leaves the
        // other alone.
        const itemTrade& allocation = *view->Current()->Allocations().front();
        EXPECT_EQ(allocation.qty, c.qty);
        EXPECT_EQ(allocation.commision, c.commission);
    }
}

// Takes a submission through its refusals to the confirmed one, then compares the packets sent,
// and submits again to see that nothing goes out twice.
TEST_F(AvgPriceAllocation, SubmitCommitsEveryCombinationOnce)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ChooseHouse("BOB01");
    notify.Clear();
    // Without a combination, Submit stops at this message and asks no question.
    view->OnSubmitAllocation();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{" Nothing changed ."});

    AddCombination();
    SelectCombination(1);
    AddSubAccount(kSubAccount);
    AddSubAccount(kCashSub);
    AddSubAccount(1001);
    // 100 + 150 = 250 of 300 shares, which leaves the 50 that the first case is refused for. The
    // second case raises BOB02 to 150 and so completes the 300.
    Type(kSubAccount, V::kColQty, "100");
    Type(kCashSub, V::kColQty, "150");
    Type(kCashSub, V::kColComm, "1.5");
    // Compared as a whole string, so spaces, line break and wording must match what the screen
    // shows.
    const std::string question =
        "Are you sure you want to make this attribution ? \n (The allocation is irreverisble, Please choose "
        "cafefully ! )";
    // sent is the running total of trade updates, not the number per case. It stays at 5 in the
    // last case because the second submission adds none.
    const struct
    {
        const char* name;
        std::function<void()> set;
        std::vector<PromptAnswer> answers;
        std::vector<std::string> texts;
        size_t sent;
    } cases[] = {
        {"50 shares left", [] {}, {},
         {" There is one or more Combination Trade that has not been allocated , \n Please make sure allocate all "
          "share and try again."},
         0},
        {"all handed out, the question cancelled", [this] { Type(kSubAccount, V::kColQty, "150"); },
         {PromptAnswer::Cancel}, {question}, 0},
        {"confirmed", [] {}, {PromptAnswer::Ok}, {question}, 5},
        {"a second time: committed already", [] {}, {PromptAnswer::Ok}, {question}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        notify.Clear();
        // Answers are queued before Submit, as the question is asked during that call. The first
        // case has none because it is refused before the question.
        for (PromptAnswer answer : c.answers)
            notify.Script({answer});
        view->OnSubmitAllocation();
        EXPECT_EQ(notify.Texts(), c.texts);
        EXPECT_EQ(TradeUpdates().size(), c.sent);
    }
    const std::vector<Bytes> sent = TradeUpdates();
    ASSERT_EQ(sent.size(), 5u);
    // Expected update of a source trade: just its id and new status. The trade keeps its
    // combination mark and gains the committed one.
    const auto source = [](uint32_t id) {
        return PacketWriter::Order(1021).U8(1).U32(0x1001).U32(id).U32(kOpenBuy | kInCombination | kCommitted).Done();
    };
    // The two sources may come in either order, but both must precede the combined trade at index
    // 2.
    EXPECT_EQ((std::set<Bytes>{sent[0], sent[1]}), (std::set<Bytes>{source(8001), source(8002)}));
    // The combined trade is booked on the house account for all 300 shares, marked as a
    // combination and without the open bit that the allocations carry.
    EXPECT_EQ(sent[2], NewTrade(kHouse, itemTrade::kBuy | kInCombination, 300));
    // The allocations in the order they were added; ALC01 has no shares and is not sent.
    EXPECT_EQ(sent[3], NewTrade(kSubAccount, kOpenBuy, 150));
    // ALC02 is a cash account, so its status gains the cash bit, which BOB02's margin allocation
    // lacks. Its 1.5 commission adds the optional field.
    EXPECT_EQ(sent[4], NewTrade(kCashSub, kOpenBuy | itemTrade::kCash, 150, 1.5));
}

// Checks who may submit by changing the logged-on trader between attempts on the same, fully
// allocated combination.
TEST_F(AvgPriceAllocation, SubmitNeedsAdminOrTheAccountsBranchManager)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ChooseHouse("BOB01");
    AddCombination();
    SelectCombination(1);
    AddSubAccount(kSubAccount);
    // Hands out all 300 shares, so that the check for unallocated shares cannot be what stops a
    // submission.
    Type(kSubAccount, V::kColQty, "300");
    // A copy of the trader as logged on. The cases alter the global CurrentTrader, and this is
    // what it is restored from.
    const itemTrader admin = CurrentTrader;
    // A null text means the trader has the rights and the confirmation question is expected
    // instead of the refusal.
    const struct
    {
        const char* name;
        bool manager;
        uint32_t branch;
        const char* text;
    } cases[] = {
        {"a manager of another branch", true, 4, "Only Admin or the account's branch manager can allocate trades!"},
        {"the accounts' branch manager", true, 2, nullptr},
        {"an administrator", false, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the previous case first; otherwise the administrator case would still run as a
        // manager.
        CurrentTrader = admin;
        if (c.manager) {
            CurrentTrader.SetManager();
            CurrentTrader.branchId = c.branch;
        }
        notify.Clear();
        // Cancelling keeps the combination uncommitted, so the next case meets the same state.
        notify.Script({PromptAnswer::Cancel});
        view->OnSubmitAllocation();
        // Past the rights, the question comes (and is cancelled).
        ASSERT_EQ(notify.Texts().size(), 1u);
        if (c.text)
            EXPECT_EQ(notify.Texts().front(), c.text);
        else
            EXPECT_TRUE(notify.Texts().front().starts_with("Are you sure"));
    }
    CurrentTrader = admin;
    // Each attempt was either refused or cancelled, so no trade update may have gone out.
    EXPECT_TRUE(TradeUpdates().empty());
}

} // namespace avgpriceallocationtest
