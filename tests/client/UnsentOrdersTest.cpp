// Orders a dropped connection kept from leaving: after the automatic reconnection and
// its redownload the user learns which pending orders the server never received, in one
// message, with one action-log line each; an order the server has is not named.
#include "records/UnsentOrders.h"
#include "tests/support/TestWait.h"

#include "net/order/CSocketOrderServer.h"
#include "records/StatusText.h"
#include "records/itemOrder.h"
#include "tests/client/NewOrderPackets.h"
#include "tests/client/SeedLogonFixture.h"

#include <QTest>

namespace {

class UnsentOrders : public SeedLogonFixture
{
protected:
    static itemOrder Buy(const char* symbol, int32_t qty, double price, uint32_t entering)
    {
        itemOrder order;
        order.trid = 101;
        order.accid = 1001;
        order.entrid = entering;
        order.brid = 1;
        order.status = itemOrder::kBuy;
        order.qty = qty;
        order.price = price;
        CopyText(order.secsym, symbol);
        CopyText(order.route, "ARCA");
        order.SetTIFText("DAY");
        order.SetInstructionText("NONE");
        return order;
    }
};

TEST_F(UnsentOrders, AfterTheRedownloadTheOrdersThatNeverLeftAreNamedOnce)
{
    StartAndLogOn("alice", "alice1", 1);
    ASSERT_TRUE(QTest::qWaitFor([] { return g_OrderServer.IsDownloadComplete() != 0; }, kTestWaitMs));

    // One order reaches the server; two copies stand for orders cut off before they
    // left: alice's own and one another user entered for her account.
    itemOrder sent = Buy("LSTD", 100, 10, 101);
    ASSERT_EQ(sent.SendNew(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return NewOrderPackets(*order).size() == 1; }, kTestWaitMs));
    itemOrder lost = Buy("LSTE", 200, 10.5, 101);
    lost.origtkn = 60001;
    AddPendingOrder(lost);
    itemOrder othersLost = Buy("LSTF", 300, 11, 999);
    othersLost.origtkn = 60002;
    AddPendingOrder(othersLost);
    notify.Clear();

    order->Peer().Cut();
    ASSERT_TRUE(QTest::qWaitFor([] { return !g_OrderServer.IsLoggedOn(); }, kTestWaitMs));
    // The automatic reconnection logs on again and downloads the day once more.
    ASSERT_TRUE(QTest::qWaitFor([&] { return order->Peer().Connections() == 2; }, kTestWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return g_OrderServer.IsDownloadComplete() != 0 && !notify.Texts().empty(); }, kTestWaitMs));

    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{
                                  "These orders were not sent: the connection was lost before they left.\n"
                                  "Buy 200 LSTE at 10.5 ARCA (ALC01)"}));
    const std::string log = ActionLogText();
    EXPECT_NE(log.find("Order not sent before the connection was lost: Buy 200 LSTE at 10.5 ARCA (ALC01)"), std::string::npos);
    EXPECT_EQ(log.find("LSTD at"), std::string::npos);
    EXPECT_EQ(log.find("LSTF at"), std::string::npos);
    // Told once: a later download has nothing left to report.
    EXPECT_TRUE(TakeUnsentOrders().empty());
}

} // namespace
