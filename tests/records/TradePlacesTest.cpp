#include "records/TradePlaces.h"
#include "records/itemTrade.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <vector>

namespace {

// Random adds, moves and removals over many trades, checked after every step against a
// plain map: the removed marks and the growth lose and invent no place.
TEST(TradePlaces, FollowsAPlainMapThroughAddsMovesAndRemovals)
{
    std::vector<itemTrade> trades(3000);
    TradePlaces places;
    std::unordered_map<const itemTrade*, size_t> expected;
    std::mt19937 random(7);
    for (int step = 0; step < 40000; ++step) {
        const itemTrade* trade = &trades[random() % trades.size()];
        const unsigned what = random() % 10;
        if (what < 6) {
            const size_t place = random() % 100000;
            places.Set(trade, place);
            expected[trade] = place;
        } else {
            places.Erase(trade);
            expected.erase(trade);
        }
        const itemTrade* probe = &trades[random() % trades.size()];
        const auto it = expected.find(probe);
        ASSERT_EQ(places.Find(probe), it == expected.end() ? -1 : static_cast<int64_t>(it->second)) << step;
        if (step == 30000) {
            places.Clear();
            expected.clear();
        }
    }
    for (const itemTrade& trade : trades) {
        const auto it = expected.find(&trade);
        EXPECT_EQ(places.Find(&trade), it == expected.end() ? -1 : static_cast<int64_t>(it->second));
    }
}

} // namespace
