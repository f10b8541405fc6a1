// The order's codes and words: type codes both ways, time in force, status precedence,
// sides, type and instruction words, route suffixes, account and branch texts.
#include "records/OrderFieldRules.h"
#include "records/itemOrder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t kOpen = itemOrder::kOpen, kBuy = itemOrder::kBuy, kShort = itemOrder::kShort,
                   kMarket = itemOrder::kMarket, kStop = itemOrder::kStop, kTrailing = itemOrder::kTrailing,
                   kRange = itemOrder::kStopRange;

// Writes each order's code and parses it back. A percentage is kept as a fraction in the stop
// price, so 0.05 is written as 5; the trail decides between the two trailing codes, S$ from
// 0.000001 upwards and S% below.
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
        {kStop | kTrailing | kMarket, 0.05, 0.0000009, "S%", "S%:5"}, // a trail below the smallest amount is a percentage
        {kStop | kTrailing | kMarket, 0, 0.000001, "S$", "S$:0.000001"}, // the smallest amount the window takes
        {kStop | kRange | kMarket, 10, 12, "SR", "SR:10/12"},        // sell: stop first
        {kStop | kRange | kMarket | kBuy, 12, 10, "SR", "SR:10/12"}, // buy: trail (the low) first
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
        // The side must be there before parsing, because it decides which price of an SR code goes
        // where. The type bits are left out so that they have to come from the code.
        parsed.status = c.status & kBuy;
        ASSERT_EQ(parsed.SetTypeCode(c.withValues, true), 1) << c.withValues;
        // Compares the texts and not the prices: the trail of 0.0000009 in the S% row is not part
        // of its code and cannot come back.
        EXPECT_EQ(parsed.GetTypeCode(true), c.withValues);
    }
}

// The two values of an SR code stand low first for either side. On a sell the low one, 10, is the
// stop price and 12 the trail; on a buy the trail gets 10 and the stop 12.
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
    // Even a refused code changes the status: market, trailing and range go, and the stop bit is
    // set for the S that was recognised. A caller that wants the old status back has to save it
    // first.
    o.status = kMarket | kTrailing | kRange;
    EXPECT_EQ(o.SetTypeCode("SX", false), 0);
    EXPECT_EQ(o.status, kStop) << "the stop bit stays, the other type bits are cleared";
    EXPECT_EQ(o.SetTypeCode("SL9", true), 0) << "values need a colon";
    EXPECT_EQ(o.SetTypeCode(nullptr, false), 0);
    EXPECT_EQ(o.SetTypeCode("X", false), 0);
    EXPECT_EQ(o.SetTypeCode("S%:5", true), 1);
    // The 5 percent is stored as 0.05 in the stop price, not in the trail.
    EXPECT_DOUBLE_EQ(o.stopprice, 0.05);
}

// A value of a type code is read from its whole text and must be one an order of its kind
// carries; a code refused sets no price (a basket line with it is refused, nothing sent).
TEST(OrderTexts, TypeCodeValuesAreReadWhole)
{
    // Covers trailing letters, empty values, nan and inf, a letter O for a zero, exponents, signs,
    // grouping commas, amounts too small, percentages of 0 and 100, and ranges that are equal,
    // reversed or half empty. The last one begins with a no-break space, which does not count as a
    // blank. Its literal is split because a hex escape would otherwise take the digits 12 as part
    // of itself.
    const char* const refused[] = {
        "SL:12ABC", "SL:",     "SL:NAN",  "SM:nan",   "S%:INF",   "SM:1O",    "SL:1e3",    "SL:1E+03",
        "SL:-5",    "SL:0",    "SL:1,000", "SL:0,500", "SL: 12 x", "S$:0",     "S$:0.0000009", "S%:0",
        "S%:100",   "S%:-2",   "SR:12/10", "SR:10",   "SR:10/10", "SR:-1/-2", "SR:11/",    "SR:/11",
        "SR:10/12x", "SL:\xC2\xA0" "12",
    };
    for (const char* code : refused) {
        itemOrder o;
        // Prices of 7 and 8 beforehand make a partial write visible. In SR:10/12x the first value
        // is good, yet it must not be stored when the second is refused.
        o.stopprice = 7;
        o.trailprice = 8;
        EXPECT_EQ(o.SetTypeCode(code, true), 0) << code;
        EXPECT_EQ(o.stopprice, 7) << code;
        EXPECT_EQ(o.trailprice, 8) << code;
    }
    itemOrder o;
    // Plain blanks before and after the number are skipped, unlike the blank in the middle of "12
    // x" above.
    EXPECT_EQ(o.SetTypeCode("SL: 12.5 ", true), 1) << "blanks around a value";
    EXPECT_EQ(o.stopprice, 12.5);
}

// Each value of a type code is within its field's range, the trading window's: a stop,
// a trailing amount and a range bound from 0.000001 to 9999999999, a percentage from 0.01
// to 99.99; a code past it sets nothing.
TEST(OrderTexts, TypeCodeValuesAreWithinTheirFieldsRange)
{
    // The rows stand close to each limit on both sides: 99.99 percent passes and 99.991 does not,
    // 0.01 passes and 0.009 does not. In a range each bound is checked by itself, so
    // SR:1/99999999999 fails on its second value alone.
    const struct
    {
        const char* code;
        int parsed;
    } cases[] = {
        {"SM:99999999999", 0},       {"SM:9999999999", 1},     {"SL:99999999999", 0},    {"S$:99999999999", 0},
        {"S$:9999999999", 1},        {"S$:0.000001", 1},       {"S$:0.0000009", 0},      {"SR:1/99999999999", 0},
        {"SR:1/9999999999", 1},      {"SR:0.0000009/1", 0},    {"S%:99.99", 1},          {"S%:99.991", 0},
        {"S%:0.01", 1},              {"S%:0.009", 0},          {"SM:-1", 0},             {"SM:0", 0},
        {"SM:1,000", 0},             {"SM:1e3", 0},            {"SM:nan", 0},            {"SM:\xC2\xA0" "10", 0},
    };
    for (const auto& c : cases) {
        itemOrder o;
        o.status = kBuy;
        EXPECT_EQ(o.SetTypeCode(c.code, true), c.parsed) << c.code;
        // The order starts with both prices at 0, so any value a refused code had stored would
        // show here.
        if (!c.parsed) {
            EXPECT_EQ(o.stopprice, 0) << c.code;
            EXPECT_EQ(o.trailprice, 0) << c.code;
        }
    }
    // 32767 is the largest number of minutes the 16-bit field holds. The text -1 is refused
    // although -1 is the stored code for DAY: the negative codes can be reached through their
    // words, not as numbers.
    EXPECT_EQ(itemOrder().SetTIFText("32767"), 1);
    EXPECT_EQ(itemOrder().SetTIFText("32768"), 0);
    EXPECT_EQ(itemOrder().SetTIFText("-1"), 0);
}

// A stop, a trailing amount or percentage and a range of up to 15 significant digits are
// written in full and read back as the same prices; none is written with an exponent.
TEST(OrderTexts, TypeCodeValuesReadBackEqual)
{
    // Includes values that a short default format would round or write with an exponent, such as
    // 1234567.5 and 5e-05. The largest are just under 5000000000 because the range check below
    // doubles them, and 2 x 4999999999 = 9999999998 still lies within the limit.
    const double stops[] = {121.12345, 1234567.5, 12345678.9012345, 4999999999.49999, 0.000123456789012345,
                            0.000001,  10.05,     4999999999,       5e-05,            12345678.90123};
    for (double stop : stops) {
        for (uint32_t kind : {kStop, kStop | kMarket}) {
            itemOrder o;
            o.status = kind;
            o.stopprice = stop;
            const std::string code = o.GetTypeCode(true);
            // The parser refuses exponents, so a price written with one could not be read back.
            EXPECT_EQ(code.find_first_of("eE"), std::string::npos) << code;
            itemOrder back;
            ASSERT_EQ(back.SetTypeCode(code.c_str(), true), 1) << code;
            // Compared exactly and not within a tolerance: the text must carry enough digits to
            // give back the same double.
            EXPECT_EQ(back.stopprice, stop) << code;
            EXPECT_EQ(back.status & (kStop | kMarket), kind) << code;
        }
        itemOrder trail;
        trail.status = kStop | kTrailing | kMarket;
        trail.trailprice = stop;
        itemOrder back;
        // A trail below the smallest amount would be written as an S% code and would not come back
        // as a trail, so the check is made just for values the S$ code can carry.
        if (stop >= RuleOf(OrderField::TrailAmount).min) {
            ASSERT_EQ(back.SetTypeCode(trail.GetTypeCode(true).c_str(), true), 1) << trail.GetTypeCode(true);
            EXPECT_EQ(back.trailprice, stop);
        }
        // The high price belongs in the stop for a buy and in the trail for a sell, so both sides
        // are built and read. The order read into gets its side before the parse, or a buy's
        // prices would come back swapped.
        for (uint32_t side : {0u, kBuy}) {
            itemOrder range;
            range.status = kStop | kRange | kMarket | side;
            (side ? range.stopprice : range.trailprice) = stop * 2; // the high price
            (side ? range.trailprice : range.stopprice) = stop;
            itemOrder read;
            read.status = side;
            const std::string code = range.GetTypeCode(true);
            ASSERT_EQ(read.SetTypeCode(code.c_str(), true), 1) << code;
            EXPECT_EQ(read.stopprice, range.stopprice) << code;
            EXPECT_EQ(read.trailprice, range.trailprice) << code;
        }
    }
    // A percentage is kept as the stop price over 100, as the trading window keeps a typed one.
    const double percents[] = {0.01, 2.5, 12.3456789012345, 99.99, 33.3333333333333, 1.1, 0.07};
    for (double percent : percents) {
        itemOrder o;
        o.status = kStop | kTrailing | kMarket;
        // The fraction is turned into a percentage for the text and divided by 100 again on
        // reading. The comparison is with the stored fraction, so rounding in either step must not
        // change the result.
        o.stopprice = percent / 100;
        const std::string code = o.GetTypeCode(true);
        itemOrder back;
        ASSERT_EQ(back.SetTypeCode(code.c_str(), true), 1) << code;
        EXPECT_EQ(back.stopprice, o.stopprice) << code;
    }
    itemOrder big;
    big.status = kStop;
    big.stopprice = 1234567.5;
    // Fixed texts as well: the round trips above would also pass if writing and reading shared the
    // same odd format.
    EXPECT_EQ(big.GetTypeCode(true), "SL:1234567.5");
    big.stopprice = 121.12345;
    EXPECT_EQ(big.GetTypeCode(true), "SL:121.12345");
}

TEST(OrderTexts, TimeInForce)
{
    // Seconds are cut to whole minutes: 120 gives 2, 90 gives 1 and 30 gives 0, which is the same
    // code as IOC. An empty text means DAY. 40000 is refused because it does not fit the 16-bit
    // field.
    const struct
    {
        const char* text;
        int result;
        int16_t tmforce; // after; starts at 99
    } cases[] = {
        {" day ", 1, -1}, {"", 1, -1},      {"GTC", 1, -3},   {"fok", 1, -2},       {"IOC", 1, 0},
        {"MOO", 1, -4},   {"MOC", 1, -5},   {"LOO", 1, -6},   {"LOC", 1, -7},       {"ALL", 1, -8},
        {"30", 1, 30},    {"30MIN", 1, 30}, {"120 SEC", 1, 2}, {"90SEC", 1, 1},     {"30SEC", 1, 0},
        {"0", 1, 0},      {"40000", 0, 99}, {"-5", 0, 99},    {"32767", 1, 32767},  {"15 M", 1, 15},
        // Read whole: a word or a number that is not one is refused, not taken as IOC.
        {"SOON", 0, 99},  {"DAYY", 0, 99},  {"5x", 0, 99},    {"MIN", 0, 99},       {"SEC", 0, 99},
        {"1e3", 0, 99},   {"0,500", 0, 99}, {"nan", 0, 99},   {"\xC2\xA0" "30", 0, 99},
    };
    for (const auto& c : cases) {
        itemOrder o;
        // 99 is not the expected value of any accepted text, so finding it afterwards proves that
        // a refused text left the field alone.
        o.tmforce = 99;
        EXPECT_EQ(o.SetTIFText(c.text), c.result) << '"' << c.text << '"';
        EXPECT_EQ(o.tmforce, c.tmforce) << '"' << c.text << '"';
    }
    // A code without a word of its own is written as minutes, even a negative one like -9. The
    // form "15 M" is also accepted by SetTIFText, as the table above shows.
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
        // With 'o' the text is written into the buffer, and with 'i', used below, it is read from
        // it. The word must be the same as the one from GetTIFText.
        o.TIFText('o', buffer, sizeof buffer);
        EXPECT_STREQ(buffer, w.word);
    }
    // The basket lines' short form.
    const struct
    {
        const char* text;
        int16_t tmforce;
    } basket[] = {{"IOC", 0}, {"DAY", -1}, {"GTC", -3}, {"FOK", -2}, {"45", 45}, {"4X", 7}};
    for (const auto& b : basket) {
        itemOrder o;
        // 7 marks a refusal: a row that expects 7 also expects a result of 0, so no accepted text
        // in this table may have the value 7.
        o.tmforce = 7;
        char buffer[16];
        // TIFText takes a writable buffer, since the same parameter serves for output, so the
        // constant text is copied first.
        std::snprintf(buffer, sizeof buffer, "%s", b.text);
        EXPECT_EQ(o.TIFText('i', buffer, sizeof buffer), b.tmforce == 7 ? 0 : 1) << b.text;
        EXPECT_EQ(o.tmforce, b.tmforce) << b.text;
    }
}

TEST(OrderTexts, StatusPrecedence)
{
    constexpr uint32_t kExec = itemOrder::kExecuted, kCxl = itemOrder::kCanceledBit, kRej = itemOrder::kRejected,
                       kAcc = itemOrder::kAccepted;
    // Most rows set several bits at once to show which word wins: rejected over open, cancel
    // pending over accepted, confirming over pending. An executed order that is still open with
    // leaves is P/Executed, and an open one with no other mark is Sending. Leaves without the open
    // bit read as Closed even when the order was canceled.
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
    // The buy bit wins in the side code, so buy with short gives B, although the longer text still
    // says Short Buy. The letters before the side come from the type bits: stop, market and cash
    // give SMC, while trailing goes in front of stop and market as TSM.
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
    // Setting the side clears more than the old side: the stop bit is gone too. Code that sets
    // both must therefore set the side first and the type after it.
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
    // The stop, trailing and range words all set just the stop bit, so the word alone does not
    // tell these types apart in the status. STOP does not set the market bit either.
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
        // Every word starts from an order with AON and both low flag bits set, so each row also
        // shows that the previous instruction is cleared, even by a word that sets nothing, such
        // as HIDDEN.
        o.status = itemOrder::kAON;
        o.flags2 = 3;
        o.SetInstructionText(i.word);
        EXPECT_EQ(o.status, i.status) << i.word;
        // The values are exact and not single flags: MPP is 3, the bits of PPEG and MPEG together,
        // and POV is 192, the bits of VWAP and TWAP together. Testing one bit would confuse them.
        EXPECT_EQ(o.flags2, i.flags2) << i.word;
    }
}

TEST(OrderTexts, RouteCodes)
{
    // A closing M, S, N or L can be a suffix that is cut off: ARCAM is ARCA with the market bit,
    // DOTS is DOT with the stop bit, and the L of ATDL sets no bit. An N is cut from the five
    // letters of ISLDN but not from the four of ARCN. Codes of two and of seven letters are
    // refused.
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
        // Starts with the type bits and the route bit set, so that the ones a code does not name
        // must be seen to go.
        o.status = kMarket | kStop | kTrailing | itemOrder::kRouteN | kBuy;
        EXPECT_EQ(o.SetRouteCode(c.code), c.result) << c.code;
        EXPECT_STREQ(o.route, c.route) << c.code;
        // The buy bit survives every code. The other bits are cleared even when the code is
        // refused, as the rows AB and ABCDEFG show with a status of just the side.
        EXPECT_EQ(o.status, c.bits | kBuy) << c.code;
    }
    itemOrder o;
    EXPECT_EQ(o.SetRouteCode(nullptr), 0);
}

} // namespace
