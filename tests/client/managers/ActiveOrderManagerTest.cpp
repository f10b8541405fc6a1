// The active order manager against the test servers.
#include "client/managers/grids/BatchedCommand.h"
#include "client/managers/grids/dlgOrderRequestNew.h"
#include "client/managers/orders/ActiveOrderColumns.h"
#include "client/shell/frame/LayoutBytes.h"
#include "core/Globalization.h"
#include "core/ScreenLayoutFile.h"
#include "core/UIColors.h"
#include "tests/support/TestWait.h"
#include "ui/grid/CGridDefaultCell.h"
#include "tests/client/managers/ManagerGridFixture.h"
#include "tests/support/TextBytes.h"
#include "tests/ui/FakeControlTimers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <algorithm>
#include <cstring>

namespace {

namespace ao = activeorders;

// Adds the Orders screen to the shared grid fixture. A test calls Open() first, or sets frame and
// view itself when something has to happen between the logon and the opening of the screen.
class ActiveOrderManager : public ManagerGridFixture
{
protected:
    // Logs on before opening the screen. A failed ASSERT here leaves only this helper, not the
    // test that called it.
    void Open(std::map<std::string, std::string> settings = {})
    {
        LogOnAlice(std::move(settings));
        frame = OpenOrders();
        ASSERT_NE(frame, nullptr);
        view = frame->Orders();
    }

    // Dereferences view, so it may be called only once the screen is open.
    CGridCtrl& Grid() const { return *view->Grid(); }

    // The count includes the header row: two orders make three rows. Returns false when the time
    // runs out.
    bool WaitRows(int rows) const
    {
        return QTest::qWaitFor([&] { return Grid().GetRowCount() == rows; }, kTestWaitMs);
    }

    // A made-up working order of alice's, straight into the view.
    static itemOrder Working(uint32_t id, const char* symbol = "CAP")
    {
        // The id decides the side: even ids buy, odd ids sell. Runs of consecutive ids therefore
        // alternate, which the sort test relies on.
        itemOrder o = NewOrder(symbol, id % 2 == 0, 100, 1);
        o.orderid = id;
        o.status |= itemOrder::kOpen | itemOrder::kAccepted;
        // The open quantity equals the order quantity, so nothing counts as filled yet.
        o.lvsqty = 100;
        return o;
    }

    // Both stay null until the screen is opened, and must be set again after the frame is closed
    // and reopened.
    frmMngActiveOrders* frame = nullptr;
    viewMngActiveOrders* view = nullptr;
};

TEST_F(ActiveOrderManager, OrdersTwiceActivatesTheOneFrame)
{
    Open();
    EXPECT_EQ(OpenOrders(), frame);
    int frames = 0;
    // Getting the same pointer back would not rule out a second window, so the frames in the MDI
    // area are counted as well.
    for (QMdiSubWindow* sub : frame->SubWindow()->mdiArea()->subWindowList())
        frames += dynamic_cast<frmMngActiveOrders*>(sub->widget()) != nullptr;
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(Grid().GetDlgCtrlID(), 59648);
    EXPECT_EQ(Grid().GetColumnCount(), 21);
    EXPECT_EQ(Grid().GetItemText(0, ao::kCancel), "X");
    EXPECT_EQ(Grid().GetItemText(0, ao::kToken), "Token");
    EXPECT_EQ(Grid().GetItemText(0, ao::kCoverId), "CoverID");
    // The dark header.
    EXPECT_EQ(Grid().GetDefaultCell(true, false)->GetBackClr(), UIColors::kGridDarkFixedBack);
    EXPECT_EQ(Grid().GetDefaultCell(true, false)->GetTextClr(), UIColors::kGridDarkFixedText);
    EXPECT_EQ(Grid().GetGridLineColor(), UIColors::kGridDarkLines);
    EXPECT_EQ(view->CaptionText(), "Active Order Mng");
}

// Three rows are the header and the two accepted orders, newest first. Filling 100 of 300 leaves
// 200 open and the row stays; filling the other 200 leaves nothing and the row goes.
TEST_F(ActiveOrderManager, AWorkingOrderComesOnTopAndLeavesWhenFilledInFull)
{
    Open();
    order->Flow().RefuseNext("Not today");
    itemOrder refused = NewOrder("NOPE", true, 100, 1);
    // Sending succeeds even for this order; the refusal comes from the server afterwards.
    ASSERT_EQ(refused.SendNew(), 1);
    const uint32_t first = Place("IBM", true, 300, 1.25);
    const uint32_t second = Place("MSFT", false, 200, 500, 1002);
    ASSERT_TRUE(WaitRows(3));
    EXPECT_EQ(static_cast<uint32_t>(Grid().GetItemData(1, ao::kCancel)), second);
    EXPECT_EQ(Column(Grid(), ao::kSymbol), (QStringList{"MSFT", "IBM"})); // the refused order never shows
    EXPECT_EQ(Grid().GetItemText(2, ao::kCancel), "X");
    EXPECT_EQ(Grid().GetItemText(2, ao::kPrice), "1.25");
    // Default colours: blue buys, red sells, on white.
    EXPECT_EQ(CellTextColour(Grid(), 2, ao::kSymbol), 16711680u);
    // A colour holds red in its lowest byte, so 255 is red and 16711680, or 0xFF0000, is blue.
    EXPECT_EQ(CellTextColour(Grid(), 1, ao::kSymbol), 255u);
    EXPECT_EQ(CellBackColour(Grid(), 1, ao::kQty), 16777215u);
    Fill(first, 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Grid().GetItemText(2, ao::kOpen) == "200"; }, kTestWaitMs));
    Fill(first, 200);
    ASSERT_TRUE(WaitRows(2));
    EXPECT_EQ(view->FindOrderRow(first), -1);
}

// A link the administrator removes takes its account out of alice's Orders and Trades
// screens: no order of it stays with its cancel cell, no execution of it stays listed.
TEST_F(ActiveOrderManager, ARemovedLinkTakesItsAccountsOrdersAndTradesOut)
{
    Open();
    const uint32_t kept = Place("IBM", true, 300, 1.25, 1001);
    const uint32_t gone = Place("MSFT", true, 300, 500, 1002);
    // Both fills are partial, 100 of 300, so each order stays open in one screen while its
    // execution is listed in the other.
    const uint32_t keptTrade = Fill(kept, 100);
    const uint32_t goneTrade = Fill(gone, 100);
    frmMngTrades* trades = OpenTrades();
    ASSERT_NE(trades, nullptr);
    viewMngTrades& executions = *trades->Trades();
    ASSERT_TRUE(WaitRows(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return executions.Grid()->GetRowCount() == 3; }, kTestWaitMs));

    order->RemoveLink(101, 1002);
    // Nothing is waited for after the link has gone, so the rows must have left both grids by
    // then.
    ASSERT_TRUE(QTest::qWaitFor([] { return FindAcctLink(101, 1002) == nullptr; }, kTestWaitMs));
    EXPECT_EQ(Grid().GetRowCount(), 2);
    EXPECT_EQ(view->FindOrderRow(gone), -1);
    EXPECT_GT(view->FindOrderRow(kept), 0);
    EXPECT_EQ(executions.Grid()->GetRowCount(), 2);
    EXPECT_EQ(executions.FindTradeRow(goneTrade), -1);
    EXPECT_GT(executions.FindTradeRow(keptTrade), 0);
}

// The short flag changes the meaning of both sides: a buy becomes "BC" with mark "C", a sell "SS"
// with mark "Y". For a trailing order, a stop price of 0.02 is a fraction shown as 2%, while a
// trail price of 0.5 is an amount shown as $0.5.
TEST_F(ActiveOrderManager, SideShortAndTypeTexts)
{
    Open();
    const struct
    {
        bool buy;
        bool shortFlag;
        bool stop, market, trailing;
        double stopPrice, trailPrice;
        const char* side;
        const char* shortMark;
        const char* type;
    } cases[] = {
        {true, true, false, false, false, 0, 0, "BC", "C", "L"},
        {false, true, false, true, false, 0, 0, "SS", "Y", "M"},
        {true, false, true, true, true, 0.02, 0, "B", "", "TM:2%"},
        {false, false, true, true, true, 0, 0.5, "S", "", "TM:$0.5"},
        {false, false, true, false, false, 9.5, 0, "S", "", "SL:9.5"},
    };
    uint32_t id = 800000;
    for (const auto& c : cases) {
        itemOrder o = Working(++id);
        // The status is assigned whole instead of being added to, because Working() has already
        // set a side from the id.
        o.status = itemOrder::kOpen | itemOrder::kAccepted | (c.buy ? itemOrder::kBuy : 0u) |
                   (c.shortFlag ? itemOrder::kShort : 0u) | (c.stop ? itemOrder::kStop : 0u) |
                   (c.market ? itemOrder::kMarket : 0u) | (c.trailing ? itemOrder::kTrailing : 0u);
        o.stopprice = c.stopPrice;
        o.trailprice = c.trailPrice;
        view->UpdateOrderRow(o, 0xFFFFFFFFu, 0);
        const int row = view->FindOrderRow(id);
        // A new order goes in on top, so every case finds its order in row 1 and pushes the
        // earlier ones down.
        ASSERT_EQ(row, 1);
        EXPECT_EQ(Grid().GetItemText(row, ao::kSide), c.side) << c.type;
        EXPECT_EQ(Grid().GetItemText(row, ao::kShort), c.shortMark) << c.type;
        EXPECT_EQ(Grid().GetItemText(row, ao::kType), c.type);
    }
}

// A price, stop or trail shows whole, with the decimals it carries, as its box shows it:
// never six significant digits (1e+10, 100.123, 1e+06, 0.123457).
TEST_F(ActiveOrderManager, PricesStopsAndTrailsShowWhole)
{
    Open();
    constexpr uint32_t kStopMarket = itemOrder::kStop | itemOrder::kMarket;
    // Which field reaches the type text depends on the flags: a plain stop shows the stop price, a
    // trailing order the trail amount or the stop as a percentage (0.015 gives 1.5%), and a stop
    // range shows trail, slash, stop.
    const struct
    {
        uint32_t type;
        double price, stop, trail;
        const char* priceText;
        const char* typeText;
    } cases[] = {
        {0, 9999999999, 0, 0, "9999999999", "L"},
        {0, 100.1234, 0, 0, "100.1234", "L"},
        {0, 999999.99, 0, 0, "999999.99", "L"},
        {0, 0.123456789, 0, 0, "0.123456789", "L"},
        {kStopMarket, 0, 9999999999, 0, "0", "SM:9999999999"},
        {itemOrder::kStop, 100.1234, 999999.99, 0, "100.1234", "SL:999999.99"},
        {kStopMarket | itemOrder::kTrailing, 0, 0, 0.123456789, "0", "TM:$0.123456789"},
        {kStopMarket | itemOrder::kTrailing, 0, 0.015, 0, "0", "TM:1.5%"},
        {kStopMarket | itemOrder::kStopRange | itemOrder::kBuy, 0, 0.123456789, 9999999999, "0",
         "RM:9999999999/0.123456789"},
    };
    uint32_t id = 810000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeText);
        itemOrder o = Working(++id);
        o.status = itemOrder::kOpen | itemOrder::kAccepted | c.type;
        o.price = c.price;
        o.stopprice = c.stop;
        o.trailprice = c.trail;
        view->UpdateOrderRow(o, 0xFFFFFFFFu, 0);
        const int row = view->FindOrderRow(id);
        ASSERT_GE(row, 1);
        EXPECT_EQ(Grid().GetItemText(row, ao::kPrice), c.priceText);
        EXPECT_EQ(Grid().GetItemText(row, ao::kType), c.typeText);
    }
}

TEST_F(ActiveOrderManager, TheXCellCancelsAllRemainingSharesOnTheWire)
{
    Open();
    const uint32_t id = Place("IBM", true, 300, 1.25);
    Fill(id, 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Grid().GetItemText(1, ao::kOpen) == "200"; }, kTestWaitMs));
    // A click in another column must send nothing; only the cancel column acts on a click.
    ClickCell(Grid(), 1, ao::kStatus);
    QTest::qWait(0);
    EXPECT_TRUE(Requests(4).empty());
    ClickCell(Grid(), 1, ao::kCancel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Requests(4).size() == 1; }, kTestWaitMs));
    // The request carries the order id and a 0, not the 200 shares still open.
    EXPECT_EQ(Requests(4)[0].bytes, testpeer::PacketWriter::Order(1020).U8(4).U32(id).I32(0).Done());
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->FindOrderRow(id) < 0; }, kTestWaitMs));
}

TEST_F(ActiveOrderManager, CommandsWhileTheOrderLinkIsDownSayItIsDown)
{
    Open();
    const uint32_t id = Place("IBM", true, 300, 1.25);
    ASSERT_TRUE(WaitRows(2));
    // The row is already on screen at this point, so the command has an order to act on and only
    // the broken link can stop it.
    g_OrderServer.Disconnect();
    // Cancel gets no row number, so the focus is put on the order's row first.
    Grid().SetFocusCell(1, ao::kSymbol);
    view->OnCommand(static_cast<int>(viewMngActiveOrders::Command::Cancel));
    const std::vector<std::string> texts = notify.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Order Server Disconnect!"), texts.end());
    EXPECT_TRUE(Requests(4).empty());
    EXPECT_NE(id, 0u);
}

// The grid holds fewer rows than there are orders, so cancelling row by row would miss the oldest
// ones. The test puts 2600 orders in and expects a cancel for each, above all for the first, which
// has no row any more.
TEST_F(ActiveOrderManager, CancelAllReachesOrdersPastTheRowCap)
{
    Open();
    constexpr uint32_t kFirst = 700000;
    constexpr int kOrders = 2600;
    for (int i = 0; i < kOrders; ++i) {
        const itemOrder o = Working(kFirst + static_cast<uint32_t>(i));
        // The order goes into the store first, and the view is then given the stored copy, not the
        // local one.
        UpdateOrder(o, 0xFFFFFFFFu);
        view->UpdateOrderRow(*FindOrder(o.orderid), 0xFFFFFFFFu, 0);
    }
    ASSERT_EQ(Grid().GetRowCount(), TraderManagerView::kRowLimit);
    EXPECT_EQ(view->FindOrderRow(kFirst), -1); // cut off the bottom
    EXPECT_EQ(view->CaptionText().count(QStringLiteral("  (>= 2500)")), 1);
    // A further update on a full list must not add the suffix to the caption a second time.
    view->UpdateOrderRow(*FindOrder(kFirst + 5), 0xFFFFFFFFu, 0);
    EXPECT_EQ(view->CaptionText().count(QStringLiteral("  (>= 2500)")), 1);
    view->OnCommand(static_cast<int>(viewMngActiveOrders::Command::CancelAll));
    // The cancels go a batch per turn of the event loop, not all in the command's turn.
    EXPECT_GT(OrderRequestBatches().Waiting(), 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Requests(4).size() >= static_cast<size_t>(kOrders); }, kTestWaitMs));
    bool sawFirst = false;
    for (const testpeer::PeerPacket& packet : Requests(4))
        sawFirst |= packet.bytes == testpeer::PacketWriter::Order(1020).U8(4).U32(kFirst).I32(0).Done();
    EXPECT_TRUE(sawFirst);
}

// Each order keeps finding its own row through a full list: new orders on top past the
// cap, a sort, another order on top, an order leaving from the middle; an update then
// writes its own row and no other.
TEST_F(ActiveOrderManager, EachOrderFindsItsRowThroughTheCapASortAndALeavingOrder)
{
    Open();
    constexpr uint32_t kFirst = 710000;
    // Takes the order by value, stores it and shows the stored copy, so the store and the grid
    // agree after each step.
    const auto show = [&](itemOrder o) {
        UpdateOrder(o, 0xFFFFFFFFu);
        view->UpdateOrderRow(*FindOrder(o.orderid), 0xFFFFFFFFu, 0);
    };
    // Goes from row to id through the data of the cancel cell, then back from id to row. The step
    // name tells which change broke the match; a failed ASSERT leaves only the lambda.
    const auto expectRowsFound = [&](const char* step) {
        for (int row = 1; row < Grid().GetRowCount(); ++row) {
            const auto id = static_cast<uint32_t>(Grid().GetItemData(row, ao::kCancel));
            ASSERT_EQ(view->FindOrderRow(id), row) << step << ", order " << id;
        }
    };
    for (uint32_t i = 0; i < 2600; ++i)
        show(Working(kFirst + i));
    ASSERT_EQ(Grid().GetRowCount(), TraderManagerView::kRowLimit);
    EXPECT_EQ(view->FindOrderRow(kFirst + 99), -1);
    EXPECT_EQ(view->FindOrderRow(kFirst + 2599), 1);
    expectRowsFound("capped");

    Grid().SortTextItems(ao::kSide, true); // buys first: every other order moves
    ASSERT_EQ(Grid().GetItemText(1, ao::kSide), "B");
    ASSERT_EQ(Grid().GetItemText(TraderManagerView::kRowLimit - 1, ao::kSide), "S");
    expectRowsFound("sorted");

    // Read before the next order goes in, because that order pushes this one off the bottom.
    const auto lastId = static_cast<uint32_t>(Grid().GetItemData(TraderManagerView::kRowLimit - 1, ao::kCancel));
    show(Working(kFirst + 5000));
    ASSERT_EQ(Grid().GetRowCount(), TraderManagerView::kRowLimit);
    EXPECT_EQ(view->FindOrderRow(kFirst + 5000), 1);
    EXPECT_EQ(view->FindOrderRow(lastId), -1); // cut off the bottom
    expectRowsFound("one more on top");

    const auto leaving = static_cast<uint32_t>(Grid().GetItemData(1200, ao::kCancel));
    itemOrder done = *FindOrder(leaving);
    // Without the open flag the order no longer belongs on the list, so showing it again removes
    // its row.
    done.status &= ~itemOrder::kOpen;
    show(done);
    // The list is one row short now: orders cut off earlier are not brought back to fill the gap.
    ASSERT_EQ(Grid().GetRowCount(), TraderManagerView::kRowLimit - 1);
    EXPECT_EQ(view->FindOrderRow(leaving), -1);
    expectRowsFound("one left");

    // Row 1700 lies below the row that left, so its order has just moved up by one. A row number
    // remembered from before would write the price into a neighbour.
    const auto updated = static_cast<uint32_t>(Grid().GetItemData(1700, ao::kCancel));
    itemOrder moved = *FindOrder(updated);
    moved.price = 7.25;
    show(moved);
    ASSERT_EQ(Grid().GetRowCount(), TraderManagerView::kRowLimit - 1);
    EXPECT_EQ(Grid().GetItemText(1700, ao::kPrice), "7.25");
    // The other orders are priced at 1, so a second 7.25 could only come from a write to a wrong
    // row.
    EXPECT_EQ(Column(Grid(), ao::kPrice).count(QStringLiteral("7.25")), 1);
    expectRowsFound("updated");
}

TEST_F(ActiveOrderManager, FilterOrdersShowsOnlyMatchingRowsAndShowActiveAllAgain)
{
    Open();
    Place("IBM", true, 100, 1.25);
    Place("MSFT", false, 100, 500);
    Place("IBM", false, 200, 600, 1002, "INET");
    ASSERT_TRUE(WaitRows(4));
    // From here on the control timers move only through AdvanceMs, which also drives the refill
    // after a filter change.
    FakeControlTimers timers;
    // Set up before the command, since the dialog appears while the command is running. The symbol
    // is typed in small letters and still matches IBM, and the choice "AR" matches the route shown
    // as ARCA.
    WhenShown<dlgOrderRequestNew>([](dlgOrderRequestNew& dialog) {
        QTest::keyClicks(dialog.findChild<QLineEdit*>("1026"), "ibm");
        dialog.findChild<QComboBox*>("1309")->setCurrentText("AR");
        QTest::mouseClick(dialog.findChild<QPushButton*>("IDOK"), Qt::LeftButton);
    });
    view->OnCommand(static_cast<int>(viewMngActiveOrders::Command::FilterOrders));
    timers.AdvanceMs(1000);
    EXPECT_EQ(Column(Grid(), ao::kSymbol), QStringList{"IBM"});
    EXPECT_EQ(Column(Grid(), ao::kRoute), QStringList{"ARCA"});
    EXPECT_EQ(view->CaptionText(), "Active Order Mng - Request by IBM AR");
    // A new order that does not pass stays off the list.
    Place("IBM", true, 100, 1.5, 1001, "INET");
    QTest::qWait(0);
    EXPECT_EQ(Grid().GetRowCount(), 2);
    const auto menu = view->ContextMenu(1);
    const auto checked = std::find_if(menu.begin(), menu.end(), [](const auto& item) { return item.checked; });
    ASSERT_NE(checked, menu.end());
    EXPECT_EQ(checked->id, 33201);
    view->OnCommand(static_cast<int>(viewMngActiveOrders::Command::ShowActive));
    timers.AdvanceMs(1000);
    // The header and four orders: the three from the start and the one that was placed while the
    // filter kept it off the list.
    EXPECT_EQ(Grid().GetRowCount(), 5);
    EXPECT_EQ(view->CaptionText(), "Active Order Mng");
}

// The record is a 16-byte rectangle, a column count, one 4-byte width per column, the link id and
// a last 4-byte value. For 21 columns that makes 16 + 4 + 84 + 4 + 4 = 112 bytes.
TEST_F(ActiveOrderManager, AStoredWidthOfMinusOneKeepsThePreviousColumns)
{
    Open();
    const int count = Grid().GetColumnCount();
    std::vector<uint8_t> blob(16 + 4 + 4 * static_cast<size_t>(count) + 4 + 4);
    PutRectLE(blob.data(), QRect(10, 20, 600, 300));
    PutInt32LE(blob.data() + 16, count);
    // Each width is 40 plus its column number, so a shifted read would show. Column 3 holds -1 and
    // must end up with the 42 of column 2.
    for (int col = 0; col < count; ++col)
        PutInt32LE(blob.data() + 20 + 4 * col, col == 3 ? -1 : 40 + col);
    const size_t link = 20 + 4 * static_cast<size_t>(count);
    PutInt32LE(blob.data() + link, 3);
    PutInt32LE(blob.data() + link + 4, 0);
    // The file version is a global, so the old value is kept here and put back at the end for the
    // tests that follow.
    const int version = ScreenFileVersion;
    ScreenFileVersion = 1;
    EXPECT_TRUE(view->AutoSizePending());
    EXPECT_EQ(frame->LoadLayout(blob.data(), static_cast<int>(blob.size())), static_cast<int>(blob.size()));
    EXPECT_EQ(Grid().GetColumnWidth(2), 42);
    EXPECT_EQ(Grid().GetColumnWidth(3), 42);
    EXPECT_EQ(Grid().GetColumnWidth(4), 44);
    EXPECT_EQ(frame->GetLinkID(), 3);
    // Widths that were loaded cancel the pending automatic sizing, which would otherwise overwrite
    // them.
    EXPECT_FALSE(view->AutoSizePending());
    // What it writes reads back the same.
    uint8_t saved[5000];
    const int written = frame->SaveLayout(saved, 0);
    ASSERT_EQ(written, static_cast<int>(blob.size()));
    // Compares the count and the widths of columns 0 to 2, 16 bytes in all. It stops before column
    // 3, which is saved as the 42 it received and not as the -1 that was read.
    EXPECT_EQ(std::memcmp(saved + 16, blob.data() + 16, 4 * 3 + 4), 0);
    EXPECT_EQ(GetInt32LE(saved + 20 + 12), 42);
    // A record cut inside the widths sets nothing past the rectangle.
    Grid().SetColumnWidth(2, 77);
    // 30 bytes hold the rectangle, the count and two and a half widths. Only the 16 bytes of the
    // rectangle count as read, and the 77 set just before shows that no width was applied.
    EXPECT_EQ(frame->LoadLayout(blob.data(), 30), 16);
    EXPECT_EQ(Grid().GetColumnWidth(2), 77);
    ScreenFileVersion = version;
}

// Logs on to a server with enough sample orders that the screen cannot fill in one batch. The
// tests here skip Open(), because they replace the timers after the logon and before the screen
// opens.
class ActiveOrderFill : public ActiveOrderManager
{
protected:
    void AdjustSeed(testserver::Seed&) override {}
    void SetUp() override
    {
        ActiveOrderManager::SetUp();
        // Comes after the base SetUp and before any logon, so the download already contains the
        // sample orders.
        order->SetSampleDownload(130, 0, 0);
    }
};

TEST_F(ActiveOrderFill, FillsIn52RecordBatchesEvery50Ms)
{
    LogOnAlice();
    // The fill passes the working orders, oldest first.
    std::vector<uint32_t> working;
    ForEachOrder([&working](itemOrder& o) {
        if (o.IsActive() || o.IsWorking())
            working.push_back(o.orderid);
    });
    std::sort(working.begin(), working.end());
    // More than 52 orders need a second batch and at most 104 fit into two, so a single timer step
    // must finish the fill.
    ASSERT_GT(working.size(), 52u);
    ASSERT_LE(working.size(), 104u);
    FakeControlTimers timers;
    frame = OpenOrders();
    view = frame->Orders();
    // The first batch is there as soon as the screen opens, without any timer step.
    EXPECT_EQ(Grid().GetRowCount(), 1 + 52);
    // Orders go in on top, oldest first, so the 52nd oldest has row 1 when the first batch ends.
    EXPECT_EQ(view->FindOrderRow(working[51]), 1);
    EXPECT_TRUE(view->IsFilling());
    // One millisecond short of the interval nothing may be added; the next one brings the second
    // batch.
    timers.AdvanceMs(49);
    EXPECT_EQ(Grid().GetRowCount(), 1 + 52);
    timers.AdvanceMs(1);
    EXPECT_EQ(Grid().GetRowCount(), 1 + static_cast<int>(working.size()));
    EXPECT_FALSE(view->IsFilling());
    EXPECT_FALSE(timers.IsRunning(TraderManagerView::kFillTimer));
    EXPECT_EQ(view->FindOrderRow(working.back()), 1); // the newest on top
}

TEST_F(ActiveOrderFill, ALogoutDuringTheFillEndsItCleanly)
{
    LogOnAlice();
    FakeControlTimers timers;
    frame = OpenOrders();
    view = frame->Orders();
    const int shown = Grid().GetRowCount();
    ASSERT_TRUE(view->IsFilling());
    // The orders go while later batches are still due, so the next timer step must cope with ids
    // that can no longer be found.
    DeleteAllOrders(); // what a logout that drops the buffered data leaves
    // Time for four intervals of 50 ms. The fill must end by itself and add no row, while the rows
    // already shown stay.
    timers.AdvanceMs(200);
    EXPECT_FALSE(view->IsFilling());
    EXPECT_EQ(Grid().GetRowCount(), shown);
}

// The setting asks for weight 700, so bold tells whether it was applied. With French texts loaded,
// the reopened Orders grid ignores the setting while the Trades grid still follows it.
TEST_F(ActiveOrderManager, TheFontSettingAppliesOnlyWithEnglishTexts)
{
    const std::string font = "<FONT>Arial,-13,0,700,0,0,0</FONT>\n    </ORDERMGMT>";
    dir.WriteFile("X40c.lng", Utf16LeBytes(u"language = Francais\nfile = Fichier\n"));
    Open({{"<FONT></FONT>\n    </ORDERMGMT>", font}});
    EXPECT_TRUE(Grid().font().bold());
    // Opening Orders again would only return the existing frame, so the old one has to be closed
    // before a new one can pick up the language.
    frame->close();
    ASSERT_EQ(Globalization::GetInstance().Load(false, "40c", dir.Path()), 1);
    ASSERT_FALSE(IsEnglishUI());
    frame = OpenOrders();
    // Goes through the new frame, because view still belongs to the closed one.
    EXPECT_FALSE(frame->Orders()->Grid()->font().bold());
    frmMngTrades* trades = OpenTrades();
    EXPECT_TRUE(trades->Trades()->Grid()->font().bold());
    // The language is shared by the whole process, so English is loaded again for the tests that
    // follow.
    Globalization::GetInstance().Load(true, "409", dir.Path());
}

} // namespace
