#pragma once

#include "core/text/TypedNumber.h"
#include "records/OrderFieldRules.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// The share count of a new or replaced order, read and checked the same way on every
// road an order takes (trading window, hot keys, basket, short hand, order dialogs).
namespace OrderShares {

// The largest count the order's quantity field carries.
constexpr int64_t kFieldLimit = static_cast<int64_t>(RuleOf(OrderField::Shares).max);

// The count a text holds as a whole: blanks around it, one '+', digits that may be
// grouped in thousands ("1,000"), the short form "300-"; nothing for any other text
// ("12abc", "2 000", "1e3", "0,500") or an empty one. A negative count is a count.
inline std::optional<int64_t> Count(std::string_view text)
{
    // A short position is written into the share box as its magnitude followed by '-'.
    if (const size_t last = text.find_last_not_of(" \t");
        last != std::string_view::npos && last > 0 && text[last] == '-' && text[last - 1] >= '0' && text[last - 1] <= '9')
        text = text.substr(0, last);
    return TypedWhole(text);
}

// The count of Count, 0 when the text is no count, empty or negative, so that the order
// is refused. A count past the 64-bit range is held at the largest 64-bit value so the
// check below can refuse it as too many.
inline int64_t Read(std::string_view text)
{
    if (const std::optional<int64_t> count = Count(text))
        return std::max<int64_t>(*count, 0);
    const std::optional<double> large = TypedDecimal(text);
    const bool whole = text.find('.') == std::string_view::npos;
    return whole && large && *large > 0 ? std::numeric_limits<int64_t>::max() : 0;
}

// The count an arrow steps from: the count of Count within the quantity field (0 to
// kFieldLimit; an empty box steps from 0); nothing for a text that is no such count,
// which the arrow leaves as it is.
inline std::optional<int64_t> StepBase(std::string_view text)
{
    if (text.find_first_not_of(" \t") == std::string_view::npos)
        return 0;
    const std::optional<int64_t> count = Count(text);
    if (!count || *count < 0 || *count > kFieldLimit)
        return std::nullopt;
    return count;
}

// Why the count may not go out, empty when it may: `missing` (the road's own text)
// for a count below 1; a count past the road's largest count (the quantity field's, a
// basket line's), or past the per-order share limit of the account when the records hold
// one, each with its own text.
inline std::string Refusal(int64_t shares, uint32_t accountId, std::string_view missing, int64_t most = kFieldLimit)
{
    if (shares < 1)
        return std::string(missing);
    if (shares > most)
        return std::string("Error:Too many shares! An order carries at most ").append(std::to_string(most)).append(".");
    const itemAccount* account = accountId ? FindAccount(accountId) : nullptr;
    if (account && account->risk.sharesPerOrder != 0 && shares > int64_t(account->risk.sharesPerOrder))
        return std::string("Error:Too many shares! Account ")
            .append(TextOf(account->main.name))
            .append(" allows at most ")
            .append(std::to_string(account->risk.sharesPerOrder))
            .append(" per order.");
    return {};
}

} // namespace OrderShares
