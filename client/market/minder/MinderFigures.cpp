/*
 * Turns stock and option records into the texts, tick image and change directions of one
 * market-watch row. StockFigures and OptionFigures each pick the record's fields, compute one
 * change against the previous close and one against the open, and leave the shared price, size and
 * volume texts to FillPrices. Nothing here keeps state, so the same record gives the same figures.
 */
#include "client/market/minder/MinderFigures.h"

#include "core/text/PriceChangeText.h"
#include "core/text/strfuncs.h"
#include "records/IssueInfo.h"
#include "records/OptInfo.h"

#include <cstdio>
#include <cstring>

namespace {

std::string Field(const char* text, size_t size)
{
    // The length is bounded by the field's size, so a symbol that fills its array without a
    // terminating zero is not read past the end.
    return std::string(text, strnlen(text, size));
}

void FillPrices(MinderFigures& f, double last, double bid, double ask, double high, double low, double open,
                double yClose, int32_t bidSize, int32_t askSize, int64_t volume)
{
    f.last = MinderPriceText(last);
    f.bid = MinderPriceText(bid);
    f.ask = MinderPriceText(ask);
    f.high = MinderPriceText(high);
    f.low = MinderPriceText(low);
    f.open = MinderPriceText(open);
    f.yClose = MinderPriceText(yClose);
    f.spread = FormatNumber(ask - bid);
    f.size = std::to_string(bidSize) + " x " + std::to_string(askSize);
    f.volume = MinderVolumeText(volume);
}

} // namespace

MinderChange ComputeMinderChange(double last, double base, bool option)
{
    MinderChange result;
    // For a stock only values close to zero are missing, so a last of -2 still yields a change;
    // for an option any negative value is missing as well. The test on the base also keeps the
    // division below away from zero.
    const bool missing = option ? (last < 1e-7 || base < 1e-6)
                                : ((last > -1e-7 && last < 1e-7) || (base > -1e-6 && base < 1e-6));
    if (missing)
        return result;
    result.missing = false;
    const double diff = last - base;
    // With last 10.5 and base 10 the difference is 0.5 and the percentage 5.
    const double pct = diff / base * 100;
    result.percent = FormatPercentChange(pct);
    result.change = FormatPriceChange(diff);
    if (diff > 1e-7)
        result.direction = 1;
    else if (diff < -1e-6)
        result.direction = -1;
    return result;
}

int MinderTickImage(int direction)
{
    switch (direction) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 6;
    case 4:
        return 7;
    default:
        return -1;
    }
}

std::string MinderPriceText(double price)
{
    return FormatNumberGrouped(price, -1);
}

std::string MinderVolumeText(int64_t volume)
{
    char text[64];
    // Pads on the left: a text of nine characters gets four spaces. One longer than 13 is not
    // shortened to fit.
    std::snprintf(text, sizeof text, "%13s", FormatIntGrouped(volume).c_str());
    return text;
}

MinderFigures StockFigures(const IssueInfo& r)
{
    MinderFigures f;
    f.symbol = Field(r.symbol, sizeof r.symbol);
    f.image = MinderTickImage(r.GetTickDirection());
    f.change = ComputeMinderChange(r.last, r.prevClose, false);
    f.openChange = ComputeMinderChange(r.last, r.open, false);
    FillPrices(f, r.last, r.bid, r.ask, r.high, r.low, r.open, r.prevClose, r.bidSize, r.askSize, r.volume);
    return f;
}

MinderFigures OptionFigures(const OptInfo& r)
{
    MinderFigures f;
    const std::string symbol = Field(r.symbol, sizeof r.symbol);
    // Searching backwards from position 0 tests only the start of the text, so "ABC" becomes
    // "+ABC" while "+ABC" stays as it is.
    f.symbol = symbol.rfind('+', 0) == 0 ? symbol : "+" + symbol;
    f.image = 1;
    // The option record's day open is the further price the quote carries first.
    const double open = r.extraPrice1;
    f.change = ComputeMinderChange(r.last, r.prevClose, true);
    f.openChange = ComputeMinderChange(r.last, open, true);
    FillPrices(f, r.last, r.bid, r.ask, r.high, r.low, open, r.prevClose, r.bidSize, r.askSize, r.volume);
    return f;
}
