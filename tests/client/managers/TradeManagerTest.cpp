#include "client/managers/trade/OrderTabColumns.h"
#include "client/managers/trade/ViewOrders.h"
#include "client/managers/trade/frmOrders.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "net/order/CSocketOrderServer.h"
#include "records/itemOrder.h"
#include "tests/client/SeedLogonFixture.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/sheet/CFolderTabCtrl.h"
#include "ui/sheet/CSheetFrame.h"

#include <cstring>

namespace {

// The trade manager of the demo firm's alice (accounts ALC01 1001 and ALC02 1002),
// with orders resting at the test server until the test fills them.
class TradeManager : public SeedLogonFixture
{
protected:
    void Open()
    {
        LogOn("alice", "alice1");
        order->Flow().SetAutoFill(false);
        theApp.OnCommand(32802);
        frame = dynamic_cast<frmOrders*>(theApp.Screens()->Single(*FindScreenByClass("frmOrders")));
        ASSERT_NE(frame, nullptr);
        view = frame->Sheet();
    }

    CGridCtrlEx& Orders() const { return *view->OrdersGrid(); }

    // Sends a new order of alice's and waits for its row.
    uint32_t Place(const char* symbol, bool buy, int32_t qty, double price, uint32_t account = 1001)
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
        const int before = Orders().GetRowCount();
        EXPECT_EQ(o.SendNew(), 1);
        g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Orders().GetRowCount() > before; }, 10000));
        return static_cast<uint32_t>(Orders().GetItemData(1, ordertab::kCancel));
    }

    frmOrders* frame = nullptr;
    ViewOrders* view = nullptr;
};

TEST_F(TradeManager, OpensWithItsFiveGridsAndTheOrdersTab)
{
    Open();
    const struct
    {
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
    EXPECT_EQ(Orders().GetItemData(1, ordertab::kCancel), static_cast<int32_t>(second));
    EXPECT_EQ(Orders().GetItemText(1, ordertab::kSymbol), "MSFT");
    EXPECT_EQ(Orders().GetItemText(1, ordertab::kSide), "S");
    EXPECT_EQ(Orders().GetItemText(2, ordertab::kSide), "B");
    EXPECT_EQ(Orders().GetItemText(2, ordertab::kPrice), "1.25");
}

} // namespace
