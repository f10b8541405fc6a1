// The test order server's times in force: an IOC fills at once as far as the market
// allows and the rest is cancelled, a FOK fills whole at once or not at all, and the
// opening and closing orders wait for the demo market's open (9:30) or close (16:00).
// Orders go in as the client's own request bytes; the server's clock is driven.
#include "records/itemOrder.h"
#include "tests/records/NewOrderRequest.h"
#include "tools/testserver/OrderFlow.h"
#include "tools/testserver/OrderFlowPackets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

// A namespace of its own: unity batches put other tests beside it.
namespace ordersessiontest {
namespace {

class ScriptedPrices : public testserver::IMarketPrices
{
public:
    testserver::InsideQuote Inside(const std::string&) override { return quote; }
    testserver::InsideQuote quote;
};

// The order server with GADG at 181.79 bid, 181.81 ask, its clock at `now`.
struct GadgFlow
{
    GadgFlow()
    {
        prices.quote = {181.79, 181.81, 181.80};
        flow.SetMarketPrices(&prices);
        flow.SetKnownAccounts({1001});
        flow.SetClock([this] { return now; });
    }
    testserver::OrderFlow flow{[](const testpeer::Bytes&, uint32_t) {}};
    ScriptedPrices prices;
    uint32_t now = 0;
};

// A local time of 5 March 2026 (day 0) or a later day.
uint32_t At(int day, int hour, int minute, int second = 0)
{
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 2;
    t.tm_mday = 5 + day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return static_cast<uint32_t>(std::mktime(&t));
}

// The new-order request as the client's trading window and basket send it.
testpeer::Bytes NewOrderPacket(const char* tif, bool buy, bool market, double limit)
{
    itemOrder sent;
    sent.trid = 101;
    sent.accid = 1001;
    sent.SetRoute("ARCA");
    snprintf(sent.secsym, sizeof sent.secsym, "GADG");
    sent.qty = sent.lvsqty = 100;
    sent.status = itemOrder::kOpen | (buy ? itemOrder::kBuy : 0) | (market ? itemOrder::kMarket : 0);
    sent.price = limit;
    EXPECT_EQ(sent.SetTIFText(tif), 1) << tif;
    return NewOrderRequest(sent);
}

// The request as the order server reads and takes it.
bool Enter(testserver::OrderFlow& flow, const testpeer::Bytes& packet)
{
    orderflow::Order order;
    if (!orderflow::ReadNewOrder(testpeer::PacketReader(packet, 4), order))
        return false;
    flow.OnNewOrder(order);
    return true;
}

enum class State
{
    Open,
    Filled,
    Canceled,
};

struct Step
{
    uint32_t time; // the server's clock when it looks at its resting orders
    State state;
};

struct Case
{
    const char* what;
    const char* tif;
    bool buy, market;
    double limit;
    uint32_t entered;
    std::vector<Step> steps; // the first at the time it was entered
    double fill;             // the price of its one fill, if it fills
};

TEST(OrderSession, EachTimeInForceFillsRestsOrCancelsAsTheMarketAllows)
{
    // GADG is 181.79 bid, 181.81 ask throughout.
    const uint32_t noon = At(0, 12, 0);
    const Case cases[] = {
        {"IOC buy limit below the ask", "IOC", true, false, 170.05, noon, {{noon, State::Canceled}}, 0},
        {"IOC buy limit over the ask", "IOC", true, false, 182, noon, {{noon, State::Filled}}, 181.81},
        {"IOC sell at the market", "IOC", false, true, 0, noon, {{noon, State::Filled}}, 181.79},
        {"FOK buy limit below the ask", "FOK", true, false, 9.5, noon, {{noon, State::Canceled}}, 0},
        {"FOK sell limit under the bid", "FOK", false, false, 181, noon, {{noon, State::Filled}}, 181.79},
        {"DAY buy limit below the ask", "DAY", true, false, 170.05, noon,
         {{noon, State::Open}, {At(1, 12, 0), State::Open}}, 0},
        {"MOO entered in the session", "MOO", true, true, 0, noon,
         {{noon, State::Open}, {At(0, 16, 30), State::Open}, {At(1, 9, 29, 59), State::Open},
          {At(1, 9, 30), State::Filled}},
         181.81},
        {"MOO entered before the open", "MOO", false, true, 0, At(0, 8, 0),
         {{At(0, 8, 0), State::Open}, {At(0, 9, 30), State::Filled}}, 181.79},
        {"LOO the open does not reach", "LOO", true, false, 170, At(0, 8, 0),
         {{At(0, 8, 0), State::Open}, {At(0, 9, 45), State::Canceled}}, 0},
        {"LOO the open reaches", "LOO", true, false, 185, At(0, 8, 0),
         {{At(0, 8, 0), State::Open}, {At(0, 9, 31), State::Filled}}, 181.81},
        {"MOC", "MOC", true, true, 0, noon,
         {{noon, State::Open}, {At(0, 15, 59, 59), State::Open}, {At(0, 16, 0), State::Filled}}, 181.81},
        {"LOC the close does not reach", "LOC", false, false, 190, noon,
         {{noon, State::Open}, {At(0, 16, 0), State::Canceled}}, 0},
        {"LOC entered after the close", "LOC", false, false, 180, At(0, 17, 0),
         {{At(0, 17, 0), State::Open}, {At(1, 12, 0), State::Open}, {At(1, 16, 1), State::Filled}}, 181.79},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GadgFlow gadg;
        testserver::OrderFlow& flow = gadg.flow;
        uint32_t& now = gadg.now;
        now = c.entered;
        ASSERT_TRUE(Enter(flow, NewOrderPacket(c.tif, c.buy, c.market, c.limit)));
        const uint32_t id = 5001;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            now = step.time;
            if (i > 0)
                flow.FillMarketable();
            const orderflow::Order* held = flow.FindOrder(id);
            ASSERT_NE(held, nullptr);
            const State state = held->IsOpen() ? State::Open
                                : (held->status & orderflow::kCanceled) ? State::Canceled
                                                                        : State::Filled;
            EXPECT_EQ(state, step.state) << "step " << i;
            EXPECT_EQ(held->leaves, state == State::Open ? 100 : 0) << "step " << i;
            EXPECT_EQ(held->canceled, state == State::Canceled ? 100 : 0) << "step " << i;
        }
        const bool filled = c.steps.back().state == State::Filled;
        ASSERT_EQ(flow.Trades().size(), filled ? 1u : 0u);
        if (filled) {
            EXPECT_EQ(flow.Trades()[0].qty, 100);
            EXPECT_DOUBLE_EQ(flow.Trades()[0].price, c.fill);
        }
        if (c.steps.back().state == State::Canceled) {
            const std::vector<std::string>& log = flow.SentLog();
            ASSERT_GE(log.size(), 2u);
            EXPECT_EQ(log[log.size() - 2], "1023/5") << "the server reports it cancelled";
            EXPECT_EQ(log.back(), "1020/1");
        }
    }
}

// Fills in pieces: an IOC takes every piece the market gives at once, a FOK comes in
// one fill of the whole order or not at all.
TEST(OrderSession, AFokFillsInOnePieceAnIocInAsManyAsTheMarketGives)
{
    const struct
    {
        const char* tif;
        std::vector<int32_t> fills;
    } cases[] = {{"IOC", {40, 40, 20}}, {"FOK", {100}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tif);
        GadgFlow gadg;
        testserver::OrderFlow& flow = gadg.flow;
        flow.SetFillPiece(40);
        ASSERT_TRUE(Enter(flow, NewOrderPacket(c.tif, true, true, 0)));
        std::vector<int32_t> fills;
        for (const orderflow::Trade& trade : flow.Trades())
            fills.push_back(trade.qty);
        EXPECT_EQ(fills, c.fills);
        EXPECT_FALSE(flow.FindOrder(5001)->IsOpen());
    }
}

} // namespace
} // namespace ordersessiontest
