/*
 * Shared ground for tests of the order and execution grids. LogOnAlice comes first; OpenOrders or
 * OpenTrades then brings up a screen by its command id, Place sends an order through the client
 * and Fill scripts an execution on the test server. Both wait until the client's own store holds
 * the result, so a test can go on to the grid without waiting for the network again.
 */
#pragma once

#include "client/managers/executions/frmMngTrades.h"
#include "client/managers/executions/viewMngTrades.h"
#include "client/managers/orders/frmMngActiveOrders.h"
#include "client/managers/orders/viewMngActiveOrders.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "net/order/CSocketOrderServer.h"
#include "records/StatusText.h"
#include "records/itemOrder.h"
#include "records/itemTrade.h"
#include "tests/client/GridCellColours.h"
#include "tests/client/NewOrderPackets.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrl.h"

#include <QTest>

// The order and execution managers of the demo firm's alice (ALC01 1001, ALC02 1002)
// against the test servers; orders rest until the test fills them.
class ManagerGridFixture : public SeedLogonFixture
{
protected:
    using Marks = testserver::OrderFlow::FillMarks;

    // Auto fill goes off before the first test order is sent; left on, an order could fill before
    // the test scripts its own execution.
    void LogOnAlice(std::map<std::string, std::string> settings = {})
    {
        LogOn("alice", "alice1", std::move(settings));
        order->Flow().SetAutoFill(false);
    }

    // A missing screen is only reported by the EXPECT: the test runs on and gets null back.
    frmMngActiveOrders* OpenOrders()
    {
        theApp.OnCommand(33194);
        auto* frame = dynamic_cast<frmMngActiveOrders*>(theApp.Screens()->Single(*FindScreenByClass("frmMngActiveOrders")));
        EXPECT_NE(frame, nullptr);
        return frame;
    }

    frmMngTrades* OpenTrades()
    {
        theApp.OnCommand(33195);
        auto* frame = dynamic_cast<frmMngTrades*>(theApp.Screens()->Single(*FindScreenByClass("frmMngTrades")));
        EXPECT_NE(frame, nullptr);
        return frame;
    }

    // A sell is status 0, against kBuy for a buy.
    static itemOrder NewOrder(const char* symbol, bool buy, int32_t qty, double price, uint32_t account = 1001,
                              const char* route = "ARCA")
    {
        itemOrder o;
        o.trid = o.entrid = 101;
        o.accid = account;
        o.brid = 1;
        CopyText(o.route, route);
        CopyText(o.secsym, symbol);
        o.status = buy ? itemOrder::kBuy : 0;
        o.qty = qty;
        o.price = price;
        return o;
    }

    // Sends a new order of alice's; gives its id once the client holds it accepted.
    uint32_t Place(itemOrder o)
    {
        // The id is counted here, not read from a reply: 5001 for the first order, 5002 for the
        // next. The wait below succeeds only if the client holds the order under that number.
        const uint32_t id = nextOrder++;
        EXPECT_EQ(o.SendNew(), 1);
        g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
        EXPECT_TRUE(QTest::qWaitFor([id] { return FindOrder(id) && FindOrder(id)->IsActive(); }, kTestWaitMs));
        return id;
    }

    uint32_t Place(const char* symbol, bool buy, int32_t qty, double price, uint32_t account = 1001,
                   const char* route = "ARCA")
    {
        return Place(NewOrder(symbol, buy, qty, price, account, route));
    }

    // A scripted fill; gives the execution's id once the client holds it.
    uint32_t Fill(uint32_t orderid, int32_t shares, Marks marks = {})
    {
        EXPECT_TRUE(order->Flow().Fill(orderid, shares, marks));
        // Read straight after the fill, while the newest trade is still the last entry.
        const uint32_t id = order->Flow().Trades().back().id;
        EXPECT_TRUE(QTest::qWaitFor([id] { return FindTrade(id) != nullptr; }, kTestWaitMs));
        return id;
    }

    // The client's order requests of one sub-code, as the server captured them.
    std::vector<testpeer::PeerPacket> Requests(uint8_t subCode) const { return OrderRequests(*order, subCode); }

    static void ClickCell(CGridCtrl& grid, int row, int col)
    {
        QRect rect;
        ASSERT_TRUE(grid.GetCellRect(row, col, rect));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rect.center());
    }

    static QStringList Column(const CGridCtrl& grid, int col)
    {
        QStringList texts;
        // Row 0 is the header, so a grid without data rows gives an empty list.
        for (int row = 1; row < grid.GetRowCount(); ++row)
            texts << grid.GetItemText(row, col);
        return texts;
    }

    uint32_t nextOrder = 5001;
};
