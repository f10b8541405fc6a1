/*
 * Checks the pure parts of the risk screen, without opening it: which accounts pass the filters,
 * what colour a row takes, what text its cells show and which settings are used when stored ones
 * are out of range or zero. The row tests build an account and a set of figures by hand and
 * compare the result with tables of cases. The settings tests write a configuration file into a
 * temporary directory, open it through the shared DBHelper and only then load, so each changed
 * setting needs a new open and a new load.
 */
#include "client/managers/risk/RiskAccountRows.h"
#include "client/managers/risk/RiskCtrlSettings.h"
#include "core/DBHelper.h"
#include "records/itemAccount.h"
#include "tests/client/ShellFixture.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

namespace {

// The first three texts are what the user would type as filters, the next three describe the
// account row tested against them. The cases are filled by position, so the order of the fields
// must not change.
struct FilterCase
{
    const char* account;
    const char* trader;
    const char* branch;
    const char* name;
    const char* traders;
    const char* branchShort;
    bool shown;
};

class RiskFilters : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(RiskFilters, ApplyTheScreenRules)
{
    const FilterCase& c = GetParam();
    const riskrows::Filters filters{c.account, c.trader, c.branch};
    EXPECT_EQ(filters.Pass(c.name, c.traders, c.branchShort), c.shown)
        << c.account << "|" << c.trader << "|" << c.branch;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RiskFilters,
    ::testing::Values(
        // Empty filters pass everything.
        FilterCase{"", "", "", "ZEB01", "zed,ann", "ZEB", true},
        // Account: the name begins with the filter, case-sensitive.
        FilterCase{"ZEB", "", "", "ZEB01", "", "ZEB", true}, FilterCase{"zeb", "", "", "ZEB01", "", "ZEB", false},
        FilterCase{"EB0", "", "", "ZEB01", "", "ZEB", false},
        // Branch: a shorter part of the short name hides it; a longer text that begins with it shows it.
        FilterCase{"", "", "ZE", "ZEB01", "", "ZEB", false}, FilterCase{"", "", "ZEBRA", "ZEB01", "", "ZEB", true},
        FilterCase{"", "", "NY", "ZEB01", "", "ZEB", false},
        // A blank short name (no branch) passes every branch filter.
        FilterCase{"", "", "NY", "X1", "", " ", true}, FilterCase{"", "", "NY", "X1", "", "", true},
        // Trader: at the start or right after a comma.
        FilterCase{"", "ann", "", "A", "mark,ann", "NY", true}, FilterCase{"", "mark", "", "A", "mark,ann", "NY", true},
        // Only the first occurrence counts: "ar" first occurs inside "mark".
        FilterCase{"", "ar", "", "A", "mark,arnold", "NY", false},
        FilterCase{"", "nn", "", "A", "mark,ann", "NY", false}));

// The live equity that the colour rules read is in the row figures, not here, so callers that need
// both set both.
itemAccount EquityAccount(double equity, double openEquity)
{
    itemAccount account(7);
    account.main.flags = 1;
    account.equity.equity = equity;
    account.equity.openEquity = openEquity;
    return account;
}

TEST(RiskRowColour, EachRuleOverridesTheOnesBefore)
{
    // COLORREF holds blue, green, red from the high byte down, so 0x0000FF is red and 0x00FF00
    // green. This text colour equals neither, so getting it back shows that no rule applied.
    const COLORREF text = 0x123456;
    struct Case
    {
        const char* what;
        uint32_t flags;
        // The order matters to the initialisers below: in the leverage case, 1000 is live equity,
        // 40.01 leverage, 50 margin call and the last 1000 open equity.
        double liveEquity, leverage, marginCall, openEquity;
        COLORREF colour;
    } cases[] = {
        {"quiet", 0, 1000, 1, 50, 1000, text},
        {"gain flag", kRiskGain, 1000, 1, 50, 1000, 0x00FF00},
        {"loss flag", kRiskLoss, 1000, 1, 50, 1000, 0x0000FF},
        {"leverage over 40 beats the gain flag", kRiskGain, 1000, 40.01, 50, 1000, 0x0000FF},
        {"leverage of exactly 40", 0, 1000, 40, 50, 1000, text},
        {"no live equity with open equity", 0, 0, 1, 50, 1000, 0x0000FF},
        {"no live equity, no open equity", 0, 0, 1, 50, 0, text},
        {"margin call below 2 with live equity", 0, 1000, 1, 1.99, 1000, 0x0000FF},
    };
    for (const Case& c : cases) {
        const itemAccount account = EquityAccount(c.liveEquity, c.openEquity);
        riskrows::RowFigures figures;
        figures.flagWord = c.flags;
        figures.bp.liveEquity = c.liveEquity;
        figures.bp.liveLeverage = c.leverage;
        figures.bp.percentOverOvernight = c.marginCall;
        // The limit of 40 is passed in and is exclusive: 40.01 turns the row red, 40 leaves it
        // alone.
        EXPECT_EQ(riskrows::RowColour(account, figures, text, 40), c.colour) << c.what;
    }
}

TEST(RiskRowCells, TypeLockAndFigures)
{
    itemAccount account = EquityAccount(1000, 1000);
    account.SetMargin(true).SetCFD(true).SetFlagBit29(true);
    account.main.lossAlert = 500;
    account.equity.openBuyingPower = 2500.5;
    riskrows::RowFigures figures;
    // With both flags set, the alert cell lists loss before gain, each followed by a comma.
    figures.flagWord = kRiskLoss | kRiskGain;
    figures.realized = -10;
    figures.unrealized = 2.5;
    figures.shares = -300;
    const auto cells = riskrows::Cells(account, figures, "mark", "ZEB", "CFD");
    EXPECT_EQ(cells[riskrows::Type], "2-CFD");
    EXPECT_EQ(cells[riskrows::Lock], "Y");
    EXPECT_EQ(cells[riskrows::Alert], "PL,G,");
    // Realized plus unrealized: -10 + 2.5 = -7.5, shown with two decimals, while the share count
    // has none.
    EXPECT_EQ(cells[riskrows::TotalPL], "-7.50");
    EXPECT_EQ(cells[riskrows::AlertPL], "500.00");
    EXPECT_EQ(cells[riskrows::OpenBP], "2500.50");
    EXPECT_EQ(cells[riskrows::PosShares], "-300");
    EXPECT_EQ(cells[riskrows::Branch], "ZEB");
}

TEST(RiskRowCells, FiguresThatRoundToZeroShowNoSign)
{
    itemAccount account = EquityAccount(1000, 1000);
    const struct
    {
        const char* what;
        // Plain two-decimal formatting would turn -0.004 into "-0.00"; the sign may stay only when
        // a digit other than 0 is left, as in -0.01.
        double zero; // every signed figure of the row
        const char* text;
    } cases[] = {
        {"-0 of a flat short", -0.0, "0.00"},
        {"thousandths below 0", -0.004, "0.00"},
        {"a cent below 0", -0.01, "-0.01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        riskrows::RowFigures figures;
        figures.unrealized = c.zero;
        figures.marketValue = c.zero;
        figures.bp.liveLeverage = c.zero;
        figures.bp.unusedBuyingPower = c.zero;
        account.equity.heldBuyingPower = 0;
        const auto cells = riskrows::Cells(account, figures, "mark", "ZEB", "CFD");
        EXPECT_EQ(cells[riskrows::Unrealized], c.text);
        // Realized is not set above, so the total equals the unrealized figure only while new
        // figures start at zero.
        EXPECT_EQ(cells[riskrows::TotalPL], c.text);
        EXPECT_EQ(cells[riskrows::MarketValue], c.text);
        EXPECT_EQ(cells[riskrows::LiveLeverage], c.text);
        EXPECT_EQ(cells[riskrows::UnusedBP], c.text);
    }
}

class RiskSettings : public ::testing::Test
{
protected:
    // Each replacement maps a piece of the fixture's settings text to what stands in its place. A
    // failed ASSERT here leaves only this helper, and the calling test goes on.
    void Open(const std::map<std::string, std::string>& replacements)
    {
        dir.WriteFile("QelConfig.xml", FixtureSettings(replacements));
        ASSERT_EQ(DBHelper::GetInstance().Open(dir.Path()), 1);
    }
    TempProgramDir dir;
};

TEST_F(RiskSettings, RefreshOutsideOneToSixtyIsTwo)
{
    const struct
    {
        const char* stored;
        int used;
    } cases[] = {{"<REFRESH>0</REFRESH>", 2}, {"<REFRESH>61</REFRESH>", 2}, {"", 2}, {"<REFRESH>60</REFRESH>", 60},
                 {"<REFRESH>1</REFRESH>", 1}};
    // Both ends of the range are allowed: 1 and 60 are kept, 0 and 61 fall back to 2. The empty
    // replacement removes the element, which also gives 2.
    for (const auto& c : cases) {
        Open({{"<REFRESH>2</REFRESH>", c.stored}});
        EXPECT_EQ(RiskCtrlSettings::Load().refresh, c.used) << c.stored;
    }
}

TEST_F(RiskSettings, ColourGroupsThatAddUpToZeroTakeTheirDefaults)
{
    // With the fixture unchanged, the stored colours of each group add up to 0, so defaults apply:
    // dark red for short, dark blue for margin, black for cash, on white.
    Open({});
    RiskCtrlSettings s = RiskCtrlSettings::Load();
    EXPECT_EQ(s.shortText, 0x60u);
    EXPECT_EQ(s.marginText, 0x600000u);
    EXPECT_EQ(s.cashText, 0u);
    EXPECT_EQ(s.positionBack, 0xFFFFFFu);
    EXPECT_EQ(s.accountText, 0u);
    EXPECT_EQ(s.accountBack, 0xFFFFFFu);
    EXPECT_EQ(s.font, "Arial,-12,0,700,0,0,1240668");

    // One stored colour keeps the others of its group at 0 (black).
    Open({{"<CP_CASH>0</CP_CASH>", "<CP_CASH>255</CP_CASH>"}});
    // The earlier settings are a copy in s, so they must be loaded again. The position group now
    // adds up to 255 and is taken as stored, black background included; the account group still
    // adds up to 0 and keeps its white default.
    s = RiskCtrlSettings::Load();
    EXPECT_EQ(s.cashText, 255u);
    EXPECT_EQ(s.shortText, 0u);
    EXPECT_EQ(s.positionBack, 0u);
    EXPECT_EQ(s.accountBack, 0xFFFFFFu);
}

} // namespace
