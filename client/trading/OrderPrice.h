#pragma once

#include "core/Globalization.h"
#include "core/text/TypedNumber.h"
#include "records/OrderFieldRules.h"
#include "records/itemOrder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The price of a new or replaced order as a user types it, read and checked the same way
// on every road an order takes (trading window, short hand, order dialogs, basket range).
namespace OrderPrice {

// The longest price text, blanks around it not counted.
constexpr size_t kMaxText = 10;

// The price a text holds as a whole: blanks around it, then digits first, as the shared
// reader takes a number ("12.5", "5.", "1,000.50"), or a whole number, a blank and a
// fraction with both parts above 0 ("12 1/2"); at most kMaxText characters.
// 0 for a text of blanks only. Nothing for any other text ("12abc", "+5", "-5", ".5",
// "1e3", "0,500", "99999999999", "3/8" without its whole part).
inline std::optional<double> Read(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return 0.0;
    text = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
    if (text.size() > kMaxText)
        return std::nullopt;
    if (text.find('/') != std::string_view::npos)
        return TypedMixedFraction(text);
    if (text.find_first_of("0123456789") != 0)
        return std::nullopt;
    return TypedDecimal(text);
}

// A price of an order or a booked trade: Read, and within the price's range; nothing
// otherwise ("-5", "0", "99999999999").
inline std::optional<double> ReadAboveZero(std::string_view text)
{
    const std::optional<double> price = Read(text);
    return price && InRange(OrderField::Price, *price) ? price : std::nullopt;
}

// Why a range of an order may not go out, empty when it may: both prices within the
// price's range, the high one above the low one.
inline std::string RangeRefusal(double high, double low)
{
    if (!(high > 0) || !(low > 0))
        return "Price should be more than 0";
    if (!InRange(OrderField::Price, high) || !InRange(OrderField::Price, low))
        return ::RangeRefusal(OrderField::Price, InRange(OrderField::Price, high) ? low : high);
    if (!(high > low))
        return "High price should be more than low price";
    return {};
}

// Why an order's prices may not go out, empty when they may: a limit or stop-limit order
// needs its limit price, a stop order its stop price (a range stop both of its prices),
// a trailing order its amount or its percentage, each within its field's range. The
// basket's entry dialog refuses a line by this rule and with these texts; a line that
// reaches the wire by another road (a basket file and Submit, the short hand) is
// checked by it before it goes.
inline std::string Refusal(const itemOrder& order)
{
    if (!order.IsMarket() && !InRange(OrderField::Price, order.price))
        return GetLangTextDef("msg_zero", "Price can not be zero for limited orders!");
    if (!order.IsStop())
        return {};
    if (order.IsTrailing()) {
        // A trailing amount where the line carries one, else a percentage (GetTypeCode).
        if (order.trailprice >= RuleOf(OrderField::TrailAmount).min)
            return InRange(OrderField::TrailAmount, order.trailprice) ? std::string() : "Trailing ($) is invalid!";
        // The percentage as the line shows it, without the noise of the division.
        const double percent = PlainDecimal(DecimalText(order.stopprice * 100, kBoxDigits)).value_or(0);
        return InRange(OrderField::TrailPercent, percent) ? std::string()
                                                          : "Trailing (%) is invalid, should be between 0.01 to 99.99";
    }
    const bool stops = InRange(OrderField::Stop, order.stopprice) &&
                       (!order.IsRange() || InRange(OrderField::Stop, order.trailprice));
    return stops ? std::string() : GetLangTextDef("input_price", "Please input stop price!");
}

} // namespace OrderPrice
