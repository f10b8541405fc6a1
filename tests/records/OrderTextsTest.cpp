// The order's codes and words: type codes both ways, time in force, status precedence,
// sides, type and instruction words, route suffixes, account and branch texts.
#include "records/itemOrder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t kOpen = itemOrder::kOpen, kBuy = itemOrder::kBuy, kShort = itemOrder::kShort,
                   kMarket = itemOrder::kMarket, kStop = itemOrder::kStop, kTrailing = itemOrder::kTrailing,
                   kRange = itemOrder::kStopRange;

TEST(OrderTexts, TypeCodes)
{
    const struct
    {
        uint32_t status;
        double stop, trail;
        const char* code;
        const char* withValues;
    } cases[] = {
        {0, 0, 0, "L", "L"},
        {kMarket, 0, 0, "M", "M"},
        {kStop | kTrailing | kMarket, 0, 0.25, "S$", "S$:0.25"},
        {kStop | kTrailing | kMarket, 0.05, 0.000001, "S%", "S%:5"}, // a trail at the limit is a percentage
        {kStop | kRange | kMarket, 10, 12, "SR", "SR:10/12"},        // sell: stop first
        {kStop | kRange | kMarket | kBuy, 10, 12, "SR", "SR:12/10"}, // buy: trail first
        {kStop | kMarket, 9.5, 0, "SM", "SM:9.5"},
        {kStop, 9.5, 0, "SL", "SL:9.5"},
    };
    for (const auto& c : cases) {
        itemOrder o;
        o.status = c.status;
        o.stopprice = c.stop;
        o.trailprice = c.trail;
        EXPECT_EQ(o.GetTypeCode(false), c.code);
        EXPECT_EQ(o.GetTypeCode(true), c.withValues);

        // And back.
        itemOrder parsed;
        parsed.status = c.status & kBuy;
        ASSERT_EQ(parsed.SetTypeCode(c.withValues, true), 1) << c.withValues;
        EXPECT_EQ(parsed.GetTypeCode(true), c.withValues);
    }
}

TEST(OrderTexts, TypeCodeParsing)
{
    itemOrder sell;
    EXPECT_EQ(sell.SetTypeCode("SR:10/12", true), 1);
    EXPECT_EQ(sell.stopprice, 10);
    EXPECT_EQ(sell.trailprice, 12);
    itemOrder buy;
    buy.status = kBuy;
    EXPECT_EQ(buy.SetTypeCode("SR:10/12", true), 1);
    EXPECT_EQ(buy.trailprice, 10);
    EXPECT_EQ(buy.stopprice, 12);

    itemOrder o;
    o.status = kMarket | kTrailing | kRange;
    EXPECT_EQ(o.SetTypeCode("SX", false), 0);
    EXPECT_EQ(o.status, kStop) << "the stop bit stays, the other type bits are cleared";
    EXPECT_EQ(o.SetTypeCode("SL9", true), 0) << "values need a colon";
    EXPECT_EQ(o.SetTypeCode(nullptr, false), 0);
    EXPECT_EQ(o.SetTypeCode("X", false), 0);
    EXPECT_EQ(o.SetTypeCode("SM:abc", true), 1);
    EXPECT_EQ(o.stopprice, 0) << "no number gives 0";
    EXPECT_EQ(o.SetTypeCode("S%:5", true), 1);
    EXPECT_DOUBLE_EQ(o.stopprice, 0.05);
}

TEST(OrderTexts, TimeInForce)
{
    const struct
    {
        const char* text;
        int result;
        int16_t tmforce; // after; starts at 99
    } cases[] = {
        {" day ", 1, -1}, {"", 1, -1},      {"GTC", 1, -3},   {"fok", 1, -2},       {"IOC", 1, 0},
        {"MOO", 1, -4},   {"MOC", 1, -5},   {"LOO", 1, -6},   {"LOC", 1, -7},       {"ALL", 1, -8},
        {"30", 1, 30},    {"30MIN", 1, 30}, {"120 SEC", 1, 2}, {"90SEC", 1, 1},     {"30SEC", 1, 0},
        {"0", 1, 0},      {"40000", 0, 99}, {"-5", 0, 99},    {"SOON", 1, 0},       {"32767", 1, 32767},
    };
    for (const auto& c : cases) {
        itemOrder o;
        o.tmforce = 99;
        EXPECT_EQ(o.SetTIFText(c.text), c.result) << '"' << c.text << '"';
        EXPECT_EQ(o.tmforce, c.tmforce) << '"' << c.text << '"';
    }
    const struct
    {
        int16_t code;
        const char* word;
    } words[] = {{0, "IOC"}, {-1, "DAY"}, {-2, "FOK"}, {-3, "GTC"}, {-4, "MOO"}, {-5, "MOC"},
                 {-6, "LOO"}, {-7, "LOC"}, {-8, "ALL"}, {15, "15 M"}, {-9, "-9 M"}};
    for (const auto& w : words) {
        itemOrder o;
        o.tmforce = w.code;
        EXPECT_EQ(o.GetTIFText(), w.word);
        char buffer[16] = {};
        o.TIFText('o', buffer, sizeof buffer);
        EXPECT_STREQ(buffer, w.word);
    }
    // The basket lines' short form.
    const struct
    {
        const char* text;
        int16_t tmforce;
    } basket[] = {{"IOC", 0}, {"DAY", -1}, {"GTC", -3}, {"FOK", 0}, {"45", 45}};
    for (const auto& b : basket) {
        itemOrder o;
        o.tmforce = 7;
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%s", b.text);
        o.TIFText('i', buffer, sizeof buffer);
        EXPECT_EQ(o.tmforce, b.tmforce) << b.text;
    }
}

TEST(OrderTexts, StatusPrecedence)
{
    constexpr uint32_t kExec = itemOrder::kExecuted, kCxl = itemOrder::kCanceledBit, kRej = itemOrder::kRejected,
                       kAcc = itemOrder::kAccepted;
    const struct
    {
        uint32_t status, flags2;
        int32_t leaves;
        const char* text;
    } cases[] = {
        {kCxl, 0, 10, "Closed"}, // leaves without the open bit, even when canceled
        {kCxl, 0, 0, "Canceled"},
        {kCxl | kOpen, itemOrder::kManualClosed, 0, "Manual Closed"},
        {kRej | kOpen, 0, 5, "Rejected"},
        {kExec | kOpen, 0, 5, "P/Executed"},
        {kExec, 0, 0, "Executed"},
        {itemOrder::kTimedOut, 0, 0, "Time out"},
        {itemOrder::kCancelPending | kAcc | kOpen, 0, 5, "Cxl Pending"},
        {itemOrder::kFlatOut | kAcc | kOpen, 0, 5, "Accepted-R"},
        {kAcc | kOpen, 0, 5, "Accepted"},
        {0, 0, 0, "Closed"},
        {itemOrder::kConfirming | kOpen, itemOrder::kPendingBit, 5, "Confirming"},
        {kOpen, itemOrder::kPendingBit, 5, "Pending"},
        {kOpen, 0, 5, "Sending"},
    };
    for (const auto& c : cases) {
        itemOrder o;
        o.status = c.status;
        o.flags2 = c.flags2;
        o.lvsqty = c.leaves;
        EXPECT_STREQ(o.GetStatusText(), c.text);
    }
}

TEST(OrderTexts, SidesAndTypeSideText)
{
    const struct
    {
        uint32_t status;
        const char* side;
        const char* typeSide;
    } cases[] = {
        {kBuy, "B", "Buy"},
        {kBuy | kShort, "B", "Short Buy"},
        {kShort, "SS", "Short Sell"},
        {0, "S", "Sell"},
        {kStop | kMarket | itemOrder::kCash | kShort, "SS", "SMC Short Sell"},
        {kStop | kTrailing | kMarket | kBuy, "B", "TSM Buy"},
    };
    for (const auto& c : cases) {
        itemOrder o;
        o.status = c.status;
        EXPECT_STREQ(o.GetSideCode(), c.side);
        EXPECT_EQ(o.GetTypeSideText(), c.typeSide);
    }
    itemOrder o;
    o.status = kBuy | kStop;
    EXPECT_EQ(o.SetSideCode("SS"), 1);
    EXPECT_EQ(o.status, kShort);
    EXPECT_EQ(o.SetSideCode("B"), 1);
    EXPECT_EQ(o.status, kBuy);
    EXPECT_EQ(o.SetSideCode("S"), 1);
    EXPECT_EQ(o.status, 0u);
    EXPECT_EQ(o.SetSideCode("X"), 0);
}

TEST(OrderTexts, TypeAndInstructionWords)
{
    const struct
    {
        const char* word;
        uint32_t status;
    } types[] = {{"LIMIT", 0},       {"MARKET", kMarket}, {"STOP LIMIT", kStop}, {"STOP", kStop},
                 {"TRAILING(%)", kStop}, {"TRAILING($)", kStop}, {"RANGE", kStop}, {"PEGGING", 0}};
    for (const auto& t : types) {
        itemOrder o;
        o.SetTypeText(t.word);
        EXPECT_EQ(o.status, t.status) << t.word;
    }
    const struct
    {
        const char* word;
        uint32_t status, flags2;
    } instructions[] = {
        {"AON", itemOrder::kAON, 0}, {"ALO", 0, itemOrder::kALO}, {"MPP", 0, 3},  {"MPEG", 0, 2},
        {"PPEG", 0, 1},              {"HIDDEN", 0, 0},            {"VWAP", 0, 64}, {"TWAP", 0, 128},
        {"POV", 0, 192},             {"OTHER", 0, 0},
    };
    for (const auto& i : instructions) {
        itemOrder o;
        o.status = itemOrder::kAON;
        o.flags2 = 3;
        o.SetInstructionText(i.word);
        EXPECT_EQ(o.status, i.status) << i.word;
        EXPECT_EQ(o.flags2, i.flags2) << i.word;
    }
}

TEST(OrderTexts, RouteCodes)
{
    const struct
    {
        const char* code;
        int result;
        const char* route;
        uint32_t bits;
    } cases[] = {
        {"ARCAM", 1, "ARCA", kMarket}, {"DOTS", 1, "DOT", kStop}, {"ISLDN", 1, "ISLD", itemOrder::kRouteN},
        {"SNET", 1, "SNET", 0},        {"ISLD", 1, "ISLD", 0},    {"ATDL", 1, "ATD", 0},
        {"ARCN", 1, "ARCN", 0},        {"AB", 0, "", 0},          {"ABCDEFG", 0, "", 0},
        {"NSDQ9", 1, "NSDQ9", 0},
    };
    for (const auto& c : cases) {
        itemOrder o;
        o.status = kMarket | kStop | kTrailing | itemOrder::kRouteN | kBuy;
        EXPECT_EQ(o.SetRouteCode(c.code), c.result) << c.code;
        EXPECT_STREQ(o.route, c.route) << c.code;
        EXPECT_EQ(o.status, c.bits | kBuy) << c.code;
    }
    itemOrder o;
    EXPECT_EQ(o.SetRouteCode(nullptr), 0);
}

} // namespace
