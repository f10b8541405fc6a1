/*
 * Pairs each listed strike with the one a width above it and prices the pair from the two option
 * records. BuildExpiry makes the results, and Recalc runs the same Calc on them when quotes have
 * moved.
 */
#include "client/market/options/OptStratBullCallSpread.h"

#include "records/OptInfo.h"

#include <cmath>
#include <cstdio>

OptStratBullCallSpread::OptStratBullCallSpread(int putFlag)
    : OptStratBase(2, 4, putFlag ? "Bull Put" : "Bull Call"), m_putFlag(putFlag ? 1 : 0)
{
}

OptStratBase::Results OptStratBullCallSpread::BuildExpiry(const std::vector<double>& strikes, uint32_t expiry)
{
    Results list;
    const int call = m_putFlag == 0 ? 1 : 0;
    const char side = call ? 'C' : 'P';
    for (const double low : strikes) {
        // With width 2.5, strike 100 needs 102.5; a strike whose partner has no record gives no
        // result.
        const double high = Width() + low;
        const OptInfo* lowLeg = FindOptInfo(Symbol(), expiry, low, call);
        const OptInfo* highLeg = FindOptInfo(Symbol(), expiry, high, call);
        if (!lowLeg || !highLeg)
            continue;
        auto result = std::make_unique<OptStratObj>();
        AddLeg(*result, lowLeg, low, "Long", 1);
        AddLeg(*result, highLeg, high, "Short", 1);
        char text[160];
        std::snprintf(text, sizeof text, "%s %.1f %c / %.1f %c \n", DateText(expiry).c_str(), low, side, high, side);
        result->description = text;
        Calc(*result, false);
        list.push_back(std::move(result));
    }
    return list;
}

void OptStratBullCallSpread::Calc(OptStratObj& result, bool replace) const
{
    if (result.legs.size() < 2 || result.strikes.empty())
        return;
    const OptInfo& low = *result.legs[0];
    const OptInfo& high = *result.legs[1];
    // For calls, with low ask 3.00, high bid 1.20 and width 2.5, the debit is 1.80, the profit 70
    // and the loss 180. Width() is read now, so it must still be the width the legs were built
    // with.
    const double debit = low.ask - high.bid;
    result.netDebit = debit;
    result.netCredit = low.bid - high.ask;
    result.spare1 = 0;
    result.spare2 = 0;
    if (m_putFlag == 0) {
        result.maxProfit = (Width() - debit) * kMultiplier;
        result.maxLoss = debit * kMultiplier;
    } else {
        result.maxProfit = std::fabs(debit * kMultiplier);
        result.maxLoss = (Width() + debit) * kMultiplier;
    }
    SetBreakEven(result, 0, result.strikes[0] + debit, replace);
}

void OptStratBullCallSpread::Recalc(OptStratObj* result)
{
    // True overwrites the break-even, so repeated refreshes do not pile up entries.
    if (result)
        Calc(*result, true);
}
