#include "client/shell/CConnectionIndicator.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectionIndicator, LightImagesFollowTraffic)
{
    struct Case
    {
        bool quote, loggedOn;
        uint32_t sent, received;
        int image;
    };
    for (const Case& c : {Case{false, true, 6, 3, 2}, Case{true, true, 6, 3, 7}, Case{false, false, 6, 3, 0},
                          Case{true, false, 1, 1, 5}, Case{false, true, 0, 0, 1}, Case{true, true, 0xFFFFFFFFu, 2, 7}}) {
        EXPECT_EQ(CConnectionIndicator::LightImage(c.quote, c.loggedOn, c.sent, c.received), c.image)
            << c.quote << c.loggedOn << ' ' << c.sent << ' ' << c.received;
    }
}

TEST(ConnectionIndicator, ToolTipsWithoutConnections)
{
    EXPECT_EQ(CConnectionIndicator::ToolTipText(1), "No Connection to OrderServer!");
    EXPECT_EQ(CConnectionIndicator::ToolTipText(2), "No Connection to QuoteServer!");
}

} // namespace
