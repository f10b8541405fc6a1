#pragma once

#include <iterator>

// The account link grid's columns. A row keeps its trader id as the data of the
// Trader cell and its account id as the data of the Account cell.
namespace acctlinks {

enum Column
{
    kTrader,
    kAccount,
    kStatus,
    kDeal,
    kDate,
    kCount
};

inline constexpr const char* kHeaders[] = {"Trader", "Account", "Status", " Deal  ", "m_date"};
static_assert(std::size(kHeaders) == kCount);

} // namespace acctlinks
