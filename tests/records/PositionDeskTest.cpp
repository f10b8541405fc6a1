// The test order server's position desk against the client's records: a position change
// (1102 sub-code 2) as the back office sends it, what the server then keeps and what
// the client stores from its answer.
#include "records/itemPosition.h"
#include "tests/records/LoggedOnOrderServer.h"

#include <gtest/gtest.h>

#include <cstring>

// A namespace of its own: unity batches put other tests beside it.
namespace positiondesktest {
namespace {

// Logged on as the seed's administrator ann.
class PositionDeskEndToEnd : public LoggedOnOrderServer
{
protected:
    PositionDeskEndToEnd()
    {
        user = "ann";
        password = "ann1";
    }
};

TEST_F(PositionDeskEndToEnd, ANewPositionStartsFromItsOpeningSharesAndPrice)
{
    struct Case
    {
        const char* what;
        uint32_t account;
        const char* symbol;
        uint8_t type;
        uint32_t mask;
        int32_t initShares;
        double initPrice;
        int32_t shares;
        double avgCost;
        int32_t wantShares;
        double wantCost;
    };
    const Case cases[] = {
        // Position Check's Insert: current shares and cost are the server's to work out.
        {"an insert", 2004, "QCOM", itemPosition::kMargin, 0xFF, 75, 165.0, 0, 0, 75, 165.0},
        {"a new position with its shares", 2004, "ADBE", itemPosition::kMargin, 0xFF, 60, 515.0, 40, 512.0, 40,
         512.0},
        {"a new position without its cost", 2004, "CSCO", itemPosition::kCash, 0xFF, 30, 49.0, 30, 0, 30, 49.0},
        // The seed's MSFT cash 100 @ 101: the shares move with the opening shares.
        {"an update of opening shares", 4002, "MSFT", itemPosition::kCash, 0x1F, 150, 0, 0, 0, 150, 101.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        itemPosition position;
        position.accid = c.account;
        std::strncpy(position.secsym, c.symbol, sizeof position.secsym - 1);
        position.type = c.type;
        position.brid = c.account / 1000;
        position.initShares = c.initShares;
        position.initPrice = c.initPrice;
        position.shares = c.shares;
        position.avgCost = c.avgCost;
        ASSERT_EQ(position.SendUpdate(c.mask), 1);
        g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
        ASSERT_TRUE(WaitUntil([&] {
            const itemPosition* stored = FindPosition(c.account, c.symbol, c.type);
            return stored && stored->initShares == c.initShares;
        }));
        const itemPosition& stored = *FindPosition(c.account, c.symbol, c.type);
        EXPECT_EQ(stored.shares, c.wantShares);
        EXPECT_DOUBLE_EQ(stored.avgCost, c.wantCost);
        const orderflow::Position* kept = order.Flow().FindPosition(c.account, c.symbol, c.type);
        ASSERT_NE(kept, nullptr) << "the server dropped it";
        EXPECT_EQ(kept->shares, c.wantShares);
        EXPECT_DOUBLE_EQ(kept->avgCost, c.wantCost);
    }
}

} // namespace
} // namespace positiondesktest
