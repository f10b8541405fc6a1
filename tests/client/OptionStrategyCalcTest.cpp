// The option strategy calculators: spreads and butterflies built from the strike table
// of an underlying, their figures, recalculation in place, the strike match and the
// payoff the chart draws.
#include "client/market/options/OptStratBullCallSpread.h"
#include "client/market/options/OptStratLongCallButterfly.h"
#include "client/market/options/dlgOptChart.h"
#include "records/OptInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fills option records in shared tables, runs the strategy calculators over them and compares what
// they work out. Option() sets up a record, then Build() makes the strike table, names the
// underlying and has the calculator fill its results, which are lists keyed by expiry. The options
// must therefore exist before Build() runs, and as the tables outlive a test, TearDown() empties
// them. The payoff test needs no tables: it hands strategy objects filled in by hand straight to
// the chart's functions.
constexpr uint32_t kExpiry = 1800000000u;

// An option of underlying "STRT": month letter C (call) or O (put) after the backslash.
OptInfo& Option(bool call, double strike, double bid, double ask)
{
    // Strike x 10 keeps one decimal in the symbol: a 25 call ends in C250, a 27.5 put in O275.
    // Strikes that differ only in the second decimal, such as 27.20 and 27.25, would get the same
    // symbol and share a record.
    const std::string symbol = std::string("STRT\\27") + (call ? 'C' : 'O') + std::to_string(static_cast<int>(strike * 10));
    OptInfo& record = *GetOptInfoBySymbol(symbol, "STRT");
    record.strike = static_cast<int32_t>(strike * 1000);
    record.expiry = kExpiry;
    record.bid = bid;
    record.ask = ask;
    return record;
}

struct Figures
{
    // The debit is per share, profit and loss are for 100 shares: a debit of 1.50 goes with a loss
    // of 150.
    double netDebit, maxProfit, maxLoss;
    std::vector<double> breakEvens;
};

void ExpectFigures(const OptStratObj& result, const Figures& expected)
{
    // Prices such as 3.10 have no exact binary form, so the differences are compared with a
    // tolerance.
    EXPECT_NEAR(result.netDebit, expected.netDebit, 1e-9);
    EXPECT_NEAR(result.maxProfit, expected.maxProfit, 1e-9);
    EXPECT_NEAR(result.maxLoss, expected.maxLoss, 1e-9);
    // Guards the indexing below. A failed ASSERT leaves only this helper, and the calling test
    // runs on.
    ASSERT_EQ(result.breakEvens.size(), expected.breakEvens.size());
    for (size_t i = 0; i < expected.breakEvens.size(); ++i)
        EXPECT_NEAR(result.breakEvens[i], expected.breakEvens[i], 1e-9) << i;
}

class OptionStrategyCalc : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ClearStrikeTable();
        FreeAllOptInfos();
    }

    // Builds the calculator over the options made so far.
    static void Build(OptStratBase& strategy)
    {
        // The order matters: the strike table is made from the records as they stand now, and the
        // calculator reads it once it knows its underlying.
        BuildStrikeTable("STRT");
        strategy.SetSymbol("STRT");
        strategy.Build();
    }
};

TEST_F(OptionStrategyCalc, ExamplesGiveTheirFigures)
{
    struct Case
    {
        const char* name;
        int kind; // 0 call spread, 1 put spread, 2 butterfly
        std::vector<std::pair<double, double>> legs; // (bid, ask) at 25, 27.5, 30
        Figures figures;
        const char* description;
    };
    // Long legs are bought at the ask and short legs sold at the bid. Call spread: 3.10 - 1.60 =
    // 1.50 debit, so the most it can gain is (2.50 - 1.50) x 100 = 100. Butterfly: 5.00 + 1.00 - 2
    // x 2.75 = 0.50 debit, so (2.50 - 0.50) x 100 = 200.
    const Case cases[] = {
        {"call spread", 0, {{3.00, 3.10}, {1.60, 1.70}}, {1.50, 100, 150, {26.5}}, "25.0 C / 27.5 C"},
        {"put spread", 1, {{1.20, 1.25}, {2.00, 2.10}}, {-0.75, 75, 175, {24.25}}, "25.0 P / 27.5 P"},
        {"butterfly", 2, {{4.90, 5.00}, {2.75, 2.85}, {0.95, 1.00}}, {0.50, 200, 50, {25.5, 27.0}}, "25.0/27.5/30.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool call = c.kind != 1;
        double strike = 25;
        for (const auto& [bid, ask] : c.legs) {
            Option(call, strike, bid, ask);
            strike += 2.5;
        }
        std::unique_ptr<OptStratBase> strategy;
        if (c.kind == 2)
            strategy = std::make_unique<OptStratLongCallButterfly>();
        else
            strategy = std::make_unique<OptStratBullCallSpread>(c.kind);
        Build(*strategy);
        // One key, because Option() gives its records the same expiry.
        ASSERT_EQ(strategy->AllResults().size(), 1u);
        const OptStratBase::Results& results = strategy->AllResults().at(kExpiry);
        // Only the lowest strike starts an instance: the partners of the others are missing.
        ASSERT_EQ(results.size(), 1u);
        const OptStratObj& result = *results.front();
        ExpectFigures(result, c.figures);
        EXPECT_EQ(result.legs.size(), c.legs.size());
        EXPECT_EQ(result.sides.front(), "Long");
        EXPECT_EQ(result.sides[1], "Short");
        EXPECT_EQ(result.quantities[1], c.kind == 2 ? 2 : 1);
        EXPECT_NE(result.description.find(c.description), std::string::npos) << result.description;
        // The next case must not find these strikes. The results point at the leg records, so they
        // are read before this line.
        FreeAllOptInfos();
    }
}

TEST_F(OptionStrategyCalc, NamesCountsAndTheFactory)
{
    // The constructor's 0 means calls and 1 means puts, the reverse of the last argument of
    // FindOptInfo further down, where 1 finds the call.
    const OptStratBullCallSpread calls(0);
    const OptStratBullCallSpread puts(1);
    const OptStratLongCallButterfly butterfly;
    EXPECT_EQ(calls.Name(), "Bull Call");
    EXPECT_EQ(puts.Name(), "Bull Put");
    EXPECT_EQ(butterfly.Name(), "Long Call Butterfly");
    EXPECT_EQ(calls.LegCount(), 2);
    EXPECT_EQ(calls.Count(), 4);
    EXPECT_EQ(butterfly.LegCount(), 3);
    EXPECT_EQ(butterfly.Count(), 6);
    EXPECT_DOUBLE_EQ(calls.Width(), 2.5);
    // The factory goes by the longer menu-like name, "Bull Call Spread", while Name() gives "Bull
    // Call". A strategy it does not build yields null, which callers have to check.
    const auto made = CreateOptStrategy("Bull Call Spread");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name(), "Bull Call");
    for (const char* none : {"Long Call", "Bear Call Spread", "Iron Condor"})
        EXPECT_EQ(CreateOptStrategy(none), nullptr) << none;
}

TEST_F(OptionStrategyCalc, PartnerStrikeMatchesTheTruncatedThousandth)
{
    // 27.5 is filed as 27500: the partner of 25 is found by strike x 1000 cut to an integer.
    Option(true, 25, 3.00, 3.10);
    OptInfo& high = Option(true, 27.5, 1.60, 1.70);
    EXPECT_EQ(high.strike, 27500);
    EXPECT_EQ(FindOptInfo("STRT", kExpiry, 27.5, 1), &high);
    // Only calls were made, so the same strike asked for as a put finds nothing.
    EXPECT_EQ(FindOptInfo("STRT", kExpiry, 27.5, 0), nullptr);
    OptStratBullCallSpread spread(0);
    spread.SetWidth(2.5);
    Build(spread);
    ASSERT_EQ(spread.AllResults().at(kExpiry).size(), 1u);
    // Compares addresses: a leg is the shared record itself, so later quotes written to it are
    // seen by Recalc.
    EXPECT_EQ(spread.AllResults().at(kExpiry).front()->legs[1], &high);
}

TEST_F(OptionStrategyCalc, RecalcWritesOverTheBreakEvensInPlace)
{
    OptInfo& low = Option(true, 25, 4.90, 5.00);
    OptInfo& middle = Option(true, 27.5, 2.75, 2.85);
    Option(true, 30, 0.95, 1.00);
    OptStratLongCallButterfly butterfly;
    Build(butterfly);
    // A reference into the calculator's own results: Recalc has to change this very object for the
    // checks below to hold.
    OptStratObj& result = *butterfly.AllResults().at(kExpiry).front();
    low.ask = 5.50;
    middle.bid = 2.50;
    butterfly.Recalc(&result);
    // A null result is ignored and leaves the figures just computed alone.
    butterfly.Recalc(nullptr);
    // D = 5.50 + 1.00 - 2 x 2.50 = 1.50
    ExpectFigures(result, {1.50, 100, 150, {26.5, 26.0}});
    // The credit for closing takes the long bids and the short ask. Neither was changed above, so
    // it stays at 5.85 - 5.70 = 0.15.
    EXPECT_NEAR(result.netCredit, (4.90 + 0.95) - 2 * 2.85, 1e-9);
}

TEST_F(OptionStrategyCalc, UnderlyingWithoutStrikesGivesNoResults)
{
    OptStratBullCallSpread spread(0);
    Build(spread);
    EXPECT_TRUE(spread.AllResults().empty());
}

TEST_F(OptionStrategyCalc, PayoffAtExpiryOfASpreadAndAButterfly)
{
    OptStratObj spread;
    spread.strikes = {25, 27.5};
    spread.sides = {"Long", "Short"};
    spread.quantities = {1, 1};
    spread.netDebit = 1.5;
    // Below both strikes the legs are worthless and the debit is lost: -1.5 x 100. At 40 the legs
    // give 15 - 12.5 = 2.5, less 1.5, times 100 = 100.
    EXPECT_NEAR(dlgOptChart::PayoffAt(spread, 20), -150, 1e-9);
    EXPECT_NEAR(dlgOptChart::PayoffAt(spread, 26.5), 0, 1e-9);
    EXPECT_NEAR(dlgOptChart::PayoffAt(spread, 40), 100, 1e-9);
    OptStratObj butterfly;
    butterfly.strikes = {25, 27.5, 30};
    butterfly.sides = {"Long", "Short", "Long"};
    butterfly.quantities = {1, 2, 1};
    butterfly.netDebit = 0.5;
    EXPECT_NEAR(dlgOptChart::PayoffAt(butterfly, 27.5), 200, 1e-9);
    // Above the top strike the legs cancel out, 10 - 2 x 7.5 + 5 = 0, which leaves the debit of 50
    // as the loss.
    EXPECT_NEAR(dlgOptChart::PayoffAt(butterfly, 35), -50, 1e-9);
    // The chart runs from 5 below the lowest strike to 5 above the highest.
    EXPECT_EQ(dlgOptChart::PriceRange(butterfly), (std::pair<double, double>{20, 35}));
}

} // namespace
