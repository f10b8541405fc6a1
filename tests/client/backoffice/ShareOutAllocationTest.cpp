// The buying-power and position allocation screens against the test servers: the
// firm and sub-account rows, the edits within what the firm has available, and what
// Submit sends, byte by byte. No command opens these screens: the tests make them by
// class.
#include "client/backoffice/allocation/AllocationForm.h"
#include "client/backoffice/allocation/FirmAccount.h"
#include "client/backoffice/allocation/FormGridView.h"
#include "client/backoffice/allocation/frmAdmBPAllocate.h"
#include "client/backoffice/allocation/frmAdmPOSAllocate.h"
#include "client/backoffice/allocation/viewAdmBPAllocate.h"
#include "client/backoffice/allocation/viewAdmPOSAllocate.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "records/itemAccount.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"
#include "tests/client/backoffice/AllocationFixture.h"
#include "tests/support/TestWait.h"
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GV_ITEM.h"

#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <limits>
#include <string>
#include <vector>

// A named namespace: the test files of a unity batch share one translation unit.
namespace shareoutallocationtest {

using testpeer::Bytes;
using testpeer::PacketWriter;

// BOB01 (2001) is the firm account, which has its own grid and no row among the sub-accounts.
// ALC02 (1002), DSK01 (1004) and DSK02 (1005) are the sub-accounts whose rows the tests edit.
constexpr uint32_t kFirm = 2001, kCash = 1002, kDesk = 1004, kDeskCash = 1005;
constexpr const char* kNoAuthority = "No Authority!";

// Shared base of both screens' tests. A test sets the firm's figures by hand, makes the screen,
// fills its rows with a request or a search, and only then types into cells, since an account has
// no row before that.
class ShareOut : public AllocationFixture
{
protected:
    void TearDown() override
    {
        // The firm account's values are shared state that outlives a test, so they are emptied
        // here. Otherwise the next test would start with this one's firm account and available
        // figure.
        FirmAccount() = FirmAccountValues{};
        AllocationFixture::TearDown();
    }

    // Logged on as ann; BOB01 the firm account.
    void LogOnWithFirm(double total, double available)
    {
        LogOnEmpty();
        FirmAccount() = FirmAccountValues{kFirm, total, available};
    }
    template <class Frame>
    static Frame* Make(const char* frameClass)
    {
        // The class name must belong to a defined screen, because the definition is dereferenced
        // unchecked. A screen of another type gives null, which each Open asserts against.
        return dynamic_cast<Frame*>(theApp.Screens()->Create(*FindScreenByClass(frameClass)));
    }
    static int RowOf(const FormGridView& grid, uint32_t accountId)
    {
        // Gives -1 for an account without a row, which is how the tests check that the firm is
        // left out of the sub-account grid.
        return grid.RowOfData(static_cast<int32_t>(accountId));
    }
    static void Type(FormGridView& grid, uint32_t accountId, int col, const char* text)
    {
        GV_ITEM item;
        item.row = RowOf(grid, accountId);
        item.col = col;
        item.strText = QLatin1String(text);
        // Calls the grid's end-of-edit handler directly, as if the in-place editor had just closed
        // with this text. No editor widget or key event is involved, so the account must already
        // have a row.
        grid.Grid()->OnEndInPlaceEdit(item);
    }
    static QStringList RowTexts(const FormGridView& grid, int row, int count)
    {
        QStringList texts;
        for (int col = 0; col < count; ++col)
            texts << grid.Grid()->GetItemText(row, col);
        return texts;
    }
    // Runs `act` as a manager, not an administrator.
    static void AsManager(const std::function<void()>& act)
    {
        // The whole trader record is copied, because SetManager changes the global one in place
        // and the later cases of the same test need the administrator back.
        const itemTrader admin = CurrentTrader;
        CurrentTrader.SetManager();
        act();
        CurrentTrader = admin;
    }
};

// --- buying power ---

class BPAllocation : public ShareOut
{
protected:
    using V = viewAdmBPAllocate;

    // The screen made, and every account's open buying power 0 in the client's table.
    void Open(double available)
    {
        LogOnWithFirm(100000, available);
        // With every account at 0, the sums the tests expect come from the typed figures alone,
        // whatever the accounts held at logon.
        ForEachAccount([](itemAccount& account) { account.equity.openBuyingPower = 0; });
        frame = Make<frmAdmBPAllocate>("frmAdmBPAllocate");
        // A fatal assertion leaves only this function, so callers wrap Open in
        // ASSERT_NO_FATAL_FAILURE. Without that the test would go on with a null view.
        ASSERT_NE(frame, nullptr);
        view = frame->Allocation();
    }
    QString SubCell(uint32_t accountId) const
    {
        return view->SubGrid()->Grid()->GetItemText(RowOf(*view->SubGrid(), accountId), V::kColOpenBP);
    }
    std::vector<Bytes> EquityRequests() const
    {
        // Other requests may share number 1101 and sub-code 2. The byte after the sub-code tells
        // the equity ones apart, and the size is checked first so that a short packet is never
        // read past its end.
        std::vector<Bytes> found;
        for (const Bytes& bytes : Requests(1101, 2))
            if (bytes.size() > 5 && bytes[5] == 0x10)
                found.push_back(bytes);
        return found;
    }
    // 1101 sub-code 2, equity part: account id and open buying power (mask 0x3), then
    // the code part.
    static Bytes Equity(uint32_t account, double openBP, char accountCode, char memberCode)
    {
        // The requests are compared as whole byte strings, so the width and order of each field
        // count as much as its value. The account id is written twice, once for each part.
        return PacketWriter::Order(1101)
            .U8(2)
            .U8(0x10)
            .U16(0x3)
            .U32(account)
            .F64(openBP)
            .U16(0)
            .U16(0xFF)
            .U32(account)
            .Str("")
            .U8(static_cast<uint8_t>(accountCode))
            .U8(static_cast<uint8_t>(memberCode))
            .Done();
    }

    frmAdmBPAllocate* frame = nullptr;
    viewAdmBPAllocate* view = nullptr;
};

// A buying power the server sends past what a whole number holds shows at the limit,
// never as a wrapped negative figure.
TEST(BPAllocationFigures, ABuyingPowerIsCutToItsWholeNumberAndHeldAtTheLimits)
{
    constexpr long long kMax = std::numeric_limits<long long>::max();
    constexpr long long kMin = std::numeric_limits<long long>::min();
    // The fraction is cut toward zero, so -7.9 gives -7 where rounding down would give -8. 1e20
    // lies past the largest long long, about 9.22e18, and converting it directly would be
    // undefined behaviour in C++; the limit is expected instead. Not-a-number has no nearest limit
    // and gives 0.
    const struct
    {
        double value;
        long long whole;
    } cases[] = {{12345.99, 12345}, {-0.5, 0}, {-7.9, -7}, {1e20, kMax}, {-1e20, kMin},
                 {std::numeric_limits<double>::infinity(), kMax}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(allocation::WholeNumber(c.value), c.whole) << c.value;
}

// Follows the screen from a refused request through a granted one to a series of edits on one
// cell, checking after each edit that the sub total and the firm's row agree with it.
TEST_F(BPAllocation, RequestListsTheAccountsAndEditsStayWithinTheAvailableBuyingPower)
{
    ASSERT_NO_FATAL_FAILURE(Open(400));
    EXPECT_FALSE(view->Button(V::kLoadConfig)->isEnabled());
    notify.Clear();
    AsManager([this] { view->OnRequest(); });
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{kNoAuthority});
    // The one row is the header: the refusal comes before any account is listed.
    EXPECT_EQ(view->SubGrid()->Grid()->GetRowCount(), 1);

    view->OnRequest();
    EXPECT_EQ(view->Field(V::kTotalBP)->text(), "100000");
    EXPECT_EQ(view->Field(V::kAvailableBP)->text(), "400");
    EXPECT_EQ(RowOf(*view->SubGrid(), kFirm), -1);
    ASSERT_GT(RowOf(*view->SubGrid(), kCash), 0);
    EXPECT_EQ(RowTexts(*view->FirmGrid(), 1, V::kColumnCount), (QStringList{"2001", "BOB01", "LA", "Open", "M", "0"}));
    // The account column is locked while open buying power can be edited.
    EXPECT_FALSE(view->SubGrid()->Grid()->IsCellEditable(RowOf(*view->SubGrid(), kCash), V::kColAccount));
    EXPECT_TRUE(view->SubGrid()->Grid()->IsCellEditable(RowOf(*view->SubGrid(), kCash), V::kColOpenBP));

    // The cases run in order on the same cell of ALC02. The available figure is 400, so 500 is
    // refused and 300 accepted. The last case starts from that 300, and its refusal puts the cell
    // and both totals at 0 rather than back at 300.
    const struct
    {
        const char* name;
        const char* typed;
        std::vector<std::string> texts;
        const char* cell;
        const char* total;
    } cases[] = {
        {"500 of 400 available", "500",
         {"The buying power of total sub account is large than available bp, please change the number!"}, "0", "0"},
        {"not a number", "3x", {"Number only and positive !"}, "0", "0"},
        {"negative", "-5", {"Number only and positive !"}, "0", "0"},
        {"300", "300", {}, "300", "300"},
        {"past any integer", "99999999999999999999",
         {"The buying power of total sub account is large than available bp, please change the number!"}, "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notify.Clear();
        Type(*view->SubGrid(), kCash, V::kColOpenBP, c.typed);
        EXPECT_EQ(notify.Texts(), c.texts);
        EXPECT_EQ(SubCell(kCash), QLatin1String(c.cell));
        EXPECT_EQ(view->Field(V::kSubTotal)->text(), QLatin1String(c.total));
        // The firm's open buying power is the sum of the sub-accounts' figures, so it has to move
        // with the sub total on each edit, refused ones included.
        EXPECT_EQ(view->FirmGrid()->Grid()->GetItemText(1, V::kColOpenBP), QLatin1String(c.total));
    }
    // Edits change only the screen. Nothing goes to the server before Submit, not even for the
    // accepted 300.
    EXPECT_TRUE(EquityRequests().empty());
}

// The cases build on one another: the 300 typed in the second stays in the row for the third and
// fourth. Reordering them would change what Submit finds to send.
TEST_F(BPAllocation, SubmitSendsTheChangedAccountsThenTheFirm)
{
    ASSERT_NO_FATAL_FAILURE(Open(400));
    view->OnRequest();
    const std::string over =
        "Total BP of all Sub Accounts should be less than Total Available BP.\nPlease Change the Sub Accounts BP and "
        "try it again.";
    const struct
    {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> texts;
        std::vector<Bytes> sent;
    } cases[] = {
        {"not an administrator", [this] { AsManager([this] { view->OnSubmit(); }); }, {kNoAuthority}, {}},
        {"no firm account set",
         [this] {
             // An account id of 0 stands for no firm account. The edit itself is still accepted,
             // and only Submit refuses; the id is put back for the cases that follow.
             FirmAccount().accountId = 0;
             Type(*view->SubGrid(), kCash, V::kColOpenBP, "300");
             view->OnSubmit();
             FirmAccount().accountId = kFirm;
         },
         {kNoFirmAccount}, {}},
        {"less available than shared out now",
         [this] {
             // The 300 was within the available 400 when typed. Lowering the figure to 200
             // afterwards shows that Submit checks the total again instead of relying on the check
             // made at the edit.
             FirmAccount().availableBuyingPower = 200;
             view->OnSubmit();
             FirmAccount().availableBuyingPower = 400;
         },
         {over}, {}},
        {"sent", [this] { view->OnSubmit(); }, {"It's done!"},
         {Equity(kCash, 300, 'A', 'N'), Equity(kFirm, 300, 'I', 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notify.Clear();
        c.act();
        EXPECT_EQ(notify.Texts(), c.texts);
        EXPECT_EQ(EquityRequests(), c.sent);
    }
    // Once the server has the new figures, nothing differs any more.
    ASSERT_TRUE(QTest::qWaitFor([] { return FindAccount(kCash)->equity.openBuyingPower == 300; }, kTestWaitMs));
    // Submit looks for rows that differ from the client's account table. The other sub-account
    // rows still show 0, so their table entries are set to 0 too; any other figure there would
    // count as a change and spoil the expected message.
    ForEachAccount([](itemAccount& account) {
        if (account.Id() != kCash)
            account.equity.openBuyingPower = 0;
    });
    notify.Clear();
    view->OnSubmit();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Nothing has changed!"});
}

// --- positions ---

class POSAllocation : public ShareOut
{
protected:
    using V = viewAdmPOSAllocate;

    // The screen made, and DSK01 holding 100 initial shares of ZZTST at 10.00 on margin,
    // 150 shares now.
    void Open()
    {
        // The buying power figures play no part in the position tests, so both are 0; only the
        // firm's account id matters here.
        LogOnWithFirm(0, 0);
        itemPosition held;
        held.accid = kDesk;
        CopyText(held.secsym, "ZZTST");
        held.type = itemPosition::kMargin;
        held.brid = 1;
        // The 50 shares between the initial 100 and the current 150 stand for the day's trading.
        // An edit of the initial shares keeps that difference, so 200 initial shares give 250
        // current ones.
        held.initShares = 100;
        held.initPrice = 10;
        held.shares = 150;
        held.avgCost = 10;
        // The position goes straight into the client's table with every mask bit set, before the
        // screen is made, so that a search can find it.
        UpdatePosition(held, 0xFFFF);
        frame = Make<frmAdmPOSAllocate>("frmAdmPOSAllocate");
        ASSERT_NE(frame, nullptr);
        view = frame->Allocation();
    }
    void Search(const char* symbol, int type)
    {
        view->SymbolInput()->setText(QLatin1String(symbol));
        // An index of -1 clears the combo box's choice, which is how a test searches without a
        // type. Index 1 is margin.
        view->TypeInput()->setCurrentIndex(type);
        view->OnSearch();
    }
    QString SubCell(uint32_t accountId, int col) const
    {
        return view->SubGrid()->Grid()->GetItemText(RowOf(*view->SubGrid(), accountId), col);
    }
    QStringList FirmTotals() const
    {
        const CGridCtrl& firm = *view->FirmGrid()->Grid();
        // Row 1 is the firm's row, below the header. The order matches the columns of the test
        // cases: initial shares, current shares, initial price.
        return {firm.GetItemText(1, V::kColInitShare), firm.GetItemText(1, V::kColShares),
                firm.GetItemText(1, V::kColInitPrice)};
    }
    // The list holds what has been sent since the test began and is not emptied between cases, so
    // each case's expectation includes the requests of the cases before it.
    std::vector<Bytes> PositionRequests() const { return Requests(1102, 2); }
    // 1102 sub-code 2 of ZZTST on margin.
    static Bytes Position(uint16_t mask, uint32_t account, uint32_t branch, int32_t initShares, double initPrice,
                          int32_t shares)
    {
        // The fields up to the current shares are written whatever the mask says. Only the average
        // cost depends on its bit, and then it is 0.
        PacketWriter w = PacketWriter::Order(1102);
        w.U8(2).U16(mask).U32(account).Str("ZZTST").U8(itemPosition::kMargin).U32(branch);
        w.I32(initShares).F64(initPrice).I32(shares);
        if (mask & itemPosition::kBitAvgCost)
            w.F64(0);
        return w.Done();
    }

    frmAdmPOSAllocate* frame = nullptr;
    viewAdmPOSAllocate* view = nullptr;
};

TEST_F(POSAllocation, SearchShowsThePositionsAndTheirSums)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(frame->windowTitle(), "Position Allocation");
    EXPECT_EQ(view->TypeInput()->currentText(), "2");
    // The refused searches come first, so the figures checked after the loop are those of the
    // last, successful one.
    const struct
    {
        const char* name;
        const char* symbol;
        int type;
        std::vector<std::string> texts;
    } cases[] = {
        {"no symbol", "", 1, {"Please Input the Equity Symbol."}},
        {"no type", "ZZTST", -1, {"Please choose the position type"}},
        {"ZZTST on margin", "ZZTST", 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notify.Clear();
        Search(c.symbol, c.type);
        EXPECT_EQ(notify.Texts(), c.texts);
    }
    // The sub total of 100 counts DSK01's initial shares, not the 150 it holds now.
    const QStringList shown{view->Field(V::kSymbolShown)->text(), view->Field(V::kTotal)->text(),
                            view->Field(V::kAvailable)->text(), view->Field(V::kInitPriceShown)->text(),
                            view->Field(V::kSubTotal)->text()};
    EXPECT_EQ(shown, (QStringList{"ZZTST", "10000", "2000", "1000.00", "100"}));
    EXPECT_EQ(RowTexts(*view->SubGrid(), RowOf(*view->SubGrid(), kDesk), V::kColumnCount),
              (QStringList{"1004", "DSK01", "ZZTST", "Margin", "100", "150", "NY", "10.00", "10.00", "0", "0.000"}));
    // An account without the position still gets a row, with the initial shares empty, so that a
    // new position can be typed into it.
    EXPECT_EQ(RowTexts(*view->SubGrid(), RowOf(*view->SubGrid(), kCash), V::kColInitShare + 1),
              (QStringList{"1002", "ALC02", "ZZTST", "Margin", ""}));
    EXPECT_EQ(RowOf(*view->SubGrid(), kFirm), -1);
    EXPECT_EQ(RowTexts(*view->FirmGrid(), 1, V::kColInitPrice + 1),
              (QStringList{"2001", "BOB01", "ZZTST", "Margin", "100", "150", "LA", "10.00"}));
    EXPECT_EQ(view->SubGrid()->Grid()->GetCell(RowOf(*view->SubGrid(), kDesk), V::kColShares)->GetTextClr(),
              RGB(0, 0, 128));
}

TEST_F(POSAllocation, InitialSharesWithinTheAvailablePositions)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Search("ZZTST", 1);
    // Shares added to the old 100 are priced at the screen's 1000.00: 200 gives (100 x 10 + 100 x
    // 1000) / 200 = 505.00. Going down to 50 keeps the old 10.00, and 0 has no price. DSK01 still
    // holds 50 current shares at the end, so DSK02's new 100 bring the firm to 150, while the
    // firm's price is 1000.00 because DSK01 has no initial shares left to weigh in.
    const struct
    {
        const char* name;
        uint32_t account;
        const char* typed;
        std::vector<std::string> texts;
        QStringList cells; // InitShare, Shares, InitPrice
        QStringList firm;
    } cases[] = {
        {"200 at the screen's price", kDesk, "200", {}, {"200", "250", "505.00"}, {"200", "250", "505.00"}},
        {"50: the old price", kDesk, "50", {}, {"50", "100", "10.00"}, {"50", "100", "10.00"}},
        {"0: no price", kDesk, "0", {}, {"0", "50", "0.00"}, {"0", "50", "0.00"}},
        {"not a number", kDesk, "1a", {"Number only!"}, {"0", "50", "0.00"}, {"0", "50", "0.00"}},
        {"past the available 2000", kDesk, "2500",
         {"The total position of all sub accounts should be less than Available positions. Please change and try it "
          "again!"},
         {"0", "50", "0.00"}, {"0", "50", "0.00"}},
        {"a new position", kDeskCash, "100", {}, {"100", "100", "1000.00"}, {"100", "150", "1000.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notify.Clear();
        Type(*view->SubGrid(), c.account, V::kColInitShare, c.typed);
        EXPECT_EQ(notify.Texts(), c.texts);
        EXPECT_EQ((QStringList{SubCell(c.account, V::kColInitShare), SubCell(c.account, V::kColShares),
                               SubCell(c.account, V::kColInitPrice)}),
                  c.cells);
        EXPECT_EQ(FirmTotals(), c.firm);
    }
}

// Each Submit sends the changed sub-accounts first and then the firm's position as the sum of all
// of them, so the firm's figures must be worked out from the edited rows.
TEST_F(POSAllocation, SubmitSendsTheChangedPositionsThenTheFirmsWhole)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Search("ZZTST", 1);
    const Bytes firmBefore = Position(0xFF, kFirm, 2, 100, 10, 150);
    // A position that already exists goes with mask 0x7F, while a new one and the firm's go with
    // 0xFF. The 505 is the mixed price of 100 old shares at 10 and 100 added at 1000.
    const Bytes desk = Position(0x7F, kDesk, 1, 200, 505, 250);
    const Bytes newCash = Position(0xFF, kDeskCash, 1, 100, 1000, 100);
    // Initial shares are 200 + 100 = 300 and current ones 250 + 100 = 350. The price is weighted
    // by initial shares: (101000 + 100000) / 300 = 670.
    const Bytes firmAfter = Position(0xFF, kFirm, 2, 300, (200 * 505.0 + 100 * 1000.0) / 300, 350);
    const struct
    {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> texts;
        std::vector<Bytes> sent;
    } cases[] = {
        {"not an administrator", [this] { AsManager([this] { view->OnSubmit(); }); }, {kNoAuthority}, {}},
        {"no firm account set",
         [this] {
             FirmAccount().accountId = 0;
             view->OnSubmit();
             FirmAccount().accountId = kFirm;
         },
         {kNoFirmAccount}, {}},
        // Nothing of the sub-accounts changed: the firm's position goes all the same.
        {"unchanged", [this] { view->OnSubmit(); }, {"Nothing changed."}, {firmBefore}},
        {"DSK01 to 200, DSK02 new",
         [this] {
             // Both edits are made before one Submit, so the firm's position goes once with both
             // included, not once per account.
             Type(*view->SubGrid(), kDesk, V::kColInitShare, "200");
             Type(*view->SubGrid(), kDeskCash, V::kColInitShare, "100");
             view->OnSubmit();
         },
         {"It's done!"}, {firmBefore, desk, newCash, firmAfter}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notify.Clear();
        c.act();
        EXPECT_EQ(notify.Texts(), c.texts);
        EXPECT_EQ(PositionRequests(), c.sent);
    }
    // The server's answers reach the rows.
    ASSERT_TRUE(QTest::qWaitFor([this] { return SubCell(kDesk, V::kColInitShare) == "200"; }, kTestWaitMs));
    EXPECT_EQ(SubCell(kDesk, V::kColShares), "250");
}

} // namespace shareoutallocationtest
