#pragma once

#include "records/itemOrder.h"

#include <cstdint>

// The columns of the order confirmation screen: header text and the presence-mask bit
// of the order that makes the column be written again.
namespace confirmorders {

enum Column
{
    kId,
    kTime,
    kBranch,
    kTrader,
    kSymbol,
    kSide,
    kQty,
    kPrice,
    kType,
    kRoute,
    kBroker,
    kTif,
    kAccount,
    kCount
};

struct ColumnDef
{
    const char* title;
    uint32_t bit;
};

inline constexpr ColumnDef kColumns[kCount] = {
    {"", 0},
    {"Time", itemOrder::kBitCreateDate},
    {"Branch", itemOrder::kBitBranch},
    {"Trader", itemOrder::kBitTrader},
    {"Symbol", itemOrder::kBitSymbol},
    {"B/S", itemOrder::kBitStatus},
    {"Qty", itemOrder::kBitQty},
    {"Price", itemOrder::kBitPrice},
    {"L/M", itemOrder::kBitStatus},
    {"Route", itemOrder::kBitRoute},
    {"Broker", itemOrder::kBitBrokerSymbol},
    {"TIF", itemOrder::kBitTimeForce},
    {"Acct #", itemOrder::kBitAccount},
};

} // namespace confirmorders
