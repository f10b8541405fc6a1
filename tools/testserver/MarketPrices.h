#pragma once

#include "tools/testserver/IMarketPrices.h"
#include "tools/testserver/ReferenceData.h"

namespace testserver {

// The prices the quote test server quotes: an option ("+" and its symbol) at the quote
// its chain shows, with the contract size its terms give, any other symbol at the
// stream's.
class MarketPrices : public IMarketPrices
{
public:
    MarketPrices(IMarketPrices& stream, const ReferenceData& reference) : m_stream(stream), m_reference(reference) {}

    InsideQuote Inside(const std::string& symbol) override;
    double Multiplier(const std::string& symbol) override;

private:
    IMarketPrices& m_stream;
    const ReferenceData& m_reference;
};

} // namespace testserver
