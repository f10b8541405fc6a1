// The cancel/replace check after the dialog: quantity floor, long-sale room and status.
#include "client/managers/trade/CancelReplace.h"
#include "records/RecordLayer.h"
#include "records/itemOrder.h"
#include "records/itemPosition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr uint32_t kHoldingAccount = 1001;
// The state in which an order can be replaced; the refused cases lack a bit of it or add one.
constexpr uint32_t kOpenAccepted = itemOrder::kOpen | itemOrder::kAccepted;

// A partly filled sell of 500 (200 executed) in an account holding 400 shares over cash
// and margin (and a short position that does not count), with another open sell of 100
// and a buy that does not count.
class CancelReplaceCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordLayer();
        Position(itemPosition::kCash, 150);
        Position(itemPosition::kMargin, 250);
        Position(itemPosition::kShortType, 900);
        // Side 0 is a sell, which takes 100 from the room to sell. The buy below must leave the
        // room alone.
        Store(2, 0, 100);
        Store(3, itemOrder::kBuy, 1000);
    }
    void TearDown() override
    {
        DeleteAllPositions();
        DeleteAllOrders();
        UninstallRecordLayer();
    }

    static void Position(uint8_t type, int32_t shares)
    {
        itemPosition p;
        p.accid = kHoldingAccount;
        std::strcpy(p.secsym, "CRX");
        p.type = type;
        p.shares = shares;
        UpdatePosition(p, 0xFFF);
    }

    // Quantity and leaves are equal, so nothing of these orders is executed. They differ from the
    // order under test in their id, which is never 1.
    static void Store(uint32_t id, uint32_t side, int32_t leaves)
    {
        itemOrder o;
        o.orderid = id;
        o.accid = kHoldingAccount;
        std::strcpy(o.secsym, "CRX");
        o.status = kOpenAccepted | side;
        o.qty = o.lvsqty = leaves;
        UpdateOrder(o, 0xFFFFFFFF);
    }

    // Returns the order without storing it, so the records hold only the other orders. The
    // executed part is quantity less leaves, 500 - 300 = 200 by default.
    static itemOrder Order(uint32_t status, int32_t qty = 500, int32_t leaves = 300)
    {
        itemOrder o;
        o.orderid = 1;
        o.accid = kHoldingAccount;
        std::strcpy(o.secsym, "CRX");
        o.status = status;
        o.qty = qty;
        o.lvsqty = leaves;
        o.price = 10;
        return o;
    }
};

// The room is 400 shares held, less 100 in the other sell, less the new open part. New shares of
// 500 leave 500 - 200 = 300 open and a room of 0, which is sent; 501 gives -1 and is refused. The
// new quantity must also exceed the 200 executed. Buys and short sales skip the room but not the
// status check.
TEST_F(CancelReplaceCheck, TheRulesInTheirOrder)
{
    const std::string floor = "Invalid Share! \nShare Must be Greater than executed Qty!";
    const std::string room = "Invalid Share! \nCannot Sell More Than You Own.";
    const std::string status = "Invalid Order! Cannot Cancel/Replace!";
    const struct
    {
        const char* name;
        itemOrder order;
        int newShares;
        std::string refusal; // empty: sent
    } cases[] = {
        {"room 0 is sent", Order(kOpenAccepted), 500, ""},
        {"room -1", Order(kOpenAccepted), 501, room},
        {"new equal to executed", Order(kOpenAccepted), 200, floor},
        {"one above executed", Order(kOpenAccepted), 201, ""},
        {"a buy of any size", Order(kOpenAccepted | itemOrder::kBuy), 100000, ""},
        {"a short sale of any size", Order(kOpenAccepted | itemOrder::kShort), 100000, ""},
        {"partly executed", Order(kOpenAccepted | itemOrder::kExecuted), 300, ""},
        {"flat-out", Order(kOpenAccepted | itemOrder::kFlatOut), 300, status},
        {"sending", Order(itemOrder::kOpen), 300, status},
        {"cancel pending", Order(kOpenAccepted | itemOrder::kCancelPending), 300, status},
        {"the floor comes before the status", Order(itemOrder::kOpen), 100, floor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null result means that the replacement may be sent; it is turned into the empty text
        // the table uses.
        const char* refusal = CancelReplaceRefusal(c.order, 10, c.newShares);
        EXPECT_EQ(refusal ? std::string(refusal) : std::string(), c.refusal);
    }
    itemOrder pending = Order(itemOrder::kOpen);
    pending.flags2 = itemOrder::kPendingBit;
    // Makes sure that the order really shows as pending, as otherwise the refusal below could come
    // from another state.
    ASSERT_STREQ(pending.GetStatusText(), "Pending");
    EXPECT_EQ(std::string(CancelReplaceRefusal(pending, 10, 300)), status);
}

} // namespace
