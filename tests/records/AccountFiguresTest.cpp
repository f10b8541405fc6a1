// Account figures: the risk summary and its flags, the reporting rule with its delay,
// the short requirement, the buying-power figures, the trade share counts, and the
// account requests (risk flags, equity reset, flat out) byte for byte.
#include "core/ClientConfig.h"
#include "core/time/TimeHelper.h"
#include "net/order/CSocketOrderServer.h"
#include "records/AccountFigures.h"
#include "records/IssueInfo.h"
#include "records/OptInfo.h"
#include "records/RecordLayer.h"
#include "records/SecInfo.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemPosition.h"
#include "records/itemTrade.h"
#include "tests/records/LoggedOnOrderServer.h"
#include "tests/records/OrderServerPacket.h"
#include "tests/support/FakeClock.h"
#include "tools/testserver/PeerPacket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using testpeer::Hex;
using testpeer::PacketWriter;

constexpr uint32_t kAccount = 501;

// Writes prices straight into the shared issue record of the symbol. The pointer is used without a
// null check, so the lookup has to yield a record for a symbol first named here. Positions stored
// for that symbol are then valued from these prices.
void Quote(const char* symbol, double bid, double ask, double last)
{
    IssueInfo* info = GetIssueInfo(symbol, 1);
    info->bid = bid;
    info->ask = ask;
    info->last = last;
}

// Stores a position through UpdatePosition, the mask marking the low sixteen field bits as
// present. No account record is needed for accid: several tests store positions for a neighbouring
// or unknown account to prove that they stay out of the figures.
void Position(uint32_t accid, const char* symbol, uint8_t type, int32_t shares, double avgCost, double serverPnL = 0)
{
    itemPosition p;
    p.accid = accid;
    std::strncpy(p.secsym, symbol, sizeof p.secsym - 1);
    p.type = type;
    p.shares = shares;
    p.avgCost = avgCost;
    p.serverPnL = serverPnL;
    UpdatePosition(p, 0xFFFF);
}

// Gives each test one account, created by running an order server packet through Process as a live
// connection would, so the record layer has to be installed first. The records live in global
// stores, not in the fixture, which is why TearDown empties them and puts both buying-power
// multipliers back to 2 before it uninstalls the layer. Option and security records are not
// emptied here; the tests that make them free them.
class AccountFigures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordLayer();
        Process(PacketWriter::Order(1001).U8(0x01).U16(0x0001).U32(kAccount).Done());
        account = FindAccount(kAccount);
        ASSERT_NE(account, nullptr);
    }
    void TearDown() override
    {
        DeleteAllPositions();
        DeleteAllTrades();
        DeleteAllAccounts();
        FreeAllIssueInfos();
        GetClientConfig().bpMultiplier = 2;
        GetClientConfig().overnightBpMultiplier = 2;
        UninstallRecordLayer();
    }

    // Points into the account store and is not owned here: it must not be used once
    // DeleteAllAccounts has run.
    itemAccount* account = nullptr;
};

// The order of the text is fixed and does not follow the order in which flags are combined: loss
// comes out as PL, ahead of G for gain. A bit outside kRiskFlagBits, here 0x1, adds nothing to the
// text.
TEST_F(AccountFigures, RiskFlagsTextListsTheFlagsInItsOrder)
{
    const struct
    {
        uint32_t flags;
        const char* text;
    } cases[] = {
        {0, ""},
        {kRiskShortRise, "S,"},
        {kRiskGain | kRiskLoss, "PL,G,"},
        {kRiskFlagBits, "PL,T,M,S,G,"},
        {kRiskFlagBits | 0x1, "PL,T,M,S,G,"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(itemAccount::GetRiskFlagsText(c.flags), c.text) << std::hex << c.flags;
}

TEST_F(AccountFigures, RiskSummaryRaisesTheFlagsOfItsLimits)
{
    // Long 100 IBM at 10 (bid 7, last 7.5): -300 unrealized, 25% below the cost.
    // Short 100 XYZ at 20 (ask 23, last 23): -300 unrealized, 15% above the price.
    Quote("IBM", 7, 7.5, 7.5);
    Quote("XYZ", 22.5, 23, 23);
    // The server P&L of the two own positions adds up to 5 + 7 = 12 and their cost to 100 x 10 +
    // 100 x 20 = 3000. The 1000 shares of the next account must show up in none of the sums.
    Position(kAccount, "IBM", itemPosition::kMargin, 100, 10, 5);
    Position(kAccount, "XYZ", itemPosition::kShortType, 100, 20, 7);
    Position(kAccount + 1, "IBM", itemPosition::kCash, 1000, 1);
    // One set of limits with the flags it should raise; the positions stay the same throughout. A
    // limit of 0 switches its check off. Limits are exceeded, not reached: the total loss of 600
    // is 20% of 3000, so a limit of 20 stays quiet and 19 raises the flag. The total drop is also
    // looked at only when a position limit is set, as the row with both at 0 shows. Loss and gain
    // alerts use unrealized plus day result: -600 + 99.99 = -500.01 passes the loss limit of 500,
    // and -600 + 700.5 = 100.5 passes the gain limit of 100.
    struct Case
    {
        const char* what;
        uint8_t shortRise, marginDrop, totalDrop;
        double lossAlert, gainAlert, dayGainLoss;
        uint32_t flags;
    };
    const Case cases[] = {
        {"all limits 0", 0, 0, 90, 0, 0, 0, 0},
        {"short rise 10, margin drop 30", 10, 30, 0, 0, 0, 0, kRiskShortRise},
        {"margin drop 20", 0, 20, 0, 0, 0, 0, kRiskMarginDrop},
        {"total drop 20 of the 3000 cost: 600 is 20%, not above", 0, 50, 20, 0, 0, 0, 0},
        {"total drop 19", 0, 50, 19, 0, 0, 0, kRiskTotalDrop},
        {"total drop without position limits", 0, 0, 1, 0, 0, 0, 0},
        {"loss alert 500 at -500.01", 0, 0, 0, 500, 0, 99.99, kRiskLoss},
        {"loss alert 500 at -500", 0, 0, 0, 500, 0, 100, 0},
        {"gain alert 100", 0, 0, 0, 0, 100, 700.5, kRiskGain},
    };
    for (const Case& c : cases) {
        account->main.shortRise = c.shortRise;
        account->main.marginDrop = c.marginDrop;
        account->main.totalDrop = c.totalDrop;
        account->main.lossAlert = c.lossAlert;
        account->main.gainAlert = c.gainAlert;
        account->equity.dayGainLoss = c.dayGainLoss;
        // A fresh summary for each row, so that no sum can carry over from the row before. The
        // sums must come out the same whichever flags are raised.
        RiskSummary summary;
        EXPECT_EQ(account->GetRiskSummary(false, summary), c.flags) << c.what;
        EXPECT_DOUBLE_EQ(summary.pnl, -600) << c.what;
        EXPECT_DOUBLE_EQ(summary.serverPnL, 12) << c.what;
        EXPECT_DOUBLE_EQ(summary.totalCost, 3000) << c.what;
        EXPECT_EQ(summary.totalShares, 200) << c.what;
        EXPECT_DOUBLE_EQ(summary.dayGainLoss, c.dayGainLoss) << c.what;
    }

    RiskSummary ex;
    account->equity.leverage = 4;
    account->GetRiskSummaryEx(false, ex);
    // 100 x 7.5 for IBM and 100 x 23 for XYZ. The leverage of 4 does not multiply them, as neither
    // symbol is marked non-marginable.
    EXPECT_DOUBLE_EQ(ex.marketValue, 750 + 2300) << "shorts count positive";
    EXPECT_EQ(account->symbols.count("IBM") + account->symbols.count("XYZ"), 2u);
}

// Without a quote there is no price to compare with, so even limits of 1% raise nothing. The
// position still counts its 100 shares and its server P&L of 3, but its cost is left out of the
// total, which keeps the drop percentage from being measured against a cost that has no matching
// P&L.
TEST_F(AccountFigures, APositionWithoutAQuoteRaisesNoFlag)
{
    Position(kAccount, "NOQUOTE", itemPosition::kCash, 100, 10, 3);
    account->main.marginDrop = 1;
    account->main.totalDrop = 1;
    RiskSummary summary;
    EXPECT_EQ(account->GetRiskSummary(false, summary), 0u);
    EXPECT_DOUBLE_EQ(summary.serverPnL, 3);
    EXPECT_EQ(summary.totalShares, 100);
    EXPECT_DOUBLE_EQ(summary.totalCost, 0);
}

// SetRiskFlags returns 0 when the new set is to be reported and 1 when it keeps quiet. It compares
// with the flags stored in the account, which it does not change itself; the report helper stores
// them the way a server answer would, and only after a report. Skipping that step would make the
// next call look like a new change again.
TEST_F(AccountFigures, RaisedFlagsAreReportedAtOnceThenAfterTheAlertDelay)
{
    ScopedTimeZone utc("UTC");
    FakeClock clock(1772704800); // 2026-03-05 10:00 UTC
    account->main.alertDelay = 30;
    // The server answers each report by setting the account's flags (message 1001).
    const auto report = [&](uint32_t flags) {
        const int quiet = account->SetRiskFlags(flags);
        if (!quiet)
            account->SetRiskFlagBits(flags);
        return quiet;
    };
    EXPECT_EQ(report(kRiskShortRise), 0) << "10:00 raised: reported at once";
    EXPECT_EQ(report(kRiskShortRise), 1) << "unchanged";
    clock.AdvanceSeconds(5 * 60);
    EXPECT_EQ(report(0), 0) << "10:05 all cleared: reported";
    clock.AdvanceSeconds(5 * 60);
    EXPECT_EQ(report(kRiskShortRise), 1) << "10:10 raised again within the delay";
    clock.AdvanceSeconds(21 * 60);
    // 10:31 is 31 minutes after the first report but only 26 after the clearing at 10:05, so the
    // delay of 30 runs from the time the flag was reported and not from the time it was cleared.
    EXPECT_EQ(report(kRiskShortRise), 0) << "10:31 the delay has passed";

    // Two raised; clearing one reports nothing, clearing the last reports the empty set.
    EXPECT_EQ(report(kRiskShortRise | kRiskGain), 0) << "a new flag with an empty slot";
    // Called directly and not through the helper, so the account still holds both flags when the
    // next line clears the last one.
    EXPECT_EQ(account->SetRiskFlags(kRiskGain), 1);
    EXPECT_EQ(account->SetRiskFlags(0), 0);
}

// With a delay of 0 a flag that is raised, cleared and raised again is reported all three times,
// although the clock never moves. The SetRiskFlagBits calls in between play the server's answers;
// without the first one, clearing would find nothing set and have no change to report.
TEST_F(AccountFigures, WithoutADelayARaisedFlagIsReportedEachTimeItIsNew)
{
    ScopedTimeZone utc("UTC");
    FakeClock clock(1772704800);
    account->main.alertDelay = 0;
    EXPECT_EQ(account->SetRiskFlags(kRiskLoss), 0);
    account->SetRiskFlagBits(kRiskLoss);
    EXPECT_EQ(account->SetRiskFlags(0), 0);
    account->SetRiskFlagBits(0);
    EXPECT_EQ(account->SetRiskFlags(kRiskLoss), 0);
    EXPECT_EQ(account->main.flags & kRiskFlagBits, 0u) << "the flag word changes only from the server";
}

// The requirement is the short's value at the last price, 100 x 10 = 1000, times 1.5 without the
// flag and times 2 with it. Bid or ask would give 1485 or 1515 in place of 1500. The short without
// a quote has no value and adds nothing.
TEST_F(AccountFigures, ShortRequirementFollowsTheMarginFlag)
{
    Quote("SHRT", 9.9, 10.1, 10);
    Position(kAccount, "SHRT", itemPosition::kShortType, 100, 12);
    Position(kAccount, "SHRT", itemPosition::kMargin, 500, 12); // longs carry nothing
    Position(kAccount, "NOQUOTE", itemPosition::kShortType, 100, 12);
    EXPECT_DOUBLE_EQ(account->GetShortRequirement(), 1500);
    account->SetFlagBit25(true);
    EXPECT_DOUBLE_EQ(account->GetShortRequirement(), 2000);
}

TEST_F(AccountFigures, FiguresTakeOnlyTheAccountsOwnPositions)
{
    // The position map has 32768 chains keyed by account id: 501 + 32768 shares the
    // account's chain, 502 has its own.
    Quote("SHRT", 9.9, 10.1, 10);
    Position(kAccount, "SHRT", itemPosition::kShortType, 100, 12, 5);
    Position(kAccount + 32768, "SHRT", itemPosition::kShortType, 700, 12, 50);
    Position(kAccount + 32768, "OTHER", itemPosition::kMargin, 700, 12, 50);
    Position(kAccount + 1, "SHRT", itemPosition::kShortType, 900, 12, 500);
    // Still 100 x 10 x 1.5: the walk along the chain has to compare the account id of each
    // position, or the 700 shares of the account sharing the chain would be counted too.
    EXPECT_DOUBLE_EQ(account->GetShortRequirement(), 1500);
    RiskSummary summary;
    account->GetRiskSummary(false, summary);
    EXPECT_EQ(summary.totalShares, 100);
    EXPECT_DOUBLE_EQ(summary.serverPnL, 5);
    std::vector<std::string> symbols;
    ForEachPositionOf(kAccount + 32768, [&](itemPosition& p) { symbols.emplace_back(TextOf(p.secsym)); });
    // Sorted because the order in which the walk visits positions is not part of what is being
    // checked.
    std::sort(symbols.begin(), symbols.end());
    EXPECT_EQ(symbols, (std::vector<std::string>{"OTHER", "SHRT"}));
}

// Live equity is the stored equity plus the open P&L less the part already in it from the day
// before: 10000 + 500 - 200 = 10300. The day's gain does not enter it, but it does enter the
// unused buying power: 600 x 4 + 40000 - 20000 = 22400. Equity of 0 or a missing initial margin
// must not lead to a division by zero, so fixed values stand in for the ratios.
TEST_F(AccountFigures, BuyingPowerFigures)
{
    itemEquity& e = account->equity;
    e.equity = 10000;
    e.endOfDayUnrealized = 200;
    e.dayGainLoss = 300;
    e.leverage = 4;
    e.openBuyingPower = 40000;
    e.overnightBuyingPower = 5000;
    e.initialMargin = 8000;
    // P = 500, V = 20000: E = 10300, leverage 20000/10300, unused (500+300-200)x4+40000-20000.
    const BPFigures f = account->GetBPFigures(500, 20000);
    EXPECT_DOUBLE_EQ(f.liveEquity, 10300);
    EXPECT_DOUBLE_EQ(f.liveLeverage, 20000.0 / 10300);
    EXPECT_DOUBLE_EQ(f.unusedBuyingPower, 22400);
    EXPECT_DOUBLE_EQ(f.percentOverOvernight, (10300.0 - 5000) / 10300 * 100);
    EXPECT_DOUBLE_EQ(f.marginRatioPercent, 10300.0 / 8000 * 100);
    EXPECT_DOUBLE_EQ(f.initialMargin, 8000);

    // Zero and negative equity, no initial margin.
    e.initialMargin = 0;
    // 10000 - 9800 - 200 = 0. The leverage is then reported as -1, the overnight percentage as 0
    // and the margin ratio as 100.
    const BPFigures zero = account->GetBPFigures(-9800, 0);
    EXPECT_DOUBLE_EQ(zero.liveEquity, 0);
    EXPECT_DOUBLE_EQ(zero.liveLeverage, -1.0);
    EXPECT_DOUBLE_EQ(zero.percentOverOvernight, 0);
    EXPECT_DOUBLE_EQ(zero.marginRatioPercent, 100);
    const BPFigures brief = account->GetBPFiguresBrief(500, 20000);
    EXPECT_DOUBLE_EQ(brief.unusedBuyingPower, 22400);
    // The full form would give about 51.5 for the same input, so the 0 shows that this field was
    // not worked out.
    EXPECT_DOUBLE_EQ(brief.percentOverOvernight, 0) << "the brief form leaves the rest";
}

TEST_F(AccountFigures, ANonMarginablePositionIsWorthTheLeverageTimesItsValueAndOneTimesWithoutALeverage)
{
    // GADG 100 at a last of 182.01, non-marginable: 18,201.00 once, and a P&L of 100.
    Quote("GADG", 182, 182.02, 182.01);
    SecInfo security;
    std::strcpy(security.symbol, "GADG");
    security.flags = SecInfo::kNonMarginable;
    StoreSecInfo(security, SecInfo::kAllBits, 0);
    // An id that has a position but no account record, so the row for it checks the position's
    // value alone and skips the account figures.
    constexpr uint32_t kUnknownAccount = 777;
    Position(kAccount, "GADG", itemPosition::kMargin, 100, 182.01);
    Position(kUnknownAccount, "GADG", itemPosition::kMargin, 100, 182.01);
    account->equity.openBuyingPower = 50000;
    const struct
    {
        const char* what;
        uint32_t accid;
        double leverage; // of the account record
        double value;    // of the position, of the account's total and of its margin value
        double unused;   // (100 + 0 - 0) x leverage (1 without one) + 50000 - value
    } cases[] = {
        {"no leverage downloaded (0)", kAccount, 0, 18201, 100 + 50000 - 18201},
        {"no account record", kUnknownAccount, 0, 18201, 0},
        {"leverage 2", kAccount, 2, 36402, 200 + 50000 - 36402},
    };
    // The value scales with the leverage, 18201 x 2 = 36402, and a missing leverage counts as 1,
    // not as 0, which would make the position worthless. Unused buying power follows: 100 + 50000
    // - 18201 = 31899 without a leverage and 200 + 50000 - 36402 = 13798 with 2. The full and the
    // brief form have to agree on it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        account->equity.leverage = c.leverage;
        const itemAccount* owner = FindAccount(c.accid);
        // A position row values with its account's leverage, with 1 where the account is unknown.
        const double factor = owner ? owner->GetLeverage() : 1.0;
        EXPECT_NEAR(FindPosition(c.accid, "GADG", itemPosition::kMargin)->GetMarketValue(factor, true), c.value, 1e-6);
        if (!owner)
            continue;
        RiskSummary summary;
        account->GetRiskSummaryEx(true, summary);
        EXPECT_NEAR(summary.marketValue, c.value, 1e-6);
        EXPECT_NEAR(account->GetMarginValue(), c.value, 1e-6);
        EXPECT_NEAR(account->GetBPFigures(100, summary.marketValue).unusedBuyingPower, c.unused, 1e-6);
        EXPECT_NEAR(account->GetBPFiguresBrief(100, summary.marketValue).unusedBuyingPower, c.unused, 1e-6);
    }
    // TearDown does not free security records, and the non-marginable mark on GADG would otherwise
    // stay for the tests that run later.
    FreeAllSecInfos();
}

// Two DEMO calls held at 4.59 with the option quoted 4.52 / 4.62, last 4.54: worth
// 2 x 100 x 4.54 = 908.00, in the position and in the account's figures.
TEST_F(AccountFigures, AnOptionPositionIsWorthItsLastTimesItsContractSize)
{
    FakeClock clock;
    GetMarketTimer().SetServerTime(kTestNow, 2026, 3, 5, 11, 0, 0); // trading hours: bid basis
    OptInfo* option = GetOptInfoBySymbol("DEMO\\27C125", "DEMO");
    ASSERT_NE(option, nullptr);
    option->contractSize = 100;
    option->bid = 4.52;
    option->ask = 4.62;
    option->last = 4.54;
    // Positions name an option with a leading plus sign, while the option record is looked up
    // without it. The contract size of 100 set above turns 2 contracts into 200 shares.
    Position(kAccount, "+DEMO\\27C125", itemPosition::kMargin, 2, 4.59);
    Position(kAccount, "+DEMO\\27C125", itemPosition::kShortType, 1, 4.70);
    itemEquity& e = account->equity;
    e.equity = 10000;
    e.leverage = 4;
    e.openBuyingPower = 40000;

    // The leverage of 4 passed here leaves 908.00 as it is: this option is not scaled the way a
    // non-marginable stock is.
    EXPECT_NEAR(FindPosition(kAccount, "+DEMO\\27C125", itemPosition::kMargin)->GetMarketValue(4, true), 908.00, 1e-9);
    const itemPosition* shortCall = FindPosition(kAccount, "+DEMO\\27C125", itemPosition::kShortType);
    // 1 x 100 x 4.54, negative when the second argument asks for a signed value and positive when
    // it does not.
    EXPECT_NEAR(shortCall->GetMarketValue(1, true), -454.00, 1e-9);
    EXPECT_NEAR(shortCall->GetMarketValue(1, false), 454.00, 1e-9);

    // Unrealized (4.52 - 4.59) x 200 = -14.00 and (4.70 - 4.62) x 100 = 8.00; the market
    // value counts both positive: 1362.00.
    RiskSummary summary;
    account->GetRiskSummaryEx(true, summary);
    EXPECT_NEAR(summary.pnl, -6.00, 1e-9);
    EXPECT_NEAR(summary.marketValue, 1362.00, 1e-9);
    const BPFigures figures = account->GetBPFigures(summary.pnl, summary.marketValue);
    EXPECT_NEAR(figures.liveEquity, 9994.00, 1e-9);
    EXPECT_NEAR(figures.liveLeverage, 1362.00 / 9994.00, 1e-12);
    EXPECT_NEAR(figures.unusedBuyingPower, -6.00 * 4 + 40000 - 1362.00, 1e-9); // 38614.00
    // Option records are not among those TearDown frees, so the test removes its own.
    FreeAllOptInfos();
}

TEST_F(AccountFigures, CashAccountsShowScaledBuyingPowerAndMarginValue)
{
    Quote("CASH1", 9, 11, 10);
    Position(kAccount, "CASH1", itemPosition::kCash, 100, 8);
    Position(kAccount, "CASH1", itemPosition::kShortType, 10, 8);
    // The two multipliers differ so that a mix-up shows: open buying power is divided by the
    // first, 8000 / 2 = 4000, and overnight buying power by the second, 4000 / 4 = 1000.
    GetClientConfig().bpMultiplier = 2;
    GetClientConfig().overnightBpMultiplier = 4;
    itemEquity& e = account->equity;
    e.openBuyingPower = 8000;
    e.overnightBuyingPower = 4000;
    e.currentBuyingPower = 6000;
    e.heldBuyingPower = 1000;

    // Cash account: values as they are, shorts negative; buying power divided down.
    EXPECT_DOUBLE_EQ(account->GetMarginValue(), 1000 - 100);
    RiskViewBuyingPower cash = account->GetRiskViewBuyingPower(900);
    EXPECT_DOUBLE_EQ(cash.openBuyingPower, 4000);
    EXPECT_DOUBLE_EQ(cash.overnightBuyingPower, 1000);
    EXPECT_DOUBLE_EQ(cash.currentBuyingPower, 6000);
    // The 150 is the short requirement, 10 shares x 10 x 1.5. Current buying power less the held
    // 1000 and this requirement is 4850, halved to 2425 for a cash account. The current figure
    // itself is shown undivided, yet goes into the account value divided by 2, as 3000.
    EXPECT_DOUBLE_EQ(cash.availableBuyingPower, (6000 - 1000 - 150) / 2.0);
    EXPECT_DOUBLE_EQ(cash.accountValue, 900 + 3000);

    // Margin account: cash positions count N1 times; buying power as stored.
    account->SetMargin(true);
    EXPECT_DOUBLE_EQ(account->GetMarginValue(), 2 * 1000 - 100);
    RiskViewBuyingPower margin = account->GetRiskViewBuyingPower(1900);
    EXPECT_DOUBLE_EQ(margin.openBuyingPower, 8000);
    EXPECT_DOUBLE_EQ(margin.overnightBuyingPower, 4000);
    EXPECT_DOUBLE_EQ(margin.availableBuyingPower, 6000 - 1000 - 150);
    EXPECT_DOUBLE_EQ(margin.accountValue, 1900 + 6000);
}

// A trade counts while it has its open bit. Its shares then go to the total, and to added or
// removed only if the valid bit says that the liquidity bit means something. Total: 100 + 200 +
// 300 = 600. Removed shares are returned as a negative number, -300, and the first trade is in
// neither part.
TEST_F(AccountFigures, TradeSharesSplitTheLiquidity)
{
    constexpr uint32_t kOpen = itemTrade::kOpen, kValid = 1u << 28, kAdded = 1u << 20;
    const struct
    {
        uint32_t id, accid, status;
        int32_t qty;
    } trades[] = {
        {1, kAccount, kOpen, 100},                   // no liquidity indicator
        {2, kAccount, kOpen | kValid | kAdded, 200}, // added
        {3, kAccount, kOpen | kValid, 300},          // removed
        {4, kAccount, kValid | kAdded, 400},         // canceled: not counted
        {5, kAccount + 1, kOpen | kValid, 500},      // another account
    };
    for (const auto& t : trades) {
        itemTrade trade;
        trade.tradeid = t.id;
        trade.accid = t.accid;
        trade.status = t.status;
        trade.qty = t.qty;
        UpdateTrade(trade, 0xFFFFFFFF);
    }
    int64_t added = 0, removed = 0;
    EXPECT_EQ(account->GetTradeShares(added, removed), 600);
    EXPECT_EQ(added, 200);
    EXPECT_EQ(removed, -300);
}

// UpdateTrade takes over just the fields named in the mask. The zeros in the table belong to
// fields that are not sent, so they must leave the stored values alone: the first step sends a
// quantity of 250 and the trade stays open although the status given is 0. Every step checks the
// totals of both accounts, since a move has to take the shares out of one and put them into the
// other.
TEST_F(AccountFigures, TradeSharesFollowEveryChangeOfAStoredTrade)
{
    constexpr uint32_t kOpen = itemTrade::kOpen, kValid = 1u << 28, kAdded = 1u << 20;
    itemTrade trade;
    trade.tradeid = 7;
    trade.accid = kAccount;
    trade.status = kOpen | kValid | kAdded;
    trade.qty = 200;
    UpdateTrade(trade, 0xFFFFFFFF);
    const struct
    {
        const char* what;
        uint32_t mask;
        uint32_t accid, status;
        int32_t qty;
        int64_t shares, added, removed, otherShares;
    } steps[] = {
        {"a fill grows the trade", 1u << 16, kAccount, 0, 250, 250, 250, 0, 0},
        {"the indicator says removed", 1u << 12, kAccount, kOpen | kValid, 0, 250, 0, -250, 0},
        {"moved to another account", 1u << 2, kAccount + 1, 0, 0, 0, 0, 0, 250},
        {"back and closed", (1u << 2) | (1u << 12), kAccount, kValid, 0, 0, 0, 0, 0},
        {"open again", 1u << 12, kAccount, kOpen, 0, 250, 0, 0, 0},
    };
    // The last step brings the 250 shares back to the total without a quantity being sent, but not
    // to added or removed, because its status lacks the valid bit.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        itemTrade change;
        change.tradeid = 7;
        change.accid = step.accid;
        change.status = step.status;
        change.qty = step.qty;
        UpdateTrade(change, step.mask | itemTrade::kBitTradeId);
        int64_t added = 0, removed = 0;
        EXPECT_EQ(account->GetTradeShares(added, removed), step.shares);
        EXPECT_EQ(added, step.added);
        EXPECT_EQ(removed, step.removed);
        EXPECT_EQ(GetTradeShareTotals(kAccount + 1).shares, step.otherShares);
    }
    DeleteAllTrades();
    EXPECT_EQ(GetTradeShareTotals(kAccount).shares, 0);
}

// An account's trades keep the order they were stored in while others leave for another
// account (and come back, at the end); each change of one, after as before, counts in
// its own account only.
TEST_F(AccountFigures, AnAccountsTradesKeepTheirOrderAsTradesComeAndGo)
{
    const auto store = [](uint32_t id, uint32_t accid, int32_t qty, uint32_t mask) {
        itemTrade trade;
        trade.tradeid = id;
        trade.accid = accid;
        trade.status = itemTrade::kOpen;
        trade.qty = qty;
        UpdateTrade(trade, mask);
    };
    const auto idsOf = [](uint32_t accid) {
        std::vector<uint32_t> ids;
        ForEachTradeOfAccount(accid, [&](itemTrade& trade) { ids.push_back(trade.tradeid); });
        return ids;
    };
    for (uint32_t id = 1; id <= 10; ++id)
        store(id, kAccount, 10, 0xFFFFFFFF);
    constexpr uint32_t kMove = itemTrade::kBitTradeId | (1u << 2);
    // The quantity of 0 is not in kMove, so each trade takes its 10 shares along. The other
    // account lists the trades in the order they arrived there, not by id.
    for (uint32_t id : {2u, 4u, 6u, 1u, 8u, 10u}) // past half of them: the list closes up
        store(id, kAccount + 1, 0, kMove);
    EXPECT_EQ(idsOf(kAccount), (std::vector<uint32_t>{3, 5, 7, 9}));
    EXPECT_EQ(idsOf(kAccount + 1), (std::vector<uint32_t>{2, 4, 6, 1, 8, 10}));
    // A new quantity leaves trade 9 where it is, while trade 4, coming back on the next line,
    // loses its old place and goes to the end.
    store(9, kAccount, 25, itemTrade::kBitTradeId | (1u << 16));
    store(4, kAccount, 0, kMove);
    EXPECT_EQ(idsOf(kAccount), (std::vector<uint32_t>{3, 5, 7, 9, 4}));
    EXPECT_EQ(idsOf(kAccount + 1), (std::vector<uint32_t>{2, 6, 1, 8, 10}));
    EXPECT_EQ(GetTradeShareTotals(kAccount).shares, 10 + 10 + 10 + 25 + 10);
    EXPECT_EQ(GetTradeShareTotals(kAccount + 1).shares, 50);
    DeleteAllTrades();
    EXPECT_EQ(idsOf(kAccount), std::vector<uint32_t>{});
}

// The open-trade sums of (account, symbol, position type) follow the trades as they
// arrive, are canceled, change symbol or side and move to another account: each step
// gives the sums a walk over the stored trades gives.
TEST_F(AccountFigures, OpenTradeSumsFollowTheTradesAsTheyArriveAndAreCanceled)
{
    constexpr uint32_t kStatus = itemTrade::kBitTradeId | itemTrade::kBitStatus;
    constexpr uint32_t kAccountBit = 1u << 2;
    const auto store = [](uint32_t id, uint32_t accid, const char* symbol, uint32_t status, int32_t qty, double price,
                          uint32_t mask) {
        itemTrade trade;
        trade.tradeid = id;
        trade.accid = accid;
        std::snprintf(trade.secsym, sizeof trade.secsym, "%s", symbol);
        trade.status = status;
        trade.qty = qty;
        trade.price = price;
        UpdateTrade(trade, mask);
    };
    // What a walk over the stored trades gives (the position manager's rule).
    const auto walked = [](uint32_t accid, std::string_view symbol, int type) {
        // Type 3 takes the short sales, whether cash or not; type 1 takes the remaining cash
        // trades and type 2 the rest. This is worked out from the stored trades alone,
        // independently of GetOpenTradeSums, so that the two can be compared.
        OpenTradeSums sums;
        ForEachTrade([&](itemTrade& t) {
            const bool counts = type == 3 ? t.IsShort() : !t.IsShort() && t.IsCash() == (type == 1);
            if (t.accid != accid || !t.IsOpen() || TextOf(t.secsym) != symbol || !counts)
                return;
            (t.IsBuy() ? sums.buyShares : sums.sellShares) += t.qty;
            (t.IsBuy() ? sums.bought : sums.sold) += t.qty * t.price;
        });
        return sums;
    };
    const auto expectAsWalked = [&](const char* step) {
        for (uint32_t accid : {kAccount, kAccount + 1})
            for (const char* symbol : {"IBM", "MSFT"})
                for (int type : {1, 2, 3}) {
                    // Share counts must match exactly. The money sums get a small tolerance, as
                    // adding the same amounts in another order can round differently.
                    const OpenTradeSums kept = GetOpenTradeSums(accid, symbol, type), sums = walked(accid, symbol, type);
                    EXPECT_EQ(kept.buyShares, sums.buyShares) << step << " " << accid << symbol << type;
                    EXPECT_EQ(kept.sellShares, sums.sellShares) << step << " " << accid << symbol << type;
                    EXPECT_NEAR(kept.bought, sums.bought, 1e-6) << step << " " << accid << symbol << type;
                    EXPECT_NEAR(kept.sold, sums.sold, 1e-6) << step << " " << accid << symbol << type;
                }
    };
    const uint32_t open = itemTrade::kOpen, buy = itemTrade::kBuy, cash = itemTrade::kCash, shortSale = itemTrade::kShort;
    // One trade for each way to be sorted: a margin buy and sell, a cash buy, a short sale,
    // another symbol and another account. The margin buy gives 100 x 140.25 = 14025, and a trade
    // without the buy bit counts as sold.
    store(1, kAccount, "IBM", open | buy, 100, 140.25, 0xFFFFFFFF);
    store(2, kAccount, "IBM", open, 40, 141.5, 0xFFFFFFFF);
    store(3, kAccount, "IBM", open | buy | cash, 10, 139, 0xFFFFFFFF);
    store(4, kAccount, "IBM", open | shortSale, 25, 142, 0xFFFFFFFF);
    store(5, kAccount, "MSFT", open | buy, 300, 101.1, 0xFFFFFFFF);
    store(6, kAccount + 1, "IBM", open | buy, 7, 140, 0xFFFFFFFF);
    expectAsWalked("arrived");
    const OpenTradeSums margin = GetOpenTradeSums(kAccount, "IBM", 2);
    EXPECT_EQ(margin.buyShares, 100);
    EXPECT_DOUBLE_EQ(margin.bought, 14025);
    EXPECT_EQ(margin.sellShares, 40);
    EXPECT_EQ(GetOpenTradeSums(kAccount, "IBM", 1).buyShares, 10);
    EXPECT_EQ(GetOpenTradeSums(kAccount, "IBM", 3).sellShares, 25);

    // Only the status is sent, so the stored 100 shares and their price survive the cancel and
    // come back when the trade is opened again below.
    store(1, kAccount, "IBM", buy, 0, 0, kStatus); // canceled
    expectAsWalked("canceled");
    EXPECT_EQ(GetOpenTradeSums(kAccount, "IBM", 2).buyShares, 0);
    // Compared exactly: once no open buy is left, the money sum has to be 0 without a rounding
    // remainder.
    EXPECT_EQ(GetOpenTradeSums(kAccount, "IBM", 2).bought, 0);
    store(1, kAccount, "IBM", open | buy, 0, 0, kStatus); // open again
    // Each of these lines changes a different part of what the sums are sorted by. Trade 2 takes
    // its 40 shares from IBM to MSFT, trade 3 goes from type 1 to type 2, trade 4 leaves for the
    // other account, and trade 5 shrinks from 300 to 60 shares. The sums have to leave the old
    // place and enter the new one.
    store(2, kAccount, "MSFT", 0, 0, 0, itemTrade::kBitTradeId | itemTrade::kBitSymbol);
    store(3, kAccount, "", open | buy, 0, 0, kStatus); // cash no more
    store(4, kAccount + 1, "", 0, 0, 0, itemTrade::kBitTradeId | kAccountBit);
    store(5, kAccount, "", open | buy, 60, 0, itemTrade::kBitTradeId | (1u << 16));
    expectAsWalked("changed");
    for (uint32_t id = 7; id < 60; ++id) // past half of the account's trades leave: its list closes up
        store(id, kAccount, "MSFT", open, 1, 100 + id, 0xFFFFFFFF);
    // 43 of the 57 trades the account holds by now move away.
    for (uint32_t id = 7; id < 50; ++id)
        store(id, kAccount + 1, "", 0, 0, 0, itemTrade::kBitTradeId | kAccountBit);
    expectAsWalked("moved");
    DeleteAllTrades();
    EXPECT_EQ(GetOpenTradeSums(kAccount, "MSFT", 2).sellShares, 0);
    EXPECT_EQ(GetOpenTradeSums(kAccount, "MSFT", 0).sellShares, 0) << "no such type";
}

TEST_F(AccountFigures, BranchBuyingPowerLeavesOutDeletedAndCfdAccounts)
{
    // Accounts 601 and 602 count, 1000 + 2000 = 3000. The flag values of 603 and 604 keep them
    // out, and 605 belongs to another branch. As each amount is double the one before, a wrong
    // total tells which accounts were added.
    const struct
    {
        uint32_t id, branch, flags;
        double open;
    } accounts[] = {
        {601, 7, 1, 1000}, {602, 7, 0, 2000}, {603, 7, 2, 4000}, {604, 7, 1 | 0x20, 8000}, {605, 8, 1, 16000},
    };
    for (const auto& a : accounts) {
        // The packet has to come first: it creates the record that is then filled in by hand.
        Process(PacketWriter::Order(1001).U8(0x01).U16(0x0001).U32(a.id).Done());
        itemAccount* stored = FindAccount(a.id);
        stored->main.branchId = a.branch;
        stored->main.flags = a.flags;
        stored->equity.openBuyingPower = a.open;
    }
    EXPECT_DOUBLE_EQ(GetBranchBuyingPower(7), 3000);
    EXPECT_DOUBLE_EQ(GetBranchBuyingPower(9), 0);
}

// The account requests on the wire of the test order server.
class AccountRequests : public LoggedOnOrderServer
{
};

TEST_F(AccountRequests, RiskFlagsEquityResetAndFlatOutOnTheWire)
{
    itemAccount* account = FindAccount(1001);
    ASSERT_NE(account, nullptr);
    const uint32_t flags = account->main.flags;

    // Risk flags: id and flag word, the new risk bits in it; the account keeps its own.
    EXPECT_EQ(Sent([&] { return account->SendRiskFlags(kRiskLoss | kRiskShortRise | 0x1); }),
              Hex(PacketWriter::Order(1101).U8(3).U8(0x01).U16(0x0009).U32(1001)
                      .U32((flags & ~kRiskFlagBits) | kRiskLoss | kRiskShortRise).U16(0).Done()));
    EXPECT_EQ(account->main.flags, flags);

    // Equity reset: open buying power 5000 -> 100, current 8000 -> 3100 (kept locally).
    account->equity.accountId = 1001;
    account->equity.openBuyingPower = 5000;
    account->equity.currentBuyingPower = 8000;
    EXPECT_EQ(Sent([&] { return account->SendEquityReset(); }),
              Hex(PacketWriter::Order(1101).U8(2).U8(0x10).U16(0x0003).U32(1001).F64(100.0).U16(1).Done()));
    // Open buying power falls by 4900, and the current figure is lowered by the same amount: 8000
    // - 4900 = 3100. The packet carries just the new open figure.
    EXPECT_DOUBLE_EQ(account->equity.openBuyingPower, 100);
    EXPECT_DOUBLE_EQ(account->equity.currentBuyingPower, 3100);
    // An account whose equity was never filled in sends no reset and returns 0.
    itemAccount noEquity;
    EXPECT_EQ(noEquity.SendEquityReset(), 0);

    EXPECT_EQ(Sent([&] { return FlatOutAccount(1001); }),
              Hex(PacketWriter::Order(1101).U8(5).U32(1001).U8(0).U32(0).U32(0).Done()));
    // Without a connection the request cannot go out, and the return value of 0 tells the caller
    // so.
    g_OrderServer.Disconnect();
    EXPECT_EQ(FlatOutAccount(1001), 0);
}

} // namespace
