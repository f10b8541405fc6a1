#pragma once

#include "tools/testserver/PeerPacket.h"

#include <cstdint>
#include <string>

// The order server's side of an order's life: its orders, trades and positions as the
// server keeps them, and the messages that report them (1024, 1023, 1020/1, 1021/1,
// 1002), written field by field here rather than by the client's records.
namespace orderflow {

// Status word bits of orders and trades.
inline constexpr uint32_t kOpen = 1u << 0, kExecuted = 1u << 1, kCanceled = 1u << 2, kRejected = 1u << 3,
                          kAccepted = 1u << 4, kBuy = 1u << 6, kShort = 1u << 7, kCash = 1u << 8,
                          kMarket = 1u << 9, kStop = 1u << 10, kTrailing = 1u << 11, kHedged = 1u << 19,
                          kTraining = 1u << 24, kStopRange = 1u << 26;
inline constexpr uint32_t kTimedOut = 1u << 5, kConfirming = 1u << 20, kCancelPending = 1u << 30;
// The bits of an order's state, which the server sets (open to accepted, timed out,
// confirming, cancel pending); every other status bit is the order's kind as the client
// sent it (side, cash, market, the stop kinds, all-or-none, CFD, short exempt ...).
inline constexpr uint32_t kStateBits =
    kOpen | kExecuted | kCanceled | kRejected | kAccepted | kTimedOut | kConfirming | kCancelPending;
inline uint32_t KindBits(uint32_t status) { return status & ~kStateBits; }
// The order's second flag word: waiting (pending) and closed by hand are the server's;
// its other bits (pegs, ALO, VWAP, TWAP) are instructions the client sends.
inline constexpr uint32_t kPending = 1u << 9, kManualClosed = 1u << 13;
// Trade status bits: liquidity added, and the liquidity bit is valid.
inline constexpr uint32_t kAddsLiquidity = 1u << 20, kLiquidityValid = 1u << 28;
// The order's second flag word on a trade: executions of the risk paths.
inline constexpr uint32_t kFlatOutFill = 1u << 10, kStopOutFill = 1u << 11, kPanicFill = 1u << 12;

// Event codes of message 1023.
enum EventCode : uint8_t {
    kAccept = 2,
    kSendRej = 3,
    kCanceledEvent = 5,
    kCancelRej = 6,
    kClose = 7,
    kExecute = 9,
    kCancelReplace = 17,
    kCancelReplaceRej = 18,
    kPartiallyExecuted = 19,
    kRangeCancelRej = 21,
    kRangeCanceled = 22,
    kRangeModifyRej = 23,
    kRangeModified = 24,
};

// Range kind bits of an order's range block: a range order, or a cover order of one
// (its loss side, else its profit side).
inline constexpr uint32_t kRangeImplement = 1, kRangeCover = 2, kRangeLoss = 4;

struct Order
{
    uint32_t id = 0;
    uint32_t trader = 0;
    uint32_t account = 0;
    uint32_t enteredBy = 0;
    uint32_t origin = 0;
    uint32_t token = 0;
    uint32_t branch = 0;
    std::string route;
    uint32_t status = 0;
    int32_t qty = 0;
    int32_t leaves = 0;
    int32_t canceled = 0;
    std::string symbol;
    // The market letter of the symbol's listing (Q Nasdaq, N, A, U and V over the
    // counter, ...); sent when not 0.
    uint8_t exchange = 0;
    double price = 0;
    // Stop price (a trailing percentage as a fraction) and trailing amount; sent when
    // not 0.
    double stopPrice = 0;
    double trailPrice = 0;
    // The time in force as the client codes it (0 IOC, -1 DAY, ...): DAY unless the new
    // order names another.
    uint16_t timeInForce = 0xFFFF;
    uint32_t created = 0;
    uint32_t modified = 0;
    uint32_t flags2 = 0; // the second flag word, sent when not 0
    // The range block: kind (bit 0 implement range), cover state, high and low; sent
    // only for an order whose kind is not 0.
    uint32_t rangeKind = 0;
    uint32_t rangeStatus = 0;
    double high = 0;
    double low = 0;

    bool IsOpen() const { return status & kOpen; }
    bool IsBuy() const { return status & kBuy; }
};

// A trade goes with the fields of a fill (id, trader, account, entered by, order,
// branch, route, status, quantity, price, symbol, execution time) and those of
// `fields`: the presence bits of a trade the client booked by hand.
struct Trade
{
    uint32_t id = 0;
    uint32_t trader = 0;
    uint32_t account = 0;
    uint32_t enteredBy = 0;
    uint32_t origAccount = 0;
    uint32_t origTrader = 0;
    uint32_t origOrder = 0;
    uint32_t order = 0;
    uint32_t branch = 0;
    std::string route;
    std::string brokerSymbol;
    uint8_t type = 0;
    uint32_t status = 0;
    uint8_t execNum = 0;
    std::string confText;
    std::string tokenText;
    int32_t qty = 0;
    double price = 0;
    std::string symbol;
    uint8_t exchange = 0;
    double ask = 0;
    double bid = 0;
    std::string rrNo;
    double commission = 0;
    uint32_t executed = 0;
    uint32_t created = 0;
    uint32_t modified = 0;
    uint32_t originalShares = 0; // the shares first executed
    double ecnFee = 0;
    double serverValue = 0;
    std::string serverText;
    uint32_t orderFlags = 0; // sent (bit 31) when set
    uint32_t fields = 0;
};

struct Position
{
    uint32_t account = 0;
    std::string symbol;
    uint8_t type = 0; // 1 cash, 2 margin, 3 short
    uint32_t branch = 0;
    int32_t initShares = 0;
    double initPrice = 0;
    int32_t shares = 0;
    double avgCost = 0;
    double realized = 0;
    uint32_t created = 0;
    uint32_t modified = 0;
};

// Message 1020 sub-code 3 as the client sends it: the order written with every field
// and the range block, then the short requirement. False when it does not parse.
bool ReadNewOrder(testpeer::PacketReader body, Order& order);
// Message 1021 sub-code 1 as the client sends it: the flagged fields overwrite those
// of `trade`, and the mask is added to its fields. False when it does not parse.
bool ReadTrade(testpeer::PacketReader body, Trade& trade);

testpeer::Bytes Ack(bool accepted, uint32_t token, uint32_t orderid);
testpeer::Bytes Event(const Order& order, EventCode code, int32_t qty, double price, uint32_t time,
                      const std::string& note);
testpeer::Bytes OrderRecord(const Order& order);
testpeer::Bytes TradeRecord(const Trade& trade);
testpeer::Bytes PositionRecord(const Position& position);
// The server's token text of an order, sent with the order and its trades.
std::string TokenText(uint32_t orderid);
// Message 1001 with the equity part alone: the account's ticket count.
testpeer::Bytes EquityTickets(uint32_t account, uint32_t tickets);
// The same with the account's equity (0x200) and the P&L it realized today (0x4000).
testpeer::Bytes EquityFigures(uint32_t account, uint32_t tickets, double equity, double realized);
// Message 1022 sub-code 1: the clearing ticket of an execution (ticket id, trader,
// account, execution and order ids, branch, route, status, shares, price, symbol, date);
// `closing` marks a sale of a long position or a buy to cover.
testpeer::Bytes TicketRecord(const Trade& trade, uint32_t ticketId, bool closing);

// Made-up records for a download of any size: the n-th order, trade (of the n-th
// order) and position of an account, all different.
Order SampleOrder(uint32_t n, uint32_t account, uint32_t trader, uint32_t branch);
Trade SampleTrade(uint32_t n, uint32_t account, uint32_t trader, uint32_t branch);
Position SamplePosition(uint32_t n, uint32_t account, uint32_t branch);
// The n of a made-up order's or trade's id, and of a made-up position's symbol; -1 for
// any other.
int64_t SampleNumber(uint32_t id);
int64_t SampleNumber(const std::string& symbol);

} // namespace orderflow
