// The commission of a ticket under a deal: both schedule forms with their tiers, the
// switch between them, and the per-route ECN and liquidity fees.
#include "records/DealCommission.h"
#include "records/itemDeal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The symbol matters beyond its text, because Kind() tells equities, options and futures apart by
// it. The copy leaves the last byte of secsym as the ticket initialised it. Without the market
// flag a ticket counts as a limit order and takes limitAdjust.
CommissionTicket Ticket(const char* symbol, int32_t shares, bool market = false)
{
    CommissionTicket ticket;
    std::strncpy(ticket.secsym, symbol, sizeof ticket.secsym - 1);
    ticket.shares = shares;
    if (market)
        ticket.status |= CommissionTicket::kMarket;
    return ticket;
}

class DealCommission : public ::testing::Test
{
protected:
    // Stored deals and route rules outlive a test. A deal 0 left behind would supply inherited
    // values to the next test's deals.
    void TearDown() override
    {
        DeleteAllDeals();
        DeleteAllRouteRules();
    }
};

// The commission is base, plus the limit or market adjustment, plus the rate on the shares inside
// the band, cut at maxComm. For a limit order of 2000 shares the band ends at 1000, so 1 + 0.5 +
// 10 = 11.5 becomes 8. A market order of 500 gives 1 + 2 + 5 = 8 and just meets the maximum. Zero
// shares still pay base and adjustment.
TEST_F(DealCommission, FirstFormChargesTheShareBandWithinTheMaximum)
{
    itemDeal deal;
    deal.chargeFrom = 0;
    deal.chargeTo = 1000;
    deal.ratePerShare = 0.01;
    deal.baseComm = 1;
    deal.limitAdjust = 0.5;
    deal.marketAdjust = 2;
    deal.maxComm = 8;
    struct Case
    {
        int32_t shares;
        bool market;
        double commission;
    };
    const Case cases[] = {
        {500, false, 6.5}, {2000, false, 8}, {500, true, 8}, {100, true, 4}, {0, false, 1.5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GetPureCommission(deal, Ticket("IBM", c.shares, c.market)), c.commission, 1e-9) << c.shares;

    // Shares below "Charge Share From" pay no rate.
    deal.chargeFrom = 200;
    EXPECT_NEAR(GetPureCommission(deal, Ticket("IBM", 150)), 1.5, 1e-9);
    // The lower bound is subtracted from the shares: (300 - 200) * 0.01 = 1 on top of the 1.5.
    EXPECT_NEAR(GetPureCommission(deal, Ticket("IBM", 300)), 2.5, 1e-9);
}

// Deal 5 names no default deal, so the walk goes to deal 0. Its own rate wins over the root's: 1 +
// 100 * 0.02 = 3. At 1000 shares 1 + 20 is cut to its own maximum of 5. The adjustments are set in
// neither deal and add nothing.
TEST_F(DealCommission, FirstFormTakesUnsetValuesFromTheDefaultDeals)
{
    itemDeal& root = *FindOrCreateDeal(0);
    root.baseComm = 1;
    root.ratePerShare = 0.01;
    root.chargeFrom = 0;
    itemDeal& deal = *FindOrCreateDeal(5);
    deal.ratePerShare = 0.02;
    deal.maxComm = 5;
    EXPECT_NEAR(GetPureCommission(deal, Ticket("IBM", 100)), 3, 1e-9) << "base 1 inherited, no upper share bound";
    EXPECT_NEAR(GetPureCommission(deal, Ticket("IBM", 1000)), 5, 1e-9);
}

// The tiers are cumulative: a range is the upper end of its tier, and its rate applies to the part
// of the quantity that falls inside. 2000 shares pay 100 * 0.02, 400 * 0.01 and 500 * 0.005; what
// lies above the last range is free. Futures have their own base but share the contract tiers with
// options.
TEST_F(DealCommission, SecondFormChargesTiersByTicketKind)
{
    itemDeal deal;
    std::strcpy(deal.note, ".second.tiers");
    DealTiers tiers;
    tiers.equityBase = 1;
    tiers.shareRate[0] = 0.02f, tiers.shareRange[0] = 100;
    tiers.shareRate[1] = 0.01f, tiers.shareRange[1] = 500;
    tiers.shareRate[2] = 0.005f, tiers.shareRange[2] = 1000;
    tiers.optionBase = 1.5f;
    tiers.contractRate[0] = 0.75f, tiers.contractRange[0] = 10;
    tiers.contractRate[1] = 0.5f, tiers.contractRange[1] = 20;
    tiers.futuresBase = 3;
    deal.SetTiers(tiers);
    // The form is recognised by the note's prefix, so this also shows that SetTiers leaves the
    // note alone.
    ASSERT_TRUE(IsSecondForm(deal));
    struct Case
    {
        const char* symbol;
        int32_t shares;
        char kind;
        double commission;
    };
    const Case cases[] = {
        {"IBM", 50, 'E', 2},
        {"IBM", 300, 'E', 1 + 2 + 2},
        {"IBM", 2000, 'E', 1 + 2 + 4 + 2.5},
        {"+IBM AB", 3, 'O', 1.5 + 3 * 0.75},
        {"+IBM AB", 15, 'O', 1.5 + 7.5 + 2.5},
        {"+IBM AB", 40, 'O', 1.5 + 7.5 + 5},
        {"ES+", 12, 'F', 3 + 7.5 + 1},
        {"E+", 12, 'E', 1 + 12 * 0.02}, // two characters: an equity
    };
    for (const Case& c : cases) {
        const CommissionTicket ticket = Ticket(c.symbol, c.shares);
        EXPECT_EQ(ticket.Kind(), c.kind) << c.symbol;
        // The tiers are floats, and 0.02f is not exactly 0.02, hence the wider tolerance than in
        // the first form.
        EXPECT_NEAR(GetPureCommission(deal, ticket), c.commission, 1e-5) << c.symbol << " " << c.shares;
    }
}

// The 15 characters of "house deal 2024" stay 15 because the prefix pushes out the last eight, and
// switching back yields "house d", not the full text. A short note grows instead. The first form
// has no mark of its own: choosing it just removes the other prefix.
TEST_F(DealCommission, SwitchingTheScheduleFormKeepsTheNoteLength)
{
    struct Case
    {
        const char* note;
        const char* form;
        const char* after;
    };
    const Case cases[] = {
        {"house deal 2024", ".second.", ".second.house d"},
        {"short", ".second.", ".second.short"},
        {"", ".second.", ".second."},
        {".second.house d", ".first.", "house d"},
        {".second.x", ".second.", ".second.x"},
        {"plain", ".first.", "plain"},
    };
    for (const Case& c : cases) {
        itemDeal deal;
        std::strcpy(deal.note, c.note);
        SetScheduleForm(deal, c.form);
        EXPECT_STREQ(deal.note, c.after) << c.note << " -> " << c.form;
    }
    // A note filled up to its terminator has no room for the prefix, so the tail must give way
    // rather than run over the array.
    itemDeal longNote;
    std::memset(longNote.note, 'n', sizeof longNote.note - 1);
    SetScheduleForm(longNote, ".second.");
    EXPECT_EQ(std::strlen(longNote.note), 255u);
    EXPECT_TRUE(IsSecondForm(longNote));
}

// Without liquidity pricing, or without split shares on the ticket, the whole quantity pays the
// removing fee. Otherwise plus shares pay the adding fee and minus shares the removing fee: 1.0 -
// 0.2 + 0.6 = 1.4 for 100 and 200. With 301 shares split 200 to 100, the odd share is charged on
// neither side.
TEST_F(DealCommission, LiquidityFeesSplitTheSharesAndFollowTheRouteRule)
{
    itemDeal& root = *FindOrCreateDeal(0);
    itemDealRoute arca;
    std::strcpy(arca.name, "ARCA");
    arca.perTicket = 0.5;
    arca.perExecution = 0.1;
    arca.perShareRemoving = 0.003;
    arca.perShareAdding = -0.002;
    root.AddRoute(arca, false);
    itemDeal& deal = *FindOrCreateDeal(9);
    itemDealRoute own;
    std::strcpy(own.name, "ARCA");
    own.perTicket = 1.0; // overrides the root's; the other fees come from deal 0
    deal.AddRoute(own, false);

    itemRouteRule plain, liquidity, swapped;
    liquidity.liquidity = 1;
    // The swap exchanges the two per-share fees on N and A, turning 1.4 into 1.0 + 0.3 - 0.4 =
    // 0.9. On Q the same rule changes nothing.
    swapped.liquidity = swapped.listedSwap = 1;
    struct Case
    {
        const char* what;
        int32_t shares, plus, minus;
        const char* exchange;
        uint8_t executions;
        const itemRouteRule* rule;
        double fee;
    };
    const Case cases[] = {
        {"no liquidity pricing", 300, 100, 200, "Q", 2, &plain, 1.0 + 0.2 + 300 * 0.003},
        {"no liquidity on the ticket", 300, 0, 0, "Q", 1, &liquidity, 1.0 + 0.1 + 300 * 0.003},
        {"-100 on 300: 100 added, 200 removed", 300, 100, 200, "Q", 0, &liquidity, 1.0 + 100 * -0.002 + 200 * 0.003},
        {"+100 on 300: 200 added, 100 removed", 300, 200, 100, "Q", 0, &liquidity, 1.0 + 200 * -0.002 + 100 * 0.003},
        {"odd split rounds to whole shares", 301, 200, 100, "Q", 0, &liquidity, 1.0 + 200 * -0.002 + 100 * 0.003},
        {"listed swap on N", 300, 100, 200, " N", 0, &swapped, 1.0 + 100 * 0.003 + 200 * -0.002},
        {"listed swap on A", 300, 100, 200, "A", 0, &swapped, 1.0 + 100 * 0.003 + 200 * -0.002},
        {"listed swap elsewhere", 300, 100, 200, "Q", 0, &swapped, 1.0 + 100 * -0.002 + 200 * 0.003},
    };
    for (const Case& c : cases) {
        CommissionTicket ticket = CommissionTicket::ForTest("ARCA", c.shares, c.plus, c.minus, c.exchange);
        ticket.executions = c.executions;
        EXPECT_NEAR(GetLiquidityFee(deal, ticket, *c.rule), c.fee, 1e-9) << c.what;
    }
}

// A SOES ticket is looked up as SOESB from 2000 shares and as SOESA below that. The 7.0 of the
// plain SOES entry would reveal a lookup under the unsplit name.
TEST_F(DealCommission, SoesTicketsTakeTheFeesOfTheirSizeClass)
{
    itemDeal& deal = *FindOrCreateDeal(0);
    for (const auto& [name, fee] : {std::pair{"SOESA", 1.0}, std::pair{"SOESB", 2.0}, std::pair{"SOES", 7.0}}) {
        itemDealRoute entry;
        std::strcpy(entry.name, name);
        entry.perTicket = fee;
        entry.perShareAdding = 0.5; // never looked up for SOES
        deal.AddRoute(entry, false);
    }
    EXPECT_NEAR(GetLiquidityFee(deal, CommissionTicket::ForTest("SOES", 2000, 0, 0, ""), itemRouteRule()), 2.0, 1e-9);
    EXPECT_NEAR(GetLiquidityFee(deal, CommissionTicket::ForTest("SOES", 1999, 0, 0, ""), itemRouteRule()), 1.0, 1e-9);
    itemRouteRule liquidity;
    liquidity.liquidity = 1;
    // The 1000 added shares at 0.5 would cost 500 if the per-share fee applied; the ticket fee
    // stays alone.
    EXPECT_NEAR(GetLiquidityFee(deal, CommissionTicket::ForTest("SOES", 1000, 1000, 0, ""), liquidity), 1.0, 1e-9);
    EXPECT_NEAR(GetLiquidityFee(deal, CommissionTicket::ForTest("ISLD", 1000, 0, 0, ""), itemRouteRule()), 0.0, 1e-9)
        << "a route without entries costs nothing";
}

// ForTest cuts the route to nine characters and takes the first non-blank character of the
// exchange, keeping its case.
TEST_F(DealCommission, TheTestTicketAndItsRule)
{
    const CommissionTicket ticket = CommissionTicket::ForTest("VERYLONGROUTE", 500, 0, 0, "  nyse");
    EXPECT_STREQ(ticket.route, "VERYLONGR");
    EXPECT_EQ(ticket.exchange, 'n');
    EXPECT_FALSE(ticket.HasLiquidity());
    EXPECT_EQ(GetCommissionRule(ticket).liquidity, 0);
    const CommissionTicket withLiquidity = CommissionTicket::ForTest("ARCA", 500, 100, 100, "");
    EXPECT_TRUE(withLiquidity.HasLiquidity());
    // HasLiquidity() goes by the plus and minus shares, not by this field, which stays 0. With no
    // stored rule, GetCommissionRule derives liquidity pricing from that answer.
    EXPECT_EQ(withLiquidity.liquidity, 0);
    EXPECT_EQ(GetCommissionRule(withLiquidity).liquidity, 1);
    CreateRouteRule("ARCA")->listedSwap = 1;
    EXPECT_EQ(GetCommissionRule(withLiquidity).liquidity, 0) << "the stored rule holds";
    EXPECT_EQ(GetCommissionRule(withLiquidity).listedSwap, 1);
}

} // namespace
