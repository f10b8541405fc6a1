/*
 * Turns the figures of a security record into short display texts and gives the direction that
 * colours the change cells. FieldText picks the record's member and passes it to the form that
 * suits it; these forms decide the unit, the rounding and what stands for a missing value, be it
 * nothing, a blank or NA. No state is kept between calls.
 */
#include "client/market/quoteinfo/QuoteInfoFields.h"

#include "core/text/PriceChangeText.h"
#include "records/IssueInfo.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// The rows must follow the order of QuoteInfoField. A surplus row fails to compile, but a missing
// one leaves null pointers at the end.
const std::array<QuoteInfoFieldDef, kQuoteInfoFieldCount> kQuoteInfoFields = {{
    {"Last", "last"},
    {"Change", "change"},
    {"% Chg", "change"}, // shown after "% "
    {"PCL", "yes_close"},
    {"Open", "open"},
    {"Bid", "bid"},
    {"Ask", "ask"},
    {"B.Size", "bid_size"},
    {"A.Size", "ask_size"},
    {"High", "high"},
    {"Low", "low"},
    {"VWAP", nullptr},
    {"Volume", "volume"},
    {"30d AvgVol", "avg_vol"},
    {"52w High", "hi52"},
    {"52w Low", "low52"},
    {"PE Ratio", "pe_ratio"},
    {"Div Yield", "div_yield"},
    {"Div Amount", "div_amount"},
    {"Pay Date", "pay_date"},
    {"Ex DivDate", "div_date"},
    {"ComShrsOut", "comshare_out"},
    {"CompDesc1", "comp_desc1"},
    {"CompDesc2", "comp_desc2"},
    {"MarketCap", "market_cap"},
}};

namespace {

// Magnitudes below kTiny count as zero and are shown as missing; a close must exceed kNoClose
// before a change is worked out from it.
constexpr double kTiny = 0.000001;
constexpr double kNoClose = 0.0000001;
constexpr size_t kMaxText = 50;

// Text beyond 50 characters is cut. The arguments go to snprintf unchecked, so their types must
// match the format, which is why callers cast 64-bit values to int for %d.
template <class... Args>
std::string Print(const char* format, Args... args)
{
    char text[kMaxText + 1];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

bool HasClose(const IssueInfo& r)
{
    return r.prevClose > kNoClose;
}

} // namespace

namespace quoteinfo {

// %g keeps six significant digits, so 1234.567 reads 1234.57. Negative values are printed too, as
// the test uses the magnitude.
std::string Price(double value, bool naWhenZero)
{
    if (std::fabs(value) >= kTiny)
        return Print("%g", value);
    return naWhenZero ? "NA" : "";
}

std::string Count(int64_t value, bool naWhenZero)
{
    // Millions truncated to two decimals: whole ten-thousands first, then hundredths.
    if (value > 100000)
        return Print("%gM", static_cast<double>(value / 10000) / 100);
    // 1,234,567 became 123 and then 1.23M above, while 100,000 itself comes here and reads 100K.
    // The division drops the remainder, so 1,999 reads 1K, and 1,000 is printed in full below.
    if (value > 1000)
        return Print("%dK", static_cast<int>(value / 1000));
    if (value != 0)
        return Print("%d", static_cast<int>(value));
    return naWhenZero ? "NA" : "";
}

// The value is already in thousands, so each suffix is one step higher than in Count: 500 reads
// 500K, 5,000 reads 5M and 1,234,567 reads 1.23B.
std::string Thousands(int64_t value)
{
    if (value > 100000)
        return Print("%gB", static_cast<double>(value / 10000) / 100);
    if (value > 1000)
        return Print("%dM", static_cast<int>(value / 1000));
    if (value != 0)
        return Print("%dK", static_cast<int>(value));
    return "NA";
}

// The value is in millions: 2,500 reads 2.5B, and 1,000 still reads 1000M.
std::string Millions(double value)
{
    if (value > 1000)
        return Print("%gB", value / 1000);
    if (std::fabs(value) >= kTiny)
        return Print("%gM", value);
    return "NA";
}

// Splits a decimal date by its digits: 20240315 gives 2024/03/15. Zero or less gives one blank,
// not an empty string.
std::string Date(int64_t value)
{
    if (value <= 0)
        return " ";
    return Print("%02d/%02d/%02d", static_cast<int>(value / 10000), static_cast<int>(value % 10000 / 100),
                 static_cast<int>(value % 100));
}

// Without a usable close a positive price is Flat, not Up, so a record that has no close yet does
// not colour the cells as a rise.
QuoteDirection Direction(const IssueInfo& r)
{
    if (r.last > r.prevClose && HasClose(r))
        return QuoteDirection::Up;
    if (r.last < r.prevClose)
        return QuoteDirection::Down;
    return QuoteDirection::Flat;
}

std::string FieldText(QuoteInfoField field, const IssueInfo& r)
{
    using F = QuoteInfoField;
    switch (field) {
    case F::Last:
        return Price(r.last, false);
    case F::Change:
        return HasClose(r) ? FormatPriceChange(r.last - r.prevClose) : "";
    case F::PctChange: {
        if (!HasClose(r))
            return "";
        const double pct = (r.last - r.prevClose) / r.prevClose * 100;
        return FormatPercentChange(pct) + "%";
    }
    case F::PrevClose:
        return Price(r.prevClose, false);
    case F::Open:
        return Price(r.open, false);
    case F::Bid:
        return Price(r.bid, false);
    case F::Ask:
        return Price(r.ask, false);
    case F::BidSize:
        // Sizes are printed as they are, so a zero size shows 0 where a zero price shows nothing.
        return Print("%d", r.bidSize);
    case F::AskSize:
        return Print("%d", r.askSize);
    case F::High:
        return Price(r.high, false);
    case F::Low:
        return Price(r.low, false);
    case F::Vwap:
        return Price(r.vwap, true);
    case F::Volume:
        return Count(r.volume, false);
    case F::AvgVolume30:
        return Count(r.avgVolume30, true);
    case F::High52:
        return Price(r.high52, false);
    case F::Low52:
        return Price(r.low52, false);
    case F::PeRatio:
        return Price(r.peRatio, true);
    case F::DivYield:
        return Price(r.dividendYield, true);
    case F::DivAmount:
        return Price(r.dividendAmount, true);
    case F::PayDate:
        return Date(r.payDate);
    case F::ExDivDate:
        return Date(r.exDividendDate);
    case F::SharesOutstanding:
        return Thousands(r.sharesOutstanding);
    case F::CompDesc1:
        return Print("%-15s", std::string(r.companyDescription, strnlen(r.companyDescription, sizeof r.companyDescription)).c_str());
    case F::CompDesc2: {
        // The length is bounded by the array, as the description may fill it without a zero byte.
        // With 15 characters or fewer there is no second part and the cell gets 15 blanks.
        const size_t n = strnlen(r.companyDescription, sizeof r.companyDescription);
        return Print("%-15s", n > 15 ? std::string(r.companyDescription + 15, n - 15).c_str() : "");
    }
    case F::MarketCap:
        return Millions(r.marketCap);
    case F::Count:
        break;
    }
    return "";
}

} // namespace quoteinfo
