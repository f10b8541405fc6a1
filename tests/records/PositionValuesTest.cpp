// A position's figures against the market model: equity and option P&L under the
// switches and market hours, market value and price, the combined views and the
// sellable shares.
#include "core/ClientConfig.h"
#include "core/time/TimeHelper.h"
#include "records/IssueInfo.h"
#include "records/OptInfo.h"
#include "records/RecordLayer.h"
#include "records/SecInfo.h"
#include "records/itemOrder.h"
#include "records/itemPosition.h"
#include "tests/records/PnLSwitchesSetting.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The record layer and the P&L switches are shared by the whole process, so TearDown has to put
// them back. Positions and orders are deleted while the record layer is still installed.
class PositionValues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordLayer();
        SetMarketOpen(true);
    }
    void TearDown() override
    {
        SetPnLSwitches({});
        DeleteAllPositions();
        DeleteAllOrders();
        UninstallRecordLayer();
    }

    // Moves the market clock to 11:00 or 17:00 and checks that TimeHelper agrees. A failed ASSERT
    // returns only from this helper, so the calling test would still run on.
    static void SetMarketOpen(bool open)
    {
        GetMarketTimer().SetServerTime(kTestNow, 2026, 3, 5, open ? 11 : 17, 0, 0);
        ASSERT_EQ(TimeHelper::GetInstance().IsMarketOpen(), open ? 1 : 0);
    }

    // The lookup with 1 must yield a record even for a new symbol, since the result is
    // dereferenced unchecked. A second call for the same symbol overwrites all four prices, which
    // the price table further down relies on.
    static IssueInfo& Quote(const char* symbol, double bid, double ask, double last, double prevClose)
    {
        IssueInfo& record = *GetIssueInfo(symbol, 1);
        record.bid = bid;
        record.ask = ask;
        record.last = last;
        record.prevClose = prevClose;
        return record;
    }

    static itemPosition Position(const char* symbol, uint8_t type, int32_t shares, double avgCost,
                                 double initPrice = 0)
    {
        itemPosition p;
        p.accid = 1001;
        std::strcpy(p.secsym, symbol);
        p.type = type;
        p.shares = shares;
        p.avgCost = avgCost;
        p.initPrice = initPrice;
        return p;
    }

    FakeClock clock{kTestNow};
};

TEST_F(PositionValues, EquityPnLLooksUpTheMarketRecordAndFollowsMarketHours)
{
    // For 100 shares at cost 10 the bid gives (9 - 10) x 100 = -100 and the last price (9.5 - 10)
    // x 100 = -50. In the second row the last-price switch moves unrealized only; the basis stays
    // on the bid. Both move to the last price only when the market is closed and the flag is 1.
    Quote("PVEQ", 9, 9.2, 9.5, 9.8);
    const struct
    {
        bool open;
        int flag;
        bool lastPx;
        double unrealized, basis;
    } cases[] = {
        {true, 0, false, -100, -100},
        {true, 0, true, -50, -100},
        {false, 1, false, -50, -50}, // closed: the closed-market rule
        {false, 0, false, -100, -100}, // closed, but the caller asks for market hours
        {true, 1, false, -100, -100},
    };
    for (const auto& c : cases) {
        SetMarketOpen(c.open);
        GetClientConfig().pnlUseLastPx = c.lastPx ? 1 : 0;
        itemPosition p = Position("PVEQ", itemPosition::kMargin, 100, 10);
        // No row expects 1, so an output that was never written would show.
        double u = 1, basis = 1;
        EXPECT_NE(p.CalcEquityPnL(nullptr, c.flag, u, basis), nullptr);
        EXPECT_DOUBLE_EQ(u, c.unrealized) << c.open << c.flag << c.lastPx;
        EXPECT_DOUBLE_EQ(basis, c.basis) << c.open << c.flag << c.lastPx;
        EXPECT_DOUBLE_EQ(p.unrealized, c.unrealized);
    }

    // No market record: null, outputs left alone; GetValues clears the first one.
    itemPosition none = Position("PVNONE", itemPosition::kCash, 100, 10);
    double u = 7, basis = 8;
    EXPECT_EQ(none.CalcEquityPnL(nullptr, 0, u, basis), nullptr);
    EXPECT_EQ(u, 7);
    EXPECT_EQ(basis, 8);
    itemPosition::Values values;
    values.unrealized = 5;
    EXPECT_EQ(none.GetValues(0, values), 0);
    EXPECT_EQ(values.unrealized, 0);
}

TEST_F(PositionValues, TheConfigurationsSwitchesDecideThePnL)
{
    Quote("PVCFG", 9, 9.2, 9.5, 9.8);
    // The initial price of 10.5 must not matter while the switches are off: both figures then come
    // from the bid and the average cost.
    itemPosition p = Position("PVCFG", itemPosition::kMargin, 100, 10, 10.5);
    itemPosition::Values values;
    ASSERT_EQ(p.GetValues(0, values), 1);
    EXPECT_DOUBLE_EQ(values.unrealized, -100);
    EXPECT_DOUBLE_EQ(values.basis, -100);
    // As the risk-control settings leave them: the previous close and the last price.
    ClientConfig& config = GetClientConfig();
    // Unrealized still counts from the average cost, (9.5 - 10) x 100 = -50, while the basis
    // counts from the previous close, (9.5 - 9.8) x 100 = -30. The second check needs a tolerance
    // because 9.8 has no exact binary value.
    config.pnlUseYClosePx = 1;
    config.pnlUseLastPx = 1;
    ASSERT_EQ(p.GetValues(0, values), 1);
    EXPECT_DOUBLE_EQ(values.unrealized, -50);
    EXPECT_NEAR(values.basis, -30, 1e-9);
    // GetUnrealized works on the figures handed in and reads the switch at each call, so turning
    // it off brings the bid back at once.
    itemPosition::Quote quote{9, 9.2, 9.5, 9.8};
    EXPECT_DOUBLE_EQ(p.GetUnrealized(quote), -50);
    config.pnlUseLastPx = 0;
    EXPECT_DOUBLE_EQ(p.GetUnrealized(quote), -100);
}

TEST_F(PositionValues, OptionPnLScalesByTheContractSize)
{
    OptInfo option;
    option.contractSize = 100;
    option.bid = 1.5;
    option.ask = 1.6;
    option.last = 1.55;
    option.prevClose = 1.2;
    // Unrealized counts from the average cost in every row, so the open rows hold 0.5 for a long
    // and -0.6 for a short whatever the switches; these change the basis alone. First row: bid 1.5
    // - cost 1.0 = 0.5, times 200 = 100; basis 1.5 - 1.1 = 0.4, times 200 = 80.
    const struct
    {
        uint8_t type;
        PnLSwitches sw;
        bool closed;
        double unrealized, basis; // per share and contract, before x 2 x 100
    } cases[] = {
        {itemPosition::kCash, {true, false, true, false}, false, 0.5, 0.4},    // bid - init
        {itemPosition::kCash, {true, false, false, true}, false, 0.5, 0.45},   // last - init
        {itemPosition::kCash, {false, true, true, false}, false, 0.5, 0.3},    // bid - prev close
        {itemPosition::kCash, {false, true, false, true}, false, 0.5, 0.35},   // last - prev close
        {itemPosition::kCash, {}, false, 0.5, 0.5},                            // bid - average cost
        {itemPosition::kShortType, {true, false, true, false}, false, -0.6, -0.5}, // init - ask
        {itemPosition::kShortType, {true, false, false, true}, false, -0.6, -0.45}, // init - last
        {itemPosition::kShortType, {false, true, true, false}, false, -0.6, -0.4},  // prev close - ask
        {itemPosition::kShortType, {false, true, false, true}, false, -0.6, -0.35}, // prev close - last
        {itemPosition::kShortType, {}, false, -0.6, -0.6},                          // average cost - ask
        {itemPosition::kCash, {}, true, 0.55, 0.55},                                // closed: last
        {itemPosition::kShortType, {}, true, -0.55, -0.55},
    };
    for (const auto& c : cases) {
        SetMarketOpen(!c.closed);
        SetPnLSwitches(c.sw);
        itemPosition p = Position("+PVOPT", c.type, 2, 1.0, 1.1);
        double u = 0, basis = 0;
        // The flag is 1 in every row, yet only the closed rows go to the last price, so the flag
        // alone is not enough.
        EXPECT_EQ(p.CalcOptionPnL(&option, 1, u, basis), &option);
        EXPECT_NEAR(u, c.unrealized * 200, 1e-9) << int(c.type) << " closed " << c.closed;
        EXPECT_NEAR(basis, c.basis * 200, 1e-9) << int(c.type) << " closed " << c.closed;
    }
    itemPosition p = Position("+PVNOOPT", itemPosition::kCash, 2, 1.0);
    double u = 3, basis = 3;
    EXPECT_EQ(p.CalcOptionPnL(nullptr, 0, u, basis), nullptr);
    EXPECT_EQ(u, 3);
}

TEST_F(PositionValues, ValuesMarketValueAndPrice)
{
    Quote("PVVAL", 19, 21, 20, 18);
    // The P&L of a long uses the bid, (19 - 15) x 100 = 400, but the market value uses the last
    // price, 20 x 100 = 2000.
    itemPosition p = Position("PVVAL", itemPosition::kMargin, 100, 15, 14);
    itemPosition::Values v;
    ASSERT_EQ(p.GetValues(0, v), 1);
    EXPECT_DOUBLE_EQ(v.unrealized, 400);
    EXPECT_DOUBLE_EQ(v.cost, 1500);
    EXPECT_DOUBLE_EQ(v.bid, 19);
    EXPECT_DOUBLE_EQ(v.ask, 21);
    EXPECT_DOUBLE_EQ(v.last, 20);
    EXPECT_DOUBLE_EQ(v.prevClose, 18);
    EXPECT_DOUBLE_EQ(v.basis, 400);

    // The factor counts only for a non-marginable symbol; a short value is negative
    // when asked for a signed one.
    EXPECT_DOUBLE_EQ(p.GetMarketValue(1.5, true), 2000);
    // The first call with 1.5 has to come before this record is stored. With the flag in place the
    // same call gives 2000 x 1.5 = 3000.
    SecInfo security;
    std::strcpy(security.symbol, "PVVAL");
    security.flags = SecInfo::kNonMarginable;
    StoreSecInfo(security, SecInfo::kAllBits, 0);
    EXPECT_DOUBLE_EQ(p.GetMarketValue(1.5, true), 3000);
    itemPosition shortPosition = Position("PVVAL", itemPosition::kShortType, 100, 15);
    EXPECT_DOUBLE_EQ(shortPosition.GetMarketValue(1, true), -2000);
    EXPECT_DOUBLE_EQ(shortPosition.GetMarketValue(1, false), 2000);
    // Type 0 and a symbol without a market record both give 0, not a value worked out from the
    // average cost.
    EXPECT_DOUBLE_EQ(Position("PVVAL", 0, 100, 15).GetMarketValue(1, true), 0);
    EXPECT_DOUBLE_EQ(Position("PVNONE", 1, 100, 15).GetMarketValue(1, true), 0);
    FreeAllSecInfos();

    // Price falls back from the side's price to the last, the close and the init price.
    const struct
    {
        uint8_t type;
        double bid, ask, last, prevClose, price;
    } prices[] = {
        {itemPosition::kCash, 19, 21, 20, 18, 19},
        {itemPosition::kShortType, 19, 21, 20, 18, 21},
        {itemPosition::kCash, 0, 21, 20, 18, 20},
        {itemPosition::kShortType, 19, 0, 0, 18, 18},
        {itemPosition::kCash, 0, 0, 0, 0, 14},
    };
    for (const auto& c : prices) {
        Quote("PVPRICE", c.bid, c.ask, c.last, c.prevClose);
        EXPECT_DOUBLE_EQ(Position("PVPRICE", c.type, 1, 1, 14).GetMarketPrice(), c.price) << c.bid << c.ask;
        EXPECT_DOUBLE_EQ(Position("PVPRICE", c.type, 1, 1, 14).GetPrevClose(), c.prevClose);
    }
    EXPECT_DOUBLE_EQ(Position("PVNONE", itemPosition::kCash, 1, 1, 14).GetMarketPrice(), 14);

    const itemPosition::Quote q{19, 21, 20, 18};
    EXPECT_DOUBLE_EQ(p.GetUnrealized(q), 400);
    // A short loses when the price rises: (15 - 21) x 100 = -600 at the ask, and (15 - 20) x 100 =
    // -500 once the last price is used.
    EXPECT_DOUBLE_EQ(shortPosition.GetUnrealized(q), -600);
    GetClientConfig().pnlUseLastPx = 1;
    EXPECT_DOUBLE_EQ(p.GetUnrealized(q), 500);
    EXPECT_DOUBLE_EQ(shortPosition.GetUnrealized(q), -500);
}

TEST_F(PositionValues, CombinedRealizedAndSellable)
{
    // The three stores share account and symbol and differ in type, so they stay three records and
    // do not replace one another.
    const auto store = [](uint8_t type, int32_t initShares, double initPrice, int32_t shares, double avgCost,
                          double realized) {
        itemPosition p = Position("PVCOMB", type, shares, avgCost, initPrice);
        p.initShares = initShares;
        p.realized = realized;
        UpdatePosition(p, 0xFFF);
    };
    store(itemPosition::kCash, 100, 10, 300, 12, 5);
    store(itemPosition::kMargin, 300, 14, 100, 20, 7);
    store(itemPosition::kShortType, 0, 0, 50, 30, -2);
    itemPosition combined;
    ASSERT_TRUE(GetCombinedPosition(1001, "PVCOMB", combined));
    // Short shares are added as a positive count: 300 + 100 + 50 = 450. The prices are weighted by
    // shares: 5200 / 400 = 13 for the initial price and 7100 / 450, about 15.78, for the cost.
    EXPECT_EQ(combined.initShares, 400);
    EXPECT_EQ(combined.shares, 450);
    EXPECT_DOUBLE_EQ(combined.initPrice, (100 * 10 + 300 * 14) / 400.0);
    EXPECT_DOUBLE_EQ(combined.avgCost, (300 * 12 + 100 * 20 + 50 * 30) / 450.0);
    EXPECT_FALSE(GetCombinedPosition(1001, "PVNONE", combined));
    EXPECT_FALSE(GetCombinedPosition(1002, "PVCOMB", combined));
    EXPECT_DOUBLE_EQ(GetRealizedSum(1001, "PVCOMB"), 10);

    // Cash and margin shares less the open sells (stored and pending).
    itemOrder order;
    order.accid = 1001;
    std::strcpy(order.secsym, "PVCOMB");
    EXPECT_EQ(GetSellableShares(order), 400);
    // The 50 short shares were not in the 400. Neither copy sets a side, so the default one counts
    // as a sell, and 400 - 150 - 50 leaves 200.
    itemOrder sell = order;
    sell.orderid = 9;
    sell.status = itemOrder::kOpen;
    sell.lvsqty = 150;
    UpdateOrder(sell, 0xFFFFFFFF);
    itemOrder pending = order;
    pending.origtkn = 4;
    pending.status = itemOrder::kOpen;
    pending.lvsqty = 50;
    AddPendingOrder(pending);
    EXPECT_EQ(GetSellableShares(order), 200);
}

} // namespace
