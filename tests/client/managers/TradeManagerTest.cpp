/*
 * Drives the trade manager screen against a test server and checks what the grids show, which
 * request bytes leave the client and which messages the user gets. Fixture tests log on and open
 * the screen first, then either send orders through the server and wait for the rows, or hand
 * records straight to the view when volume or exact fields matter. Row 0 of each grid is the
 * header, and an order's id travels in the item data of its cancel cell. The plain tests at the
 * end check row lookup, cell texts and change detection against simple models fed by seeded random
 * data.
 */
#include "client/managers/trade/OrderMgmtSettings.h"
#include "client/managers/grids/OrderRowIndex.h"
#include "client/managers/trade/OrderRowTexts.h"
#include "client/managers/trade/OrderRowsShown.h"
#include "client/managers/trade/OrderTabColumns.h"
#include "client/managers/trade/TradeTabColumns.h"
#include "client/managers/trade/ViewOrders.h"
#include "client/managers/trade/CancelReplace.h"
#include "client/managers/trade/frmOrders.h"
#include "client/managers/trade/frmOrdersDtc.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/frame/LayoutBytes.h"
#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "client/trading/dialogs/DlgCxlReplaceOrder.h"
#include "client/trading/dialogs/dlgOrderModifyRange.h"
#include "net/order/CSocketOrderServer.h"
#include "records/itemAccount.h"
#include "records/itemOrder.h"
#include "records/itemTrade.h"
#include "tests/client/NewOrderPackets.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridDefs.h"
#include "ui/sheet/CFolderTabCtrl.h"
#include "ui/sheet/CSheetFrame.h"

#include <QLineEdit>
#include <QPushButton>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// The trade manager of the demo firm's alice (accounts ALC01 1001 and ALC02 1002),
// with orders resting at the test server until the test fills them.
class TradeManager : public SeedLogonFixture
{
protected:
    // Has to run before any helper that touches the grids, because frame and view are null until
    // it has finished.
    void Open()
    {
        LogOn("alice", "alice1");
        // Automatic fills are off before the first order goes out, so an order stays working until
        // a test calls Fill; otherwise the row a test waits for could come and go by itself.
        order->Flow().SetAutoFill(false);
        // The command goes through the application as a menu choice would; the screen it opened is
        // then looked up by its class, so frame points at the instance the client itself uses.
        theApp.OnCommand(32802);
        frame = dynamic_cast<frmOrders*>(theApp.Screens()->Single(*FindScreenByClass("frmOrders")));
        ASSERT_NE(frame, nullptr);
        view = frame->Sheet();
    }

    // Looked up through the view at each call, so it is usable only after Open. It stays on this
    // view's grid even while a detached twin is the current one.
    CGridCtrlEx& Orders() const { return *view->OrdersGrid(); }

    // Builds an order with its side as the only status bit: kBuy for a buy, 0 for a sell. The
    // order id and the leaves quantity keep their defaults, so tests that skip the server must set
    // them. The symbol is copied unchecked and has to fit the record's field.
    static itemOrder NewOrder(const char* symbol, bool buy, int32_t qty, double price, uint32_t account = 1001)
    {
        itemOrder o;
        o.trid = o.entrid = 101;
        o.accid = account;
        o.brid = 1;
        std::strcpy(o.route, "ARCA");
        std::strcpy(o.secsym, symbol);
        o.status = buy ? itemOrder::kBuy : 0;
        o.qty = qty;
        o.price = price;
        return o;
    }

    // Sends a new order of alice's and waits for its row; gives its id.
    uint32_t Send(itemOrder o)
    {
        // Counted before the order leaves, so that the wait below sees the growth however fast the
        // answer comes.
        const int before = Orders().GetRowCount();
        EXPECT_EQ(o.SendNew(), 1);
        g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Orders().GetRowCount() > before; }, kTestWaitMs));
        // New orders enter at row 1, so the top row is the one just sent. This holds only while no
        // other accepted order is on its way, which is why tests place orders one after another.
        return static_cast<uint32_t>(Orders().GetItemData(1, ordertab::kCancel));
    }

    uint32_t Place(const char* symbol, bool buy, int32_t qty, double price, uint32_t account = 1001)
    {
        return Send(NewOrder(symbol, buy, qty, price, account));
    }

    // Lists the ids from top to bottom, so comparing with a vector checks both which orders are
    // shown and their sequence. A grid with only its header gives an empty list.
    std::vector<uint32_t> RowIds() const
    {
        std::vector<uint32_t> ids;
        for (int row = 1; row < Orders().GetRowCount(); ++row)
            ids.push_back(static_cast<uint32_t>(Orders().GetItemData(row, ordertab::kCancel)));
        return ids;
    }

    // The client's order requests of one sub-code, as captured.
    std::vector<testpeer::PeerPacket> Requests(uint8_t subCode) const { return OrderRequests(*order, subCode); }

    // Uses the view's own lookup, which gives a negative row for an order without one. The result
    // is false when the row is still there at the timeout.
    bool WaitGone(uint32_t id)
    {
        return QTest::qWaitFor([&] { return view->FindOrderRow(id) < 0; }, kTestWaitMs);
    }

    // Sets the focus cell and a one-cell selection together, so a command finds the same row
    // whichever of the two it reads.
    void Focus(int row, int col = 1)
    {
        Orders().SetFocusCell(row, col);
        Orders().SetSelectedRange(row, col, row, col);
    }

    // Sends a real mouse click to the middle of the cell, so the grid's own hit testing and
    // notification take part. The cell must have a rectangle in the grid, or the helper stops
    // before clicking.
    void Click(int row, int col)
    {
        QRect rect;
        ASSERT_TRUE(Orders().GetCellRect(row, col, rect));
        QTest::mouseClick(Orders().viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Both pointers are filled by Open; view is the sheet inside frame.
    frmOrders* frame = nullptr;
    ViewOrders* view = nullptr;
};

TEST_F(TradeManager, OpensWithItsFiveGridsAndTheOrdersTab)
{
    Open();
    const struct
    {
        // The control ids do not run with the tabs: tab 1 carries 1004, while tabs 2 to 4 carry
        // 1001 to 1003. Each pair is therefore written out instead of being calculated.
        int tab;
        int id;
    } grids[] = {{0, 1000}, {1, 1004}, {2, 1001}, {3, 1002}, {4, 1003}};
    for (const auto& g : grids) {
        ASSERT_NE(view->Grid(g.tab), nullptr);
        EXPECT_EQ(view->Grid(g.tab)->GetDlgCtrlID(), g.id);
    }
    EXPECT_EQ(view->CurrentTab(), ViewOrders::kOrdersTab);
    EXPECT_TRUE(Orders().isVisible());
    EXPECT_EQ(Orders().GetColumnCount(), ordertab::kCount);
    EXPECT_EQ(Orders().GetItemText(0, ordertab::kSymbol), "Symb");
    const CFolderTabCtrl& tabs = frame->SheetFrame()->GetTabCtrl();
    EXPECT_EQ(tabs.GetItemCount(), 5);
    EXPECT_EQ(frame->GetIconID(), 184);
}

TEST_F(TradeManager, AWorkingOrderComesOnTopInItsSideColour)
{
    Open();
    const uint32_t first = Place("IBM", true, 100, 1.25);
    const uint32_t second = Place("MSFT", false, 200, 500);
    EXPECT_NE(first, second);
    // The later order is on row 1 and pushes the earlier one to row 2. The item data is a signed
    // word, hence the cast of the id.
    EXPECT_EQ(Orders().GetItemData(1, ordertab::kCancel), static_cast<int32_t>(second));
    EXPECT_EQ(Orders().GetItemText(1, ordertab::kSymbol), "MSFT");
    EXPECT_EQ(Orders().GetItemText(1, ordertab::kSide), "S");
    EXPECT_EQ(Orders().GetItemText(2, ordertab::kSide), "B");
    EXPECT_EQ(Orders().GetItemText(2, ordertab::kPrice), "1.25");
}

TEST_F(TradeManager, AnOrderFollowsItsFillsAndLeavesWithTheLast)
{
    Open();
    const uint32_t id = Place("IBM", true, 300, 1.25);
    EXPECT_EQ(Orders().GetItemText(1, ordertab::kOpen), "300");
    EXPECT_EQ(Orders().GetItemText(1, ordertab::kStatus), "Accepted");
    // 100 of the 300 shares are filled, so the open column goes to 200 while the quantity column
    // keeps the 300 ordered.
    ASSERT_TRUE(order->Flow().Fill(id, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Orders().GetItemText(1, ordertab::kOpen) == "200"; }, kTestWaitMs));
    EXPECT_EQ(Orders().GetItemText(1, ordertab::kStatus), "P/Executed");
    EXPECT_EQ(Orders().GetItemText(1, ordertab::kQty), "300");
    // Without a share count Fill takes what is left, here 200, and an order with nothing open
    // loses its row. The one row that remains is the header.
    ASSERT_TRUE(order->Flow().Fill(id));
    EXPECT_TRUE(WaitGone(id));
    EXPECT_EQ(Orders().GetRowCount(), 1);
}

// A link the administrator removes takes its account out of the orders (with their
// cancel cells), tickets and trades tabs; the other account's rows stay.
TEST_F(TradeManager, ARemovedLinkTakesItsAccountsRowsOut)
{
    Open();
    const uint32_t kept = Place("IBM", true, 300, 1.25, 1001);
    const uint32_t gone = Place("MSFT", true, 300, 500, 1002);
    // A partial fill gives each order a ticket and a trade while the order keeps working, so all
    // three tabs hold a row for either account before the link goes.
    ASSERT_TRUE(order->Flow().Fill(kept, 100));
    ASSERT_TRUE(order->Flow().Fill(gone, 100));
    CGridCtrlEx& tickets = *view->TicketsGrid();
    CGridCtrlEx& trades = *view->Grid(ViewOrders::kTradesTab);
    // Three rows are the header and one row for each of the two orders.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tickets.GetRowCount() == 3 && trades.GetRowCount() == 3; }, kTestWaitMs));

    order->RemoveLink(101, 1002);
    // Only the link's disappearance is waited for; the rows are checked right after it, so they
    // have to leave in the same step as the link and not some time later.
    ASSERT_TRUE(QTest::qWaitFor([] { return FindAcctLink(101, 1002) == nullptr; }, kTestWaitMs));
    EXPECT_EQ(RowIds(), std::vector<uint32_t>{kept});
    ASSERT_EQ(tickets.GetRowCount(), 2);
    // The tickets grid keeps the order id in the data of column 0, the trades grid in that of
    // column 1.
    EXPECT_EQ(static_cast<uint32_t>(tickets.GetItemData(1, 0)), kept);
    ASSERT_EQ(trades.GetRowCount(), 2);
    EXPECT_EQ(static_cast<uint32_t>(trades.GetItemData(1, 1)), kept);
}

TEST_F(TradeManager, ARejectedOrderNeverShows)
{
    Open();
    // The refusal applies to the next order alone, so the second one sent below is accepted.
    order->Flow().RefuseNext("Not today");
    itemOrder refused = NewOrder("IBM", true, 100, 1);
    ASSERT_EQ(refused.SendNew(), 1);
    // A refused order gives no row to wait for. The accepted order sent after it serves as the
    // mark: once its row is there, the list must hold that id and nothing else.
    const uint32_t id = Place("MSFT", false, 100, 500);
    EXPECT_EQ(RowIds(), std::vector<uint32_t>{id});
}

TEST_F(TradeManager, TheTabKeepsTheNewest2500RowsWithTheHeader)
{
    Open();
    constexpr uint32_t kFirst = 700000;
    constexpr int kOrders = 2600;
    // The records go straight to the view without the server, which makes thousands of rows
    // affordable and lets the test choose consecutive ids.
    for (int i = 0; i < kOrders; ++i) {
        itemOrder o = NewOrder("CAP", i % 2 == 0, 100, 1);
        o.orderid = kFirst + static_cast<uint32_t>(i);
        o.status |= itemOrder::kOpen | itemOrder::kAccepted;
        o.lvsqty = 100;
        // A mask with all bits set marks every field as new, as for an order seen for the first
        // time.
        view->OnOrderUpdate(o, 0xFFFFFFFFu);
    }
    ASSERT_EQ(Orders().GetRowCount(), ViewOrders::kRowLimit);
    EXPECT_EQ(static_cast<uint32_t>(Orders().GetItemData(1, ordertab::kCancel)), kFirst + kOrders - 1);
    // With 2600 orders entering at the top, row r holds the order with offset 2600 - r. Row 1 has
    // offset 2599, and the last row, kRowLimit - 1, has the oldest one that still fits.
    EXPECT_EQ(static_cast<uint32_t>(Orders().GetItemData(ViewOrders::kRowLimit - 1, ordertab::kCancel)),
              kFirst + kOrders - (ViewOrders::kRowLimit - 1));
    EXPECT_EQ(view->FindOrderRow(kFirst), -1);
    // Offset 2598 is the second newest and so sits on row 2; offset 0 was pushed out at the bottom
    // and is no longer found.
    EXPECT_EQ(view->FindOrderRow(kFirst + kOrders - 2), 2);
    // An update of a row in the middle finds it; its end drops only that row.
    itemOrder done = NewOrder("CAP", true, 100, 1);
    done.orderid = kFirst + 2000;
    done.status = itemOrder::kBuy | itemOrder::kExecuted;
    // The status has lost kOpen and the mask names only status and leaves, which is enough for the
    // view to drop the row. The cut rows do not come back to fill the gap, so the count falls by
    // one.
    view->OnOrderUpdate(done, itemOrder::kBitStatus | itemOrder::kBitLeaves);
    EXPECT_EQ(Orders().GetRowCount(), ViewOrders::kRowLimit - 1);
    EXPECT_EQ(view->FindOrderRow(kFirst + 2000), -1);
    EXPECT_EQ(view->FindOrderRow(kFirst + 1999), 600); // it was row 601, below the dropped one
}

// A long day fills the tabs as its records arriving one by one would have, though the
// rows the cap cuts off are never made: the same rows, texts and order, and a ticket
// whose row was cut still sums its earlier executions when a new one arrives.
TEST_F(TradeManager, ALongDayFillsTheTabsAsItsRecordsOneByOne)
{
    Open();
    constexpr uint32_t kFirst = 800000;
    constexpr uint32_t kOrders = 2700;
    // The pattern mixes sides, executed flags, leaves of 0 and 200, and one to three executions an
    // order, so that the two ways of filling the tabs meet many kinds of record.
    for (uint32_t i = 0; i < kOrders; ++i) {
        itemOrder o = NewOrder("DAY", i % 2 == 0, 300, 2);
        o.orderid = kFirst + i;
        o.status |= itemOrder::kOpen | itemOrder::kAccepted | (i % 7 == 0 ? itemOrder::kExecuted : 0);
        o.lvsqty = i % 5 == 0 ? 0 : 200; // every fifth is done and shows no row
        // Stored in the client's own records, not just shown: both passes below read the day back
        // from there.
        UpdateOrder(o, 0xFFFFFFFFu);
        // Order i gets 1 + i % 3 executions: one for i = 0, two for i = 1, three for i = 2.
        for (uint32_t fill = 0; fill < 1 + i % 3; ++fill) {
            itemTrade t;
            // Four ids are set aside for each order and at most three are used, so trade ids never
            // collide. Order 2, for example, has 800008 to 800010.
            t.tradeid = kFirst + i * 4 + fill;
            t.orderid = o.orderid;
            t.accid = 1001;
            t.trid = t.entrid = 101;
            std::strcpy(t.secsym, "DAY");
            t.qty = 100;
            t.price = 2 + fill;
            // Some second executions are not open. Order 14 is such a case: 14 % 11 is 3 and it
            // has three executions, of which the middle one lacks kOpen. Order 3 has the same
            // remainder but only one execution, so it is not affected.
            t.status = (i % 11 == 3 && fill == 1 ? 0 : itemTrade::kOpen) | (o.IsBuy() ? itemTrade::kBuy : 0);
            UpdateTrade(t, 0xFFFFFFFFu);
        }
    }
    // Joins each cell's text with the data word of its row's first column, so two rows that read
    // alike but belong to different records still compare as different.
    const auto texts = [](const CGridCtrlEx& grid) {
        std::vector<QString> cells;
        for (int row = 1; row < grid.GetRowCount(); ++row)
            for (int col = 0; col < grid.GetColumnCount(); ++col)
                cells.push_back(grid.GetItemText(row, col) + QString::number(grid.GetItemData(row, 0)));
        return cells;
    };
    CGridCtrlEx& tickets = *view->TicketsGrid();
    CGridCtrlEx& trades = *view->TradesGrid();
    // Takes all three grids back to their header. The tickets are cleared as well, since they keep
    // sums that outlive their rows and would carry over from one pass into the next.
    const auto empty = [&] {
        for (CGridCtrlEx* grid : {&Orders(), &tickets, &trades})
            grid->SetRowCount(1);
        view->ClearTickets();
    };
    empty();
    ForEachOrder([this](itemOrder& o) { view->OnOrderUpdate(o, 0xFFFFFFFFu); });
    ForEachTrade([this](itemTrade& t) { view->OnTradeUpdate(t, 0xFFFFFFFFu, 0); });
    // The texts must be copied here, because the next call of empty removes the rows they come
    // from. They are the standard the bulk fill is measured against.
    const auto ordersOneByOne = texts(Orders()), ticketsOneByOne = texts(tickets), tradesOneByOne = texts(trades);
    // Full grids are a condition of the test: without them no row would have been cut and the
    // comparison would not reach the cap.
    ASSERT_EQ(Orders().GetRowCount(), ViewOrders::kRowLimit);
    ASSERT_EQ(tickets.GetRowCount(), ViewOrders::kRowLimit);
    ASSERT_EQ(trades.GetRowCount(), ViewOrders::kRowLimit);

    empty();
    // Orders before trades, the same sequence as in the pass above.
    view->FillOrders();
    view->FillTrades();
    EXPECT_EQ(texts(Orders()), ordersOneByOne);
    EXPECT_EQ(texts(tickets), ticketsOneByOne);
    EXPECT_EQ(texts(trades), tradesOneByOne);

    // The first order's ticket was cut; a new execution brings it back on top with the
    // shares of all three.
    const uint32_t cut = kFirst + 2; // three executions, all open
    for (int row = 1; row < tickets.GetRowCount(); ++row)
        ASSERT_NE(static_cast<uint32_t>(tickets.GetItemData(row, 0)), cut);
    itemTrade late;
    // The last id given out above is 800000 + 2699 * 4 + 2 = 810798, so 810800 is a new trade and
    // not an update of an old one.
    late.tradeid = kFirst + kOrders * 4;
    late.orderid = cut;
    late.accid = 1001;
    late.trid = late.entrid = 101;
    std::strcpy(late.secsym, "DAY");
    late.qty = 100;
    late.price = 5;
    late.status = itemTrade::kOpen | itemTrade::kBuy;
    // The view gets the record that UpdateTrade stored, not the local copy, so the store already
    // holds the execution when the ticket is summed.
    view->OnTradeUpdate(*UpdateTrade(late, 0xFFFFFFFFu), 0xFFFFFFFFu, 0);
    EXPECT_EQ(static_cast<uint32_t>(tickets.GetItemData(1, 0)), cut);
    // Three executions of 100 from the long day and the late 100 make 400. A ticket started afresh
    // would show only 100.
    EXPECT_EQ(tickets.GetItemText(1, tradetabs::tickets::ExeShare), QStringLiteral("400"));
}

// Between updates the rows change places behind the tab's back (sorts, rows deleted
// and inserted through the grid, a row's data word rewritten): every update still
// lands on its order's row, and every row shows its order's last fields.
TEST_F(TradeManager, UpdatesLandOnTheirRowsWhateverMovedTheRows)
{
    Open();
    constexpr uint32_t kFirst = 730000;
    constexpr uint32_t kOrders = 40;
    std::vector<itemOrder> orders;
    for (uint32_t i = 0; i < kOrders; ++i) {
        const char* symbols[] = {"MSFT", "IBM", "AAPL", "CSCO", "INTC"};
        // Symbols, sides and prices repeat among the 40 orders, so the sorts below meet many equal
        // keys and the row of an order cannot be told from its text alone.
        itemOrder o = NewOrder(symbols[i % 5], i % 3 == 0, 1000, 10 + i % 7);
        o.orderid = kFirst + i;
        o.status |= itemOrder::kOpen | itemOrder::kAccepted;
        o.lvsqty = 1000;
        orders.push_back(o);
        view->OnOrderUpdate(o, 0xFFFFFFFFu);
    }
    // Finds a row by reading the grid from the top, with no memory of its own. It is the yardstick
    // for FindOrderRow, which has to give the same answer after every change, including -1 for an
    // order whose row was deleted.
    const auto rowOf = [&](uint32_t id) {
        for (int row = 1; row < Orders().GetRowCount(); ++row)
            if (static_cast<uint32_t>(Orders().GetItemData(row, ordertab::kCancel)) == id)
                return row;
        return -1;
    };
    // The fixed seed makes every run take the same steps, so a failure can be repeated.
    std::mt19937 random(5);
    // Picks from row 1 to the last row, never the header. It needs at least one row below the
    // header, or the remainder would be taken of zero.
    const auto anyRow = [&] { return 1 + static_cast<int>(random() % static_cast<uint32_t>(Orders().GetRowCount() - 1)); };
    const struct
    {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"sorted by symbol", [&] { Orders().SortTextItemsInRange(ordertab::kSymbol, true, 1, Orders().GetRowCount() - 1); }},
        {"sorted by price down", [&] { Orders().SortTextItemsInRange(ordertab::kPrice, false, 1, Orders().GetRowCount() - 1); }},
        {"part sorted", [&] { Orders().SortTextItemsInRange(ordertab::kOpen, true, 5, 20); }},
        {"a row deleted", [&] { Orders().DeleteRow(anyRow()); }},
        {"an empty row inserted", [&] { Orders().InsertRow(QStringLiteral("X"), anyRow()); }},
        {"two rows' ids exchanged", [&] {
             // Both picks may fall on the same row, in which case the exchange changes nothing.
             // The first id is saved before it is overwritten.
             const int a = anyRow(), b = anyRow();
             const int32_t idA = Orders().GetItemData(a, ordertab::kCancel);
             Orders().SetItemData(a, ordertab::kCancel, Orders().GetItemData(b, ordertab::kCancel));
             Orders().SetItemData(b, ordertab::kCancel, idA);
         }},
        {"nothing", [] {}},
    };
    int step = 0;
    // The rounds build on each other: no row is put back in place between them, so later changes
    // meet a grid already shuffled, with rows missing and foreign rows added.
    for (int round = 0; round < 3; ++round) {
        for (const auto& c : changes) {
            // Each change is followed by updates of a few orders, all fields rewritten,
            // then one of a single field.
            c.apply();
            for (int k = 0; k < 6; ++k) {
                itemOrder& o = orders[random() % kOrders];
                // The counter runs on through all rounds, giving 990, then 980 and so on, so the
                // open column really changes with each full update.
                o.lvsqty = 1000 - 10 * ++step;
                o.price += 0.25;
                view->OnOrderUpdate(o, 0xFFFFFFFFu);
                const int row = view->FindOrderRow(o.orderid);
                ASSERT_EQ(row, rowOf(o.orderid)) << c.change;
                // A full update must leave its order with a row, even if that row was deleted just
                // before.
                ASSERT_GE(row, 1) << c.change;
                for (int col = 1; col < ordertab::kCount; ++col)
                    EXPECT_EQ(Orders().GetItemText(row, col), ordertab::CellText(o, col)) << c.change << ", column " << col;
            }
            itemOrder& o = orders[random() % kOrders];
            o.lvsqty -= 1;
            // Only the leaves bit is set here, and the order may have lost its row earlier. So no
            // row is demanded; the lookup only has to agree with the grid.
            view->OnOrderUpdate(o, itemOrder::kBitLeaves);
            ASSERT_EQ(view->FindOrderRow(o.orderid), rowOf(o.orderid)) << c.change;
            // All orders are checked, not only the updated ones, because one moved row shifts the
            // position of others.
            for (const itemOrder& each : orders)
                ASSERT_EQ(view->FindOrderRow(each.orderid), rowOf(each.orderid)) << c.change << ", order " << each.orderid;
        }
    }
}

// An update rewrites only the cells whose text changed; the others keep showing the
// right text, the right-aligned columns stay right-aligned and a change of side
// recolours the row.
TEST_F(TradeManager, AnUpdateRewritesOnlyTheChangedCells)
{
    Open();
    itemOrder o = NewOrder("UPD", true, 300, 12.5);
    o.orderid = 810000;
    o.status |= itemOrder::kOpen | itemOrder::kAccepted;
    o.lvsqty = 300;
    // Fixed times keep the time column still until a step changes m_date on purpose.
    o.c_date = o.m_date = 1700000000;
    view->OnOrderUpdate(o, 0xFFFFFFFFu);
    const int row = view->FindOrderRow(o.orderid);
    ASSERT_EQ(row, 1);
    // Checks the whole row after a step: the texts against those worked out from the record, and
    // the alignment of each cell against the column table. A cell skipped by the update has to
    // pass just like a rewritten one.
    const auto expectRow = [&](const char* step) {
        EXPECT_EQ(Orders().GetItemText(row, ordertab::kCancel), "X") << step;
        for (int col = 1; col < ordertab::kCount; ++col)
            EXPECT_EQ(Orders().GetItemText(row, col), ordertab::CellText(o, col)) << step << ", column " << col;
        for (int col = 0; col < ordertab::kCount; ++col)
            EXPECT_EQ(Orders().GetCell(row, col)->GetFormat() == kRightCellFormat,
                      ordertab::kColumns[static_cast<size_t>(col)].rightAligned)
                << step << ", column " << col;
    };
    expectRow("new");
    // Reads the grid's modified flags, which show the cells that were written, even where the text
    // would look the same. Columns come out from left to right, so the expected lists must be in
    // that sequence too.
    const auto modifiedColumns = [&] {
        std::vector<int> cols;
        for (int col = 1; col < ordertab::kCount; ++col)
            if (Orders().GetCell(row, col)->IsModified())
                cols.push_back(col);
        return cols;
    };
    const uint32_t record = 0x7FFFFFFFu; // a record repeats every field
    // The steps add up, as each changes the same order: by the side step the price is already
    // 12.75 and 200 shares are open. Each list therefore names only what that one step altered.
    const struct
    {
        const char* step;
        std::function<void(itemOrder&)> change;
        std::vector<int> rewritten;
    } steps[] = {
        {"same record", [](itemOrder&) {}, {}},
        {"partial fill", [](itemOrder& x) { x.lvsqty = 200; x.status |= itemOrder::kExecuted; },
         {ordertab::kStatus, ordertab::kOpen}},
        {"modified later", [](itemOrder& x) { x.m_date += 3600; }, {ordertab::kTime}},
        {"price", [](itemOrder& x) { x.price = 12.75; }, {ordertab::kPrice}},
        {"side", [](itemOrder& x) { x.status &= ~itemOrder::kBuy; }, {ordertab::kSide}},
    };
    for (const auto& s : steps) {
        s.change(o);
        // The flags of the previous step are cleared first; otherwise they would be counted again
        // for this one.
        Orders().SetModified(false);
        view->OnOrderUpdate(o, record);
        expectRow(s.step);
        EXPECT_EQ(modifiedColumns(), s.rewritten) << s.step;
        // The colour belongs to the row, not to the side cell. When kBuy is cleared in the last
        // step every cell must take the sell colour, although only the side text was rewritten.
        const COLORREF text = o.IsBuy() ? view->Settings().buyText : view->Settings().sellText;
        for (int col = 0; col < ordertab::kCount; ++col)
            EXPECT_EQ(Orders().GetCell(row, col)->GetTextClr(), text) << s.step << ", column " << col;
    }
}

TEST_F(TradeManager, TheXCellCancelsAtOnceAndOtherCellsDoNothing)
{
    Open();
    const uint32_t id = Place("IBM", true, 300, 1.25);
    Click(1, ordertab::kStatus);
    // Lets waiting events run, so that a request set off by the click would have been captured
    // before the check that there is none.
    QTest::qWait(0);
    EXPECT_TRUE(Requests(4).empty());
    Click(1, ordertab::kCancel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Requests(4).size() == 1; }, kTestWaitMs));
    // The request is compared byte for byte: the sub-code 4, the order id and a zero number.
    EXPECT_EQ(Requests(4)[0].bytes, testpeer::PacketWriter::Order(1020).U8(4).U32(id).I32(0).Done());
    EXPECT_TRUE(WaitGone(id));
    // The focus was on the row that left. Row -1 means that no cell has it now, so a following
    // command cannot hit the order that moved up.
    EXPECT_EQ(Orders().GetFocusCell().row, -1);
}

TEST_F(TradeManager, CancelAllLeavesTheOrdersOfOthersSeenThroughALink)
{
    Open();
    // An order by trader 201 in account 1001, one of the accounts alice can see. It enters at the
    // server instead of through this client.
    orderflow::Order marks;
    marks.trader = marks.enteredBy = 201;
    marks.account = 1001;
    marks.branch = 1;
    marks.route = "ARCA";
    marks.symbol = "IBM";
    marks.qty = 100;
    marks.price = 2;
    marks.status = orderflow::kBuy;
    const uint32_t other = order->Flow().PlaceElsewhere(marks);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->FindOrderRow(other) == 1; }, kTestWaitMs));
    const uint32_t own = Place("IBM", true, 100, 1);
    const uint32_t ownToo = Place("MSFT", false, 10, 600, 1002);
    // No row is focused or selected: the command takes its orders from the whole tab, across both
    // accounts.
    view->OnCommand(static_cast<int>(ViewOrders::Command::CancelAll));
    EXPECT_TRUE(WaitGone(own));
    EXPECT_TRUE(WaitGone(ownToo));
    EXPECT_EQ(RowIds(), std::vector<uint32_t>{other});
    // One request for each of the two own orders. A third would mean that the other trader's order
    // had been asked for as well.
    ASSERT_EQ(Requests(4).size(), 2u);
}

TEST_F(TradeManager, CancelReplaceOnlyFromTheOrdersTab)
{
    Open();
    const uint32_t id = Place("IBM", true, 300, 1.25);
    // One watch for the dialog: it must not come while the tickets tab is current.
    bool onOrdersTab = false;
    bool shown = false;
    WhenShown<DlgCxlReplaceOrder>([&](DlgCxlReplaceOrder& dialog) {
        shown = true;
        // The dialog is closed again if it comes too early, so that a failure shows up in the
        // check of shown and does not leave the test waiting in an open dialog.
        if (!onOrdersTab) {
            dialog.reject();
            return;
        }
        dialog.findChild<QLineEdit*>("1867")->setText("400");
        // The price is typed as a whole number and a fraction: 1 3/8 is 1.375, the value expected
        // in the request.
        dialog.findChild<QLineEdit*>("1868")->setText("1 3/8");
        dialog.accept();
    });
    Focus(1);
    frame->SheetFrame()->SelectTab(ViewOrders::kTicketsTab);
    view->OnCommand(static_cast<int>(ViewOrders::Command::CancelReplace));
    QTest::qWait(0);
    EXPECT_FALSE(shown);

    frame->SheetFrame()->SelectTab(ViewOrders::kOrdersTab);
    onOrdersTab = true;
    // Focused again after the tab changes, so the command has its order for certain when the
    // dialog is due.
    Focus(1);
    view->OnCommand(static_cast<int>(ViewOrders::Command::CancelReplace));
    EXPECT_TRUE(shown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Requests(14).size() == 1; }, kTestWaitMs));
    // The price goes before the shares in the request: 1.375 as a double, then 400 as an integer.
    EXPECT_EQ(Requests(14)[0].bytes, testpeer::PacketWriter::Order(1020).U8(14).U32(id).F64(1.375).I32(400).Done());
    // The server replaces the order: the old row goes, the new one comes on top.
    EXPECT_TRUE(WaitGone(id));
    // The header and the replacement. The count is waited for because the old row may go before
    // the new one arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Orders().GetRowCount() == 2; }, kTestWaitMs));
    EXPECT_EQ(Orders().GetItemText(1, ordertab::kQty), "400");
    EXPECT_EQ(Orders().GetItemText(1, ordertab::kPrice), "1.375");
}

// The replace leaves with what was typed, read from the whole text, or not at all: a
// decimal comma, letters or a price past the field keep the dialog open and send nothing.
TEST_F(TradeManager, CancelReplaceSendsWhatWasTypedOrNothing)
{
    Open();
    const uint32_t id = Place("IBM", true, 300, 1.25);
    // A comma is not refused as such: 1,500 and 1,000.50 pass at the end of the test, while 0,500
    // is turned down in either field.
    const struct
    {
        const char* shares;
        const char* price;
        const char* refusal;
    } refused[] = {
        {"0,500", "2", "Error:Invalid Shares!"},
        {"12abc", "2", "Error:Invalid Shares!"},
        {"400", "0,500", "Price format is wrong."},
        {"400", "99999999999", "Price format is wrong."},
        {"400", "2.5x", "Price format is wrong."},
    };
    std::vector<std::string> said;
    // Works through all refusals in one dialog, which is possible only because a refused accept
    // leaves it open. The messages are collected here and compared after the command has returned.
    WhenShown<DlgCxlReplaceOrder>([&](DlgCxlReplaceOrder& dialog) {
        for (const auto& c : refused) {
            // Cleared before each try, so the last message belongs to this input; an empty string
            // stands for a try that said nothing.
            notify.Clear();
            dialog.findChild<QLineEdit*>("1867")->setText(c.shares);
            dialog.findChild<QLineEdit*>("1868")->setText(c.price);
            dialog.accept();
            said.push_back(notify.Texts().empty() ? std::string() : notify.Texts().back());
        }
        dialog.findChild<QLineEdit*>("1867")->setText("1,500");
        dialog.findChild<QLineEdit*>("1868")->setText("1,000.50");
        dialog.accept();
    });
    Focus(1);
    view->OnCommand(static_cast<int>(ViewOrders::Command::CancelReplace));
    for (size_t i = 0; i < std::size(refused); ++i)
        EXPECT_EQ(said.at(i), refused[i].refusal) << refused[i].shares << " / " << refused[i].price;
    // One request in all, although accept was called six times: the five refused inputs sent
    // nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Requests(14).size() == 1; }, kTestWaitMs));
    EXPECT_EQ(Requests(14)[0].bytes, testpeer::PacketWriter::Order(1020).U8(14).U32(id).F64(1000.5).I32(1500).Done());
}

TEST_F(TradeManager, StopOrdersNeverOpenTheCancelReplaceDialog)
{
    Open();
    itemOrder stop = NewOrder("IBM", true, 100, 0);
    stop.status |= itemOrder::kStop | itemOrder::kMarket;
    stop.stopprice = 500;
    stop.orderid = 812345;
    // Called directly with a local order the client does not hold, since the refusal needs only
    // the order's status bits. The message must be the only thing said.
    RunCancelReplace(view, &stop);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Cannot do Cancel/Replace for Stop Orders!"});
}

TEST_F(TradeManager, AnOrderFilledWhileTheDialogIsOpenEndsSilently)
{
    Open();
    const uint32_t id = Place("IBM", false, 100, 1.25, 1002);
    WhenShown<DlgCxlReplaceOrder>([&](DlgCxlReplaceOrder& dialog) {
        order->Flow().Fill(id);
        // Waits until the client itself knows of the fill. Accepting earlier would race with the
        // server's news, and the replace could still go out.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !FindOrder(id)->IsActive(); }, kTestWaitMs));
        dialog.findChild<QLineEdit*>("1867")->setText("50");
        dialog.accept();
    });
    notify.Clear();
    // The record is looked up in the client's store, so it is the same one the fill changes while
    // the dialog is open.
    RunCancelReplace(view, FindOrder(id));
    // Gives a request or message still in the event queue the chance to appear before both are
    // checked to be absent.
    QTest::qWait(0);
    EXPECT_TRUE(Requests(14).empty());
    EXPECT_TRUE(notify.Texts().empty());
}

TEST_F(TradeManager, RangeCommandsGoOutByteExactAndTheAnswerRewritesTheRow)
{
    Open();
    itemOrder range = NewOrder("IBM", true, 100, 1.5);
    range.SetImplementRange(true);
    range.highPrice = 10;
    range.lowPrice = 9;
    // Goes through Send instead of Place, because the range fields have to be set before the order
    // leaves.
    const uint32_t id = Send(range);
    EXPECT_EQ(Orders().GetItemText(1, ordertab::kRangeOrder), "RangeOrder");
    EXPECT_EQ(Orders().GetItemText(1, ordertab::kRangeStatus), "NoneCovered");
    EXPECT_EQ(Orders().GetItemText(1, ordertab::kHiPrice), "10");

    WhenShown<dlgOrderModifyRange>([](dlgOrderModifyRange& dialog) {
        // The dialog starts from the order's present range, 10 and 9, before the new values are
        // typed.
        EXPECT_EQ(dialog.CurrentHigh(), 10);
        EXPECT_EQ(dialog.CurrentLow(), 9);
        dialog.findChild<QLineEdit*>("1029")->setText("12");
        dialog.findChild<QLineEdit*>("1030")->setText("10.5");
        dialog.accept();
    });
    Focus(1);
    view->OnCommand(static_cast<int>(ViewOrders::Command::ModifyRange));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Requests(16).size() == 1; }, kTestWaitMs));
    // The high price goes before the low price: 12, then 10.5.
    EXPECT_EQ(Requests(16)[0].bytes, testpeer::PacketWriter::Order(1020).U8(16).U32(id).F64(12).F64(10.5).Done());
    // The row changes only when the server's answer arrives, so the new high is waited for; the
    // low comes with the same answer and is checked at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Orders().GetItemText(1, ordertab::kHiPrice) == "12"; }, kTestWaitMs));
    EXPECT_EQ(Orders().GetItemText(1, ordertab::kLowPrice), "10.5");

    Focus(1);
    view->OnCommand(static_cast<int>(ViewOrders::Command::CancelRange));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Requests(17).size() == 1; }, kTestWaitMs));
    EXPECT_EQ(Requests(17)[0].bytes, testpeer::PacketWriter::Order(1020).U8(17).U32(id).Done());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Orders().GetItemText(1, ordertab::kRangeOrder) == "NonRangeOrder"; }, kTestWaitMs));

    // The order has just lost its range, so a second cancel is answered with a message.
    notify.Clear();
    Focus(1);
    view->OnCommand(static_cast<int>(ViewOrders::Command::CancelRange));
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"This is not a range order."});
}

TEST_F(TradeManager, CommandsWhileTheOrderLinkIsDownSayWhy)
{
    Open();
    Place("IBM", true, 100, 1);
    // Taking the test servers away breaks the connection. The client notices only after a while,
    // so the test waits for its logged-on state to drop before giving commands.
    order.reset();
    quote.reset();
    ASSERT_TRUE(QTest::qWaitFor([] { return !g_OrderServer.IsLoggedOn(); }, kTestWaitMs));
    notify.Clear();
    Focus(1);
    for (ViewOrders::Command command : {ViewOrders::Command::Cancel, ViewOrders::Command::CancelReplace,
                                        ViewOrders::Command::ModifyRange})
        view->OnCommand(static_cast<int>(command));
    // The click on the cancel cell is passed to the view directly. With the three commands above
    // it makes the four identical messages expected below.
    view->OnGridNotification(Orders(), NM_CLICK, 1, ordertab::kCancel);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>(4, "Order Server Disconnect!"));
}

TEST_F(TradeManager, MenusFollowTheTabAndTheClickedOrder)
{
    Open();
    // Turns a menu into plain strings: an item with id 0 is a separator and becomes a dash, and a
    // disabled item gets a mark after its text. One comparison then covers texts, sequence and
    // state.
    auto enabled = [&](const std::vector<ViewOrders::MenuItem>& items) {
        std::vector<std::string> texts;
        for (const auto& item : items)
            texts.push_back(item.id == 0 ? "-" : item.text.toStdString() + (item.enabled ? "" : " (grey)"));
        return texts;
    };
    using V = std::vector<std::string>;
    // Row 0 is the header and names no order, so every order command is grey while sorting,
    // settings and printing stay available.
    EXPECT_EQ(enabled(view->ContextMenu(Orders(), 0)),
              (V{"Cancel (grey)", "CancelAll (grey)", "Cancel Secsym (grey)", "Cancel/Replace Order (grey)",
                 "Cancel Range (grey)", "Modify Range (grey)", "-", "Sort Asc", "Sort Dec", "Config", "Print",
                 "-", "Show Detail"}));
    Place("IBM", true, 100, 1);
    // On an order's row the cancel commands come alive, but the two range commands stay grey
    // because this is not a range order.
    EXPECT_EQ(enabled(view->ContextMenu(Orders(), 1)),
              (V{"Cancel", "CancelAll", "Cancel Secsym", "Cancel/Replace Order", "Cancel Range (grey)",
                 "Modify Range (grey)", "-", "Sort Asc", "Sort Dec", "Config", "Print", "-",
                 "Show Detail"}));
    frame->SheetFrame()->SelectTab(ViewOrders::kLogTab);
    EXPECT_EQ(enabled(view->ContextMenu(*view->LogGrid(), 1)), (V{"Sort Asc", "Sort Dec", "Config", "Print", "-"}));
    frame->SheetFrame()->SelectTab(ViewOrders::kSymbolsTab);
    EXPECT_EQ(enabled(view->ContextMenu(*view->SymbolsGrid(), 1)), (V{"Sort Asc", "Sort Dec", "Config", "Print"}));
    frame->SheetFrame()->SelectTab(ViewOrders::kTradesTab);
    EXPECT_EQ(enabled(view->ContextMenu(*view->TradesGrid(), 1)),
              (V{"Sort Asc", "Sort Dec", "Config", "Print", "Executed Beeper", "-",
                 "Show Detail"}));
}

TEST_F(TradeManager, SortNeedsASelectedCellAndKeepsTheRows)
{
    Open();
    Place("MSFT", true, 100, 1);
    Place("AAPL", true, 100, 1);
    Place("IBM", true, 100, 1);
    // Top first, so the order placed last is at index 0 and the one placed first at index 2.
    const auto before = RowIds();
    // With no cell selected there is no column to sort by, and the command must leave the rows as
    // they are.
    Orders().ResetSelectedRange();
    view->OnCommand(static_cast<int>(ViewOrders::Command::SortAsc));
    EXPECT_EQ(RowIds(), before);
    Orders().SetSelectedRange(1, ordertab::kSymbol, 3, ordertab::kSymbol);
    view->OnCommand(static_cast<int>(ViewOrders::Command::SortAsc));
    EXPECT_EQ(Orders().GetItemText(1, ordertab::kSymbol), "AAPL");
    EXPECT_EQ(Orders().GetItemText(3, ordertab::kSymbol), "MSFT");
    // The rows are found again after the sort.
    EXPECT_EQ(view->FindOrderRow(before[0]), 2);
}

TEST_F(TradeManager, TheLayoutKeepsWidthsAndTabAndAShortBlobOnlyThePlace)
{
    Open();
    Orders().SetColumnWidth(ordertab::kSymbol, 91);
    view->TradesGrid()->SetColumnWidth(0, 77);
    frame->SheetFrame()->SelectTab(ViewOrders::kLogTab);
    frame->SetLinkID(3);
    uint8_t blob[5000] = {};
    const int length = frame->SaveLayout(blob, 0);
    // 16 bytes hold the rectangle and all the rest are 4-byte numbers: a column count and the
    // widths for each of the five grids, and three single values.
    EXPECT_EQ(length, 16 + 4 * (5 + ordertab::kCount + tradetabs::trades::Count + tradetabs::log::Count +
                                 tradetabs::symbols::Count + tradetabs::tickets::Count) + 4 + 4 + 4);

    // Everything that was saved is changed first, so that each value found after the load can only
    // have come from the blob.
    Orders().SetColumnWidth(ordertab::kSymbol, 30);
    view->TradesGrid()->SetColumnWidth(0, 30);
    frame->SheetFrame()->SelectTab(ViewOrders::kOrdersTab);
    frame->SetLinkID(0);
    EXPECT_EQ(frame->LoadLayout(blob, length), length);
    EXPECT_EQ(Orders().GetColumnWidth(ordertab::kSymbol), 91);
    EXPECT_EQ(view->TradesGrid()->GetColumnWidth(0), 77);
    EXPECT_EQ(view->CurrentTab(), ViewOrders::kLogTab);
    EXPECT_EQ(frame->GetLinkID(), 3);
    EXPECT_FALSE(view->SizeColumnsPending(ViewOrders::kOrdersTab));

    // 36 bytes: the rectangle, the link group, the detach part and nothing else.
    uint8_t shortBlob[36] = {};
    PutRectLE(shortBlob, QRect(10, 20, 300, 200));
    PutInt32LE(shortBlob + 16, 5);
    PutInt32LE(shortBlob + 20, 0);
    PutInt32LE(shortBlob + 24, 44); // would be a column count in a longer blob
    // A width of its own, to show that a blob ending before the columns leaves the widths alone.
    Orders().SetColumnWidth(0, 33);
    frame->LoadLayout(shortBlob, 36);
    EXPECT_EQ(frame->GetLinkID(), 5);
    EXPECT_EQ(Orders().GetColumnWidth(0), 33);
    // Still the log tab from the full load above, as the short blob gives no tab.
    EXPECT_EQ(view->CurrentTab(), ViewOrders::kLogTab);
    EXPECT_EQ(frame->FrameRect(), QRect(10, 20, 300, 200));
}

TEST_F(TradeManager, ABlobOfWildCountsAndWidthsIsReadWithinItsLength)
{
    Open();
    std::mt19937 random(33);
    for (int round = 0; round < 200; ++round) {
        uint8_t blob[200];
        // Lengths run from 16 to 195, so the rectangle is always there, the buffer of 200 is never
        // exceeded and the cut can fall in the middle of a number.
        const int length = 16 + static_cast<int>(random() % 180);
        for (int i = 0; i < length; ++i)
            blob[i] = static_cast<uint8_t>(random());
        // Only the rectangle is sensible, which keeps the window at a usable size; counts, widths
        // and whatever follows stay random.
        PutRectLE(blob, QRect(0, 0, 400, 300));
        const int used = frame->LoadLayout(blob, length);
        // The reader reports how much it used. A count larger than the data left must not carry it
        // past the length it was given.
        EXPECT_LE(used, length);
        // The random blob may have left any tab current, so each round goes back to the orders tab
        // and uses the frame once more after the load.
        frame->SheetFrame()->SelectTab(ViewOrders::kOrdersTab);
    }
}

TEST_F(TradeManager, ADetachedTwinTakesTheRecordChanges)
{
    Open();
    Place("IBM", true, 100, 1);
    frame->Detach();
    auto* twin = dynamic_cast<frmOrdersDtc*>(frame->GetDetachFrame());
    ASSERT_NE(twin, nullptr);
    ViewOrders* twinView = twin->Sheet();
    // While detached, the frame names the twin's sheet as its current view; view still points at
    // the sheet left behind.
    ASSERT_EQ(frame->CurrentView(), twinView);
    EXPECT_EQ(twinView->OrdersGrid()->GetRowCount(), 2);
    // Sent by hand, because Send waits for the attached grid to grow, and that grid stands still
    // while the twin is out.
    itemOrder o = NewOrder("MSFT", false, 100, 600);
    ASSERT_EQ(o.SendNew(), 1);
    g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
    ASSERT_TRUE(QTest::qWaitFor([&] { return twinView->OrdersGrid()->GetRowCount() == 3; }, kTestWaitMs));
    EXPECT_EQ(Orders().GetRowCount(), 2);
    twin->AttachBack();
    EXPECT_EQ(frame->CurrentView(), view);
    // Attaching again brings in the order that arrived meanwhile: the header and both orders.
    EXPECT_EQ(Orders().GetRowCount(), 3);
}

TEST(OrderMgmtColours, DefaultsComeOnlyForAZeroSum)
{
    // The two text colours count as a pair and get their defaults only if both are zero. In the
    // second case a buy colour is set, so the zero sell colour stays as chosen. The background is
    // judged by itself: it turns white in that case and is kept in the third, where the text
    // colours are replaced.
    const struct
    {
        COLORREF buy, sell, back;
        COLORREF wantBuy, wantSell, wantBack;
    } cases[] = {
        {0, 0, 0, 0xFF0000, 0x0000FF, 0xFFFFFF},
        {0x00FF00, 0, 0, 0x00FF00, 0, 0xFFFFFF},
        {0, 0, 0x123456, 0xFF0000, 0x0000FF, 0x123456},
    };
    for (const auto& c : cases) {
        OrderMgmtSettings s;
        s.buyText = c.buy;
        s.sellText = c.sell;
        s.ordersBack = c.back;
        s.ApplyColourDefaults();
        EXPECT_EQ(s.buyText, c.wantBuy);
        EXPECT_EQ(s.sellText, c.wantSell);
        EXPECT_EQ(s.ordersBack, c.wantBack);
        EXPECT_EQ(s.logText, 0u);
    }
}

TEST(OrderRowIndexTest, RowsFollowInsertsRemovesAndTheCap)
{
    OrderRowIndex index;
    // A plain vector does the same work slowly but plainly. Position i in it stands for row i + 1,
    // as row 0 is the header.
    std::vector<uint32_t> rows; // the model: top first
    std::mt19937 random(7);
    for (uint32_t step = 0; step < 20000; ++step) {
        const uint32_t pick = static_cast<uint32_t>(random() % 10);
        // Six of ten steps insert, so the list grows until it reaches the cap and then keeps
        // returning to it. An empty list forces an insert, which keeps the remainder further down
        // from being taken of zero.
        if (pick < 6 || rows.empty()) {
            // Step + 1 gives each insert a new id and avoids zero.
            index.InsertTop(step + 1);
            rows.insert(rows.begin(), step + 1);
            if (rows.size() > 300) {
                // The cap drops rows from the bottom, the oldest ones, just as resize shortens the
                // model.
                index.KeepTop(300);
                rows.resize(300);
            }
        } else {
            const size_t at = random() % rows.size();
            index.Remove(rows[at]);
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(at));
        }
        // Comparing every row is costly, so it is done at step 0 and each 997th step after it, 21
        // times in all.
        if (step % 997 == 0) {
            ASSERT_TRUE(index.CheckInvariants());
            for (size_t i = 0; i < rows.size(); ++i)
                ASSERT_EQ(index.Row(rows[i]), static_cast<int>(i + 1));
        }
    }
    // Rebuild replaces the whole content: 5, 6 and 7 take rows 1 to 3, and an id from before is no
    // longer known.
    index.Rebuild({5, 6, 7});
    EXPECT_EQ(index.Row(7), 3);
    EXPECT_EQ(index.Row(1), -1);
    EXPECT_TRUE(index.CheckInvariants());
}

// Orders whose fields come from small sets, so that pairs often agree in some fields.
class RandomOrders
{
public:
    explicit RandomOrders(uint32_t seed) : m_random(seed) {}

    // Runs each field through Change once, starting from a default order. The status therefore
    // begins with exactly one bit set, and more gather as Mutate goes on.
    itemOrder Make(uint32_t id)
    {
        itemOrder o;
        o.orderid = id;
        o.accid = 1001;
        for (int field = 0; field < kFields; ++field)
            Change(o, field);
        return o;
    }
    // One to three fields changed.
    void Mutate(itemOrder& o)
    {
        // A changed field may draw the value it already had, or the same status bit may flip
        // twice, so a mutated order can also end up equal to its source.
        for (int n = 1 + Pick(3); n > 0; --n)
            Change(o, Pick(kFields));
    }

private:
    // Has to match the switch in Change: cases 0 to 20 and the default as field 21. With a smaller
    // number the last fields would never vary.
    static constexpr int kFields = 22;
    // Gives 0 to n - 1, so n must be greater than zero.
    int Pick(int n) { return static_cast<int>(m_random() % static_cast<uint32_t>(n)); }
    template <size_t N>
    void Text(char (&field)[N], std::initializer_list<const char*> choices)
    {
        // The field is zeroed first, so nothing of a longer earlier text is left behind the new
        // one, and copying at most N - 1 characters keeps the closing zero.
        std::memset(field, 0, N);
        std::strncpy(field, choices.begin()[Pick(static_cast<int>(choices.size()))], N - 1);
    }
    void Change(itemOrder& o, int field)
    {
        static const uint32_t bits[] = {itemOrder::kOpen,     itemOrder::kExecuted,  itemOrder::kCanceledBit,
                                        itemOrder::kRejected, itemOrder::kAccepted,  itemOrder::kTimedOut,
                                        itemOrder::kBuy,      itemOrder::kShort,     itemOrder::kMarket,
                                        itemOrder::kStop,     itemOrder::kTrailing,  itemOrder::kStopRange,
                                        itemOrder::kFlatOut,  itemOrder::kConfirming, itemOrder::kCancelPending};
        switch (field) {
        // Flips one bit and leaves the others, so combinations build up that no single choice
        // would give.
        case 0: o.status ^= bits[Pick(static_cast<int>(std::size(bits)))]; break;
        case 1: o.lvsqty = Pick(3) * 100; break;
        case 2: o.qty = 100 + Pick(2) * 100; break;
        // Half the draws give the pending bit, a quarter the manually closed bit and a quarter
        // neither.
        case 3: o.flags2 = Pick(2) ? itemOrder::kPendingBit : Pick(2) ? itemOrder::kManualClosed : 0; break;
        case 4: Text(o.secsym, {"MSFT", "IBM", "+IBM 250117C00100000"}); break;
        case 5: o.price = Pick(3) * 0.5; break;
        case 6: Text(o.route, {"ARCA", "NSDQ"}); break;
        case 7: o.stopprice = Pick(3) * 0.02; break;
        case 8: o.trailprice = Pick(2) * 0.5; break;
        case 9: o.m_date = 1700000000u + static_cast<uint32_t>(Pick(2)); break;
        case 10: o.tmforce = static_cast<int16_t>(Pick(3) - 1); break;
        case 11: Text(o.bkrsym, {"", "GS"}); break;
        case 12: Text(o.token, {"T1", "T2"}); break;
        // The creation times lie a day apart, while the two modification times differ by one
        // second only.
        case 13: o.c_date = 1700000000u + static_cast<uint32_t>(Pick(2)) * 86400; break;
        case 14: o.rangeKind = static_cast<uint32_t>(Pick(4)); break;
        case 15: o.rangeStatus = static_cast<uint32_t>(Pick(4)); break;
        case 16: o.highPrice = Pick(2) * 1.25; break;
        case 17: o.lowPrice = Pick(2) * 0.75; break;
        case 18: o.coverQty = static_cast<uint32_t>(Pick(2)) * 50; break;
        case 19: o.coverOrderId = static_cast<uint32_t>(Pick(2)) * 7; break;
        case 20: o.conftxt[0] = static_cast<char>('a' + Pick(2)); break; // shown nowhere
        default: o.askprice = Pick(2); break;                               // shown nowhere
        }
    }
    std::mt19937 m_random;
};

// The account column shows the account's name, or the number of an account not known.
TEST_F(TradeManager, TheAccountColumnShowsTheNameOrTheNumber)
{
    // The log-on alone is enough, as the names come from the client's account records and no
    // screen is needed.
    LogOn("alice", "alice1");
    for (const uint32_t account : {1001u, 1002u, 424242u, 0xFFFFFFFFu, 0u}) {
        itemOrder o = NewOrder("IBM", true, 100, 10.0, account);
        std::string name;
        GetAccountNameText(account, name);
        EXPECT_EQ(ordertab::CellText(o, ordertab::kAccount), QString::fromStdString(name)) << account;
    }
    EXPECT_EQ(ordertab::CellText(NewOrder("IBM", true, 100, 10.0, 1001), ordertab::kAccount), "ALC01");
    // The account number is shown as signed, so the largest unsigned value reads -1.
    EXPECT_EQ(ordertab::CellText(NewOrder("IBM", true, 100, 10.0, 0xFFFFFFFFu), ordertab::kAccount), "-1");
    // A name beyond ASCII is read as UTF-8, as everywhere else.
    itemAccount* account = FindAccount(1001);
    ASSERT_NE(account, nullptr);
    // Written straight into the client's record: the bytes C3 AB are one letter and E2 82 AC one
    // sign, so reading them byte by byte would give five characters instead of two.
    std::strcpy(account->main.name, "Zo\xc3\xab \xe2\x82\xac");
    EXPECT_EQ(ordertab::CellText(NewOrder("IBM", true, 100, 10.0, 1001), ordertab::kAccount), QStringLiteral(u"Zo\u00eb \u20ac"));
}

// The order type, short marker and range texts, each from its fields.
TEST(OrderRowTextsTest, TypeShortAndRangeTexts)
{
    constexpr uint32_t kStopMarket = itemOrder::kStop | itemOrder::kMarket;
    // A trailing stop shows its stop price as a percentage, 0.02 as 2%, or its trail price as
    // dollars when the stop price is zero. A stop range puts the trail price first for a buy,
    // 11.25/9, and last for a sell, 9/11.25. Trailing wins when both bits are set. The short
    // marker is C with the buy bit and Y without it.
    const struct
    {
        uint32_t status;
        double stop;
        double trail;
        const char* type;
        const char* shortMarker;
    } types[] = {
        {0, 0, 0, "L", ""},
        {itemOrder::kMarket, 0, 0, "M", ""},
        {itemOrder::kStop, 9.5, 0, "SL:9.5", ""},
        {itemOrder::kStop, 1234567, 0, "SL:1234567", ""},
        {kStopMarket, 9.5, 0, "SM:9.5", ""},
        {kStopMarket | itemOrder::kTrailing, 0.02, 0, "TM:2%", ""},
        {kStopMarket | itemOrder::kTrailing, 0, 0.5, "TM:$0.5", ""},
        {kStopMarket | itemOrder::kStopRange | itemOrder::kBuy, 9, 11.25, "RM:11.25/9", ""},
        {kStopMarket | itemOrder::kStopRange, 9, 11.25, "RM:9/11.25", ""},
        {kStopMarket | itemOrder::kStopRange | itemOrder::kTrailing, 0.01, 11, "TM:1%", ""},
        {itemOrder::kShort | itemOrder::kBuy, 0, 0, "L", "C"},
        {itemOrder::kShort, 0, 0, "L", "Y"},
    };
    for (const auto& c : types) {
        itemOrder o;
        o.status = c.status;
        o.stopprice = c.stop;
        o.trailprice = c.trail;
        EXPECT_EQ(ordertab::TypeText(o), QString::fromLatin1(c.type)) << c.type;
        // Each text is checked twice, from its own function and through the column, so a column
        // wired to the wrong function would fail too.
        EXPECT_EQ(ordertab::CellText(o, ordertab::kType), QString::fromLatin1(c.type)) << c.type;
        EXPECT_EQ(ordertab::ShortMarker(o), QString::fromLatin1(c.shortMarker)) << c.type;
        EXPECT_EQ(ordertab::CellText(o, ordertab::kShort), QString::fromLatin1(c.shortMarker)) << c.type;
    }
    // The status text belongs to implementing orders alone: a cover order with status 1 or 3 shows
    // none, and neither does status 2. A kind with only the top bit set counts as no range order.
    const struct
    {
        uint32_t kind;
        uint32_t status;
        const char* kindText;
        const char* statusText;
    } ranges[] = {
        {0, 0, "NonRangeOrder", ""},
        {0x80000000u, 1, "NonRangeOrder", ""},
        {itemOrder::kRangeImplement, 0, "RangeOrder", "NoneCovered"},
        {itemOrder::kRangeImplement, 1, "RangeOrder", "PartialCovered"},
        {itemOrder::kRangeImplement, 2, "RangeOrder", ""},
        {itemOrder::kRangeImplement, 3, "RangeOrder", "TotalCovered"},
        {itemOrder::kRangeCover, 1, "CoverOrder|Profit", ""},
        {itemOrder::kRangeCover | itemOrder::kRangeLossSide, 3, "CoverOrder|Loss", ""},
    };
    for (const auto& c : ranges) {
        itemOrder o;
        o.rangeKind = c.kind;
        o.rangeStatus = c.status;
        EXPECT_EQ(ordertab::RangeKindText(o), QString::fromLatin1(c.kindText)) << c.kind << " " << c.status;
        EXPECT_EQ(ordertab::CellText(o, ordertab::kRangeOrder), QString::fromLatin1(c.kindText));
        EXPECT_EQ(ordertab::RangeStatusText(o), QString::fromLatin1(c.statusText)) << c.kind << " " << c.status;
        EXPECT_EQ(ordertab::CellText(o, ordertab::kRangeStatus), QString::fromLatin1(c.statusText));
    }
}

// Columns that count as unchanged between two orders show the same text for both.
TEST(OrderRowTextsTest, AColumnCountedUnchangedShowsTheSameText)
{
    RandomOrders orders(11);
    // Counts the comparisons really made. If SameText never answered yes, the loop would check
    // nothing and still pass; more than 3000 means more than one unchanged column a round on
    // average.
    int same = 0;
    for (int round = 0; round < 3000; ++round) {
        itemOrder a = orders.Make(1);
        itemOrder b = a;
        orders.Mutate(b);
        for (int col = 0; col < ordertab::kCount; ++col) {
            // The rule runs one way: a column reported as changed may still show the same text,
            // which costs a needless write but never a wrong cell.
            if (!ordertab::SameText(a, b, col))
                continue;
            ++same;
            ASSERT_EQ(ordertab::CellText(a, col), ordertab::CellText(b, col)) << "column " << col << " round " << round;
        }
    }
    EXPECT_GT(same, 3000);
}

// The columns an update formats, followed through a stream of updates with full,
// partial and refill masks: the shown texts equal those of writing every column the
// mask rewrites each time.
TEST(OrderRowsShownTest, FormattingOnlyChangedColumnsShowsWhatWritingAllWould)
{
    RandomOrders orders(5);
    std::mt19937 random(3);
    OrderRowsShown shown;
    constexpr uint32_t kAll = 0xFFFFFFFFu;
    const uint32_t masks[] = {0x7FFFFFFFu, 0xFFFFFFFEu, itemOrder::kBitLeaves, itemOrder::kBitStatus,
                              itemOrder::kBitStatus | itemOrder::kBitLeaves, itemOrder::kBitPrice | itemOrder::kBitStopPrice};
    for (uint32_t id = 1; id <= 20; ++id) {
        itemOrder order = orders.Make(id);
        // The expected row is written at every column the mask covers, the other only at the
        // columns Update names. They stay equal only if each column left out would have shown the
        // same text again.
        std::vector<QString> expected(ordertab::kCount), row(ordertab::kCount);
        const auto write = [&](uint32_t mask) {
            // The answer is a bit set in which bit n stands for column n. A field changed under a
            // mask that does not cover it stays old in both rows, and must still count as changed
            // when a later mask does.
            const uint32_t columns = shown.Update(order, mask);
            for (int col = 0; col < ordertab::kCount; ++col) {
                // Update may name fewer columns than the mask rewrites, but never one outside it.
                EXPECT_FALSE(((columns >> col) & 1u) && !ordertab::Rewrites(col, mask)) << "column " << col;
                if (ordertab::Rewrites(col, mask))
                    expected[static_cast<size_t>(col)] = ordertab::CellText(order, col);
                if ((columns >> col) & 1u)
                    row[static_cast<size_t>(col)] = ordertab::CellText(order, col);
            }
        };
        write(kAll); // the new row
        for (int step = 0; step < 200; ++step) {
            orders.Mutate(order);
            const uint32_t pick = random() % 10;
            // One step in ten repeats the full mask of a new row; the others pick from the list,
            // where pick 7 gives entry 1 and pick 9 entry 3.
            write(pick == 0 ? kAll : masks[pick % std::size(masks)]);
            ASSERT_EQ(row, expected) << "order " << id << " step " << step;
        }
        // Orders with odd ids are forgotten, so ten of the twenty remain to be counted after the
        // loop.
        if (id % 2)
            shown.Forget(id);
    }
    EXPECT_EQ(shown.Size(), 10u);

    // The clock switched between 12 and 24 hours: the time is formatted again, once.
    itemOrder order = orders.Make(2);
    const uint32_t record = 0x7FFFFFFFu;
    // Order 2 is still remembered with other fields, so this first update only brings it up to
    // date. From here on, a column can be named only for a reason outside the order.
    shown.Update(order, record);
    EXPECT_EQ(shown.Update(order, record), 0u);
    // The clock setting is shared by the whole process, so it is kept here and put back below. The
    // checks in between do not end the test when they fail, so the restoring line is reached.
    const bool hours24 = GetMarketTimer().Is24Hour();
    GetMarketTimer().Set24Hour(!hours24);
    EXPECT_EQ(shown.Update(order, record), 1u << ordertab::kTime);
    EXPECT_EQ(shown.Update(order, record), 0u);

    // An account announced changed (its name, say): the account is formatted again, once.
    itemAccount account(order.accid);
    account.Notify(0x0002);
    EXPECT_EQ(shown.Update(order, record), 1u << ordertab::kAccount);
    EXPECT_EQ(shown.Update(order, record), 0u);
    GetMarketTimer().Set24Hour(hours24);

    shown.Clear();
    EXPECT_EQ(shown.Size(), 0u);
}

} // namespace
