// The quote information window's figures: every text form as one table of cases,
// and the direction that colours the change cells.
#include "client/market/quoteinfo/QuoteInfoFields.h"
#include "records/IssueInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using F = QuoteInfoField;

// One row of the table. The setter fills only the members its figure depends on, so the rest of
// the record keeps the values it was constructed with; the first text names the row when it fails.
struct Case
{
    const char* what;
    std::function<void(IssueInfo&)> set;
    F field;
    const char* shown;
};

} // namespace

TEST(QuoteInfoFields, TextsOfTheFigures)
{
    // The units differ by field. Volumes count single shares and are cut, not rounded: 1239999
    // gives 1.23M and 45678 gives 45K, while 1000 is still written in full. Shares outstanding are
    // in thousands, so 2500 means 2.5 million and shows as 2M; capitalisation is in millions, so
    // 2500 shows as 2.5B. Zero has no common form either: blank for the volume, NA for VWAP, PE
    // and the 30-day average, one space for a date.
    const Case cases[] = {
        {"previous close 0: no change", [](IssueInfo& r) { r.last = 10; }, F::Change, ""},
        {"previous close 0: no % change", [](IssueInfo& r) { r.last = 10; }, F::PctChange, ""},
        {"change without trailing zeros", [](IssueInfo& r) { r.last = 10.5; r.prevClose = 10; }, F::Change, "0.5"},
        {"negative change", [](IssueInfo& r) { r.last = 9.875; r.prevClose = 10; }, F::Change, "-0.125"},
        {"exactly 1 %", [](IssueInfo& r) { r.last = 10.1; r.prevClose = 10; }, F::PctChange, "1%"},
        {"below 1 %: two decimals", [](IssueInfo& r) { r.last = 10.025; r.prevClose = 10; }, F::PctChange, "0.25%"},
        {"above 1 %: one decimal", [](IssueInfo& r) { r.last = 10.256; r.prevClose = 10; }, F::PctChange, "2.6%"},
        {"below -1 %: one decimal", [](IssueInfo& r) { r.last = 9.5; r.prevClose = 10; }, F::PctChange, "-5%"},
        {"last", [](IssueInfo& r) { r.last = 12.34; }, F::Last, "12.34"},
        {"no last", [](IssueInfo&) {}, F::Last, ""},
        {"VWAP 0", [](IssueInfo&) {}, F::Vwap, "NA"},
        {"PE 0", [](IssueInfo&) {}, F::PeRatio, "NA"},
        {"bid size", [](IssueInfo& r) { r.bidSize = 300; }, F::BidSize, "300"},
        {"volume 0", [](IssueInfo&) {}, F::Volume, ""},
        {"30-day average 0", [](IssueInfo&) {}, F::AvgVolume30, "NA"},
        {"volume in millions, truncated", [](IssueInfo& r) { r.volume = 1239999; }, F::Volume, "1.23M"},
        {"volume 5000", [](IssueInfo& r) { r.volume = 5000; }, F::Volume, "5K"},
        {"volume 1000", [](IssueInfo& r) { r.volume = 1000; }, F::Volume, "1000"},
        {"average in thousands", [](IssueInfo& r) { r.avgVolume30 = 45678; }, F::AvgVolume30, "45K"},
        {"shares 2500 thousand", [](IssueInfo& r) { r.sharesOutstanding = 2500; }, F::SharesOutstanding, "2M"},
        {"shares in billions", [](IssueInfo& r) { r.sharesOutstanding = 7430000; }, F::SharesOutstanding, "7.43B"},
        {"shares 900 thousand", [](IssueInfo& r) { r.sharesOutstanding = 900; }, F::SharesOutstanding, "900K"},
        {"shares 0", [](IssueInfo&) {}, F::SharesOutstanding, "NA"},
        {"capitalisation 2500 million", [](IssueInfo& r) { r.marketCap = 2500; }, F::MarketCap, "2.5B"},
        {"capitalisation 750 million", [](IssueInfo& r) { r.marketCap = 750; }, F::MarketCap, "750M"},
        {"capitalisation 0", [](IssueInfo&) {}, F::MarketCap, "NA"},
        {"date 0", [](IssueInfo&) {}, F::PayDate, " "},
        {"date keeps its four-digit year", [](IssueInfo& r) { r.exDividendDate = 20260305; }, F::ExDivDate, "2026/03/05"},
        {"description", [](IssueInfo& r) { std::strcpy(r.companyDescription, "Software"); }, F::CompDesc1, "Software       "},
        {"description from its 16th character", [](IssueInfo& r) { std::strcpy(r.companyDescription, "0123456789ABCDEfrom here"); },
         F::CompDesc2, "from here      "},
    };
    for (const Case& c : cases) {
        // A new record for each row keeps one row's figures out of the next.
        IssueInfo record("MSFT");
        c.set(record);
        EXPECT_EQ(quoteinfo::FieldText(c.field, record), c.shown) << c.what;
    }
}

TEST(QuoteInfoFields, DirectionOfTheChangeCells)
{
    // The last row is the special one: plain subtraction would call 10 against 0 a rise, but a
    // previous close of 0 means there is nothing to compare with, just as the change text is blank
    // then.
    const struct
    {
        double last;
        double prevClose;
        QuoteDirection expected;
    } cases[] = {
        {10.5, 10, QuoteDirection::Up},
        {9.5, 10, QuoteDirection::Down},
        {10, 10, QuoteDirection::Flat},
        {10, 0, QuoteDirection::Flat}, // no previous close: the value colour
    };
    for (const auto& c : cases) {
        IssueInfo record("MSFT");
        record.last = c.last;
        record.prevClose = c.prevClose;
        EXPECT_EQ(quoteinfo::Direction(record), c.expected) << c.last << " " << c.prevClose;
    }
}

// The enum values serve as indexes into the table, so both must keep the same order. Checking
// index 0, VWAP and index 24 by name catches a row added or dropped on one side only.
TEST(QuoteInfoFields, TheTableHasTheTwentyFiveFieldsInOrder)
{
    EXPECT_STREQ(kQuoteInfoFields[0].name, "Last");
    EXPECT_STREQ(kQuoteInfoFields[static_cast<int>(F::Vwap)].name, "VWAP");
    // This row's key is a null pointer, not an empty text, so code that uses the key must allow
    // for null.
    EXPECT_EQ(kQuoteInfoFields[static_cast<int>(F::Vwap)].key, nullptr);
    EXPECT_STREQ(kQuoteInfoFields[24].name, "MarketCap");
}
