// The back-office trade manager and its Trade Modify dialog against the test servers:
// who may act, the rows and the filter, the requests Cancel Trades and Commit send,
// the trades of an order, the minute export and the layout blob.
#include "client/backoffice/MarketTimePicker.h"
#include "client/backoffice/orders/dlgAdmOrderModify.h"
#include "client/backoffice/trades/AdmTradeColumns.h"
#include "client/backoffice/trades/dlgAdmTradeModify.h"
#include "client/backoffice/trades/frmAdmTrades.h"
#include "client/backoffice/trades/viewAdmTrades.h"
#include "client/managers/grids/BatchedCommand.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/frame/LayoutBytes.h"
#include "core/DBHelper.h"
#include "core/time/TimeHelper.h"
#include "net/order/CSocketOrderServer.h"
#include "records/StatusText.h"
#include "records/itemOrder.h"
#include "records/itemTrade.h"
#include "records/itemTrader.h"
#include "tests/client/GridCellColours.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "tests/ui/FakeControlTimers.h"
#include "tools/testserver/PeerPacket.h"
#include "ui/controls/MultiLineEdit.h"
#include "ui/controls/TimeBox.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// A named namespace: the test files of a unity batch share one translation unit.
namespace tradeadmintest {

namespace tc = admtrades;
using testpeer::Bytes;
using testpeer::PacketWriter;

constexpr uint32_t kOpenBuy = itemTrade::kOpen | itemTrade::kBuy;
// Bits 16 and 17 of the status word hold the capacity. Neither set reads as "P", bit 17 alone as
// "RLS", and bit 16 as "A" whether or not bit 17 is set too, so code that changes the capacity has
// to clear both bits first.
constexpr uint32_t kAgent = 1u << 16, kRiskless = 2u << 16;
// Bob's fills in the demo seed: three of order 3012 (MSFT), one of 3014 (AAPL), two of
// 3017 (GADG).
constexpr uint32_t kMsft1 = 7001, kMsft2 = 7002, kMsft3 = 7003, kAapl = 7004, kGadg1 = 7005, kGadg2 = 7006;
// The fills of the swing book BOB03's orders.
constexpr uint32_t kSwingDemo = 7007, kSwingNova = 7008, kSwingAapl = 7009;
// The fills of the desk account DSK01's NOVA orders 3008 and 3009 (branch 1).
constexpr uint32_t kDeskNovaBuy = 7010, kDeskNovaSell = 7011;
constexpr uint32_t kMsftOrder = 3012, kAaplOrder = 3014, kOrderWithoutFills = 3015;
// The first trade the test server books in a session.
constexpr uint32_t kFirstBooked = 9001;

// The count in the text is that of order 3012, whose three fills the seed holds.
constexpr const char* kSeveralFills =
    "This Order have 3 trades, please make sure all of their commission same !";

// A cancel is an update of the status alone: mask 0x1001 announces the id and the status word, and
// the word is the trade's own with the open bit cleared. Pass the status as it was before the
// server's answer; an open buy goes out as a plain buy.
Bytes CancelBytes(uint32_t id, uint32_t status)
{
    return PacketWriter::Order(1021).U8(1).U32(0x1001).U32(id).U32(status & ~itemTrade::kOpen).Done();
}

// A test logs on, opens the screen through the application's own command, and then drives the view
// with clicks or by calling its handlers. What it did is read in three places: the grid, the
// messages that notify recorded, and the packets that reached the test server. Open keeps the
// seed's fills, OpenEmpty starts without trades; both set the two pointers at the end, which the
// helpers below rely on.
class TradeManagerAdmin : public SeedLogonFixture
{
protected:
    void TearDown() override
    {
        // Trades and orders are kept in stores that outlive the fixture, so both are emptied
        // before the base class takes the session down.
        DeleteAllTrades();
        DeleteAllOrders();
        SeedLogonFixture::TearDown();
    }

    // Logs on and waits for the download (an administrator's with the seed's fills).
    void LogOnAs(const char* user, const char* password)
    {
        LogOn(user, password);
        // A failed ASSERT in a helper ends the helper alone, not the test that called it.
        ASSERT_TRUE(QTest::qWaitFor([] { return g_OrderServer.IsDownloadComplete() != 0; }, kTestWaitMs));
        // The end of the download is not taken as proof that the fills are in. For an
        // administrator the helper waits for 7004 as well. A branch manager is not held up for it,
        // since it belongs to another branch.
        if (CurrentTrader.IsAdmin()) {
            ASSERT_TRUE(QTest::qWaitFor([] { return FindTrade(kAapl) != nullptr; }, kTestWaitMs));
        }
    }

    void OpenScreen()
    {
        // The screen is opened by command number, as from the menu, and then looked up by its
        // class, so the tests get the instance the application itself manages.
        theApp.OnCommand(32801);
        screen = dynamic_cast<frmAdmTrades*>(theApp.Screens()->Single(*FindScreenByClass("frmAdmTrades")));
        ASSERT_NE(screen, nullptr);
        view = screen->Trades();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->IsSetUp());
    }

    void Open(const char* user = "ann", const char* password = "ann1")
    {
        LogOnAs(user, password);
        OpenScreen();
    }

    // Logged on as ann with an empty trade store: the tests store their own trades.
    void OpenEmpty()
    {
        LogOnAs("ann", "ann1");
        // Emptied after the wait for the fills and before the screen opens, so the view starts
        // with nothing to show and the seed cannot slip in later.
        DeleteAllTrades();
        OpenScreen();
    }

    // Dereferences the view, so it may be called once OpenScreen has run and until the screen is
    // closed.
    CGridCtrl& Grid() const { return *view->Grid(); }

    // Controls are named by their number as text. A missing one is recorded as a failure but still
    // comes back as null, because an ASSERT is not possible in a function with a return value.
    template <class W>
    W* Control(const char* id) const
    {
        auto* widget = view->findChild<W*>(QString::fromLatin1(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    QComboBox* Combo(const char* id) const { return Control<QComboBox>(id); }
    QLineEdit* Edit(const char* id) const { return Control<QLineEdit>(id); }

    // The ids from top to bottom, read from the data attached to column 0 and not from its text.
    // Row 0 is the header and is skipped.
    std::vector<uint32_t> RowIds() const
    {
        std::vector<uint32_t> ids;
        for (int row = 1; row < Grid().GetRowCount(); ++row)
            ids.push_back(static_cast<uint32_t>(Grid().GetItemData(row, 0)));
        return ids;
    }
    // For tests that ask which trades are shown and not where they stand.
    std::vector<uint32_t> SortedRowIds() const
    {
        std::vector<uint32_t> ids = RowIds();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    QString Cell(uint32_t id, int col) const { return Grid().GetItemText(view->RowOf(id), col); }

    // A real click reaches the handler only while the button is enabled, so this also tells that
    // the panel is not locked.
    void Filter() { QTest::mouseClick(view->Button(1156), Qt::LeftButton); }

    // Selects the rows of `ids`, which lie next to each other.
    void SelectRows(const std::vector<uint32_t>& ids)
    {
        // An earlier selection is dropped first. With no ids the function then returns and leaves
        // nothing selected, which the refusal test uses.
        Grid().ResetSelectedRange();
        std::vector<int> rows;
        for (uint32_t id : ids)
            rows.push_back(view->RowOf(id));
        if (rows.empty())
            return;
        std::sort(rows.begin(), rows.end());
        ASSERT_GT(rows.front(), 0);
        // The grid is given one block of rows, so a gap would select trades the test did not name.
        // Rows 2, 3 and 4 pass, as 4 - 2 + 1 = 3; rows 2 and 4 do not, as 3 is not 2.
        ASSERT_EQ(rows.back() - rows.front() + 1, static_cast<int>(rows.size()));
        Grid().SetSelectedRange(rows.front(), 0, rows.back(), tc::kCount - 1);
    }

    // Rejects the modal dialog that shows before the next return to the event loop,
    // counting it in `shown`.
    static void CountDialogs(int& shown)
    {
        // A modal dialog runs its own event loop, and the timer fires inside it, which keeps the
        // dialog from blocking the test. When no dialog opens, the timer fires at the next event
        // processing and finds nothing. The counter is held by reference and must live until then.
        QTimer::singleShot(0, [&shown] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++shown;
                dialog->reject();
            }
        });
    }

    // Bob's buy of 100 IBM at 10 on BOB01, open.
    static itemTrade Trade(uint32_t id)
    {
        itemTrade t;
        t.tradeid = id;
        t.trid = t.entrid = t.origtrid = 102;
        t.accid = t.origacc = 2001;
        t.brid = 2;
        // Gives the trade an order of its own: trade 8101 belongs to order 12101, the number the
        // row and filter tests look for.
        t.orderid = 4000 + id;
        CopyText(t.route, "ARCA");
        CopyText(t.secsym, "IBM");
        t.status = kOpenBuy;
        t.qty = 100;
        t.price = 10;
        t.e_date = static_cast<uint32_t>(GetMarketTimer().MakeTime(2026, 6, 2, 9, 31, 5));
        return t;
    }
    // The mask names the fields that changed. It decides which columns an open view writes again,
    // so a test of a partial change passes just the bits it means.
    static void Store(const itemTrade& t, uint32_t mask = 0xFFFFFFFF) { UpdateTrade(t, mask); }

    // The trade updates (1021 sub-code 1) the server received, in order.
    std::vector<Bytes> Updates() const
    {
        std::vector<Bytes> found;
        // The sub-code is byte 4, right behind the four-byte head; shorter packets have none and
        // are passed over.
        for (const testpeer::PeerPacket& packet : order->Peer().PacketsWithCode(1021))
            if (packet.bytes.size() > 4 && packet.bytes[4] == 1)
                found.push_back(packet.bytes);
        return found;
    }
    // Waits for at least this many and then returns all that came, so a surplus packet shows up in
    // the caller's comparison. After a timeout the failure is recorded and the shorter list is
    // returned.
    std::vector<Bytes> WaitForUpdates(size_t count) const
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return Updates().size() >= count; }, kTestWaitMs));
        return Updates();
    }

    // Nothing but `before` went out ahead of the marker update that is sent now.
    void ExpectNothingSent(std::vector<Bytes> before = {})
    {
        // That nothing was sent cannot be waited for. A harmless update with an id of its own goes
        // out over the same link instead: whatever was sent before it arrives before it, and would
        // stand in front of the marker in the list.
        itemTrade marker;
        marker.tradeid = 999999;
        // Needs a connected order link. The tests that cut the link look for an empty list of
        // updates instead.
        ASSERT_EQ(marker.SendUpdate(itemTrade::kBitTradeId), 1);
        before.push_back(PacketWriter::Order(1021).U8(1).U32(1).U32(999999).Done());
        EXPECT_EQ(WaitForUpdates(before.size()), before);
    }

    // The application owns both. They stay null until the screen is opened and are stale once it
    // is closed.
    frmAdmTrades* screen = nullptr;
    viewAdmTrades* view = nullptr;
};

// --- rights ---

TEST_F(TradeManagerAdmin, AnAdministratorSeesTheFirmsFillsAndMayCancelThem)
{
    Open();
    EXPECT_EQ(screen->Def().width, 1150);
    EXPECT_EQ(screen->Def().height, 635);
    EXPECT_EQ(screen->windowTitle(), "Trade Manager");
    EXPECT_NE(ActionLogText().find("Open trade manager.."), std::string::npos);
    ASSERT_EQ(Grid().GetColumnCount(), tc::kCount);
    // The headers are the texts of row 0. The first one is blank: its column holds the trade id.
    QStringList headers;
    for (int col = 0; col < tc::kCount; ++col)
        headers << Grid().GetItemText(0, col);
    EXPECT_EQ(headers, (QStringList{"", "Branch", "Trader", "B/S", "Symbol", "QTY", "Price", "Route", "Broker", "Time",
                                    "Acc#", "Stat", "Type", "Comm#", "ECN Fee", "Rep#", "Solicit", "Capacity", "Token",
                                    "Order ID"}));
    EXPECT_TRUE(view->Button(1545)->isEnabled());
    EXPECT_EQ(view->Button(1545)->text(), "Cancel Trades");
    EXPECT_TRUE(Combo("1035")->isEnabled());
    // The commissions come with the deals, which nobody had asked for.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The request goes out by itself when the screen opens and reaches the server a little
            // later, hence the wait. The first 1031 packet has to be this one, byte for byte.
            const auto deals = order->Peer().PacketsWithCode(1031);
            return !deals.empty() && deals.front().bytes == PacketWriter::Order(1031).U8(2).U32(0).Done();
        },
        kTestWaitMs));
    EXPECT_EQ(Grid().GetRowCount(), 1); // empty until Filter
    Filter();
    EXPECT_EQ(SortedRowIds(), (std::vector<uint32_t>{kMsft1, kMsft2, kMsft3, kAapl, kGadg1, kGadg2, kSwingDemo,
                                                     kSwingNova, kSwingAapl, kDeskNovaBuy, kDeskNovaSell}));
    // The view finds the row of a trade through an index it keeps beside the grid. Refilling,
    // inserting and sorting move rows, so the tests compare the two after such steps.
    EXPECT_TRUE(view->IndexAgreesWithGrid());
}

TEST_F(TradeManagerAdmin, ABranchManagerOnlyLooksAndHandlersRepeatTheRights)
{
    Open("mark", "mark1");
    ASSERT_TRUE(CurrentTrader.IsManager());
    // A manager finds Cancel Trades disabled and the branch box fixed on the manager's own branch,
    // so the filter cannot be widened to the rest of the firm.
    EXPECT_FALSE(view->Button(1545)->isEnabled());
    EXPECT_FALSE(Combo("1035")->isEnabled());
    EXPECT_EQ(Combo("1035")->currentText(), "NY:New York Office");
    Filter();
    EXPECT_EQ(view->Filter().branch, 1);
    // The desk's two fills; bob's are of branch 2.
    EXPECT_EQ(SortedRowIds(), (std::vector<uint32_t>{kDeskNovaBuy, kDeskNovaSell}));

    Store(Trade(8101));
    // Storing a trade announces it to the open view, which applies the current filter to it. 8101
    // is of branch 2, so the header and the desk's two fills are still all there is.
    ASSERT_EQ(Grid().GetRowCount(), 3); // a trade of another branch stays off
    itemTrade own = Trade(8102);
    // The same trade in branch 1 passes the filter and gets a row without another click on Filter.
    own.brid = 1;
    Store(own);
    ASSERT_EQ(SortedRowIds(), (std::vector<uint32_t>{kDeskNovaBuy, kDeskNovaSell, 8102}));
    int dialogs = 0;
    // The handlers are called directly, past the disabled button. A disabled control is not
    // enough: a command or a double click arrives without it, so the handlers have to ask for the
    // right themselves.
    const struct
    {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"Cancel Trades", [&] { view->OnCancelTrades(); }},
        {"command 1045", [&] { EXPECT_TRUE(view->OnCommand(1045)); }},
        {"double click on a row", [&] { view->OnGridNotification(NM_DBLCLK, 1, tc::kSymbol); }},
        {"double click below the rows", [&] { view->OnGridNotification(NM_DBLCLK, -1, -1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SelectRows({8102});
        // Set up before the handler runs, because a dialog opened by mistake would otherwise hold
        // the test inside that call.
        CountDialogs(dialogs);
        notify.Clear();
        c.run();
        // Lets the timer fire now if no dialog did so, and keeps it from reaching into the next
        // case.
        QTest::qWait(0);
        EXPECT_TRUE(notify.Texts().empty());
    }
    EXPECT_EQ(dialogs, 0);
    // The status of 8102 must not have gone out from any of the four ways in.
    ExpectNothingSent();
}

// --- rows ---

TEST_F(TradeManagerAdmin, RowsShowTheTradesFieldsInTheirSidesColoursNewestOnTop)
{
    OpenEmpty();
    itemTrade buy = Trade(8101);
    buy.status |= itemTrade::kAddsLiquidity | itemTrade::kLiquidityValid | (1u << 15);
    buy.commision = 4.25;
    buy.ecnFee = 0.3;
    CopyText(buy.rrno, "R7");
    CopyText(buy.token, "TK1");
    CopyText(buy.bkrsym, "GS");
    Store(buy);
    itemTrade sell = Trade(8102);
    sell.status = itemTrade::kShort | itemTrade::kCash | kRiskless;
    // A commission of -1 leaves its cell empty instead of showing the number.
    sell.commision = -1;
    // The names of the next three fields cannot be looked up. The row then shows the bare number
    // for the trader and the account, and nothing at all for branch 0.
    sell.trid = 555;   // not a known trader
    sell.accid = 9999; // not a known account
    sell.brid = 0;
    sell.price = 12.125;
    Store(sell);
    // The later trade stands above the earlier one.
    EXPECT_EQ(RowIds(), (std::vector<uint32_t>{8102, 8101}));
    EXPECT_TRUE(view->IndexAgreesWithGrid());
    // The first trade has every optional field filled, the second leaves most of them out, so both
    // forms of a cell are covered. Without the open bit Stat is "C", without the cash bit Type is
    // "Marg".
    const struct
    {
        uint32_t id;
        int col;
        const char* text;
    } cells[] = {
        {8101, tc::kId, "8101"},      {8101, tc::kBranch, "LA"},    {8101, tc::kTrader, "bob"},
        {8101, tc::kSide, "B"},       {8101, tc::kSymbol, "IBM"},   {8101, tc::kQty, "100"},
        {8101, tc::kPrice, "10"},     {8101, tc::kRoute, "ARCA+"},  {8101, tc::kBroker, "GS"},
        {8101, tc::kTime, "09:31:05 AM"}, {8101, tc::kAccount, "BOB01"}, {8101, tc::kStat, "O"},
        {8101, tc::kType, "Marg"},    {8101, tc::kComm, "4.25"},    {8101, tc::kEcnFee, "0.3"},
        {8101, tc::kRep, "R7"},       {8101, tc::kSolicit, "Y"},    {8101, tc::kCapacity, "P"},
        {8101, tc::kToken, "TK1"},    {8101, tc::kOrderId, "12101"},
        {8102, tc::kBranch, ""},      {8102, tc::kTrader, "555"},   {8102, tc::kSide, "SS"},
        {8102, tc::kPrice, "12.125"}, {8102, tc::kRoute, "ARCA-"},  {8102, tc::kAccount, "9999"},
        {8102, tc::kStat, "C"},       {8102, tc::kType, "Cash"},    {8102, tc::kComm, ""},
        {8102, tc::kSolicit, "N"},    {8102, tc::kCapacity, "RLS"},
    };
    for (const auto& c : cells)
        EXPECT_EQ(Cell(c.id, c.col), c.text) << c.id << ":" << c.col;
    for (int col = 0; col < tc::kCount; ++col) {
        // The colour belongs to the whole row, id column included: dark blue for the buy, dark red
        // for the short sale.
        EXPECT_EQ(CellTextColour(Grid(), view->RowOf(8101), col), RGB(0, 0, 128)) << col;
        EXPECT_EQ(CellTextColour(Grid(), view->RowOf(8102), col), RGB(128, 0, 0)) << col;
    }
    // Both side bits: a buy to cover; both capacity bits: "A".
    const struct
    {
        uint32_t status;
        const char* side;
        const char* capacity;
    } codes[] = {
        {itemTrade::kBuy | itemTrade::kShort, "BC", "P"},
        {0, "S", "P"},
        {kAgent, "S", "A"},
        {kAgent | kRiskless, "S", "A"},
    };
    for (const auto& c : codes) {
        // Starts from the stored trade and replaces its whole status word, then announces the
        // status alone. The two cells have to follow from the mask.
        itemTrade changed = *FindTrade(8101);
        changed.status = c.status;
        Store(changed, itemTrade::kBitStatus);
        EXPECT_EQ(Cell(8101, tc::kSide), c.side);
        EXPECT_EQ(Cell(8101, tc::kCapacity), c.capacity);
    }
}

TEST_F(TradeManagerAdmin, AChangeRewritesOnlyTheColumnsOfItsMask)
{
    OpenEmpty();
    Store(Trade(8101));
    // The sets are the columns that depend on each field. One status word feeds six of them, the
    // route among them because of its liquidity mark, and a new commission also writes the ECN fee
    // again. The account case stores the value the trade already has: the mask decides what is
    // rewritten, not a comparison of values.
    const struct
    {
        const char* name;
        uint32_t mask;
        std::function<void(itemTrade&)> change;
        std::set<int> columns;
    } cases[] = {
        {"status word", itemTrade::kBitStatus, [](itemTrade& t) { t.status = itemTrade::kCash; },
         {tc::kSide, tc::kRoute, tc::kStat, tc::kType, tc::kSolicit, tc::kCapacity}},
        {"commission", 1u << 23, [](itemTrade& t) { t.commision = 3; }, {tc::kComm, tc::kEcnFee}},
        {"ECN fee", 1u << 28, [](itemTrade& t) { t.ecnFee = 0.5; }, {tc::kEcnFee}},
        {"route", 1u << 9, [](itemTrade& t) { CopyText(t.route, "INET"); }, {tc::kRoute}},
        {"shares", 1u << 16, [](itemTrade& t) { t.qty = 7; }, {tc::kQty}},
        {"execution time", 1u << 24, [](itemTrade& t) { t.e_date += 60; }, {tc::kTime}},
        {"order id", 1u << 7, [](itemTrade& t) { t.orderid = 5; }, {tc::kOrderId}},
        {"account", 1u << 2, [](itemTrade& t) { t.accid = 2001; }, {tc::kAccount}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every cell but the id is overwritten by hand. A cell that still says "hand" after the
        // update was left alone.
        for (int col = 1; col < tc::kCount; ++col)
            Grid().SetItemText(1, col, QStringLiteral("hand"));
        itemTrade changed = *FindTrade(8101);
        c.change(changed);
        Store(changed, c.mask);
        ASSERT_EQ(view->RowOf(8101), 1);
        // Checked in both directions, so a column written without need fails as well as one
        // forgotten.
        for (int col = 1; col < tc::kCount; ++col)
            EXPECT_EQ(Grid().GetItemText(1, col) == "hand", !c.columns.count(col)) << col;
    }
}

TEST_F(TradeManagerAdmin, LiquidityMarksFollowTheShowBoxAtFilterExceptOnTheTwoRoutesThatReportNone)
{
    OpenEmpty();
    const struct
    {
        uint32_t id;
        const char* route;
        bool added;
        const char* marked;
    } trades[] = {
        {8101, "ARCA", true, "ARCA+"},
        {8102, "ARCA", false, "ARCA-"},
        {8103, "SOES", true, "SOES"},
        {8104, "SNET", false, "SNET"},
    };
    // The add bit alone chooses between plus and minus. None of these trades has the valid bit
    // set, and the ARCA trade without the add bit is still marked with a minus.
    for (const auto& t : trades) {
        itemTrade trade = Trade(t.id);
        CopyText(trade.route, t.route);
        if (t.added)
            trade.status |= itemTrade::kAddsLiquidity;
        Store(trade);
    }
    auto* box = Control<QCheckBox>("1489");
    // Marks are on when the screen opens, and the box agrees.
    EXPECT_TRUE(view->LiquidityMarks());
    EXPECT_TRUE(box->isChecked());
    // Ends with on again, to show that the marks come back after they were off. The rows follow at
    // Filter, not when the box is ticked.
    for (bool on : {true, false, true}) {
        SCOPED_TRACE(on);
        box->setChecked(on);
        Filter();
        EXPECT_EQ(view->LiquidityMarks(), on);
        for (const auto& t : trades)
            EXPECT_EQ(Cell(t.id, tc::kRoute), on ? t.marked : t.route) << t.id;
    }
}

// --- filter ---

TEST_F(TradeManagerAdmin, FilterRules)
{
    OpenEmpty();
    // Starts from the plain trade and changes what the caller names, so that a criterion which
    // picks a trade can be traced to that difference.
    const auto make = [](uint32_t id, std::function<void(itemTrade&)> edit) {
        itemTrade t = Trade(id);
        edit(t);
        Store(t);
    };
    make(901, [](itemTrade&) {});
    make(902, [](itemTrade& t) { CopyText(t.secsym, "MSFT"); });
    make(903, [](itemTrade& t) { t.status &= ~itemTrade::kOpen; });
    make(904, [](itemTrade& t) { t.status |= itemTrade::kCFD; });
    // Of the seven this is the one that carries kCFD, so "Training" finds it alone and "Real"
    // finds the rest.
    make(905, [](itemTrade& t) {
        t.trid = 101;
        t.accid = 1001;
        t.brid = 1;
        CopyText(t.route, "SOES");
    });
    make(906, [](itemTrade& t) {
        CopyText(t.token, "TOK906");
        t.orderid = 77;
    });
    make(907, [](itemTrade& t) { t.brid = 0; });
    // The header and seven trades. Before the first Filter the view takes in whatever is
    // announced.
    ASSERT_EQ(Grid().GetRowCount(), 8); // every trade announced before the first Filter

    using Ids = std::vector<uint32_t>;
    const Ids all = {901, 902, 903, 904, 905, 906, 907};
    // Returns an action and does not act yet, because the panel is cleared at the start of each
    // case and the action has to run after that.
    const auto combo = [this](const char* id, const char* text) {
        return [this, id, text] {
            QComboBox* box = Combo(id);
            const int index = box->findText(QLatin1String(text));
            // A text missing from the list would give index -1 and quietly clear the box, and the
            // case would then test the wrong thing.
            ASSERT_GE(index, 0) << text;
            box->setCurrentIndex(index);
        };
    };
    const auto edit = [this](const char* id, const char* text) {
        return [this, id, text] { Edit(id)->setText(QLatin1String(text)); };
    };
    // Each criterion is tried alone. "In House" means branch 0 and finds 907, which is not the
    // same as no branch chosen. Blanks around a name or an id are ignored. The symbol is compared
    // with its case. A trade id of 0 or an empty box sets no limit.
    const struct
    {
        const char* name;
        std::function<void()> set;
        Ids ids;
    } cases[] = {
        {"nothing set", [] {}, all},
        {"Open", combo("1034", "Open"), {901, 902, 904, 905, 906, 907}},
        {"Canceled", combo("1034", "Canceled"), {903}},
        {"Real", combo("1337", "Real"), {901, 902, 903, 905, 906, 907}},
        {"Training", combo("1337", "Training"), {904}},
        {"branch LA", combo("1035", "LA:Los Angeles Office"), {901, 902, 903, 904, 906}},
        {"In House: branch 0", combo("1035", "In House"), {907}},
        {"symbol", edit("1026", "MSFT"), {902}},
        {"symbol case matters", edit("1026", "msft"), {}},
        {"route", [this] { Combo("1309")->setEditText("SOES"); }, {905}},
        {"trader alice", edit("1138", " alice "), {905}},
        {"account ALC01", edit("1139", "ALC01"), {905}},
        {"token", edit("1313", "TOK906"), {906}},
        {"order id", edit("1495", "77"), {906}},
        {"trade id", edit("1032", " 903 "), {903}},
        {"trade id 0 is any", edit("1032", "0"), all},
        {"trade id empty is any", edit("1032", ""), all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the criteria of the previous case would still narrow the result.
        view->OnClear();
        c.set();
        notify.Clear();
        Filter();
        EXPECT_TRUE(notify.Texts().empty());
        EXPECT_EQ(SortedRowIds(), c.ids);
        EXPECT_TRUE(view->IndexAgreesWithGrid());
    }

    // Unknown names say why and keep the grid and the criteria.
    view->OnClear();
    // Brings the grid down to 902, a content none of the refused inputs below would produce, so a
    // grid that was refilled by mistake is noticed.
    Edit("1026")->setText("MSFT");
    Filter();
    // So do ids that are not the whole typed number: never a leading part, never "any".
    const char* orderIdRefusal = "Order ID must be empty or a whole number from 0 to 4294967295.";
    const char* tradeIdRefusal = "Trade ID must be empty or a whole number from 0 to 4294967295.";
    // "903abc" and "77.9" would find a trade if their leading digits were taken, and the eleven
    // nines are beyond the largest 32-bit number. Each gets the message of its own field.
    for (const auto& [field, text, message] : {std::tuple{"1138", "nobody", "Trader Does Not Exist!"},
                                               std::tuple{"1139", "NOPE01", "Account is not exist!"},
                                               std::tuple{"1495", "77.9", orderIdRefusal},
                                               std::tuple{"1495", "1e2", orderIdRefusal},
                                               std::tuple{"1032", "x", tradeIdRefusal},
                                               std::tuple{"1032", "903abc", tradeIdRefusal},
                                               std::tuple{"1032", "99999999999", tradeIdRefusal}}) {
        Edit(field)->setText(QLatin1String(text));
        notify.Clear();
        Filter();
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{message});
        // The old rows are still there: the input is checked before the grid is touched.
        EXPECT_EQ(RowIds(), std::vector<uint32_t>{902});
        // The bad text is taken out so that the next refusal comes from its own field.
        Edit(field)->clear();
    }
}

TEST_F(TradeManagerAdmin, AClickOnARowsIdCopiesItsValuesSoThatFilterFindsItsLike)
{
    OpenEmpty();
    itemTrade t = Trade(8101);
    CopyText(t.token, "TK1");
    // A cancelled trade makes the copied state "Canceled", which differs from what the other trade
    // would give.
    t.status &= ~itemTrade::kOpen;
    Store(t);
    Store(Trade(8102));
    // A click in another column selects as usual and copies nothing into the panel.
    view->OnGridNotification(NM_CLICK, view->RowOf(8101), tc::kSymbol); // not the id column
    EXPECT_EQ(Edit("1032")->text(), "");
    view->OnGridNotification(NM_CLICK, view->RowOf(8101), tc::kId);
    const struct
    {
        const char* id;
        const char* text;
    } fields[] = {{"1034", "Canceled"}, {"1035", "LA:Los Angeles Office"}, {"1309", "ARCA"}};
    for (const auto& f : fields)
        EXPECT_EQ(Combo(f.id)->currentText(), f.text) << f.id;
    const struct
    {
        const char* id;
        const char* text;
    } edits[] = {{"1026", "IBM"}, {"1138", "bob"}, {"1139", "BOB01"}, {"1313", "TK1"}, {"1495", "12101"},
                 {"1032", "8101"}};
    for (const auto& e : edits)
        EXPECT_EQ(Edit(e.id)->text(), e.text) << e.id;
    // The copied values are all criteria at once, and 8102 fails several of them, such as the
    // state, the token and the id.
    Filter();
    EXPECT_EQ(RowIds(), std::vector<uint32_t>{8101});
}

TEST_F(TradeManagerAdmin, SortTakesQuantitiesAsNumbersAndStatisticSumsBuysAndSales)
{
    OpenEmpty();
    notify.Clear();
    // With no rows the statistic ends after the count; the lines for buys and sales are left out.
    QTest::mouseClick(view->Button(1370), Qt::LeftButton);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Number:0\r\n"});

    // The buys come to 1000 x 2.5 + 50 x 10 = 3000 and the sale to 200 x 20 = 4000, so the
    // difference sale minus buy is 1000.
    const struct
    {
        uint32_t id;
        int32_t qty;
        double price;
        bool buy;
    } trades[] = {{8101, 1000, 2.5, true}, {8102, 50, 10, true}, {8103, 200, 20, false}};
    for (const auto& t : trades) {
        itemTrade trade = Trade(t.id);
        trade.qty = t.qty;
        trade.price = t.price;
        trade.status = t.buy ? kOpenBuy : itemTrade::kOpen;
        Store(trade);
    }
    // The sort button works on the column of the focused cell.
    Grid().SetFocusCell(1, tc::kQty);
    QTest::mouseClick(view->Button(1311), Qt::LeftButton);
    // As numbers the order is 50, 200, 1000. Compared as text it would be the reverse, "1000",
    // "200", "50", so this first click tells the two apart.
    EXPECT_EQ(RowIds(), (std::vector<uint32_t>{8102, 8103, 8101}));
    // The second click on the same column turns the order round.
    QTest::mouseClick(view->Button(1311), Qt::LeftButton);
    EXPECT_EQ(RowIds(), (std::vector<uint32_t>{8101, 8103, 8102}));
    EXPECT_TRUE(view->IndexAgreesWithGrid());

    notify.Clear();
    QTest::mouseClick(view->Button(1370), Qt::LeftButton);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Number:3\r\nbuy:2,$amt:3000.000000\r\n"
                                                       "sale:1,$amt:4000.000000\r\nsale-buy:1000.000000\r\n"});
}

// --- Cancel Trades ---

TEST_F(TradeManagerAdmin, CancelTradesSendsForEachOpenSelectedTradeAndSaysWhichIsNot)
{
    Open();
    // With the symbol set, the three fills of the order are neighbours in the grid, as SelectRows
    // requires.
    Edit("1026")->setText("MSFT");
    Filter();
    itemTrade canceled = *FindTrade(kMsft3);
    // Changed in the client's store alone, to have one selected trade that is no longer open.
    canceled.SetOpen(false);
    Store(canceled, itemTrade::kBitStatus);
    // Taken before the click, since the server's answer will change the stored words and the
    // requests were built from the old ones.
    const uint32_t status1 = FindTrade(kMsft1)->status, status2 = FindTrade(kMsft2)->status;
    SelectRows({kMsft1, kMsft2, kMsft3});
    notify.Clear();
    // The answer has to be waiting before the click, because the question is asked inside it.
    notify.Script({PromptAnswer::Ok});
    QTest::mouseClick(view->Button(1545), Qt::LeftButton);
    // The question counts all selected rows, open or not. The trade that is already cancelled is
    // named afterwards and left out of the requests.
    ASSERT_EQ(notify.Messages().size(), 2u);
    EXPECT_EQ(notify.Messages()[0].text, "3 trades will be canceled. Continue?");
    EXPECT_EQ(notify.Messages()[0].buttons, PromptButtons::OkCancel);
    EXPECT_EQ(notify.Messages()[1].text, "this trade(7003) is canceled ready.");
    // Two requests for three rows. They are compared as a set here; the order is the subject of
    // the next test.
    const std::vector<Bytes> sent = WaitForUpdates(2);
    std::set<Bytes> expected = {CancelBytes(kMsft1, status1), CancelBytes(kMsft2, status2)};
    EXPECT_EQ(std::set<Bytes>(sent.begin(), sent.end()), expected);
    // The store keeps the trade open until the server's answer, which the row shows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(kMsft1, tc::kStat) == "C" && Cell(kMsft2, tc::kStat) == "C"; },
                                kTestWaitMs));
    EXPECT_FALSE(FindTrade(kMsft1)->IsOpen());
}

// Cancel Trades over a long list, the screen closed right after OK: every cancel still
// reaches the server, in row order, and the refused rows are named in one message.
TEST_F(TradeManagerAdmin, ConfirmedCancelsOverALongListAllGoOutThoughTheScreenClosesAtOnce)
{
    OpenEmpty();
    // Ids 20000 to 21999. Those divisible by 500 are cancelled beforehand: 20000, 20500, 21000 and
    // 21500.
    const uint32_t first = 20000, count = 2000;
    for (uint32_t id = first; id < first + count; ++id) {
        itemTrade t = Trade(id);
        if (id % 500 == 0)
            t.status &= ~itemTrade::kOpen;
        Store(t);
    }
    Filter();
    ASSERT_EQ(Grid().GetRowCount(), int(count) + 1);
    // By row: the rows below the top ones hold no cells to read the id from.
    std::vector<uint32_t> byRow(count);
    for (uint32_t id = first; id < first + count; ++id) {
        // The way from id to row is the view's index, and row 1 becomes entry 0.
        const int row = view->RowOf(id);
        ASSERT_TRUE(row >= 1 && row <= int(count)) << id;
        byRow[size_t(row - 1)] = id;
    }
    std::vector<Bytes> expected;
    std::vector<std::string> canceled;
    // The expected packets are built in row order and before the click, while the store still has
    // the old status words.
    for (uint32_t id : byRow) {
        if (FindTrade(id)->IsOpen())
            expected.push_back(CancelBytes(id, FindTrade(id)->status));
        else
            canceled.push_back(std::to_string(id));
    }
    ASSERT_EQ(canceled.size(), 4u);
    Grid().SelectAllCells();
    notify.Clear();
    notify.Script({PromptAnswer::Ok});
    QTest::mouseClick(view->Button(1545), Qt::LeftButton);
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{"2000 trades will be canceled. Continue?",
                                                         "4 trades are canceled already (" + canceled[0] + ", " +
                                                             canceled[1] + ", " + canceled[2] + ", " + canceled[3] +
                                                             ")."}));
    // Requests leave in batches. Some must still be waiting at this point, or closing the screen
    // would prove nothing about the rest.
    ASSERT_GT(OrderRequestBatches().Waiting(), 0u);
    // Turns null when the view is destroyed, which closing the window may do with a delay.
    QPointer<viewAdmTrades> gone(view);
    screen->SubWindow()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, kTestWaitMs));
    // The view is gone, so the fixture's pointer must not be used again. From here on the test
    // touches the server's list and the recorded messages.
    view = nullptr;
    // Compares the whole sequence of 1996 requests, so a gap, a repeat or a change of order fails.
    EXPECT_EQ(WaitForUpdates(expected.size()), expected);
    // The confirmation and the list of refused rows are all the user saw; closing the screen added
    // no message.
    EXPECT_EQ(notify.Messages().size(), 2u);
}

TEST_F(TradeManagerAdmin, CancelTradesRefusalsSayWhyAndSendNothing)
{
    Open();
    Filter();
    // The broken link comes last because it stays broken: the cases share one session. It also
    // shows that the question is asked before the link is looked at.
    const struct
    {
        const char* name;
        std::vector<uint32_t> rows;
        std::vector<PromptAnswer> answers;
        std::function<void()> before;
        std::vector<std::string> texts;
    } cases[] = {
        {"no selection", {}, {}, [] {}, {"Please select one row or multiple rows for canceling"}},
        {"not confirmed", {kAapl}, {PromptAnswer::Cancel}, [] {}, {"Cancel this trade?"}},
        {"the order link is down", {kAapl}, {PromptAnswer::Ok}, [] { g_OrderServer.Disconnect(); },
         {"Cancel this trade?", "Order Server Disconnect!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SelectRows(c.rows);
        c.before();
        notify.Clear();
        for (PromptAnswer answer : c.answers)
            notify.Script({answer});
        view->OnCancelTrades();
        EXPECT_EQ(notify.Texts(), c.texts);
    }
    // With the link down the marker of ExpectNothingSent could not go out, so the list itself must
    // be empty.
    EXPECT_TRUE(Updates().empty());
}

TEST_F(TradeManagerAdmin, CancelOfATradeTheStoreNoLongerHoldsSaysSo)
{
    Open();
    Filter();
    SelectRows({kAapl});
    // The rows were selected before, so the cancel still knows the id from its row and fails when
    // it looks the trade up.
    DeleteAllTrades();
    notify.Clear();
    notify.Script({PromptAnswer::Ok});
    view->OnCancelTrades();
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{"Cancel this trade?", "Can't find this trade (7004)!"}));
    ExpectNothingSent();
}

// --- Trade Modify ---

class TradeModify : public TradeManagerAdmin
{
protected:
    // Finds a control by its number and type. A miss is recorded and returned as null.
    template <class W>
    static W* Field(const dlgAdmTradeModify& dialog, const char* id)
    {
        auto* widget = dialog.findChild<W*>(QString::fromLatin1(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    static QString Text(const dlgAdmTradeModify& dialog, const char* id)
    {
        if (auto* combo = dialog.findChild<QComboBox*>(QString::fromLatin1(id)))
            return combo->currentIndex() < 0 && !combo->isEditable() ? QStringLiteral("<none>") : combo->currentText();
        return Field<QLineEdit>(dialog, id)->text();
    }
    static void Set(const dlgAdmTradeModify& dialog, const char* id, const char* text)
    {
        if (auto* combo = dialog.findChild<QComboBox*>(QString::fromLatin1(id))) {
            // For a fixed list an unknown text gives index -1, which takes the choice away. The
            // refusal cases use this to get a form without a side or a type.
            if (combo->isEditable())
                combo->setEditText(QLatin1String(text));
            else
                combo->setCurrentIndex(combo->findText(QLatin1String(text)));
            return;
        }
        Field<QLineEdit>(dialog, id)->setText(QLatin1String(text));
    }
    static void Click(const dlgAdmTradeModify& dialog, const char* id)
    {
        QTest::mouseClick(Field<QPushButton>(dialog, id), Qt::LeftButton);
    }
    static void Pick(const dlgAdmTradeModify& dialog, std::time_t t)
    {
        // Date and time are two boxes, so one moment has to be put into both.
        SetPickerTime(*Field<TimeBox>(dialog, "1097"), t);
        SetPickerTime(*Field<TimeBox>(dialog, "1197"), t);
    }
};

TEST_F(TradeModify, ShowsTheLoadedTradeOrTheNewTradeDefaults)
{
    LogOnAs("ann", "ann1");
    itemTrade t = *FindTrade(kMsft1);
    // The short bit on top of the buy makes the side "BTC", and bit 16 makes the capacity "A".
    t.status |= itemTrade::kShort | (1u << 15) | (1u << 13) | kAgent;
    t.commision = 1.5;
    t.ecnFee = 0.25;
    t.exchange = 'Q';
    t.execnum = 3;
    t.bidprice = 100.4;
    t.askprice = 100.6;
    CopyText(t.conftxt, "CF");
    CopyText(t.token, "TK");
    CopyText(t.rrno, "R9");
    t.c_date = static_cast<uint32_t>(GetMarketTimer().MakeTime(2026, 6, 2, 9, 30, 0));
    t.m_date = static_cast<uint32_t>(GetMarketTimer().MakeTime(2026, 6, 2, 9, 45, 0));
    t.e_date = static_cast<uint32_t>(GetMarketTimer().MakeTime(2026, 6, 2, 9, 31, 5));
    // The dialog works on the trade it is given. The edited copy was not stored, so the values
    // shown come from the argument.
    dlgAdmTradeModify dialog(t);
    EXPECT_EQ(dialog.windowTitle(), "Modify Trade");
    const struct
    {
        const char* id;
        const char* text;
    } shown[] = {
        {"1188", "BTC"},    {"1112", "Open"},    {"1160", "50"},     {"1054", "MSFT"},   {"1031", "100.5"},
        {"1162", "ARCA"},   {"1189", ""},        {"1052", "MARGIN"}, {"1128", "R9"},     {"1036", "Discretionary"},
        {"1185", "A"},      {"1191", "1.5"},     {"1196", "0.25"},   {"1150", "BOB01"},  {"1138", "bob"},
        {"1192", "BOB01"},  {"1193", "bob"},     {"1131", "bob"},    {"1186", "YES"},    {"1194", "CF"},
        {"1495", "3012"},   {"1313", "TK"},      {"1129", "Q"},
    };
    for (const auto& s : shown)
        EXPECT_EQ(Text(dialog, s.id), s.text) << s.id;
    EXPECT_TRUE(Field<QCheckBox>(dialog, "1490")->isChecked());
    // The ECN fee is shown but cannot be typed.
    EXPECT_FALSE(Field<QLineEdit>(dialog, "1196")->isEnabled());
    EXPECT_EQ(Text(dialog, "1097"), "06/02/2026");
    EXPECT_EQ(Text(dialog, "1197"), "09:31:05");
    EXPECT_EQ(Field<TimeBox>(dialog, "1197")->Format(), "HH:mm:ss");
    // The box shows the lines the text's CR LF pairs end.
    EXPECT_EQ(Field<QPlainTextEdit>(dialog, "1086")->toPlainText(),
              "Other Trade Properties:\nBranch:LA:Los Angeles Office ;ExeSeq:3\nBid:100.4,Ask:100.6\n"
              "Create:06/02/26 09:30:00; Modify:06/02/26 09:45:00");

    // The same dialog is emptied for a new trade, so what follows also shows that nothing of the
    // loaded one is left behind.
    Click(dialog, "1045"); // New
    EXPECT_EQ(dialog.windowTitle(), "New Trade");
    EXPECT_EQ(dialog.Loaded().tradeid, 0u);
    // A new trade starts with no side, type, account or trader chosen, but with capacity RLS,
    // commission -1 and the logged-on user as the one who entered it.
    const struct
    {
        const char* id;
        const char* text;
    } defaults[] = {
        {"1188", "<none>"}, {"1162", ""},     {"1052", "<none>"}, {"1160", ""},   {"1054", ""},
        {"1031", ""},       {"1189", ""},     {"1128", ""},       {"1196", ""},   {"1150", ""},
        {"1138", ""},       {"1192", ""},     {"1193", ""},       {"1194", ""},   {"1495", ""},
        {"1313", ""},       {"1129", ""},     {"1036", "UnSolicited"}, {"1185", "RLS"}, {"1191", "-1"},
        {"1131", "ann"},    {"1186", "NO"},   {"1112", "Open"},
    };
    for (const auto& d : defaults)
        EXPECT_EQ(Text(dialog, d.id), d.text) << d.id;
    EXPECT_FALSE(Field<QCheckBox>(dialog, "1490")->isChecked());
    EXPECT_EQ(Field<QPlainTextEdit>(dialog, "1086")->toPlainText(), "New Trade");
    const QDateTime now = ShownMarketTime(GetMarketTimer().Now());
    // The date alone is compared, as the time of day runs on between the two readings.
    EXPECT_EQ(Field<TimeBox>(dialog, "1097")->Typed()->date(), now.date());

    // The Enter key closes nothing.
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    for (const char* id : {"1118", "1045", "1264", "1195"})
        EXPECT_TRUE(Field<QPushButton>(dialog, id)->isEnabled()) << id;
}

TEST_F(TradeModify, AManagerMayLookButNotChange)
{
    LogOnAs("mark", "mark1");
    // A trade with id 0 opens the form as a new one.
    dlgAdmTradeModify dialog(itemTrade{});
    for (const char* id : {"1118", "1045", "1264"})
        EXPECT_FALSE(Field<QPushButton>(dialog, id)->isEnabled()) << id;
    EXPECT_TRUE(Field<QPushButton>(dialog, "1195")->isEnabled());
    // Both handlers are called past their disabled buttons and have to refuse by themselves.
    dialog.OnCommit();
    dialog.OnNewCopy();
    // The copy function would have put an exclamation mark behind this title, so the bare text
    // shows that it did nothing.
    EXPECT_EQ(dialog.windowTitle(), "New Trade");
    ExpectNothingSent();
}

// Every box of the form has its label on its left, the originating trader's too.
TEST_F(TradeModify, EveryBoxIsLabelled)
{
    LogOnAs("ann", "ann1");
    dlgAdmTradeModify dialog(itemTrade{});
    const auto* grid = dialog.findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    int boxes = 0;
    for (int row = 0; row < grid->rowCount(); ++row) {
        // Labels stand in the even columns and their boxes in the odd ones, hence the step of two
        // starting at 1. Check boxes are passed over, as they carry their own text.
        for (int column = 1; column < grid->columnCount(); column += 2) {
            const QLayoutItem* field = grid->itemAtPosition(row, column);
            if (!field || !field->widget() || qobject_cast<QCheckBox*>(field->widget()))
                continue;
            ++boxes;
            const QLayoutItem* left = grid->itemAtPosition(row, column - 1);
            const auto* label = left ? qobject_cast<QLabel*>(left->widget()) : nullptr;
            ASSERT_NE(label, nullptr) << field->widget()->objectName().toStdString();
            EXPECT_FALSE(label->text().isEmpty()) << field->widget()->objectName().toStdString();
        }
    }
    // Keeps the loop from passing on a layout in which it found no boxes. A box added to the form
    // has to be counted here.
    EXPECT_EQ(boxes, 25);
    const QLayoutItem* origTrader = nullptr;
    // The box is looked for in this layout, because its grid position is needed to find the label
    // to its left.
    for (int i = 0; i < grid->count(); ++i)
        if (grid->itemAt(i)->widget() && grid->itemAt(i)->widget()->objectName() == "1193")
            origTrader = grid->itemAt(i);
    ASSERT_NE(origTrader, nullptr);
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(origTrader->widget()), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(qobject_cast<QLabel*>(grid->itemAtPosition(row, column - 1)->widget())->text(), "OrigTrader");
}

TEST_F(TradeModify, ReadControlsChecksInTheFormsOrder)
{
    LogOnAs("ann", "ann1");
    // The fill the dialog loads is valid as it stands, so a refusal comes from what the case sets.
    // Where two boxes are wrong, the message of the first check is the one expected: shares come
    // before the symbol. Grouped shares such as "1,000" are read as a number, while "0,500" as a
    // commission is refused and not taken for 500. A cash short concerns two boxes, so it moves
    // the focus to neither.
    const struct
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> set;
        const char* message; // null: accepted
        const char* focus;   // the control the refusal puts the focus on (null: none)
    } cases[] = {
        {"no side", {{"1188", ""}}, "How can I know this trade is Buy or Sell?", "1188"},
        {"no shares", {{"1160", "0"}}, "How many shares?", "1160"},
        {"shares before the symbol", {{"1160", "x"}, {"1054", ""}}, "How many shares?", "1160"},
        {"no symbol", {{"1054", " "}}, "Give the Security Symbol!", "1054"},
        {"no price", {{"1031", "abc"}}, "Is this Security broken?", "1031"},
        {"no route", {{"1162", ""}}, "Please select an Route!", "1162"},
        {"cash short", {{"1188", "SHORT"}, {"1052", "CASH"}}, "I think the Short can't be cash trade, am I right?",
         nullptr},
        {"no type", {{"1052", ""}}, "CASH ? MARGIN", "1052"},
        {"commission 0", {{"1191", "0"}}, "Commision should be number!", "1191"},
        {"commission no number", {{"1191", "ten"}}, "Commision should be number!", "1191"},
        {"shares with letters after them", {{"1160", "12abc"}}, "How many shares?", "1160"},
        {"shares past the field", {{"1160", "99999999999"}}, "How many shares?", "1160"},
        {"negative shares", {{"1160", "-50"}}, "How many shares?", "1160"},
        {"commission with letters after it", {{"1191", "1.5x"}}, "Commision should be number!", "1191"},
        {"commission nan", {{"1191", "nan"}}, "Commision should be number!", "1191"},
        {"commission with a decimal comma", {{"1191", "0,500"}}, "Commision should be number!", "1191"},
        {"commission with a letter O", {{"1191", "2O"}}, "Commision should be number!", "1191"},
        {"commission with an exponent", {{"1191", "1e3"}}, "Commision should be number!", "1191"},
        {"order id with letters after it", {{"1495", "12abc"}},
         "Order ID must be empty or a whole number from 0 to 4294967295.", "1495"},
        {"date with a letter", {{"1097", "O6/02/2026"}}, "Date must be a date written MM/dd/yyyy.", "1097"},
        {"date February 30", {{"1097", "02/30/2026"}}, "Date must be a date written MM/dd/yyyy.", "1097"},
        {"time with a letter", {{"1197", "09:3l:05"}}, "Time must be a time written HH:mm:ss.", "1197"},
        {"time 24:00:00", {{"1197", "24:00:00"}}, "Time must be a time written HH:mm:ss.", "1197"},
        {"shares in thousands", {{"1160", "1,000"}}, nullptr, nullptr},
        {"unknown account", {{"1150", "NOPE01"}}, "TheAccount is not exist!", "1150"},
        {"unknown trader", {{"1138", "nobody"}}, "The Trader Does Not Exist!", "1138"},
        {"empty commission", {{"1191", ""}}, nullptr, nullptr},
        {"cash buy", {{"1052", "CASH"}}, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlgAdmTradeModify dialog(*FindTrade(kMsft1));
        dialog.show();
        for (const auto& [id, text] : c.set)
            Set(dialog, id, text);
        QWidget* before = dialog.focusWidget();
        // The dialog fills this copy, so the trade it loaded stays as the thing to compare with.
        itemTrade edited = dialog.Loaded();
        notify.Clear();
        const bool read = dialog.ReadControls(edited);
        EXPECT_EQ(read, c.message == nullptr);
        // One message at most: the reading stops at the first fault it finds.
        EXPECT_EQ(notify.Texts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        QWidget* focus = dialog.focusWidget();
        if (c.focus) {
            EXPECT_EQ(focus ? focus->objectName() : QString(), QLatin1String(c.focus));
        } else if (c.message) {
            // A refusal that points to no single box must leave the focus where it was.
            EXPECT_EQ(focus, before);
        }
    }
    // An empty Comm is commission 0; the new-trade "-1" leaves Comm# empty.
    dlgAdmTradeModify dialog(*FindTrade(kMsft1));
    itemTrade edited = dialog.Loaded();
    Set(dialog, "1191", "");
    ASSERT_TRUE(dialog.ReadControls(edited));
    // A typed 0 is refused in the cases above, so an empty box is the way to enter no commission.
    EXPECT_EQ(edited.commision, 0);
    Set(dialog, "1191", "-1");
    ASSERT_TRUE(dialog.ReadControls(edited));
    EXPECT_EQ(edited.commision, -1);
    // Announces the commission alone, bit 23. The screen is opened after that and has to read -1
    // from the store as an empty cell.
    Store(edited, 1u << 23);
    OpenScreen();
    Filter();
    EXPECT_EQ(Cell(kMsft1, tc::kComm), "");
}

TEST_F(TradeModify, CommitWithoutAChangeSaysNoChangeAndSendsNothing)
{
    LogOnAs("ann", "ann1");
    dlgAdmTradeModify dialog(*FindTrade(kMsft2));
    dialog.show();
    notify.Clear();
    // The untouched form is compared with the trade it loaded. With no difference there is nothing
    // to send, and the dialog still closes.
    Click(dialog, "1118");
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"no change!"});
    EXPECT_FALSE(dialog.isVisible());
    ExpectNothingSent();
}

TEST_F(TradeModify, CommitWhileTheOrderLinkIsDownSaysSoAndStaysOpen)
{
    LogOnAs("ann", "ann1");
    dlgAdmTradeModify dialog(*FindTrade(kMsft2));
    dialog.show();
    // Without a change Commit would end at "no change!" and not get as far as the link.
    Set(dialog, "1191", "2.5");
    g_OrderServer.Disconnect();
    notify.Clear();
    Click(dialog, "1118");
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Order Server Disconnect!"});
    // The form stays open, so what was typed is not lost and can be committed later.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(Updates().empty());
}

TEST_F(TradeModify, CorrectingOneOfThreeFillsSendsItsChangeThenAsksForTheSameCommission)
{
    Open();
    Filter();
    const uint32_t row = view->RowOf(kMsft2);
    bool closed = false;
    // Registered before the double click, because that call does not return until the modal dialog
    // has closed. The dialog is also gone afterwards, so its state is kept in a variable.
    WhenShown<dlgAdmTradeModify>([&](dlgAdmTradeModify& dialog) {
        EXPECT_EQ(dialog.Loaded().tradeid, kMsft2);
        Set(dialog, "1191", "2.5");
        notify.Clear();
        Click(dialog, "1118");
        closed = !dialog.isVisible() && dialog.result() == QDialog::Accepted;
    });
    view->OnGridNotification(NM_DBLCLK, static_cast<int>(row), tc::kSymbol);
    EXPECT_TRUE(closed);
    // The order has three fills and only one was corrected, so the user is told to look after the
    // other two.
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{kSeveralFills});
    // Mask 0x800001 is bits 0 and 23: the id and the commission. The fields that did not change
    // are not sent.
    EXPECT_EQ(WaitForUpdates(1),
              std::vector<Bytes>{PacketWriter::Order(1021).U8(1).U32(0x800001).U32(kMsft2).F64(2.5).Done()});
    // The server's answer reaches the row.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(kMsft2, tc::kComm) == "2.5"; }, kTestWaitMs));
}

TEST_F(TradeModify, ACorrectionKeepsItsCapacityUnlessItIsChosen)
{
    LogOnAs("ann", "ann1");
    // Copies of a fill with both capacity bits, one per case, each its order's only
    // fill: the server's answer to one case leaves the other alone.
    itemTrade both = *FindTrade(kAapl);
    // Both bits together are shown as "A", the same as the agent bit alone, so writing the shown
    // text back would lose bit 17.
    both.status |= kAgent | kRiskless;
    for (uint32_t id : {8201u, 8202u}) {
        both.tradeid = both.orderid = id;
        Store(both);
    }
    // The word expected when RLS is chosen: both capacity bits out, then bit 17 in, and the rest
    // as it was.
    const uint32_t riskless = (both.status & ~(3u << 16)) | kRiskless;
    // With the capacity left alone the mask is 0x10001, the id and the shares, and the status word
    // does not go out. Choosing RLS adds bit 12, and the word stands before the shares because
    // values follow in the order of their bits.
    const struct
    {
        const char* name;
        uint32_t id;
        const char* capacity; // null: as shown
        Bytes sent;
    } cases[] = {
        {"as loaded (both bits, shown as A)", 8201, nullptr,
         PacketWriter::Order(1021).U8(1).U32(0x10001).U32(8201).I32(150).Done()},
        {"RLS chosen", 8202, "RLS",
         PacketWriter::Order(1021).U8(1).U32(0x11001).U32(8202).U32(riskless).I32(150).Done()},
    };
    std::vector<Bytes> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlgAdmTradeModify dialog(*FindTrade(c.id));
        EXPECT_EQ(Text(dialog, "1185"), "A");
        // A change of shares gives Commit something to send in both cases.
        Set(dialog, "1160", "150");
        if (c.capacity)
            Set(dialog, "1185", c.capacity);
        notify.Clear();
        dialog.OnCommit();
        EXPECT_TRUE(notify.Texts().empty()); // one fill of its order
        // The server's list grows over the whole test, so the expected list grows with it.
        expected.push_back(c.sent);
        EXPECT_EQ(WaitForUpdates(expected.size()), expected);
    }
}

TEST_F(TradeModify, ANewTradeIsBookedRisklessWithEveryFieldItSets)
{
    Open();
    Filter();
    const std::time_t executed = GetMarketTimer().MakeTime(2026, 6, 2, 9, 31, 5);
    bool closed = false;
    WhenShown<dlgAdmTradeModify>([&](dlgAdmTradeModify& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "New Trade");
        // The capacity, the commission and the entering trader are not set here; their defaults
        // have to turn up in the packet.
        for (const auto& [id, text] : {std::pair{"1188", "BUY"}, {"1160", "100"}, {"1054", "IBM"}, {"1031", "12.5"},
                                       {"1162", "ARCA"}, {"1052", "MARGIN"}, {"1150", "BOB01"}, {"1138", "bob"}})
            Set(dialog, id, text);
        Pick(dialog, executed);
        Click(dialog, "1118");
        closed = !dialog.isVisible();
    });
    // A double click below the rows opens the form for a new trade, one on a row opens that trade.
    view->OnGridNotification(NM_DBLCLK, -1, -1); // below the last row
    EXPECT_TRUE(closed);
    const uint32_t t = static_cast<uint32_t>(executed);
    // Trader, account, entering trader (ann), originating account and trader, branch,
    // route, status, shares, price, symbol, commission, execution and creation time,
    // original executed shares.
    const uint32_t mask = 0x3E | 1u << 8 | 1u << 9 | 1u << 12 | 1u << 16 | 1u << 17 | 1u << 18 | 1u << 23 | 1u << 24 |
                          1u << 25 | 1u << 27;
    // Fifteen mask bits and fifteen values, lowest bit first. Bit 0 is absent, which makes this a
    // booking and not a change. The account and the trader are repeated as the originating ones,
    // the branch is 2 although no box was set for it, and the picked moment serves as both
    // execution and creation time.
    EXPECT_EQ(WaitForUpdates(1), std::vector<Bytes>{PacketWriter::Order(1021)
                                                        .U8(1)
                                                        .U32(mask)
                                                        .U32(102)
                                                        .U32(2001)
                                                        .U32(301)
                                                        .U32(2001)
                                                        .U32(102)
                                                        .U32(2)
                                                        .Str("ARCA")
                                                        .U32(kOpenBuy | kRiskless)
                                                        .I32(100)
                                                        .F64(12.5)
                                                        .Str("IBM")
                                                        .F64(-1)
                                                        .U32(t)
                                                        .U32(t)
                                                        .U32(100)
                                                        .Done()});
    // The server books it and the row shows it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->RowOf(kFirstBooked) > 0; }, kTestWaitMs));
    // The capacity comes back from the server as it was sent, with bit 17 alone.
    EXPECT_EQ(FindTrade(kFirstBooked)->status & (3u << 16), kRiskless);
    EXPECT_EQ(Cell(kFirstBooked, tc::kCapacity), "RLS");
    EXPECT_EQ(Cell(kFirstBooked, tc::kComm), "");
}

TEST_F(TradeModify, NewCopyBooksANewTradeFromTheShownValues)
{
    LogOnAs("ann", "ann1");
    dlgAdmTradeModify dialog(*FindTrade(kAapl));
    Click(dialog, "1264");
    EXPECT_EQ(dialog.windowTitle(), "New Trade!");
    // The values stay in the form but the id is gone, so Commit books a second trade instead of
    // changing the first.
    EXPECT_EQ(dialog.Loaded().tradeid, 0u);
    EXPECT_EQ(Text(dialog, "1054"), "AAPL");
    dialog.OnCommit();
    ASSERT_EQ(WaitForUpdates(1).size(), 1u);
    const Bytes sent = Updates().front();
    // Four bytes of head and one of sub-code come first, so byte 5 is the lowest byte of the mask,
    // where the id's bit lies.
    EXPECT_EQ(sent[5] & itemTrade::kBitTradeId, 0u); // the mask has no id: a new trade
    ASSERT_TRUE(QTest::qWaitFor([] { return FindTrade(kFirstBooked) != nullptr; }, kTestWaitMs));
    const itemTrade& booked = *FindTrade(kFirstBooked);
    EXPECT_EQ(TextOf(booked.secsym), "AAPL");
    EXPECT_EQ(booked.qty, 200);
    // The copy stays with the order of the trade it was made from, unlike an empty new trade.
    EXPECT_EQ(booked.orderid, kAaplOrder);
    EXPECT_EQ(booked.status & (3u << 16), 0u); // the shown "P"
}

// The price a correction sends is the whole text typed into Price, or the dialog's own
// refusal with nothing sent; a price the dialog filled in reads back as the stored one.
TEST_F(TradeModify, APriceIsTheWholeTypedTextAndThePreFillReadsBackAsStored)
{
    LogOnAs("ann", "ann1");
    // A sent price of 0 stands for "price not sent". "141 1/4" is read as 141.25. "12345678.125"
    // is refused when typed, being longer than ten characters, but accepted when the dialog filled
    // it in itself. Those cases change the shares to 150: the packet then holds the shares alone,
    // which shows that the shown price was read back as the stored one.
    const struct
    {
        const char* name;
        double stored;
        const char* price; // typed into Price; null: as filled in
        const char* qty;   // typed into QTY; null: as filled in
        const char* refusal;
        double sentPrice; // 0: the price is not sent
    } cases[] = {
        {"thousands grouped", 141.5, "1,000.50", nullptr, nullptr, 1000.5},
        {"blanks around", 141.5, " 142.25 ", nullptr, nullptr, 142.25},
        {"letters after the number", 141.5, "141.5x", nullptr, "Is this Security broken?", 0},
        {"a letter O for a zero", 141.5, "1O5", nullptr, "Is this Security broken?", 0},
        {"an exponent", 141.5, "1e3", nullptr, "Is this Security broken?", 0},
        {"two points", 141.5, "1.2.3", nullptr, "Is this Security broken?", 0},
        {"a broken group", 141.5, "1,00.5", nullptr, "Is this Security broken?", 0},
        {"a fraction", 141.5, "141 1/4", nullptr, nullptr, 141.25},
        {"a fraction with a letter after it", 141.5, "141 1/2x", nullptr, "Is this Security broken?", 0},
        {"a fraction over 0", 141.5, "141 1/0", nullptr, "Is this Security broken?", 0},
        // A typed trade price follows the order price rule: above 0, at most ten characters.
        {"below 0", 141.5, "-5", nullptr, "Is this Security broken?", 0},
        {"zero", 141.5, "0", nullptr, "Is this Security broken?", 0},
        {"past the field", 141.5, "99999999999", nullptr, "Is this Security broken?", 0},
        {"eleven digits typed", 141.5, "12345678.125", nullptr, "Is this Security broken?", 0},
        {"a fraction without its whole part", 141.5, "3/8", nullptr, "Is this Security broken?", 0},
        {"a price of a twentieth of a thousandth, as filled in", 0.00005, nullptr, "150", nullptr, 0},
        {"eleven digits, as filled in", 12345678.125, nullptr, "150", nullptr, 0},
        {"millions with a half, as filled in", 1234567.5, nullptr, "150", nullptr, 0},
    };
    itemTrade base = *FindTrade(kAapl);
    // Raised before each use, so the cases run from 8301 upwards and none meets the server's
    // answer to another.
    uint32_t id = 8300;
    std::vector<Bytes> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case its order's only fill, so no commission question follows.
        base.tradeid = base.orderid = ++id;
        base.price = c.stored;
        Store(base);
        dlgAdmTradeModify dialog(*FindTrade(id));
        dialog.show();
        if (c.price)
            Set(dialog, "1031", c.price);
        if (c.qty)
            Set(dialog, "1160", c.qty);
        notify.Clear();
        Click(dialog, "1118");
        EXPECT_EQ(notify.Texts(), c.refusal ? std::vector<std::string>{c.refusal} : std::vector<std::string>{});
        // An accepted commit closes the form, a refused one leaves it open for correction.
        EXPECT_EQ(dialog.isVisible(), c.refusal != nullptr);
        if (c.refusal)
            continue;
        // Mask 0x20001 is the id and the price, 0x10001 the id and the shares.
        expected.push_back(c.sentPrice ? PacketWriter::Order(1021).U8(1).U32(0x20001).U32(id).F64(c.sentPrice).Done()
                                       : PacketWriter::Order(1021).U8(1).U32(0x10001).U32(id).I32(150).Done());
        EXPECT_EQ(WaitForUpdates(expected.size()), expected);
    }
    // A refused price sent nothing: the last accepted case was the last packet.
    ExpectNothingSent(expected);
}

// --- the trades of an order ---

TEST_F(TradeManagerAdmin, ShowTradesOfAnOrderListsExactlyItsFills)
{
    LogOnAs("ann", "ann1");
    const struct
    {
        const char* name;
        uint32_t orderId;
        bool throughOrderDetails;
        std::vector<uint32_t> ids;
    } cases[] = {
        {"three fills, from the application", kMsftOrder, false, {kMsft1, kMsft2, kMsft3}},
        {"one fill, from Order Details", kAaplOrder, true, {kAapl}},
        {"no fill", kOrderWithoutFills, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the first case no screen is open yet, and this line is passed over.
        if (view)
            Edit("1026")->setText("MSFT"); // Show Trades clears the panel first
        if (c.throughOrderDetails) {
            // Goes through the button in the order's own dialog, which must lead to the same
            // screen as the direct call.
            dlgAdmOrderModify details(c.orderId);
            QTest::mouseClick(details.findChild<QPushButton*>("2165"), Qt::LeftButton);
        } else {
            theApp.ShowTradesOfOrder(c.orderId);
        }
        auto* shown = dynamic_cast<frmAdmTrades*>(theApp.Screens()->Single(*FindScreenByClass("frmAdmTrades")));
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(!screen || shown == screen); // one trade manager, brought forward
        // OpenScreen was not used here, so the fixture's pointers are set by hand for the helpers
        // that read them.
        screen = shown;
        view = shown->Trades();
        EXPECT_EQ(Edit("1495")->text(), QString::number(c.orderId));
        EXPECT_EQ(Edit("1026")->text(), "");
        // The list is complete without a click on Filter. An order that has no fills gives an
        // empty grid, not the rows of the case before.
        EXPECT_EQ(SortedRowIds(), c.ids);
    }
}

// --- automatic export ---

TEST_F(TradeManagerAdmin, AutoExportIsKeptUnderTradeManagerAndWritesItsFileEveryMinute)
{
    LogOnAs("ann", "ann1");
    // Has to exist before the screen is opened, so that the timers the screen starts are the ones
    // the test can advance.
    FakeControlTimers timers;
    OpenScreen();
    QCheckBox* box = view->AutoExportBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), "2138");

    notify.Clear();
    notify.Script({PromptAnswer::Cancel});
    // The box is ticked by the click, then the question is refused, and both the box and the
    // stored setting have to end up off.
    box->click();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"System will write the window content into a file, "
                                                       "TradeManager.csv, every one minute. Continue?"});
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(DBHelper::GetInstance().GetValue("AutoExport", "TradeManager"), "0");

    // A route typed that is none of the list's gives way to entry 0.
    Combo("1309")->setEditText("XYZ");
    notify.Script({PromptAnswer::Ok});
    box->click();
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(DBHelper::GetInstance().GetValue("AutoExport", "TradeManager"), "1");
    EXPECT_EQ(Combo("1309")->currentText(), "");
    EXPECT_EQ(view->Filter().route, "");
    // Filter was not clicked in this test: switching the export on fills the grid by itself.
    EXPECT_EQ(Grid().GetRowCount(), 12); // the header and the seed's eleven fills
    // While the export runs the panel is locked, so neither the criteria nor the order of the rows
    // can be changed under it.
    for (const char* id : {"1545", "1369", "1370", "1311", "1312", "1156", "2059", "1337", "1034", "1035", "1026",
                           "1309", "1138", "1139", "1313", "1489", "1495", "1032"})
        EXPECT_FALSE(view->findChild<QWidget*>(QLatin1String(id))->isEnabled()) << id;

    const QString path = view->Export().MinutePath();
    EXPECT_TRUE(path.endsWith("/TradeManager.csv"));
    // Removes a file left from an earlier run, so the one opened below must come from this tick.
    QFile::remove(path);
    // One minute of the fake clock; the test does not wait for it.
    timers.AdvanceMs(60000);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Twelve lines, each closed by a line feed, split into thirteen pieces, the last one empty.
    ASSERT_EQ(lines.size(), 13); // the header, eleven fills, the last line feed
    EXPECT_EQ(lines[0], ",Branch,Trader,B/S,Symbol,QTY,Price,Route,Broker,Time,Acc#,Stat,Type,Comm#,ECN Fee,Rep#,"
                        "Solicit,Capacity,Token,Order ID");

    // Switching the export off unlocks the panel again.
    box->click();
    EXPECT_TRUE(view->Button(1545)->isEnabled());
    EXPECT_TRUE(Control<QCheckBox>("1489")->isEnabled());
    // An export file that cannot be created.
    view->Export().pickFile = [this] { return QString::fromStdString(dir.Path()) + "/no-such-folder/trades.csv"; };
    notify.Clear();
    // The file choice was replaced by a function, so no file dialog opens. The path lies in a
    // folder that does not exist, and the failure has to be reported to the user.
    QTest::mouseClick(view->Button(2059), Qt::LeftButton);
    EXPECT_EQ(notify.Headlines(), std::vector<std::string>{"Open File Error!"});
}

// --- layout blob (no logon) ---

class TradeManagerBlob : public ::testing::Test
{
protected:
    // The frame gets the area as its parent, but the test deletes it itself when done.
    frmAdmTrades* Open() { return new frmAdmTrades(*FindScreenByClass("frmAdmTrades"), &mdi); }

    // Members are built in this order and destroyed in reverse. The timers and the notifier are
    // therefore in place before a frame exists and outlast the area.
    FakeControlTimers timers;
    RecordingUserNotify notify;
    QMdiArea mdi;
};

TEST_F(TradeManagerBlob, KindThirtyFourRoundTripsAndReadsOnlyWhatIsThere)
{
    const ScreenDef& def = *FindScreenByClass("frmAdmTrades");
    EXPECT_EQ(def.layoutKind, 34);
    EXPECT_EQ(def.blob, LayoutBlob::Own);
    frmAdmTrades* frame = Open();
    CGridCtrl& grid = *frame->Trades()->Grid();
    ASSERT_EQ(grid.GetColumnCount(), 20);
    // A width that stands out, set on column 4 so that its place in the blob can be worked out
    // below.
    grid.SetColumnWidth(4, 77);
    std::vector<uint8_t> blob(5000);
    // SaveLayout returns the number of bytes it wrote, and the buffer is cut down to that.
    blob.resize(static_cast<size_t>(frame->SaveLayout(blob.data(), 0)));
    // The layout is a rectangle of 16 bytes, a count of 4, and 4 for each of 20 columns: 100 bytes
    // in all.
    ASSERT_EQ(blob.size(), 16u + 4 + 4 * 20); // nothing after the widths
    EXPECT_EQ(GetInt32LE(blob.data() + 16), 20);
    // The widths start at byte 20, so column 4 is found at 20 + 4 x 4 = 36.
    EXPECT_EQ(GetInt32LE(blob.data() + 20 + 16), 77);

    frmAdmTrades* again = Open();
    CGridCtrl& other = *again->Trades()->Grid();
    // LoadLayout returns how many bytes it used, here all of them.
    EXPECT_EQ(again->LoadLayout(blob.data(), static_cast<int>(blob.size())), static_cast<int>(blob.size()));
    EXPECT_EQ(other.GetColumnWidth(4), 77);

    // Noted before the cases run, as a blob that ends early must leave the remaining columns at
    // these widths.
    const int width0 = other.GetColumnWidth(0), width1 = other.GetColumnWidth(1), lastWidth = other.GetColumnWidth(19);
    // A blob for thirty columns, ten more than the grid has: 16 + 4 + 120 = 140 bytes. Its second
    // width is negative.
    std::vector<uint8_t> big(16 + 4 + 4 * 30, 0);
    PutRectLE(big.data(), QRect(10, 10, 600, 400));
    PutInt32LE(big.data() + 16, 30);
    const int32_t stored[] = {30, -1, 55};
    for (int i = 0; i < 30; ++i)
        PutInt32LE(big.data() + 20 + 4 * i, i < 3 ? stored[i] : 44);
    // The second case is 34 bytes long: three whole widths fit and the two bytes left over are not
    // used, so 32 are consumed and column 19 keeps its width. In the third the ten surplus widths
    // have no column to go to but are still counted as read, so that whatever follows would be
    // found at the right place.
    const struct
    {
        const char* name;
        int length;
        int consumed;
        int width0, width1, width19;
    } cases[] = {
        {"the rectangle alone", 16, 16, width0, width1, lastWidth},
        {"cut after three widths", 16 + 4 + 12 + 2, 16 + 4 + 12, 30, 30, lastWidth},
        {"thirty widths for twenty columns", static_cast<int>(big.size()), static_cast<int>(big.size()), 30, 30, 44},
    };
    // The cases work on one frame in turn. The shorter ones come first, because the last one
    // changes column 19.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(again->LoadLayout(big.data(), c.length), c.consumed);
        EXPECT_EQ(other.GetColumnWidth(0), c.width0);
        EXPECT_EQ(other.GetColumnWidth(1), c.width1); // a negative width repeats the one before
        EXPECT_EQ(other.GetColumnWidth(19), c.width19);
    }
    // Ten bytes do not hold the rectangle, so nothing is consumed.
    EXPECT_EQ(again->LoadLayout(big.data(), 10), 0);
    delete again;
    delete frame;
}

} // namespace tradeadmintest
