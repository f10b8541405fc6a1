#pragma once

#include "client/managers/trade/OrderTabColumns.h"

#include <array>

// The active order manager's 21 columns: the trade manager's order-tab columns without
// "Create Time". Each entry names the order-tab column whose text and change bit it takes.
namespace activeorders {

enum Column : int
{
    kCancel, kStatus, kSymbol, kSide, kQty, kOpen, kPrice, kRoute, kType, kTime, kShort, kTIF, kBroker,
    kAccount, kToken, kRangeOrder, kRangeStatus, kHiPrice, kLowPrice, kCoverQty, kCoverId, kCount
};

// The order-tab column of each column.
inline constexpr std::array<int, kCount> kSource = {
    ordertab::kCancel,     ordertab::kStatus,    ordertab::kSymbol,      ordertab::kSide,     ordertab::kQty,
    ordertab::kOpen,       ordertab::kPrice,     ordertab::kRoute,       ordertab::kType,     ordertab::kTime,
    ordertab::kShort,      ordertab::kTIF,       ordertab::kBroker,      ordertab::kAccount,  ordertab::kToken,
    ordertab::kRangeOrder, ordertab::kRangeStatus, ordertab::kHiPrice,   ordertab::kLowPrice, ordertab::kCoverQty,
    ordertab::kCoverId,
};

inline const ordertab::ColumnDef& Def(int column)
{
    return ordertab::kColumns[static_cast<size_t>(kSource[static_cast<size_t>(column)])];
}

// The columns whose headers take the emphasised header font.
inline constexpr int kLastEmphasised = kToken;

} // namespace activeorders
