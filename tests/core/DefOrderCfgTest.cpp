// The default order's text form, as the settings file keeps it.
#include "core/DefOrderCfg.h"

#include <gtest/gtest.h>

namespace {

TEST(DefOrderCfg, ResetRecordWritesItsDefaults)
{
    EXPECT_EQ(DefOrderCfg().ToString(), "0,,,,-1,,");
    DefOrderCfg order;
    order.SetShares(100);
    order.SetRoute("CFDR");
    order.SetOrderType("MARKET");
    EXPECT_EQ(order.ToString(), "100,CFDR,,,-1,,MARKET");
}

TEST(DefOrderCfg, FromStringStoresTheFieldsTheTextHas)
{
    struct Case
    {
        const char* text;
        int result;
        const char* after; // starting from "300,NSDQ,VWAP,DAY,7,X,LIMIT"
    };
    const Case cases[] = {
        {"", 0, "300,NSDQ,VWAP,DAY,7,X,LIMIT"},            // nothing changes
        {"200,ARCA", 1, "200,ARCA,VWAP,DAY,7,X,LIMIT"},    // the rest keep their values
        {"200,,,,,,", 1, "200,,,,0,,"},                    // an empty account is 0, not -1
        {"abc,EDGX,,IOC,-1, ,MARKET", 1, "0,EDGX,,IOC,-1, ,MARKET"}, // not a number: 0
        {"+5,R,S,T,12,U,V", 1, "5,R,S,T,12,U,V"},
        // A number is read whole: a typo gives no shares and no account, not its digits.
        {"1O0,ARCA,,DAY,7O,,LIMIT", 1, "0,ARCA,,DAY,-1,,LIMIT"},
        {"1e3,ARCA,,DAY, 7 ,,LIMIT", 1, "0,ARCA,,DAY,7,,LIMIT"},
        {"99999999999,ARCA,,DAY,nan,,LIMIT", 1, "0,ARCA,,DAY,-1,,LIMIT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DefOrderCfg order;
        ASSERT_EQ(order.FromString("300,NSDQ,VWAP,DAY,7,X,LIMIT"), 1);
        EXPECT_EQ(order.FromString(c.text), c.result);
        EXPECT_EQ(order.ToString(), c.after);
    }
    DefOrderCfg order;
    order.FromString("200,ARCA,VWAP,DAY,7, ,LIMIT");
    EXPECT_EQ(order.GetShares(), 200);
    EXPECT_EQ(order.GetRoute(), "ARCA");
    EXPECT_EQ(order.GetStrategy(), "VWAP");
    EXPECT_EQ(order.GetTimeForce(), "DAY");
    EXPECT_EQ(order.GetAccountId(), 7);
    EXPECT_EQ(order.GetSubRoute(), " ");
    EXPECT_EQ(order.GetOrderType(), "LIMIT");
}

} // namespace
