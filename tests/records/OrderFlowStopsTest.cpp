// The test order server's stop orders: each rests until the market reaches its stop
// price, then fills as a market order, or a stop limit as a limit order at its limit.
#include "net/codec/CPkgBuff.h"
#include "records/itemOrder.h"
#include "tests/records/NewOrderRequest.h"
#include "tools/testserver/OrderFlow.h"
#include "tools/testserver/OrderFlowPackets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// A namespace of its own: unity batches put other tests beside it.
namespace orderflowstopstest {
namespace {

using orderflow::Order;
constexpr uint32_t kBuy = orderflow::kBuy, kStop = orderflow::kStop, kMarket = orderflow::kMarket;

class ScriptedPrices : public testserver::IMarketPrices
{
public:
    testserver::InsideQuote Inside(const std::string&) override { return quote; }
    testserver::InsideQuote quote;
};

struct Step
{
    double bid, ask;
    bool filled;
    double price; // of the fill
};

struct Case
{
    const char* what;
    uint32_t side; // kBuy or 0 (a sale)
    bool market;   // a stop market order, else a stop limit
    double stop, limit;
    std::vector<Step> steps;
};

TEST(OrderFlowStops, AStopWaitsForItsStopPriceThenWorksAsAMarketOrLimitOrder)
{
    const Case cases[] = {
        {"buy stop 172", kBuy, true, 172, 0, {{170.60, 170.70, false, 0}, {172.00, 172.10, true, 172.10}}},
        {"buy stop limit 175 / 175.5",
         kBuy,
         false,
         175,
         175.5,
         {{171.30, 171.41, false, 0}, {175.90, 176.00, false, 0}, {175.20, 175.30, true, 175.30}}},
        {"sell stop 160", 0, true, 160, 0, {{165.00, 165.10, false, 0}, {159.90, 160.00, true, 159.90}}},
        {"sell stop limit 150 / 149.5",
         0,
         false,
         150,
         149.5,
         {{151.00, 151.10, false, 0}, {149.00, 149.10, false, 0}, {149.90, 150.00, true, 149.90}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testserver::OrderFlow flow([](const testpeer::Bytes&, uint32_t) {});
        ScriptedPrices prices;
        flow.SetMarketPrices(&prices);
        flow.SetKnownAccounts({1001});
        prices.quote = {c.steps[0].bid, c.steps[0].ask, 0};
        Order order;
        order.trader = 101;
        order.account = 1001;
        order.route = "ARCA";
        order.symbol = "AAPL";
        order.qty = 100;
        order.status = c.side | kStop | (c.market ? kMarket : 0);
        order.price = c.limit;
        order.stopPrice = c.stop;
        flow.OnNewOrder(order);
        ASSERT_EQ(flow.Trades().size(), 0u) << "filled at once";
        const uint32_t id = 5001;
        ASSERT_NE(flow.FindOrder(id), nullptr);
        EXPECT_TRUE(flow.FindOrder(id)->status & kStop) << "the server keeps it a stop order";
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            prices.quote = {step.bid, step.ask, 0};
            flow.FillMarketable();
            EXPECT_EQ(!flow.FindOrder(id)->IsOpen(), step.filled) << "step " << i;
            if (step.filled) {
                ASSERT_EQ(flow.Trades().size(), 1u) << "step " << i;
                EXPECT_DOUBLE_EQ(flow.Trades()[0].price, step.price) << "step " << i;
                EXPECT_EQ(flow.Trades()[0].qty, 100);
            }
        }
    }
}

TEST(OrderFlowStops, AStopSentByTheClientWaitsForTheStopPriceItWasSentWith)
{
    struct WireCase
    {
        const char* what;
        bool market;
        double stop, limit;
        double bid, ask;  // below the stop: the order waits
        double bid2, ask2; // at the stop: it fills
        double fill;
    };
    const WireCase cases[] = {
        {"buy stop 130 over a market of 121.3", true, 130, 0, 121.28, 121.30, 130.00, 130.02, 130.02},
        {"buy stop limit 175 / 175.5", false, 175, 175.5, 171.30, 171.41, 175.20, 175.30, 175.30},
    };
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.what);
        itemOrder sent;
        sent.trid = 101;
        sent.accid = 1001;
        sent.SetRoute("ARCA");
        snprintf(sent.secsym, sizeof sent.secsym, "DEMO");
        sent.qty = sent.lvsqty = 100;
        sent.status = itemOrder::kOpen | itemOrder::kBuy | itemOrder::kStop | (c.market ? itemOrder::kMarket : 0);
        sent.price = c.limit;
        sent.stopprice = c.stop;
        const testpeer::Bytes packet = NewOrderRequest(sent);
        Order order;
        ASSERT_TRUE(orderflow::ReadNewOrder(testpeer::PacketReader(packet, 4), order));
        EXPECT_DOUBLE_EQ(order.stopPrice, c.stop);

        testserver::OrderFlow flow([](const testpeer::Bytes&, uint32_t) {});
        ScriptedPrices prices;
        flow.SetMarketPrices(&prices);
        flow.SetKnownAccounts({1001});
        prices.quote = {c.bid, c.ask, 0};
        flow.OnNewOrder(order);
        ASSERT_EQ(flow.Trades().size(), 0u) << "filled at once";
        prices.quote = {c.bid2, c.ask2, 0};
        flow.FillMarketable();
        ASSERT_EQ(flow.Trades().size(), 1u);
        EXPECT_DOUBLE_EQ(flow.Trades()[0].price, c.fill);
    }
}

// The trailing and range stops as the trading window sends them (the stop kinds'
// bits, the market bit, and their prices where its stop check puts them): the server
// keeps each kind and its prices, so the order comes back as it went, and triggers it
// as its kind says. A trailing stop follows the best price the market offers its side
// and fills once the market comes back from it by the trail; a range stop fills when
// the market reaches its low or its high.
TEST(OrderFlowStops, TrailingAndRangeStopsKeepTheirKindAndTriggerAsItSays)
{
    struct Quote
    {
        double bid, ask;
    };
    struct WireCase
    {
        const char* what;
        const char* typeCode; // the type code the trading window's stop check gives
        uint32_t side;
        std::vector<Quote> waits; // the order rests through these
        Quote fills;
        double at;
    };
    const WireCase cases[] = {
        {"ann's buy trailing $5 on DEMO at 121.30", "S$:5", itemOrder::kBuy,
         {{121.28, 121.30}, {119.98, 120.00}, {124.98, 125.00 - 0.01}}, {124.98, 125.00}, 125.00},
        {"sell trailing $5", "S$:5", 0, {{121.28, 121.30}, {126.00, 126.02}, {121.01, 121.03}}, {121.00, 121.02}, 121.00},
        {"sell trailing 2%", "S%:2", 0, {{100.00, 100.02}, {110.00, 110.02}, {107.81, 107.83}}, {107.80, 107.82}, 107.80},
        {"buy trailing 2%", "S%:2", itemOrder::kBuy, {{100.00, 100.02}, {94.98, 95.00}, {96.88, 96.89}}, {96.88, 96.90}, 96.90},
        {"sell range 119 to 125 at its high", "SR:119/125", 0, {{121.28, 121.30}, {124.99, 125.01}}, {125.00, 125.02}, 125.00},
        {"sell range 119 to 125 at its low", "SR:119/125", 0, {{121.28, 121.30}, {119.01, 119.03}}, {119.00, 119.02}, 119.00},
        {"buy range 119 to 125 at its low", "SR:119/125", itemOrder::kBuy, {{121.28, 121.30}, {119.00, 119.02}}, {118.98, 119.00}, 119.00},
    };
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.what);
        itemOrder sent;
        sent.trid = 301;
        sent.accid = 1001;
        sent.SetRoute("ARCA");
        snprintf(sent.secsym, sizeof sent.secsym, "DEMO");
        sent.qty = sent.lvsqty = 100;
        sent.status = itemOrder::kOpen | c.side | itemOrder::kAON;
        ASSERT_EQ(sent.SetTypeCode(c.typeCode, true), 1);
        sent.SetALO();
        Order order;
        ASSERT_TRUE(orderflow::ReadNewOrder(testpeer::PacketReader(NewOrderRequest(sent), 4), order));

        std::vector<testpeer::Bytes> packets;
        testserver::OrderFlow flow([&](const testpeer::Bytes& packet, uint32_t) { packets.push_back(packet); });
        ScriptedPrices prices;
        flow.SetMarketPrices(&prices);
        flow.SetKnownAccounts({1001});
        prices.quote = {c.waits[0].bid, c.waits[0].ask, 0};
        flow.OnNewOrder(order);
        for (const Quote& quote : c.waits) {
            prices.quote = {quote.bid, quote.ask, 0};
            flow.FillMarketable();
            ASSERT_EQ(flow.Trades().size(), 0u) << "filled at " << quote.bid << " x " << quote.ask;
        }
        // The order record the server sent back reads as the order the client sent.
        itemOrder back;
        for (const testpeer::Bytes& packet : packets) {
            if ((packet[2] | packet[3] << 8) != 1020)
                continue;
            CPkgBuff reader;
            reader.Attach(packet.data(), 4);
            reader.GetByte();
            back.Read(reader);
        }
        EXPECT_EQ(back.GetTypeCode(true), sent.GetTypeCode(true));
        EXPECT_EQ(back.status & ~(itemOrder::kOpen | itemOrder::kAccepted), sent.status & ~itemOrder::kOpen);
        EXPECT_EQ(back.flags2, sent.flags2);
        EXPECT_TRUE(back.IsActive());

        prices.quote = {c.fills.bid, c.fills.ask, 0};
        flow.FillMarketable();
        ASSERT_EQ(flow.Trades().size(), 1u);
        EXPECT_DOUBLE_EQ(flow.Trades()[0].price, c.at);
        EXPECT_EQ(flow.Trades()[0].qty, 100);
    }
}

} // namespace
} // namespace orderflowstopstest
