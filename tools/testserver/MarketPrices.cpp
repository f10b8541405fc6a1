#include "tools/testserver/MarketPrices.h"

namespace testserver {

InsideQuote MarketPrices::Inside(const std::string& symbol)
{
    if (symbol.empty() || symbol[0] != '+')
        return m_stream.Inside(symbol);
    const ReferenceData::Option* option = m_reference.FindOption(symbol.substr(1));
    return option ? InsideQuote{option->bid, option->ask, option->last} : InsideQuote{};
}

} // namespace testserver
