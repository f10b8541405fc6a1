/*
 * Describes the order grid's columns in two parallel lists: an enum for the positions and a table
 * for the header text and mask bit. A Column value is the index into the table, so both lists must
 * change together and keep the same order.
 */
#pragma once

#include "records/itemOrder.h"

#include <cstdint>

// The columns of the back-office order manager: header text and the presence-mask bit
// of the order that makes the column be written again (0: on every update).
namespace admorders {

enum Column
{
    kId,
    kTime,
    kBranch,
    kTrader,
    kSymbol,
    kSide,
    kQty,
    kOpen,
    kCxl,
    kPrice,
    kType,
    kRoute,
    kBroker,
    kStatus,
    kTif,
    kAccount,
    kToken,
    kTraining,
    kHedged,
    kUpdate,
    kRangeKind,
    kRangeStatus,
    kHighPrice,
    kLowPrice,
    kCoverQty,
    kCoverId,
    kCopyOrderId,
    kCancelRejected,
    kStatusMessage,
    // Must stay last, because its value is the number of columns and sizes kColumns.
    kCount
};

struct ColumnDef
{
    const char* title;
    // Several columns may share a bit: kBitStatus covers "B/S", "L/M" and "Status".
    uint32_t bit;
};

// kQty is 6 and picks the "Qty" row. A row left out would still compile, shifting the later titles
// and leaving a null one at the end.
inline constexpr ColumnDef kColumns[kCount] = {
    {"", 0},
    {"Time", itemOrder::kBitCreateDate},
    {"Branch", itemOrder::kBitBranch},
    {"Trader", itemOrder::kBitTrader},
    {"Symbol", itemOrder::kBitSymbol},
    {"B/S", itemOrder::kBitStatus},
    {"Qty", itemOrder::kBitQty},
    {"Open", itemOrder::kBitLeaves},
    {"CXL", itemOrder::kBitCanceled},
    {"Price", itemOrder::kBitPrice},
    {"L/M", itemOrder::kBitStatus},
    {"Route", itemOrder::kBitRoute},
    {"Bkr", itemOrder::kBitBrokerSymbol},
    {"Status", itemOrder::kBitStatus},
    {"Tif", itemOrder::kBitTimeForce},
    {"AccnNo", itemOrder::kBitAccount},
    {"Token", itemOrder::kBitTokenText},
    {"Is Training Order", 0},
    {"IsHedged", 0},
    {"Update", itemOrder::kBitModifyDate},
    {"RangeOrder", 0},
    {"RangeStatus", 0},
    {"HiPrice", 0},
    {"LowPrice", 0},
    {"CoverQty", 0},
    {"CoverID", 0},
    {"CopyOrderID", 0},
    {"CancelRejected", 0},
    {"Status Message", 0},
};

} // namespace admorders
