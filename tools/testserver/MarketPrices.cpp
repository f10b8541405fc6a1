/*
 * Sends option symbols, marked by a leading "+", to the reference data and all others to the
 * stream.
 */
#include "tools/testserver/MarketPrices.h"

namespace testserver {

InsideQuote MarketPrices::Inside(const std::string& symbol)
{
    if (symbol.empty() || symbol[0] != '+')
        return m_stream.Inside(symbol);
    const ReferenceData::Option* option = m_reference.FindOption(symbol.substr(1));
    return option ? InsideQuote{option->bid, option->ask, option->last} : InsideQuote{};
}

double MarketPrices::Multiplier(const std::string& symbol)
{
    const ReferenceData::Option* option =
        symbol.size() > 1 && symbol[0] == '+' ? m_reference.FindOption(symbol.substr(1)) : nullptr;
    // An unknown option or a contract size of 0 falls back to the base rule, 100 for "+" symbols.
    return option && option->contractSize > 0 ? option->contractSize : IMarketPrices::Multiplier(symbol);
}

} // namespace testserver
