// Trade allocation against the test servers: the order list of a search, loading an
// order into the allocation grid, the edits and their refusals, the account moves, CAL,
// and the trades Submit cancels and books, byte by byte.
#include "client/backoffice/allocation/AllocOrderList.h"
#include "client/backoffice/allocation/AllocationColumns.h"
#include "client/backoffice/allocation/AllocationGrid.h"
#include "client/backoffice/allocation/dlgAllocTradeList.h"
#include "client/backoffice/allocation/frmAdmAllocate.h"
#include "client/backoffice/allocation/viewAdmAllocate.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "net/order/CSocketOrderServer.h"
#include "records/StatusText.h"
#include "records/itemDeal.h"
#include "records/itemOrder.h"
#include "records/itemTrade.h"
#include "records/itemTrader.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/PeerPacket.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GV_ITEM.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

// A named namespace: the test files of a unity batch share one translation unit.
namespace tradeallocationtest {

using namespace allocation;
using testpeer::Bytes;
using testpeer::PacketWriter;

// The status of an ordinary test trade. Clearing kOpen from it gives the status a cancel carries,
// so a canceled buy is still marked as a buy.
constexpr uint32_t kOpenBuy = itemTrade::kOpen | itemTrade::kBuy;
// Bob's trades are the ones being allocated and Alice receives shares. The accounts below belong
// to them in the seed data, so the expected cells and packets depend on these ids matching it.
constexpr uint32_t kBob = 102, kAlice = 101;
constexpr uint32_t kBobAccount = 2001, kAliceCash = 1002;
constexpr uint32_t kOrder = 4100;
constexpr uint32_t kCreated = 1780000000, kExecuted = 1780000100;
// Every field a test trade sets, as the booked copies carry them: trader, account,
// entering trader, originating account and trader, order, branch, route, status,
// confirmation text, quantity, price, symbol, execution and creation times.
constexpr uint32_t kBookedMask = 0x030753BE;
// The commission is an optional field of a booking. Its bit lies between the symbol (bit 18) and
// the execution time (bit 24), which is why BookedBytes writes the value between those two.
constexpr uint32_t kCommissionBit = 1u << 23;
// A status mark, not a field mask bit. Submit sets it on a booking that goes to another account
// than the order's, and leaves it off for the shares that stay.
constexpr uint32_t kAllocatedAway = 1u << 17;

// Drives the allocation screen through the steps a user takes: Open logs on and shows the screen,
// Store fills the client's trade store, Load searches and loads the first order, Type and
// AddAccount change the allocation, and a press of Submit sends it. The results are read from
// three places: the grid cells, the messages recorded by notify, and the raw packets the test
// server received. Open must come first, because the accessors dereference the view it sets.
class TradeAllocation : public SeedLogonFixture
{
protected:
    // The trades and orders live in stores outside the fixture object, so they are emptied here
    // before the base class takes the session down. Otherwise the next test in the process could
    // find them.
    void TearDown() override
    {
        DeleteAllTrades();
        DeleteAllOrders();
        SeedLogonFixture::TearDown();
    }

    // Logged on with an empty trade store: the tests store their own trades.
    void Open(const char* user = "ann", const char* password = "ann1")
    {
        LogOn(user, password);
        // The logon download has to be finished before the stores are emptied. A trade still on
        // its way would otherwise arrive after the delete and show up as an extra order in the
        // list.
        ASSERT_TRUE(QTest::qWaitFor([] { return g_OrderServer.IsDownloadComplete() != 0; }, kTestWaitMs));
        DeleteAllTrades();
        DeleteAllOrders();
        theApp.OnCommand(33171);
        // The menu command creates the screen and the manager hands it back by class name. The
        // ASSERTs here leave only Open itself, so the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop before a null view is used.
        frame = dynamic_cast<frmAdmAllocate*>(theApp.Screens()->Single(*FindScreenByClass("frmAdmAllocate")));
        ASSERT_NE(frame, nullptr);
        view = frame->Allocate();
        ASSERT_NE(view, nullptr);
    }

    // Bob's buy of GADG on BOB01 for order `orderId`.
    static itemTrade Trade(uint32_t id, int32_t qty, double price, uint32_t orderId = kOrder)
    {
        itemTrade t;
        t.tradeid = id;
        // Holder, entering trader and originating trader all start as Bob. A test that gives the
        // trade to another account changes only accid and trid, so the origin still ties the trade
        // to Bob's order.
        t.trid = t.entrid = t.origtrid = kBob;
        t.accid = t.origacc = kBobAccount;
        t.brid = 2;
        t.orderid = orderId;
        CopyText(t.route, "ARCA");
        CopyText(t.secsym, "GADG");
        t.status = kOpenBuy;
        t.qty = qty;
        t.price = price;
        t.e_date = kExecuted;
        t.c_date = kCreated;
        return t;
    }
    // The full mask stores each field of the record, including those left at their defaults, so
    // nothing remains from an earlier trade with the same id.
    static void Store(const itemTrade& t) { UpdateTrade(t, 0xFFFFFFFF); }
    // The order of the test trades, filled and closed.
    static void StoreFilledOrder(uint32_t orderId = kOrder, int32_t qty = 400)
    {
        itemOrder o;
        o.orderid = orderId;
        o.trid = kBob;
        o.accid = kBobAccount;
        o.qty = qty;
        // kOpen is left out on purpose: loading refuses an order that is still open, and without a
        // stored order it asks a question first. Tests that need a plain load therefore store this
        // order before calling Load.
        o.status = itemOrder::kBuy | itemOrder::kExecuted;
        UpdateOrder(o, 0xFFFFFFFF);
    }

    CGridCtrl& OrderGrid() const { return *view->Orders()->Grid(); }
    CGridCtrl& AllocGrid() const { return *view->Allocations()->Grid(); }
    QListWidget& Accounts() const { return *view->Allocations()->AccountList(); }
    QString OrderCell(int row, int col) const { return OrderGrid().GetItemText(row, col); }
    QString AllocCell(int row, int col) const { return AllocGrid().GetItemText(row, col); }
    QPushButton* Submit() const { return view->Allocations()->Button(AllocationGrid::kSubmit); }

    void Search() { QTest::mouseClick(view->Orders()->Button(AllocOrderList::kSearch), Qt::LeftButton); }
    // Search and load the first order of the list.
    void Load()
    {
        // Row 0 holds the headings, so a list with one order has two rows and the first order is
        // row 1. The double click is passed straight to the view's handler.
        Search();
        ASSERT_GE(OrderGrid().GetRowCount(), 2);
        view->OnOrderDblClk(1);
    }
    // What the user types into a cell, ended as the grid ends an edit.
    void Type(int row, int col, const QString& text)
    {
        // No editor is opened. The finished edit goes directly to the grid's end-of-edit handler,
        // so the checks, the messages and the restoring of a refused text run as they would after
        // typing.
        GV_ITEM item;
        item.row = row;
        item.col = col;
        item.strText = text;
        AllocGrid().OnEndInPlaceEdit(item);
    }
    // The button is found by its object name. The mode stays on for the rest of the test, so edits
    // by quantity have to be made before this call.
    void PercentMode() { view->Allocations()->findChild<QRadioButton*>(QStringLiteral("1023"))->setChecked(true); }
    // Moves the list entry of the account to the grid with ">>".
    void AddAccount(uint32_t accountId)
    {
        // The selection is cleared first so that an account missing from the list leaves nothing
        // picked. OnAddAccount then answers "Please select one item", which the test of adding an
        // account twice relies on.
        Accounts().setCurrentRow(-1);
        for (int i = 0; i < Accounts().count(); ++i)
            if (Accounts().item(i)->data(Qt::UserRole).toUInt() == accountId) {
                Accounts().setCurrentRow(i);
                break;
            }
        view->OnAddAccount();
    }

    // The trade updates (1021 sub-code 1) the server received, in order.
    std::vector<Bytes> Updates() const
    {
        // Code 1021 covers more than one request, so the byte after the first four decides. The
        // size check keeps a shorter packet from being read past its end.
        std::vector<Bytes> found;
        for (const testpeer::PeerPacket& packet : order->Peer().PacketsWithCode(1021))
            if (packet.bytes.size() > 4 && packet.bytes[4] == 1)
                found.push_back(packet.bytes);
        return found;
    }
    std::vector<Bytes> WaitForUpdates(size_t count) const
    {
        // Waits for at least the count and then returns whatever has arrived, so the caller still
        // has to compare the size to notice a packet too many. A timeout is a non-fatal failure,
        // and the shorter list is returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Updates().size() >= count; }, kTestWaitMs));
        return Updates();
    }
    // Everything sent before now has reached the server: a deal query sent after it
    // has.
    void Flush() const
    {
        // That nothing was sent cannot be waited for directly. The deal query serves as a marker
        // behind any earlier packet, and the count is taken beforehand because queries from
        // earlier calls stay in the record.
        const size_t before = order->Peer().PacketsWithCode(1031).size();
        RequestDeals(77);
        EXPECT_TRUE(QTest::qWaitFor([&] { return order->Peer().PacketsWithCode(1031).size() > before; }, kTestWaitMs));
    }

    static Bytes CancelBytes(uint32_t id)
    {
        // Mask 0x1001 names two fields, the trade id (bit 0) and the status (bit 12), and the
        // values follow in that order. The status is the stored one without kOpen.
        return PacketWriter::Order(1021).U8(1).U32(0x1001).U32(id).U32(kOpenBuy & ~itemTrade::kOpen).Done();
    }
    // A trade booked by Submit from the test trades' fields.
    static Bytes BookedBytes(uint32_t trader, uint32_t account, uint32_t status, int32_t qty, double price,
                             double commission = 0)
    {
        PacketWriter w = PacketWriter::Order(1021);
        // Values follow the mask from the lowest bit up. 0x030753BE has 15 bits set: bit 1 is the
        // trader, bit 2 the account, and so on to bits 24 and 25 for the two times. Bit 0 is
        // clear, so a new booking carries no trade id.
        w.U8(1).U32(kBookedMask | (commission != 0 ? kCommissionBit : 0));
        w.U32(trader).U32(account).U32(kBob).U32(kBobAccount).U32(kBob).U32(kOrder).U32(2).Str("ARCA");
        w.U32(status).Str("Trade Allocated!").I32(qty).F64(price).Str("GADG");
        // Zero stands for a booking without a commission field, with neither the bit nor the
        // value. The default of -1 is not zero, so it is written out like any other amount.
        if (commission != 0)
            w.F64(commission);
        w.U32(kExecuted).U32(kCreated);
        return w.Done();
    }

    // Both pointers are set by Open and only borrowed; the fixture does not delete them.
    frmAdmAllocate* frame = nullptr;
    viewAdmAllocate* view = nullptr;
};

// --- the order list ---

TEST_F(TradeAllocation, TheScreenOpensWithBothFormsInSight)
{
    Open();
    QMdiSubWindow* sub = frame->SubWindow();
    // The sub window is given the size the frame asks for, and pending events are processed so
    // that the layout has placed the buttons before their positions are read.
    sub->resize(frame->InitialSize());
    QApplication::processEvents();
    for (const QPushButton* button :
         {view->Orders()->Button(AllocOrderList::kSearch), view->Orders()->Button(AllocOrderList::kShowTrades),
          view->Allocations()->Button(AllocationGrid::kSubmit), view->Allocations()->Button(AllocationGrid::kCancel)}) {
        // The button's corner is converted to the sub window's coordinates. The whole rectangle
        // must lie inside the contents area, so a button cut off at an edge fails as well.
        const QRect inSub(button->mapTo(sub, QPoint(0, 0)), button->size());
        EXPECT_TRUE(sub->contentsRect().contains(inSub)) << button->text().toStdString();
    }
}

TEST_F(TradeAllocation, SearchListsOneRowPerOrderWithItsWeightedAverage)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // Two trades of one order share a row: 100 at 10.00 and 300 at 10.20 make 1000 + 3060 = 4060,
    // and divided by 400 shares that is 10.15. A plain mean of the two prices would give 10.10.
    Store(Trade(8001, 100, 10.00));
    Store(Trade(8002, 300, 10.20));
    itemTrade sold = Trade(8003, 50, 20, 4200);
    sold.status = itemTrade::kOpen;
    CopyText(sold.route, "INET");
    Store(sold);
    // Order 4300 has only a closed trade. Order 4400 has an open one but is stored as a range
    // order below. Neither may appear, even with empty inputs, so both ways of being left out are
    // covered.
    itemTrade closed = Trade(8004, 70, 30, 4300);
    closed.status = itemTrade::kBuy;
    Store(closed);
    itemTrade ranged = Trade(8005, 10, 5, 4400);
    Store(ranged);
    itemOrder range;
    range.orderid = 4400;
    range.SetImplementRange(true);
    UpdateOrder(range, 0xFFFFFFFF);

    const struct
    {
        const char* name;
        QString account, symbol, side, route;
        std::vector<uint32_t> orders;
    } cases[] = {
        {"every input empty: open trades of orders that are not range orders", "", "", "", "", {kOrder, 4200}},
        {"account prefix", "BO", "", "", "", {kOrder, 4200}},
        {"another account", "ALC", "", "", "", {}},
        {"symbol exactly", "", "GADG", "", "", {kOrder, 4200}},
        {"symbol prefix is not enough", "", "GAD", "", "", {}},
        {"buys", "", "", "BUY", "", {kOrder}},
        {"sells", "", "", "SELL", "", {4200}},
        {"route prefix", "", "", "", "IN", {4200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->Orders()->SetInputs(c.account, c.symbol, c.side, c.route);
        Search();
        std::vector<uint32_t> listed;
        for (int row = 1; row < OrderGrid().GetRowCount(); ++row)
            listed.push_back(OrderCell(row, kOrderId).toUInt());
        // The ids are compared as a sequence, so the order of the rows counts too: 4100 comes
        // before 4200.
        EXPECT_EQ(listed, c.orders);
    }

    // The last case left the route prefix "IN" in the inputs, which would hide order 4100 from the
    // row check that follows.
    view->Orders()->SetInputs({}, {}, {}, {});
    Search();
    // The time cell is compared with itself, so its text is not tested here; it only keeps the
    // remaining columns aligned.
    const QStringList expected = {"BOB01", "bob", "GADG", "B", "400", "10.15", "ARCA", OrderCell(1, kTime),
                                  QString::number(kOrder), "2"};
    QStringList row;
    for (int col = kOrigAccount; col < kOrderColumnCount; ++col)
        row << OrderCell(1, col);
    EXPECT_EQ(row, expected);
}

TEST_F(TradeAllocation, LoadingRefusesOpenOrdersAndAsksForUnknownOnes)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Store(Trade(8001, 100, 10.00));
    // The message takes its two numbers from this record: 400 is qty and 300 is lvsqty, the shares
    // still open.
    itemOrder open;
    open.orderid = kOrder;
    open.qty = 400;
    open.lvsqty = 300;
    open.status = itemOrder::kOpen | itemOrder::kBuy;
    UpdateOrder(open, 0xFFFFFFFF);

    const struct
    {
        const char* name;
        std::function<void()> set;
        std::vector<PromptAnswer> answers;
        std::vector<std::string> texts;
        bool loaded;
    } cases[] = {
        {"an open order", [] {}, {}, {"This Order is still open, QTY(400),Open(300)"}, false},
        {"no order, No", [] { DeleteAllOrders(); }, {PromptAnswer::No},
         {"This trade don't have Order ID, yes=continue,no-return?"}, false},
        {"no order, Yes", [] { DeleteAllOrders(); }, {PromptAnswer::Yes},
         {"This trade don't have Order ID, yes=continue,no-return?"}, true},
        {"the trade is gone", [this] { Search(); DeleteAllTrades(); }, {}, {"Invalid traderid!"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new search also drops the order loaded before. The last case depends on this: the one
        // before it did load, yet afterwards the order id must be 0 and Submit disabled.
        Search();
        c.set();
        notify.Clear();
        for (PromptAnswer answer : c.answers)
            notify.Script({answer});
        view->OnOrderDblClk(1);
        EXPECT_EQ(notify.Texts(), c.texts);
        EXPECT_EQ(view->CurrentOrder().orderid, c.loaded ? kOrder : 0u);
        EXPECT_EQ(Submit()->isEnabled(), c.loaded);
        EXPECT_EQ(view->Orders()->Field(AllocOrderList::kOrderIdField)->text(),
                  c.loaded ? QString::number(kOrder) : QString());
    }
}

// --- the allocation grid ---

TEST_F(TradeAllocation, LoadingShowsTheUnallocatedRowAndOtherAccountsGroups)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    StoreFilledOrder();
    Store(Trade(8001, 100, 10.00));
    // Only the holder changes here. The originating account is still Bob's, so the 300 shares
    // count towards the order but appear as a group of their own under Alice's account.
    itemTrade elsewhere = Trade(8002, 300, 10.20);
    elsewhere.accid = kAliceCash;
    elsewhere.trid = kAlice;
    Store(elsewhere);
    Load();

    // The headings, the Unallocated row with Bob's 100 shares, and one row for Alice's account.
    ASSERT_EQ(AllocGrid().GetRowCount(), 3);
    EXPECT_EQ(AllocCell(1, kAccount), "Unallocated");
    EXPECT_EQ(AllocCell(1, kQty), "100");
    EXPECT_EQ(AllocCell(1, kPercent), "25");
    // The amount uses the average of the whole order, not the price of Bob's own trade: 100 x
    // 10.15 = 1015, where his trade price would give 1000.
    EXPECT_EQ(AllocCell(1, kAmount), "1015.000000");
    EXPECT_TRUE(AllocCell(2, kAccount).contains("ALC02"));
    EXPECT_TRUE(AllocCell(2, kAccount).contains("alice"));
    EXPECT_EQ(AllocCell(2, kQty), "300");
    EXPECT_EQ(AllocCell(2, kPercent), "75");
    // None of the trades has the liquidity bit set, so the column heading is blank. The commission
    // and liquidity test shows the heading when one has.
    EXPECT_EQ(AllocGrid().GetItemText(0, kLiq), " ");
    EXPECT_EQ(view->Orders()->Field(AllocOrderList::kExeQtyField)->text(), "400");
    EXPECT_EQ(view->Orders()->Field(AllocOrderList::kAvgPxField)->text(), "10.15");
    EXPECT_EQ(view->Orders()->Field(AllocOrderList::kAmountField)->text(), "4060");
    EXPECT_EQ(view->Orders()->Field(AllocOrderList::kExeNumField)->text(), "2");
    // The accounts offered: none of the CFD ones for a margin account's order.
    for (int i = 0; i < Accounts().count(); ++i)
        EXPECT_FALSE(Accounts().item(i)->text().contains("DSK03")) << Accounts().item(i)->text().toStdString();
}

TEST_F(TradeAllocation, QuantityAndPercentEditsKeepTheSharesWithinTheOrder)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // Three shares are few enough for rounding to show, because one share is already a third of
    // the order.
    StoreFilledOrder(kOrder, 3);
    Store(Trade(8001, 3, 10.00));
    Load();
    RecordingSoundPlayer sound;
    AddAccount(kAliceCash);
    AddAccount(1001);
    ASSERT_EQ(AllocGrid().GetRowCount(), 4);

    const struct
    {
        const char* name;
        bool percent;
        int row, col;
        const char* typed;
        std::vector<std::string> texts;
        // Unallocated, row 2 and row 3 quantities, and the edited cell afterwards.
        std::vector<int> qty;
        const char* cell;
    } cases[] = {
        {"one share by quantity", false, 2, kQty, "1", {}, {2, 1, 0}, "1"},
        {"percent in quantity mode", false, 3, kPercent, "10",
         {"Please check radion buttton \"Assign By Percent\" !"}, {2, 1, 0}, "0"},
        {"more than is left", false, 3, kQty, "3",
         {"Don't have enough share to assign, please decrease another account's share first!"}, {2, 1, 0}, "0"},
        {"not a number", false, 3, kQty, "1x", {"Number only and positive !"}, {2, 1, 0}, "0"},
        {"negative", false, 3, kQty, "-1", {"Number only and positive !"}, {2, 1, 0}, "0"},
        {"past any integer", false, 3, kQty, "99999999999", {"Number only and positive !"}, {2, 1, 0}, "0"},
        {"an exponent", false, 3, kQty, "1e0", {"Number only and positive !"}, {2, 1, 0}, "0"},
        {"a decimal", false, 3, kQty, "1.0", {"Number only and positive !"}, {2, 1, 0}, "0"},
        {"a broken group", false, 3, kQty, "0,01", {"Number only and positive !"}, {2, 1, 0}, "0"},
        {"quantity in percent mode", true, 3, kQty, "1", {"Please check radion buttton \"Assign By Qty\" !"},
         {2, 1, 0}, "0"},
        {"67 of 2 left of 3", true, 3, kPercent, "67", {"Out of the range!"}, {2, 1, 0}, "0"},
        {"percent not a number", true, 3, kPercent, "5%", {"Number only and positive !"}, {2, 1, 0}, "0"},
        {"66 of 2 left of 3: 2 shares", true, 3, kPercent, "66", {}, {0, 1, 2}, "67"},
        {"back to 0", true, 3, kPercent, "", {}, {2, 1, 0}, "0"},
        {"50 of 3: 2 shares shown as 67", true, 3, kPercent, "50", {}, {0, 1, 2}, "67"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.percent)
            PercentMode();
        notify.Clear();
        Type(c.row, c.col, QLatin1String(c.typed));
        EXPECT_EQ(notify.Texts(), c.texts);
        // The quantities are read from the records behind the rows, so a refusal that restored the
        // cell text but had already changed the record would fail.
        EXPECT_EQ((std::vector<int>{view->Allocations()->Record(1)->qty, view->Allocations()->Record(2)->qty,
                                    view->Allocations()->Record(3)->qty}),
                  c.qty);
        EXPECT_EQ(AllocCell(c.row, c.col), QLatin1String(c.cell));
    }
    // The refusals above answered with a message only. The sound is kept for cells that take no
    // edit at all, which come next.
    EXPECT_TRUE(sound.Calls().empty());

    // Row 1 and the columns that take no edit: the old text back, and a beep.
    Type(1, kQty, "1");
    Type(2, kAmount, "5");
    Type(2, kAccount, "X");
    EXPECT_EQ(AllocCell(1, kQty), "0");
    EXPECT_EQ(AllocCell(2, kAccount).contains("ALC02"), true);
    // Exactly three tones, one for each of the three edits refused above.
    EXPECT_EQ(sound.Calls(), (std::vector<RecordingSoundPlayer::Call>(
                                 3, {RecordingSoundPlayer::Kind::Tone, QString(), 910, 160})));
}

TEST_F(TradeAllocation, CommissionAndLiquidityCells)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    StoreFilledOrder();
    itemTrade added = Trade(8001, 400, 10.00);
    // Both bits are needed: one says that the liquidity information is valid, the other that the
    // trade added liquidity. With them the heading appears and the trade's 400 shares show in the
    // liquidity field.
    added.status |= itemTrade::kLiquidityValid | itemTrade::kAddsLiquidity;
    Store(added);
    Load();
    AddAccount(kAliceCash);
    EXPECT_EQ(AllocGrid().GetItemText(0, kLiq), "Liq+/-");
    EXPECT_EQ(view->Orders()->Field(AllocOrderList::kLiquidityField)->text(), "400");

    const struct
    {
        const char* name;
        int col;
        const char* typed;
        std::vector<std::string> texts;
        const char* cell;
    } cases[] = {
        {"1.5 stored", kComm, "1.5", {}, "1.5"},
        {"-2 is no digit", kComm, "-2", {"Digital only or empty for default!"}, "1.5"},
        {"-1 is the default, as typed", kComm, "-1", {}, "-1"},
        {"two points", kComm, "1.2.3", {"Digital only or empty for default!"}, "-1"},
        {"an exponent", kComm, "1e3", {"Digital only or empty for default!"}, "-1"},
        {"letters after it", kComm, "2.5x", {"Digital only or empty for default!"}, "-1"},
        {"in thousands, shown whole", kComm, "1,234,567.25", {}, "1234567.25"},
        {"its own text again", kComm, "1234567.25", {}, "1234567.25"},
        // An emptied cell is the default commission, as the cell's message says.
        {"empty: the default", kComm, "", {}, "-1"},
        {"removed", kLiq, "-", {}, "-"},
        {"neither sign", kLiq, "x", {"Please input '+'or '-' for liquidity trade!"}, "-"},
        {"added", kLiq, "+x", {}, "+"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notify.Clear();
        Type(2, c.col, QLatin1String(c.typed));
        EXPECT_EQ(notify.Texts(), c.texts);
        EXPECT_EQ(AllocCell(2, c.col), QLatin1String(c.cell));
    }
    // The cell text and the record must agree. The last accepted commission was the empty one, so
    // the record holds -1.
    EXPECT_EQ(view->Allocations()->Record(2)->commision, -1);
    EXPECT_TRUE(view->Allocations()->Record(2)->AddsLiquidity());
}

TEST_F(TradeAllocation, AccountsMoveBetweenTheListAndTheGrid)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    StoreFilledOrder();
    Store(Trade(8001, 400, 10.00));

    // Before an order is loaded no account is selected, so the view answers as it does for an
    // empty pick.
    notify.Clear();
    view->OnAddAccount();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Please select one item"});

    Load();
    const int offered = Accounts().count();
    const struct
    {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> texts;
        int rows;
    } cases[] = {
        {"nothing picked", [this] { Accounts().setCurrentRow(-1); view->OnAddAccount(); },
         {"Please select one item"}, 2},
        {"the order's own account", [this] { AddAccount(kBobAccount); },
         {"This Account have existed on right side!"}, 2},
        {"<< on row 1", [this] { AllocGrid().SetFocusCell(1, kQty); view->OnRemoveAccount(); },
         {"Please pick up some Account!"}, 2},
        {"ALC02 moved over", [this] { AddAccount(kAliceCash); }, {}, 3},
        {"twice", [this] { AddAccount(kAliceCash); }, {"Please select one item"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notify.Clear();
        c.act();
        EXPECT_EQ(notify.Texts(), c.texts);
        EXPECT_EQ(AllocGrid().GetRowCount(), c.rows);
    }
    EXPECT_EQ(Accounts().count(), offered - 1);
    // The new row gets the focus in its quantity cell, ready for typing, and its trader is taken
    // from the account.
    EXPECT_EQ(AllocGrid().GetFocusCell(), CCellID(2, kQty));
    EXPECT_EQ(view->Allocations()->Record(2)->trid, kAlice);

    Type(2, kQty, "150");
    // OnRemoveAccount works on the focused row. The 150 shares typed into it go back to row 1,
    // which rises from 250 to 400, and the account returns to the list.
    AllocGrid().SetFocusCell(2, kQty);
    view->OnRemoveAccount();
    EXPECT_EQ(AllocGrid().GetRowCount(), 2);
    EXPECT_EQ(AllocCell(1, kQty), "400");
    EXPECT_EQ(Accounts().count(), offered);
}

TEST_F(TradeAllocation, CalAveragesTheSelectedRowsOfOneSymbolAndSide)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Store(Trade(8001, 100, 10.00, 4100));
    itemTrade sold = Trade(8002, 300, 12.00, 4200);
    sold.status = itemTrade::kOpen;
    Store(sold);
    Store(Trade(8003, 300, 11.00, 4300));
    Search();
    ASSERT_EQ(OrderGrid().GetRowCount(), 4);

    const struct
    {
        const char* name;
        int first, last;
        std::vector<std::string> texts;
    } cases[] = {
        {"a buy and a sell", 1, 2, {"Average Trade:  Buy  \"GADG\"  shares:100  AvgPx:10\nTotal: 2   Valid:1"}},
        {"a sell first", 2, 3, {"Average Trade:  Sell  \"GADG\"  shares:300  AvgPx:12\nTotal: 2   Valid:1"}},
        {"three rows", 1, 3, {"Average Trade:  Buy  \"GADG\"  shares:400  AvgPx:10.75\nTotal: 3   Valid:2"}},
        {"nothing selected", 0, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The selection of the case before has to go first. The last case selects nothing and
        // expects no message.
        OrderGrid().ResetSelectedRange();
        if (c.first > 0)
            OrderGrid().SetSelectedRange(c.first, 0, c.last, kOrderColumnCount - 1);
        notify.Clear();
        view->OnAverage();
        EXPECT_EQ(notify.Texts(), c.texts);
    }
}

// CAL over a list longer than the rows it writes at once: every selected order counts,
// the rows below the top ones (which hold no cells until shown) as much as the others.
TEST_F(TradeAllocation, CalCountsEverySelectedRowOfALongList)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // Prices alternate between 9 and 11, so the average is exactly 10 only with an even number of
    // orders. Keep the sum even when changing either part of it.
    const int orders = AdminManagerView::kRowsWrittenAtOnce + 60;
    for (int n = 0; n < orders; ++n)
        Store(Trade(9000 + static_cast<uint32_t>(n), 10, n % 2 ? 11.0 : 9.0, 20000 + static_cast<uint32_t>(n)));
    Search();
    ASSERT_EQ(OrderGrid().GetRowCount(), orders + 1);
    OrderGrid().SelectAllCells();
    notify.Clear();
    view->OnAverage();
    const std::string total = std::to_string(orders);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Average Trade:  Buy  \"GADG\"  shares:" + std::to_string(10 * orders) +
                                                        "  AvgPx:10\nTotal: " + total + "   Valid:" + total});
}

// --- Submit ---

TEST_F(TradeAllocation, SubmitCancelsTheOrdersTradesAndBooksEveryRowWithShares)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    StoreFilledOrder();
    // 100 at 10 and 300 at 10.50: an average of 10.375, exact in binary.
    Store(Trade(8001, 100, 10.00));
    Store(Trade(8002, 300, 10.50));
    Load();
    AddAccount(kAliceCash);
    AddAccount(1001);
    PercentMode();
    // 25% of 400 is 100 shares for ALC02, which leaves 300 in row 1. The account in row 3 keeps 0.
    Type(2, kPercent, "25");
    Type(2, kComm, "1.5");
    ASSERT_EQ(AllocCell(1, kQty), "300");

    notify.Clear();
    QTest::mouseClick(Submit(), Qt::LeftButton);
    // Two cancels and two bookings are expected.
    const std::vector<Bytes> sent = WaitForUpdates(4);
    // Row 3 has no shares: nothing is booked for it.
    ASSERT_EQ(sent.size(), 4u);
    // The cancels in trade-table order, then the rows from row 1 down.
    EXPECT_EQ((std::set<Bytes>{sent[0], sent[1]}), (std::set<Bytes>{CancelBytes(8001), CancelBytes(8002)}));
    EXPECT_EQ(sent[2], BookedBytes(kBob, kBobAccount, kOpenBuy, 300, 10.375));
    // Trader and account are Alice's while the originating ones stay Bob's. The away mark is set
    // and the typed commission is sent; the row that stays with Bob has neither.
    EXPECT_EQ(sent[3], BookedBytes(kAlice, kAliceCash, kOpenBuy | kAllocatedAway, 100, 10.375, 1.5));
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"It's done!"});
    EXPECT_FALSE(Submit()->isEnabled());

    // A second press, and a press after a new search, send nothing.
    view->OnSubmit();
    // The handler is called directly because the disabled button would not pass a click on.
    // Loading and then searching again covers the other way in: the search drops the loaded order,
    // so Submit has nothing to work on.
    Load();
    Search();
    view->OnSubmit();
    Flush();
    EXPECT_EQ(Updates().size(), 4u);
}

// A row whose Comm. cell was emptied is booked with the default commission, -1, for
// the server to charge its own rate; not with a commission of 0.
TEST_F(TradeAllocation, AnEmptiedCommissionIsBookedAsTheDefault)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    StoreFilledOrder();
    Store(Trade(8001, 100, 10.00));
    Store(Trade(8002, 300, 10.50));
    Load();
    AddAccount(kAliceCash);
    PercentMode();
    Type(2, kPercent, "25");
    // A real value is typed first, so the test shows that emptying the cell replaces it and does
    // not just leave an untouched default.
    Type(2, kComm, "1.5");
    Type(2, kComm, "");
    notify.Clear();
    QTest::mouseClick(Submit(), Qt::LeftButton);
    const std::vector<Bytes> sent = WaitForUpdates(4);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[3], BookedBytes(kAlice, kAliceCash, kOpenBuy | kAllocatedAway, 100, 10.375, -1));
}

TEST_F(TradeAllocation, TheBookedPriceIsTheExactAverage)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    StoreFilledOrder(kOrder, 100);
    itemTrade stored = Trade(8001, 100, 10.123456789);
    // The stored trade carries two extra status marks. The cancel must keep them and clear only
    // the open bit, which is why it is built here and not by CancelBytes; the booking must have
    // neither.
    stored.status |= kAllocatedAway | (1u << 16);
    Store(stored);
    Search();
    // The list and the form round to four decimals. The booking below has to carry 10.123456789,
    // so the price may not be read back from the text shown.
    EXPECT_EQ(OrderCell(1, kAvgPx), "10.1235");
    view->OnOrderDblClk(1);
    EXPECT_EQ(view->Orders()->Field(AllocOrderList::kAvgPxField)->text(), "10.1235");
    QTest::mouseClick(Submit(), Qt::LeftButton);
    const std::vector<Bytes> sent = WaitForUpdates(2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], PacketWriter::Order(1021).U8(1).U32(0x1001).U32(8001).U32(stored.status & ~1u).Done());
    // Staying with its account and trader: both marks cleared.
    EXPECT_EQ(sent[1], BookedBytes(kBob, kBobAccount, kOpenBuy, 100, 10.123456789));
}

TEST_F(TradeAllocation, ABranchManagerOfAnotherBranchIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(Open("zed", "zed1"));
    StoreFilledOrder();
    Store(Trade(8001, 400, 10.00));
    Load();
    // Loading and editing are open to this user; the refusal comes only when Submit is handled.
    // Without this check a disabled button could hide that the rights test was not reached.
    ASSERT_TRUE(Submit()->isEnabled());
    notify.Clear();
    view->OnSubmit();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Only Admin or the account's branch manager can allocate trades!"});
    Flush();
    EXPECT_TRUE(Updates().empty());
}

TEST_F(TradeAllocation, TheTradeListShowsEveryTradeOfTheOrder)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    StoreFilledOrder();
    Store(Trade(8001, 100, 10.00));
    itemTrade canceled = Trade(8002, 300, 10.20);
    // Without kOpen the trade is listed as "Canceled". The search would skip it, but this dialog
    // shows it, while trade 8003 of order 4999 stays out.
    canceled.status = itemTrade::kBuy;
    canceled.commision = 2.5;
    Store(canceled);
    Store(Trade(8003, 5, 1, 4999));
    Load();
    dlgAllocTradeList dialog(view->CurrentOrder().orderid);
    CGridCtrl& grid = *dialog.Grid();
    ASSERT_EQ(grid.GetRowCount(), 3);
    std::vector<QStringList> rows;
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        QStringList texts;
        // Column 1 is left out of the comparison, so the texts collected at index 1 are those of
        // column 2, the trade id.
        for (int col : {0, 2, 3, 4, 5, 6, 7, 8})
            texts << grid.GetItemText(row, col);
        rows.push_back(texts);
    }
    // Sorting by trade id makes the check independent of the order in which the dialog lists the
    // trades. Comparing the ids as text works because they have the same number of digits.
    std::sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) { return a[1] < b[1]; });
    EXPECT_EQ(rows[0], (QStringList{"BOB01", "8001", "GADG", "BUY", "100", "10", "Open", "0"}));
    EXPECT_EQ(rows[1], (QStringList{"BOB01", "8002", "GADG", "BUY", "300", "10.2", "Canceled", "2.5"}));
}

} // namespace tradeallocationtest
