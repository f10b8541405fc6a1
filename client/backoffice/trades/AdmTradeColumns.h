#pragma once

#include <cstdint>

// The columns of the back-office trade manager: header text and the presence-mask bits
// of the trade that make the column be written again.
namespace admtrades {

enum Column
{
    kId,
    kBranch,
    kTrader,
    kSide,
    kSymbol,
    kQty,
    kPrice,
    kRoute,
    kBroker,
    kTime,
    kAccount,
    kStat,
    kType,
    kComm,
    kEcnFee,
    kRep,
    kSolicit,
    kCapacity,
    kToken,
    kOrderId,
    kCount
};

struct ColumnDef
{
    const char* title;
    uint32_t bits;
};

// Presence bits of the trade record.
inline constexpr uint32_t kBitTrader = 1u << 1, kBitAccount = 1u << 2, kBitOrderId = 1u << 7, kBitBranch = 1u << 8,
                          kBitRoute = 1u << 9, kBitBroker = 1u << 10, kBitStatus = 1u << 12, kBitToken = 1u << 15,
                          kBitQty = 1u << 16, kBitPrice = 1u << 17, kBitSymbol = 1u << 18, kBitRep = 1u << 22,
                          kBitComm = 1u << 23, kBitExecuted = 1u << 24, kBitEcnFee = 1u << 28;

// Status word bits the manager and the dialog show: solicited, taken by phone.
inline constexpr uint32_t kSolicitedBit = 1u << 15, kPhoneBit = 1u << 13;

// The route's liquidity mark follows the status word, the ECN fee its own field too.
inline constexpr ColumnDef kColumns[kCount] = {
    {"", 0},
    {"Branch", kBitBranch},
    {"Trader", kBitTrader},
    {"B/S", kBitStatus},
    {"Symbol", kBitSymbol},
    {"QTY", kBitQty},
    {"Price", kBitPrice},
    {"Route", kBitRoute | kBitStatus},
    {"Broker", kBitBroker},
    {"Time", kBitExecuted},
    {"Acc#", kBitAccount},
    {"Stat", kBitStatus},
    {"Type", kBitStatus},
    {"Comm#", kBitComm},
    {"ECN Fee", kBitComm | kBitEcnFee},
    {"Rep#", kBitRep},
    {"Solicit", kBitStatus},
    {"Capacity", kBitStatus},
    {"Token", kBitToken},
    {"Order ID", kBitOrderId},
};

} // namespace admtrades
