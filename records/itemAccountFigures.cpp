/*
 * Works out an account's money and risk figures by walking its positions and combining the sums
 * with its stored equity and main records. A risk pass starts in GetRiskSummary, which fills the
 * totals and picks the flags; SetRiskFlags then weighs such flags against main.flags and the times
 * kept in riskSlots. SetRiskFlags leaves main.flags alone and SetRiskFlagBits writes them, so the
 * comparison has to come before the store. The buying power functions take P&L and market value
 * from the caller. Other functions send account requests or handle quotes for the held symbols.
 */
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/SystemClock.h"
#include "core/time/TimeHelper.h"
#include "net/codec/CPkgBuff.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/AccountFigures.h"
#include "records/IssueInfo.h"
#include "records/OptInfo.h"
#include "records/OrderRequest.h"
#include "records/SecInfo.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemPosition.h"
#include "records/itemTrade.h"

#include <cstring>
#include <ctime>
#include <string>

namespace {

// Alert limits at or below this count as switched off, so a rounding remnant in a limit cannot
// raise a flag.
constexpr double kEpsilon = 0.00001;

// Gives 0 to 1439 for a valid clock time, so two times of one day can be subtracted: 9:58 is 598
// and 10:03 is 603, five minutes apart.
int MinuteOfDay(int hour, int minute)
{
    return hour * 60 + minute;
}

} // namespace

uint32_t itemAccount::GetRiskSummary(bool closed, RiskSummary& out)
{
    // Everything below adds with +=, so a reused summary must be emptied first.
    out = RiskSummary();
    uint32_t flags = 0;
    const double shortRise = main.shortRise, marginDrop = main.marginDrop;
    // With both limits at zero no position is tested, and the total drop test further down is
    // skipped too.
    const bool checkPositions = shortRise + marginDrop != 0;
    ForEachPositionOf(main.id, [&](itemPosition& position) {
        out.serverPnL += position.serverPnL;
        out.totalShares += position.shares;
        // Without a market record the position counts no P&L.
        itemPosition::Values figures;
        // Server P&L and shares are already added at this point, so a position that fails here
        // still counts in those two totals.
        if (!position.GetValues(closed ? 1 : 0, figures))
            return;
        if (checkPositions) {
            bool shortHit = false, longHit = false;
            // Needs figures.last, which GetValues has just filled. One position over a limit is
            // enough to flag the whole account.
            position.CheckLossLimits(shortRise, marginDrop, figures.last, shortHit, longHit);
            if (shortHit)
                flags |= kRiskShortRise;
            if (longHit)
                flags |= kRiskMarginDrop;
        }
        out.pnl += figures.unrealized;
        out.totalCost += figures.cost;
        out.basisPnL += figures.basis;
    });
    out.dayGainLoss = equity.dayGainLoss;
    const double total = out.pnl + out.dayGainLoss;
    // A loss is a negative total, hence the sign change: with a limit of 500, a total of -600
    // gives 600 and raises the flag, while exactly -500 does not.
    if (main.lossAlert > kEpsilon && -total > main.lossAlert)
        flags |= kRiskLoss;
    if (main.gainAlert > kEpsilon && total > main.gainAlert)
        flags |= kRiskGain;
    // The drop is a positive percentage of cost: P&L of -500 on a cost of 10000 gives 5, which
    // exceeds a limit of 4. Requiring a cost above zero also prevents a division by zero.
    if (checkPositions && main.totalDrop != 0 && out.totalCost > 0 && out.pnl / out.totalCost * -100 > main.totalDrop)
        flags |= kRiskTotalDrop;
    return flags;
}

// Relies on GetRiskSummary to clear the summary before market values are added. The second walk
// also takes in positions that had no figures in the first one.
uint32_t itemAccount::GetRiskSummaryEx(bool closed, RiskSummary& out)
{
    const uint32_t flags = GetRiskSummary(closed, out);
    ForEachPositionOf(main.id, [&](itemPosition& position) {
        out.marketValue += position.GetMarketValue(GetLeverage(), false);
        AddSymbol(std::string(TextOf(position.secsym)));
    });
    return flags;
}

// Joins the letters of the set flags in table order, for example "PL,M," with a trailing comma, or
// gives an empty text for no flags. The buffer is static: the next call overwrites it, so copy the
// text to keep it, and do not call this from two threads at once.
const char* itemAccount::GetRiskFlagsText(uint32_t flags)
{
    // All five texts together take 11 characters and the ending zero, so a new table entry must
    // still fit in 20.
    static char text[20];
    text[0] = 0;
    const struct
    {
        uint32_t bit;
        const char* text;
    } kTexts[] = {{kRiskLoss, "PL,"}, {kRiskTotalDrop, "T,"}, {kRiskMarginDrop, "M,"}, {kRiskShortRise, "S,"},
                  {kRiskGain, "G,"}};
    for (const auto& entry : kTexts) {
        if (flags & entry.bit)
            std::strcat(text, entry.text);
    }
    return text;
}

// Returns 0 when a raise is accepted or no flag is left, and 1 when the flags are unchanged or
// each new raise is held back by its slot's delay.
int itemAccount::SetRiskFlags(uint32_t flags)
{
    flags &= kRiskFlagBits;
    if (flags == (main.flags & kRiskFlagBits))
        return 1;
    // A bit that has dropped out makes the words differ but is not a raise.
    const uint32_t raised = flags & ~main.flags;
    int result = flags != 0 ? 1 : 0;

    const std::time_t now = SystemNow();
    std::tm local{};
    localtime_r(&now, &local);
    const int minuteNow = MinuteOfDay(local.tm_hour, local.tm_min);
    const auto intervalPassed = [&](RiskFlagSlot& slot) {
        // Without a positive delay there is no waiting, and the slot keeps its old time.
        if (static_cast<int32_t>(main.alertDelay) <= 0)
            return true;
        // With a delay of 5, a slot stamped at 9:58 passes at 10:03 (603 - 598 = 5) but not at
        // 10:02. Passing restarts the wait from the current minute.
        if (minuteNow - MinuteOfDay(slot.hour, slot.minute) < static_cast<int32_t>(main.alertDelay))
            return false;
        slot.hour = local.tm_hour;
        slot.minute = local.tm_min;
        return true;
    };
    const auto stamp = [&](RiskFlagSlot& slot) {
        slot.hour = local.tm_hour;
        slot.minute = local.tm_min;
        slot.raised = 1;
        result = 0;
    };
    for (RiskFlagSlot& slot : riskSlots) {
        if (raised & slot.bit) {
            // Hour and minute both zero stand for a slot without a time, so its raise is accepted
            // at once.
            if (slot.hour == 0 && slot.minute == 0)
                stamp(slot);
            else if (slot.raised && intervalPassed(slot))
                result = 0;
            else if (!slot.raised)
                stamp(slot);
        } else if (intervalPassed(slot)) {
            // Reached for a bit that is not newly raised, even one that is still set. Once the
            // slot is released, its next raise is stamped without waiting.
            slot.raised = 0;
        }
    }
    return result;
}

void itemAccount::SetRiskFlagBits(uint32_t word)
{
    main.flags = (main.flags & ~kRiskFlagBits) | (word & kRiskFlagBits);
}

// Builds the new state in a scratch account, so this account's own flags stay as they are.
int itemAccount::SendRiskFlags(uint32_t flags) const
{
    itemAccount changed;
    changed.main = main;
    changed.SetRiskFlagBits(flags);
    // Names the fields that differ; bits 0 and 3 are set even when nothing does.
    const uint32_t mask = changed.Compare(*this) | 0x0009;
    return SendOrderRequestAnyState(1101, [&](CPkgBuff& b) {
        b.PutByte(3);
        b.PutByte(0x01);
        changed.Write(b, mask);
        b.PutShort(0);
    });
}

// Sums shares times multiplier times last price over the short positions, then applies the
// account's factor: 100 shares at 20 with multiplier 1 make 2000, so 3000 at 1.5 or 4000 at 2.0. A
// symbol without a mark adds nothing.
double itemAccount::GetShortRequirement() const
{
    double sum = 0;
    ForEachPositionOf(main.id, [&](itemPosition& position) {
        if (!position.IsShortPosition())
            return;
        if (const std::optional<PositionMark> mark = MarkOfSymbol(TextOf(position.secsym)))
            sum += position.shares * mark->multiplier * mark->last;
    });
    return sum * (IsMarginReq200() ? 2.0 : 1.5);
}

double itemAccount::GetMarginValue() const
{
    const double n1 = GetClientConfig().bpMultiplier;
    double sum = 0;
    ForEachPositionOf(main.id, [&](itemPosition& position) {
        const double value = position.GetMarketValue(GetLeverage(), true);
        // In margin accounts the multiplier applies to cash-type positions and symbols starting
        // with '+'; other values go in unscaled.
        const bool scaled = IsMargin() && (position.type == itemPosition::kCash || position.secsym[0] == '+');
        sum += scaled ? n1 * value : value;
    });
    return sum;
}

// With equity 10000, P&L 300 and end-of-day unrealized 100, live equity is 10200, and a market
// value of 20400 gives leverage 2. The end-of-day amount is subtracted so that it is not counted
// twice.
BPFigures itemAccount::GetBPFiguresBrief(double pnl, double marketValue) const
{
    BPFigures figures;
    figures.liveEquity = equity.equity + pnl - equity.endOfDayUnrealized;
    // Zero equity cannot be divided by; -1 is stored instead.
    figures.liveLeverage = figures.liveEquity != 0 ? marketValue / figures.liveEquity : -1.0;
    figures.unusedBuyingPower = (pnl + equity.dayGainLoss - equity.endOfDayUnrealized) * GetLeverage() +
                                equity.openBuyingPower - marketValue;
    return figures;
}

BPFigures itemAccount::GetBPFigures(double pnl, double marketValue) const
{
    BPFigures figures = GetBPFiguresBrief(pnl, marketValue);
    const double e = figures.liveEquity;
    // Live equity of 10000 against an overnight figure of 8000 gives 20; a larger overnight figure
    // makes the result negative.
    figures.percentOverOvernight = e > 0 ? (e - equity.overnightBuyingPower) / e * 100 : 0;
    figures.marginRatioPercent = equity.initialMargin != 0 ? e / equity.initialMargin * 100 : 100;
    figures.initialMargin = equity.initialMargin;
    return figures;
}

RiskViewBuyingPower itemAccount::GetRiskViewBuyingPower(double marginValue) const
{
    const ClientConfig& config = GetClientConfig();
    // Margin accounts and a multiplier of zero both divide by 1, which leaves the amount as it is.
    const double n1 = IsMargin() || config.bpMultiplier == 0 ? 1.0 : config.bpMultiplier;
    const double n2 = IsMargin() || config.overnightBpMultiplier == 0 ? 1.0 : config.overnightBpMultiplier;
    RiskViewBuyingPower view;
    view.openBuyingPower = equity.openBuyingPower / n1;
    view.overnightBuyingPower = equity.overnightBuyingPower / n2;
    view.currentBuyingPower = equity.currentBuyingPower;
    // Held amounts and the short requirement come off before scaling: (40000 - 4000 - 3000) / 4 =
    // 8250.
    view.availableBuyingPower = (equity.currentBuyingPower - equity.heldBuyingPower - GetShortRequirement()) / n1;
    view.accountValue = marginValue + equity.currentBuyingPower / n1;
    return view;
}

int64_t itemAccount::GetTradeShares(int64_t& added, int64_t& removed) const
{
    // Kept by the trade records as trades are stored, not walked.
    const TradeShareTotals totals = GetTradeShareTotals(main.id);
    added = totals.added;
    removed = totals.removed;
    return totals.shares;
}

int itemAccount::SendEquityReset()
{
    if (equity.accountId == 0)
        return 0;
    const itemEquity before = equity;
    equity.openBuyingPower = 100.0;
    // Lowers the current figure by as much as the open one, so the gap between them stays: open
    // 5000 and current 3000 become 100 and -1900, still 2000 apart.
    equity.currentBuyingPower -= before.openBuyingPower - 100.0;
    // Bit 0 is sent even without a change, and bits above the low four are dropped.
    const uint32_t mask = (equity.Compare(before) | 0x0001) & 0x000F;
    return SendOrderRequestAnyState(1101, [&](CPkgBuff& b) {
        b.PutByte(2);
        b.PutByte(0x10);
        equity.Write(b, mask);
        b.PutShort(1);
    });
}

// Counts positions rather than distinct symbols, so two positions in one symbol subscribe twice.
// UnsubscribePositionQuotes makes the same walk with the same second argument.
int itemAccount::SubscribePositionQuotes() const
{
    int count = 0;
    ForEachPositionOf(main.id, [&](itemPosition& position) {
        g_QuoteServer.Subscribe(TextOf(position.secsym), 0);
        ++count;
    });
    return count;
}

int itemAccount::UnsubscribePositionQuotes() const
{
    int count = 0;
    ForEachPositionOf(main.id, [&](itemPosition& position) {
        g_QuoteServer.Unsubscribe(TextOf(position.secsym), 0);
        ++count;
    });
    return count;
}

int FlatOutAccount(uint32_t accountId)
{
    // Tested before logging, so the log gets no line for an attempt made while logged off.
    if (!g_OrderServer.IsLoggedOn())
        return 0;
    GetActionLog().Write(0, "Flat out account %d ..", static_cast<int>(accountId));
    return SendOrderRequest(1101, [&](CPkgBuff& b) {
        b.PutByte(5);
        b.PutInt(static_cast<int32_t>(accountId));
        b.PutByte(0);
        b.PutInt(0);
        b.PutInt(0);
    });
}

// Adds up open buying power over the branch's accounts, leaving out deleted and CFD ones; a branch
// without a match gives 0.
double GetBranchBuyingPower(uint32_t branchId)
{
    double sum = 0;
    ForEachAccount([&](itemAccount& account) {
        if (account.main.branchId == branchId && !account.IsDeleted() && !account.IsCFD())
            sum += account.equity.openBuyingPower;
    });
    return sum;
}
