/*
 * Runs a strategy calculation over the strike table, handing one expiry's strikes at a time to the
 * subclass's BuildExpiry. That method fills its results through AddLeg and SetBreakEven. The
 * results are owned here, so pointers to them end with Clear or with the next Build of that
 * expiry.
 */
#include "client/market/options/OptStratBase.h"

#include "client/market/options/OptStratBullCallSpread.h"
#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "records/OptInfo.h"

bool OptStratObjLess(const OptStratObj* a, const OptStratObj* b)
{
    // A result without strikes sorts as strike 0.
    const double first = a->strikes.empty() ? 0 : a->strikes.front();
    const double second = b->strikes.empty() ? 0 : b->strikes.front();
    return first < second;
}

OptStratBase::OptStratBase(int legCount, int count, std::string name)
    : m_count(count), m_legCount(legCount), m_name(std::move(name))
{
}

OptStratBase::~OptStratBase()
{
    Clear();
}

int OptStratBase::Build()
{
    // Replaces the expiry's earlier list; an expiry that has left the table keeps its results
    // until Clear.
    for (const auto& [expiry, strikes] : GetStrikeTable())
        m_results[expiry] = BuildExpiry(strikes, expiry);
    return 0;
}

void OptStratBase::Clear()
{
    m_results.clear();
}

std::string OptStratBase::DateText(uint32_t expiry)
{
    return GetMarketTimer().Format(static_cast<std::time_t>(expiry), " %b %d %Y ");
}

void OptStratBase::AddLeg(OptStratObj& result, const OptInfo* leg, double strike, const char* side, int32_t quantity)
{
    // The four lists run in parallel: one index means one leg.
    result.legs.push_back(leg);
    result.strikes.push_back(strike);
    result.sides.emplace_back(side);
    result.quantities.push_back(quantity);
}

void OptStratBase::SetBreakEven(OptStratObj& result, size_t index, double value, bool replace)
{
    if (replace && index < result.breakEvens.size())
        result.breakEvens[index] = value;
    else
        result.breakEvens.push_back(value);
}

std::unique_ptr<OptStratBase> CreateOptStrategy(const std::string& name)
{
    if (name == "Long Call")
        return nullptr;
    if (name == "Bull Call Spread")
        return std::make_unique<OptStratBullCallSpread>(0);
    return nullptr;
}
