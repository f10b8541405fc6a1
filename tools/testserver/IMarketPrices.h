#pragma once

#include <string>

namespace testserver {

// The inside market of a symbol as the quote test server streams it; the order test
// server fills orders at these prices. 0 for a price it does not know.
struct InsideQuote
{
    double bid = 0;
    double ask = 0;
    double last = 0;
};

class IMarketPrices
{
public:
    virtual ~IMarketPrices() = default;
    virtual InsideQuote Inside(const std::string& symbol) = 0;
    // The shares one unit of the symbol stands for, which its price differences are
    // booked times: an option ("+" and its symbol) is a contract of 100 unless its chain
    // says otherwise, a stock one share.
    virtual double Multiplier(const std::string& symbol) { return !symbol.empty() && symbol[0] == '+' ? 100 : 1; }
};

// No market: every price unknown, so orders fill at their own limit price.
class NullMarketPrices : public IMarketPrices
{
public:
    InsideQuote Inside(const std::string&) override { return {}; }
};

} // namespace testserver
