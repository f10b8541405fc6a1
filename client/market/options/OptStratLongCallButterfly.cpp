/*
 * Combines three evenly spaced call strikes into one result for each starting strike whose legs
 * all have records. BuildExpiry prices a new result through Calc, and Recalc sends an existing one
 * through it again.
 */
#include "client/market/options/OptStratLongCallButterfly.h"

#include "records/OptInfo.h"

#include <cstdio>

OptStratLongCallButterfly::OptStratLongCallButterfly() : OptStratBase(3, 6, "Long Call Butterfly") {}

OptStratBase::Results OptStratLongCallButterfly::BuildExpiry(const std::vector<double>& strikes, uint32_t expiry)
{
    Results list;
    for (const double low : strikes) {
        // Width 5 and low strike 100 look for 105 and 110; one missing leg drops the whole
        // combination.
        const double middle = Width() + low;
        const double high = Width() + middle;
        const OptInfo* lowLeg = FindOptInfo(Symbol(), expiry, low, 1);
        const OptInfo* middleLeg = FindOptInfo(Symbol(), expiry, middle, 1);
        const OptInfo* highLeg = FindOptInfo(Symbol(), expiry, high, 1);
        if (!lowLeg || !middleLeg || !highLeg)
            continue;
        auto result = std::make_unique<OptStratObj>();
        AddLeg(*result, lowLeg, low, "Long", 1);
        AddLeg(*result, middleLeg, middle, "Short", 2);
        AddLeg(*result, highLeg, high, "Long", 1);
        char text[160];
        std::snprintf(text, sizeof text, "%s %.1f/%.1f/%.1f\n", DateText(expiry).c_str(), low, middle, high);
        result->description = text;
        // False appends the break-evens of a new result. Recalc passes true, so a refresh keeps
        // two entries instead of growing to four.
        Calc(*result, false);
        list.push_back(std::move(result));
    }
    return list;
}

void OptStratLongCallButterfly::Calc(OptStratObj& result, bool replace) const
{
    // Too few legs or strikes leave the figures untouched.
    if (result.legs.size() < 3 || result.strikes.size() < 2)
        return;
    const OptInfo& low = *result.legs[0];
    const OptInfo& middle = *result.legs[1];
    const OptInfo& high = *result.legs[2];
    // Asks of 6 and 2 against a middle bid of 3.50 give 8 - 7 = 1; at width 5 the profit is 400
    // and the loss 100.
    const double debit = (low.ask + high.ask) - 2 * middle.bid;
    result.netDebit = debit;
    result.netCredit = (low.bid + high.bid) - 2 * middle.ask;
    result.spare1 = 0;
    result.spare2 = 0;
    result.maxProfit = (Width() - debit) * kMultiplier;
    result.maxLoss = debit * kMultiplier;
    SetBreakEven(result, 0, result.strikes[0] + debit, replace);
    SetBreakEven(result, 1, result.strikes[1] - debit, replace);
}

void OptStratLongCallButterfly::Recalc(OptStratObj* result)
{
    if (result)
        Calc(*result, true);
}
