#pragma once

#include "records/StatusText.h"
#include "records/itemAccount.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

// The share count of a new or replaced order, read and checked the same way on every
// road an order takes (trading window, hot keys, basket, short hand, order dialogs).
namespace OrderShares {

// The largest count the order's quantity field carries.
constexpr int64_t kFieldLimit = std::numeric_limits<int32_t>::max();

// The count a text starts with: blanks and one '+' skipped, then its decimal digits
// ("12abc" reads 12); 0 when no digit starts it or it is negative. A count past the
// field is kept (held at the largest 64-bit value) so the check below can refuse it.
inline int64_t Read(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    int64_t count = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        if (count > (std::numeric_limits<int64_t>::max() - digit) / 10)
            return std::numeric_limits<int64_t>::max();
        count = count * 10 + digit;
    }
    return count;
}

// Why the count may not go out, empty when it may: `missing` (the road's own text)
// for a count below 1; a count past the quantity field, or past the per-order share
// limit of the account when the records hold one, each with its own text.
inline std::string Refusal(int64_t shares, uint32_t accountId, std::string_view missing)
{
    if (shares < 1)
        return std::string(missing);
    if (shares > kFieldLimit)
        return std::string("Error:Too many shares! An order carries at most ").append(std::to_string(kFieldLimit)).append(".");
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
