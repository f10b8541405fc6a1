#pragma once

#include "client/shell/ScreenManager.h"
#include "client/trading/basket/frmBasketOrder.h"
#include "client/trading/basket/viewBasketOrder.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemOrder.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrl.h"

#include <QDialog>
#include <QMdiSubWindow>
#include <QPointer>

#include <set>
#include <string>

// Alice (trader 101) logged on to the demo firm with the basket open; the basket's
// dialogs and file dialog are scripted by each test.
class BasketFixture : public SeedLogonFixture
{
protected:
    static constexpr uint32_t kAlice = 101, kAlc01 = 1001, kAlc02 = 1002;

    void AdjustSeed(testserver::Seed& seed) override
    {
        seed.routeFile += "E:ARCA,,TRAILING(%):DAY,NONE;E:ARCA,,TRAILING($):DAY,NONE;";
    }

    void TearDown() override
    {
        viewBasketOrder::DialogRunner() = [](QDialog& dialog) { return dialog.exec(); };
        viewBasketOrder::FileChooser() = nullptr;
        viewBasketOrder::NumberSource() = [] { return GetClientConfig().NewBasketOrderID(); };
        for (const std::string& symbol : quoted)
            g_QuoteServer.Unsubscribe(symbol, 0);
        quoted.clear();
        SeedLogonFixture::TearDown();
    }

    viewBasketOrder& OpenBasket()
    {
        LogOn("alice", "alice1");
        theApp.OnCommand(33176);
        QApplication::processEvents();
        auto* basket = dynamic_cast<frmBasketOrder*>(theApp.Screens()->Frames("frmBasketOrder").front());
        return basket->View();
    }

    // Closes the basket as the user does and waits until its window is destroyed.
    static void CloseBasket()
    {
        QPointer<QMdiSubWindow> window = theApp.Screens()->Frames("frmBasketOrder").front()->SubWindow();
        window->close();
        ASSERT_TRUE(QTest::qWaitFor([&window] { return window.isNull(); }, kTestWaitMs));
    }

    // The symbol's quote as the client holds it once the quote server sent it. The
    // fixture holds one subscription per symbol until the test ends.
    void Quote(const std::string& symbol, double bid, double ask, double last = 0)
    {
        if (quoted.insert(symbol).second)
            g_QuoteServer.Subscribe(symbol, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return quote->IsSubscribed(symbol, 0); }, kTestWaitMs));
        ASSERT_TRUE(quote->SendLevel1(symbol, bid, ask, last ? last : bid, bid, 'N'));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const IssueInfo* info = GetIssueInfo(symbol, 0);
                return info && info->ask == ask && info->bid == bid;
            },
            kTestWaitMs));
    }

    // A basket line as the entry dialog would make it: a DAY limit order on ARCA for
    // alice's account (a market order when `price` is 0).
    static itemOrder Line(const char* symbol, const char* side, int32_t qty, double price, uint32_t account = kAlc01)
    {
        itemOrder order;
        order.status = itemOrder::kOpen;
        order.tmforce = -1;
        CopyText(order.secsym, symbol);
        order.SetSideCode(side);
        order.qty = qty;
        order.price = price;
        if (price == 0)
            order.status |= itemOrder::kMarket;
        CopyText(order.route, "ARCA");
        order.accid = account;
        order.trid = kAlice;
        return order;
    }

    static int CountState(const viewBasketOrder& view, const QString& state)
    {
        int count = 0;
        for (int row = 1; row <= view.LineCount(); ++row)
            count += view.State(row) == state ? 1 : 0;
        return count;
    }

    // The new orders the order test server received, in order.
    std::vector<testpeer::PeerPacket> NewOrders()
    {
        std::vector<testpeer::PeerPacket> packets;
        for (const testpeer::PeerPacket& packet : order->Peer().PacketsWithCode(1020))
            if (packet.Body().U8() == 3)
                packets.push_back(packet);
        return packets;
    }

    std::set<std::string> quoted;
};
