/*
 * Works out the order form's values and refusals from plain arguments, touching no widget and
 * keeping no state between calls, so the functions can be called in any order. Numbers typed by
 * the user go through the shared text readers, and text that cannot be read becomes 0, which the
 * range tests then refuse. Steps are clamped instead of refused, while the checks of the step
 * boxes answer with a message, empty when the value is accepted.
 */
#include "client/trading/tradewnd/TradeWndRules.h"

#include "client/trading/OrderPrice.h"
#include "core/text/TypedNumber.h"
#include "core/text/PriceChangeText.h"
#include "core/text/strfuncs.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr size_t kRouteMax = 10;

std::string_view LineAt(std::string_view text, size_t start)
{
    const size_t end = text.find_first_of("\r\n", start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

} // namespace

std::string NextPreferredRoute(std::string_view preferred, std::string_view current)
{
    // Whole lines only: "ARCA" never matches inside "ARCAL".
    size_t next = 0;
    for (size_t start = 0; start < preferred.size();) {
        const std::string_view line = LineAt(preferred, start);
        // Moves past the line and its CR, LF or CR LF. In "ARCA\r\nNSDQ" the line ARCA ends at 4
        // and the next starts at 6; after NSDQ the position equals the size, so the search wraps
        // to 0.
        size_t after = start + line.size();
        if (after < preferred.size() && preferred[after] == '\r')
            ++after;
        if (after < preferred.size() && preferred[after] == '\n')
            ++after;
        if (!current.empty() && line == current) {
            next = after < preferred.size() ? after : 0;
            break;
        }
        if (after == start)
            break;
        start = after;
    }
    return std::string(LineAt(preferred, next).substr(0, kRouteMax));
}

double StepPriceValue(double value, int kind, bool fraction, const PriceSteps& steps)
{
    double step = 0;
    switch (std::abs(kind)) {
    case 1:
        step = fraction ? 1.0 / 8 : steps.left;
        break;
    case 2:
        step = fraction ? 1.0 / 32 : steps.right;
        break;
    case 3:
    case 4:
        step = fraction ? 1.0 / 256 : 0.001;
        break;
    default:
        return value;
    }
    // The sign of kind gives the direction. Stepping 0.05 down by 0.1 would give -0.05, so 0 is
    // returned.
    const double result = SumAtDecimals(value, kind > 0 ? step : -step);
    return result < 0 ? 0 : result;
}

int SeedQuoteKind(int kind)
{
    if (kind >= 1 && kind <= 3)
        return 1;
    if (kind == 4)
        return 3;
    if (kind == -4)
        return 4;
    if (kind >= -3 && kind <= -1)
        return 2;
    return 0;
}

std::optional<std::string> StepShareText(int32_t current, int direction, int32_t value, int32_t step)
{
    int64_t result = 0;
    switch (direction) {
    case -1:
        // Computed in 64 bits so the sum cannot overflow before it is clamped: 2147483600 plus 100
        // becomes 2147483647.
        result = int64_t(current) - step;
        break;
    case 1:
        result = int64_t(current) + step;
        break;
    case 0:
        if (value == 0)
            return std::string();
        result = value;
        break;
    default:
        return std::nullopt;
    }
    if (result < 0)
        result = 0;
    if (result > INT32_MAX)
        result = INT32_MAX;
    return std::to_string(result);
}

std::string PositionText(int32_t shares)
{
    if (shares > 0)
        return std::to_string(shares);
    // Widened before negating, because the lowest 32-bit value has no positive counterpart.
    if (shares < 0)
        return std::to_string(-int64_t(shares)) + "-";
    return {};
}

int32_t NetPosition(int32_t longShares, int32_t shortShares)
{
    // The larger side is taken whole, not the difference: 300 long against 100 short gives 300.
    return shortShares >= longShares ? -shortShares : longShares;
}

ChangeDisplay Level1Change(double last, double prevClose)
{
    ChangeDisplay change;
    // Written as a negated test so that a NaN also yields the empty display, and the division
    // below never meets a zero close.
    if (!(last > 1e-8 && prevClose > 1e-8))
        return change;
    change.colour = last > prevClose ? RGB(0, 0, 255) : last < prevClose ? RGB(255, 0, 0) : RGB(0, 0, 0);
    change.text = FormatPriceChange(last - prevClose) + "   (" + FormatPercentChange((last - prevClose) / prevClose * 100) + "%)";
    return change;
}

std::string CheckPriceStepText(int box, std::string_view text, double& value)
{
    value = TypedDecimal(text).value_or(0);
    const bool left = box == 1130;
    if (value < 0.00001)
        return left ? "the Min value is 0.00001" : "The min value is 0.00001!";
    if (value > 1)
        return left ? "The max value is 1" : "the Max value is 1";
    return {};
}

std::string CheckShareStepText(std::string_view text, int32_t& value)
{
    const std::optional<int64_t> typed = TypedWhole(text);
    // The range is tested before the narrowing cast, so a huge number becomes 0 and is refused
    // instead of wrapping into the range.
    value = typed && *typed >= 1 && *typed <= 1000000 ? static_cast<int32_t>(*typed) : 0;
    if (value < 1 || value > 1000000)
        return "the value is  between 1 and 1000000";
    return {};
}

bool IsOutOfBand(double price, double bid, double ask, double percent, double dollars)
{
    // Each band is judged alone and either can refuse. With bid 10, ask 10.10 and 5 percent,
    // prices from 9.50 to 10.605 pass; a dollar band of 0.20 narrows that to 9.80 to 10.30.
    return (percent >= 0 && (price < bid * (1 - percent / 100) || price > ask * (1 + percent / 100))) ||
           (dollars >= 0 && (price < bid - dollars || price > ask + dollars));
}

double ReadStopEntry(std::string_view text)
{
    return OrderPrice::Read(text).value_or(0);
}
