#include "client/managers/accounts/AccountColumns.h"
#include "client/managers/accounts/AccountRowFigures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

namespace col = accountcolumns;
using accountfigures::kGreen;
using accountfigures::kRed;

// Compares the column names as text, not as pointers. The result points into the vector passed in,
// so it must not outlive that vector; null means the column has no cell.
const FigureCell* Cell(const std::vector<FigureCell>& cells, const char* column)
{
    for (const FigureCell& cell : cells)
        if (std::string(cell.column) == column)
            return &cell;
    return nullptr;
}

std::string Text(const std::vector<FigureCell>& cells, const char* column)
{
    const FigureCell* cell = Cell(cells, column);
    return cell ? cell->text : "<none>";
}

// nullopt covers two cases: the column has no cell, or its cell carries no colour. Pair it with a
// Text check where the difference matters.
std::optional<COLORREF> Colour(const std::vector<FigureCell>& cells, const char* column)
{
    const FigureCell* cell = Cell(cells, column);
    if (!cell || !cell->coloured)
        return std::nullopt;
    return cell->colour;
}

itemAccount Account(bool margin, bool cfd)
{
    itemAccount account;
    account.main.id = 7;
    std::snprintf(account.main.name, sizeof account.main.name, "ACC07");
    account.main.flags = 1;
    account.SetMargin(margin).SetCFD(cfd);
    return account;
}

// Open buying power is divided by the multiplier for a known cash account only: 50000 / 2 = 25000
// and 50000 / 4 = 12500, while margin keeps 50000. The text is padded on the left to ten
// characters.
TEST(AccountRowFigures, OpenBuyingPowerAndType)
{
    struct Case
    {
        const char* what;
        bool known, margin, cfd;
        double multiplier;
        const char* openBP;
        const char* type;
    } cases[] = {
        {"cash: divided by the multiplier, padded", true, false, false, 2, "  25000.00", "1"},
        {"margin: as sent", true, true, false, 2, "  50000.00", "2"},
        {"margin CFD", true, true, true, 2, "  50000.00", "2-CFD"},
        {"cash CFD", true, false, true, 4, "  12500.00", "1-CFD"},
        {"unknown account: as sent", false, false, false, 2, "  50000.00", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const itemAccount account = Account(c.margin, c.cfd);
        itemEquity equity;
        equity.openBuyingPower = 50000;
        // A null account stands for equity that arrived without an account record; the account
        // built above is then left unused.
        const auto cells = accountfigures::EquityFigures(c.known ? &account : nullptr, equity, 0xFFFF, {}, c.multiplier);
        EXPECT_EQ(Text(cells, col::kOpenBP), c.openBP);
        // A null type marks the unknown account, which has no record to take a type from.
        if (c.type)
            EXPECT_EQ(Text(accountfigures::AccountInfo(account, 0x8, "Open", "CFD"), col::kType), c.type);
        else
            EXPECT_EQ(Text(cells, col::kRealized), "<none>"); // only the mask's cells without a record
    }
}

// Each mask bit asked for brings its own cells: 0 gives none, 0x2 the name alone, 0x8 the status
// without the name. The status word is the caller's, so a translated one passes through unchanged.
TEST(AccountRowFigures, AccountInfoFollowsTheMask)
{
    const itemAccount account = Account(true, false);
    EXPECT_EQ(accountfigures::AccountInfo(account, 0, "Open", "CFD").size(), 0u);
    const auto name = accountfigures::AccountInfo(account, 0x2, "Open", "CFD");
    ASSERT_EQ(name.size(), 1u);
    EXPECT_EQ(name[0].text, "ACC07");
    const auto status = accountfigures::AccountInfo(account, 0x8, "Offen", "CFD");
    EXPECT_EQ(Text(status, col::kStatus), "Offen");
    EXPECT_EQ(Text(status, col::kAccount), "<none>");
}

// The expected figures can be worked out by hand. For "gains", the total is 100 + 50 = 150 and
// live equity is 10000 + 50 - 0 = 10050, so leverage is 1000 / 10050 = 0.10 and the margin ratio
// 10050 / 5000 = 201 percent. Unused buying power is 10000 + 2 * 150 - 1000 - 0 = 9300. With no
// initial margin the ratio reads 100.
TEST(AccountRowFigures, LiveFiguresOfAnAccountRow)
{
    struct Case
    {
        const char* what;
        double realized, unrealized, marketValue, equity, endOfDay, initialMargin, held;
        const char* total;
        std::optional<COLORREF> realizedColour, totalColour;
        const char* liveLeverage;
        const char* marginRatio;
        const char* unused;
    } cases[] = {
        {"gains", 100, 50, 1000, 10000, 0, 5000, 0, "$150.00", kGreen, kGreen, "0.10", "201", "$9300.00"},
        {"losses", -100, -50, 0, 10000, 0, 0, 0, "$-150.00", kRed, kRed, "0.00", "100", "$9700.00"},
        {"realized back to 0 carries no colour", 0, 25, 0, 0, 25, 0, 0, "$25.00", std::nullopt, kGreen, "-1.00",
         "100", "$10000.00"},
        {"live equity 0 gives leverage -1", 0, 0, 500, 0, 0, 0, 200, "$0.00", std::nullopt, std::nullopt, "-1.00",
         "100", "$9300.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const itemAccount account = Account(true, false);
        itemEquity equity;
        equity.openBuyingPower = 10000;
        equity.leverage = 2;
        equity.dayGainLoss = c.realized;
        equity.equity = c.equity;
        // End-of-day unrealized is taken off live equity but not off the total: in the third case
        // 0 + 25 - 25 leaves no equity, hence leverage -1, while the total still shows $25.00.
        equity.endOfDayUnrealized = c.endOfDay;
        equity.initialMargin = c.initialMargin;
        equity.heldBuyingPower = c.held;
        accountfigures::AccountTotals totals;
        totals.unrealized = c.unrealized;
        totals.marketValue = c.marketValue;
        // The mask is 0 here, so the live figures must come whatever the mask says.
        const auto cells = accountfigures::EquityFigures(&account, equity, 0, totals, 2);
        EXPECT_EQ(Text(cells, col::kTotalPL), c.total);
        EXPECT_EQ(Colour(cells, col::kRealized), c.realizedColour);
        EXPECT_EQ(Colour(cells, col::kTotalPL), c.totalColour);
        EXPECT_EQ(Text(cells, col::kLiveLeverage), c.liveLeverage);
        EXPECT_EQ(Text(cells, col::kMarginRatio), c.marginRatio);
        EXPECT_EQ(Text(cells, col::kUnusedBP), c.unused);
        EXPECT_EQ(Colour(cells, col::kMarketValue), std::nullopt);
        EXPECT_EQ(Text(cells, col::kOpenBP), "<none>"); // mask 0
    }
}

// Zero shares still show "0", but zero liquidity gives no cell at all. Removed liquidity is summed
// as a negative number and shown without its sign, so -100 reads "100".
TEST(AccountRowFigures, SharesAndLiquidityOfOpenTrades)
{
    struct Case
    {
        int64_t shares, added, removed;
        const char* sharesText;
        const char* addedText;
        const char* removedText;
    } cases[] = {
        {0, 0, 0, "0", "<none>", "<none>"},
        {300, 200, -100, "300", "200", "100"},
        {100, 0, -100, "100", "<none>", "100"},
    };
    const itemAccount account = Account(false, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sharesText);
        accountfigures::AccountTotals totals;
        totals.shares = c.shares;
        totals.added = c.added;
        totals.removed = c.removed;
        const auto cells = accountfigures::EquityFigures(&account, itemEquity{}, 0xFFFF, totals, 2);
        EXPECT_EQ(Text(cells, col::kShares), c.sharesText);
        EXPECT_EQ(Text(cells, col::kAddedLiquidity), c.addedText);
        EXPECT_EQ(Text(cells, col::kRemovedLiquidity), c.removedText);
    }
}

// The share count is stored without a sign; type 3 adds the minus, except at 0. The total's colour
// follows realized plus unrealized: 0 - 20 is red, 40 + 0 is green. Average cost shows only the
// decimals it has.
TEST(AccountRowFigures, PositionRows)
{
    struct Case
    {
        const char* what;
        uint8_t type;
        int32_t shares;
        double avgCost, realized, unrealized, value;
        const char* sharesText;
        const char* avgText;
        const char* valueText;
        std::optional<COLORREF> realizedColour, totalColour;
    } cases[] = {
        {"a short shows a minus and a negative value", 3, 100, 12.5, 0, -20, -1300, "-100", "12.5", "  -1300.00",
         std::nullopt, kRed},
        {"a covered short reads 0, not -0", 3, 0, 12.5, 40, 0, 0, "0", "12.5", "      0.00", kGreen, kGreen},
        {"cash long", 1, 300, 88.4012, 120.75, 30, 26550, "300", "88.4012", "  26550.00", kGreen, kGreen},
        {"no quote: zeros", 2, 150, 101.8, -5, 0, 0, "150", "101.8", "      0.00", kRed, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        itemPosition position;
        position.type = c.type;
        position.shares = c.shares;
        position.avgCost = c.avgCost;
        position.realized = c.realized;
        itemPosition::Values values;
        values.unrealized = c.unrealized;
        values.bid = 12.99;
        values.ask = 13.01;
        // The position value is worked out by the caller and passed in; only its formatting is
        // checked here.
        const auto cells = accountfigures::PositionFigures(position, "ACC07", values, c.value);
        EXPECT_EQ(Text(cells, col::kShares), c.sharesText);
        EXPECT_EQ(Text(cells, col::kAvgCost), c.avgText);
        EXPECT_EQ(Text(cells, col::kPositionValue), c.valueText);
        EXPECT_EQ(Text(cells, col::kBid), "12.99");
        EXPECT_EQ(Text(cells, col::kAsk), "13.01");
        EXPECT_EQ(Text(cells, col::kAccount), "ACC07");
        EXPECT_EQ(Colour(cells, col::kRealized), c.realizedColour);
        EXPECT_EQ(Colour(cells, col::kTotalPL), c.totalColour);
    }
}

// The sign is decided after rounding to two decimals: -0.004 would print as -0.00 and must lose
// its minus, while -0.01 must keep it.
TEST(AccountRowFigures, FiguresThatRoundToZeroShowNoSign)
{
    // A flat short (0 shares) has a value of -0 and, with the ask above its cost, an
    // unrealized -0; a P&L of a few thousandths below 0 shows as 0 too.
    const struct
    {
        const char* what;
        double value, unrealized;
        const char* valueText;
        const char* unrealizedText;
    } positions[] = {
        {"a flat short", -0.0, -0.0, "      0.00", "$0.00"},
        {"thousandths below 0", -0.004, -0.001, "      0.00", "$0.00"},
        {"a cent below 0 keeps its sign", -0.01, -0.02, "     -0.01", "$-0.02"},
    };
    for (const auto& c : positions) {
        SCOPED_TRACE(c.what);
        itemPosition position;
        position.type = itemPosition::kShortType;
        itemPosition::Values values;
        values.unrealized = c.unrealized;
        const auto cells = accountfigures::PositionFigures(position, "ACC07", values, c.value);
        EXPECT_EQ(Text(cells, col::kPositionValue), c.valueText);
        EXPECT_EQ(Text(cells, col::kUnrealized), c.unrealizedText);
        // Realized is left at its default, so the total has to read the same as the unrealized
        // figure.
        EXPECT_EQ(Text(cells, col::kTotalPL), c.unrealizedText);
    }

    // The account of a flat short with a live equity below 0: a market value of 0 over it
    // is a live leverage of -0.
    const itemAccount account = Account(true, false);
    itemEquity equity;
    // Any live equity other than 0 avoids the -1 leverage case, so the division 0 / -500 really
    // takes place.
    equity.equity = -500;
    accountfigures::AccountTotals totals;
    totals.unrealized = -0.0;
    const auto cells = accountfigures::EquityFigures(&account, equity, 0xFFFF, totals, 2);
    EXPECT_EQ(Text(cells, col::kUnrealized), "$0.00");
    EXPECT_EQ(Text(cells, col::kTotalPL), "$0.00");
    EXPECT_EQ(Text(cells, col::kMarketValue), "$0.00");
    EXPECT_EQ(Text(cells, col::kLiveLeverage), "0.00");
    // A true negative keeps its minus; only a rounded zero drops it.
    EXPECT_EQ(Text(cells, col::kLiveEquity), "-500");
}

} // namespace
