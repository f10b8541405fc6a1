#include "tools/testserver/DemoDay.h"

#include "tools/testserver/OrderFlow.h"
#include "tools/testserver/SeedFile.h"

namespace testserver {
namespace {

namespace of = orderflow;

// The market letter of the symbol's listing, as the seed's security line gives it.
uint8_t MarketLetter(const Seed& seed, const std::string& symbol)
{
    const SeedSecurity* security = seed.FindSecurity(symbol);
    return security ? static_cast<uint8_t>(security->marketCode) : 0;
}

// An accepted order of alice's on ARCA.
of::Order AliceOrder(const Seed& seed, uint32_t account, const char* symbol, uint32_t status, int32_t qty,
                     double price)
{
    of::Order o;
    o.trader = o.enteredBy = 101;
    o.account = account;
    o.branch = 1;
    o.route = "ARCA";
    o.symbol = symbol;
    o.exchange = MarketLetter(seed, symbol);
    o.status = status | of::kOpen | of::kAccepted;
    o.qty = qty;
    o.price = price;
    return o;
}

// A few working orders, so the trade manager shows some on first start: two limit
// orders far from the market and a range order.
void AddWorkingOrders(OrderFlow& flow, const Seed& seed)
{
    const struct
    {
        uint32_t account;
        const char* symbol;
        uint32_t side;
        int32_t qty;
        double price;
        double high, low;
    } orders[] = {
        {1001, "IBM", of::kBuy, 100, 120.5, 0, 0},
        {1001, "MSFT", 0, 200, 450, 0, 0},
        {1002, "AAPL", of::kBuy | of::kCash, 300, 80, 95, 75},
    };
    for (const auto& entry : orders) {
        of::Order o = AliceOrder(seed, entry.account, entry.symbol, entry.side, entry.qty, entry.price);
        if (entry.high > 0) {
            o.rangeKind = of::kRangeImplement;
            o.high = entry.high;
            o.low = entry.low;
        }
        flow.AddOrder(o);
    }
}

} // namespace

void StartDemoDay(OrderFlow& flow, const Seed& seed)
{
    AddWorkingOrders(flow, seed);
    // alice's IBM buy on her cash account ALC02 filled in two parts, one adding and one
    // removing liquidity, and a stop-out sale of GADG, so the trade manager's tickets and
    // trades tabs have rows at the first logon.
    const auto filled = [&](const char* symbol, uint32_t side, int32_t qty, double price) {
        return flow.AddOrder(AliceOrder(seed, 1002, symbol, side | of::kCash, qty, price));
    };
    const uint32_t ibm = filled("IBM", of::kBuy, 400, 140.50);
    flow.Fill(ibm, 100, {0, 1, 140.10});
    flow.Fill(ibm, 300, {0, 0, 140.30});
    flow.Fill(filled("GADG", 0, 100, 25.00), 100, {of::kStopOutFill, 0, 25.40});
    flow.SetTicketsOnFills(true);
}

} // namespace testserver
