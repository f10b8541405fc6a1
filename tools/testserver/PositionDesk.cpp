#include "tools/testserver/PositionDesk.h"

namespace testserver {

using testpeer::PacketReader;

namespace positionbits {

// The position's fields by their presence-mask bits, in the order the request writes them.
enum : uint32_t
{
    kAccount = 1u << 0,
    kSymbol = 1u << 1,
    kType = 1u << 2,
    kBranch = 1u << 3,
    kInitShares = 1u << 4,
    kInitPrice = 1u << 5,
    kShares = 1u << 6,
    kAvgCost = 1u << 7,
    kServerPnL = 1u << 8,
    kRealized = 1u << 9,
    kCreated = 1u << 10,
    kModified = 1u << 11,
    kShortable = 1u << 15,
};
constexpr uint32_t kKey = kAccount | kSymbol | kType;

} // namespace positionbits

void PositionDesk::OnPositionUpdate(const testpeer::PeerPacket& packet)
{
    using namespace positionbits;
    PacketReader body = packet.Body();
    body.U8();
    const uint32_t mask = body.U16();
    if (!body.Ok() || (mask & kKey) != kKey)
        return;
    const uint32_t account = body.U32();
    const std::string symbol = body.Str();
    const uint8_t type = body.U8();
    if (!body.Ok())
        return;
    const orderflow::Position* stored = m_flow.FindPosition(account, symbol, type);
    orderflow::Position position = stored ? *stored : orderflow::Position{};
    position.account = account;
    position.symbol = symbol;
    position.type = type;
    const int32_t initBefore = position.initShares;
    if (mask & kBranch)
        position.branch = body.U32();
    if (mask & kInitShares)
        position.initShares = body.I32();
    if (mask & kInitPrice)
        position.initPrice = body.F64();
    if (mask & kShares)
        position.shares = body.I32();
    else if (mask & kInitShares)
        position.shares += position.initShares - initBefore;
    if (mask & kAvgCost)
        position.avgCost = body.F64();
    if (mask & kServerPnL)
        body.F64(); // the server computes its own
    if (mask & kRealized)
        position.realized = body.F64();
    if (mask & kCreated)
        position.created = body.U32();
    if (mask & kModified)
        position.modified = body.U32();
    if (mask & kShortable)
        body.U32(); // not kept
    if (!body.Ok())
        return;
    const uint32_t now = m_clock();
    if (!stored)
        position.created = now;
    // A new position has traded nothing yet: what the request leaves at 0 of its current
    // shares and cost (the back office's insert leaves both to the server) are the
    // opening shares and price.
    if (!stored && position.shares == 0)
        position.shares = position.initShares;
    if (!stored && position.avgCost == 0)
        position.avgCost = position.initPrice;
    position.modified = now;
    m_send(orderflow::PositionRecord(position), account);
    if (position.shares == 0)
        m_flow.RemovePosition(account, symbol, type);
    else
        m_flow.AddPosition(position);
}

} // namespace testserver
