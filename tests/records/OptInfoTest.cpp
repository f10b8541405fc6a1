// Option records: the expiry rule of the month letters, symbol parsing by series, the
// filing of adjusted options, expiry classes and the per-exchange quote sides.
#include "records/OptInfo.h"

#include "tests/records/LocalDates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

TEST(OptInfo, ExpiryIsTheThirdFridayOfTheLettersMonth)
{
    const struct
    {
        const char* today;
        int y, m, d;
        char letter;
        char yearCode;
        const char* expected;
    } cases[] = {
        {"Nov: March is next year", 2026, 11, 10, 'C', 0, "2027-03-19 00:00 wd5"},
        {"year code 35: two years on", 2026, 11, 10, 'C', 35, "2028-03-17 00:00 wd5"},
        {"first day Saturday", 2025, 10, 1, 'K', 0, "2025-11-21 00:00 wd5"},
        {"first day Friday", 2025, 7, 1, 'H', 0, "2025-08-15 00:00 wd5"},
        {"first day Sunday, a put", 2025, 5, 1, 'R', 0, "2025-06-20 00:00 wd5"},
        {"clock change in the month", 2025, 10, 20, 'K', 0, "2025-11-21 00:00 wd5"},
        {"this month stays", 2025, 11, 25, 'W', 0, "2025-11-21 00:00 wd5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateOf(ComputeOptionExpiry(c.letter, c.yearCode, LocalDate(c.y, c.m, c.d))), c.expected) << c.today;
    EXPECT_EQ(ComputeOptionExpiry('Y', 0, LocalDate(2025, 1, 1)), 0);
}

// In a zone that leaves summer time on the first Sunday of November, the expiry is
// still the Friday at midnight, not Thursday evening.
TEST(OptInfo, AClockChangeBeforeTheThirdFridayKeepsTheDay)
{
    const char* saved = std::getenv("TZ");
    const std::string previous = saved ? saved : "";
    setenv("TZ", "America/New_York", 1);
    tzset();
    const std::string date = DateOf(ComputeOptionExpiry('K', 0, LocalDate(2025, 10, 20)));
    if (saved)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(date, "2025-11-21 00:00 wd5");
}

TEST(OptInfo, SymbolsParseByTheirSeriesAndAdjustedOnesAreFiledApart)
{
    OptSeriesDef* series = GetOptSeriesDef("OPX\\25C150", "OPX", 1);
    ASSERT_NE(series, nullptr);
    series->classLetter = 'Q';
    series->contractSize = 100;
    EXPECT_EQ(GetOptSeriesDef("OPX\\25C150", "", 0), series);
    EXPECT_EQ(IsSeriesKnown("OPX"), 1);
    EXPECT_EQ(IsSeriesKnown("NOPE"), 0);

    OptInfo* call = GetOptInfo("OPX\\25C150", 1);
    ASSERT_NE(call, nullptr);
    EXPECT_STREQ(call->underlying, "OPX");
    EXPECT_EQ(call->classLetter, 'Q');
    EXPECT_EQ(call->contractSize, 100);
    EXPECT_EQ(call->IsCall(), 1);
    EXPECT_NE(call->expiry, 0u);
    EXPECT_NE(DateOf(call->expiry).find("-03-"), std::string::npos);
    EXPECT_EQ(GetOptInfo("OPX\\25C150", 0), call);

    // An explicit expiry wins; an 'O' is a March put.
    OptSeriesDef* put = GetOptSeriesDef("OPX\\25O150", "OPX", 1);
    put->expiry = 1800000000;
    OptInfo* putInfo = GetOptInfo("OPX\\25O150", 1);
    ASSERT_NE(putInfo, nullptr);
    EXPECT_EQ(putInfo->expiry, 1800000000u);
    EXPECT_EQ(putInfo->IsCall(), 0);

    // No series, or a month letter outside A-X: nothing is made.
    EXPECT_EQ(GetOptInfo("OPX\\25C155", 1), nullptr);
    GetOptSeriesDef("OPX\\25Z150", "OPX", 1);
    EXPECT_EQ(GetOptInfo("OPX\\25Z150", 1), nullptr);

    // The underlying followed by '7': an adjusted option, not found by the others.
    GetOptSeriesDef("OPX7\\25C150", "OPX", 1);
    OptInfo* adjusted = GetOptInfo("OPX7\\25C150", 1);
    ASSERT_NE(adjusted, nullptr);
    EXPECT_EQ(FindAdjustedOptInfo("OPX7\\25C150"), adjusted);
    EXPECT_EQ(GetOptInfo("OPX7\\25C150", 0), nullptr);

    call->strike = 150000;
    adjusted->strike = 150000;
    EXPECT_EQ(FindOptInfo("OPX", call->expiry, 150.0, 1), call);
    EXPECT_EQ(FindOptInfo("OPX", call->expiry, 150.0, 0), nullptr);
    FreeAllOptInfos();
    EXPECT_EQ(GetOptInfo("OPX\\25C150", 0), nullptr);
    EXPECT_EQ(IsSeriesKnown("OPX"), 0);
}

TEST(OptInfo, ExpiryClasses)
{
    const struct
    {
        int y, m, d;
        int expected;
    } cases[] = {
        {2026, 3, 20, 1}, {2026, 3, 27, 2}, {2026, 3, 31, 3}, {2026, 6, 30, 3},
        {2026, 12, 29, 3}, {2026, 7, 1, 5}, {2028, 1, 5, 4},
    };
    const std::time_t now = LocalDate(2026, 1, 10);
    for (const auto& c : cases) {
        OptInfo option;
        option.expiry = static_cast<uint32_t>(LocalDate(c.y, c.m, c.d));
        EXPECT_EQ(option.GetExpiryType(now), c.expected) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(OptInfo, ExchangeQuotesKeepEachSideInPriceOrder)
{
    OptInfo option;
    option.UpdateExchQuote(0, 'A', 0, 1.20, 10);
    option.UpdateExchQuote(0, 'C', 0, 1.10, 5);
    option.UpdateExchQuote(0, 'P', 0, 1.15, 7);
    option.UpdateExchQuote(1, 'A', 0, 1.00, 10);
    option.UpdateExchQuote(1, 'C', 0, 1.05, 3);
    option.UpdateExchQuote(0, 'A', 'X', 1.05, 9); // moves to the front
    option.UpdateExchQuote(0, 'P', 0, 1.15, 0);   // size 0 removes it
    option.UpdateExchQuote(1, 'Z', 0, 0, 4);      // no price, nothing to remove
    auto letters = [](const std::list<OptExchQuote>& side) {
        std::string text;
        for (const OptExchQuote& q : side)
            text += q.exchange;
        return text;
    };
    EXPECT_EQ(letters(option.quotes[0]), "AC");
    EXPECT_EQ(option.quotes[0].front().condition, 'X');
    EXPECT_EQ(option.quotes[0].front().size, 9);
    EXPECT_EQ(letters(option.quotes[1]), "CA");
}

} // namespace
