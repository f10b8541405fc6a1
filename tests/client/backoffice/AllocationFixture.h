#pragma once

#include "net/order/CSocketOrderServer.h"
#include "records/OrderRequest.h"
#include "records/StatusText.h"
#include "records/itemTrade.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/PeerPacket.h"

#include <QTest>

#include <vector>

// The allocation screens against the test servers: logged on with an empty trade
// store (the tests store their own trades), and the requests the server received.
class AllocationFixture : public SeedLogonFixture
{
protected:
    static constexpr uint32_t kBob = 102;
    static constexpr uint32_t kHouse = 2001;    // BOB01, the demo's house account
    static constexpr uint32_t kSubAccount = 2002; // BOB02, its sub-account
    static constexpr uint32_t kExecuted = 1780000100;

    void TearDown() override
    {
        DeleteAllTrades();
        SeedLogonFixture::TearDown();
    }

    void LogOnEmpty(const char* user = "ann", const char* password = "ann1")
    {
        LogOn(user, password);
        ASSERT_TRUE(QTest::qWaitFor([] { return g_OrderServer.IsDownloadComplete() != 0; }, kTestWaitMs));
        DeleteAllTrades();
    }

    // Bob's open GADG buy on the house account, route ARCA.
    static itemTrade Trade(uint32_t id, int32_t qty, double price)
    {
        itemTrade t;
        t.tradeid = id;
        t.trid = kBob;
        t.accid = kHouse;
        t.orderid = 4100;
        CopyText(t.route, "ARCA");
        CopyText(t.secsym, "GADG");
        t.status = itemTrade::kOpen | itemTrade::kBuy;
        t.qty = qty;
        t.price = price;
        t.e_date = kExecuted;
        return t;
    }
    static void Store(const itemTrade& t) { UpdateTrade(t, 0xFFFFFFFF); }

    std::vector<testpeer::Bytes> Requests(uint16_t code, uint8_t sub) const { return ReceivedRequests(code, sub); }
    std::vector<testpeer::Bytes> TradeUpdates() const { return Requests(1021, 1); }
};
