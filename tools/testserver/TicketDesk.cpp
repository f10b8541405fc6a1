/*
 * Answers ticket queries and symbol-list requests from data held by the desk. A ticket query is
 * read whole before anything is sent; then come progress 1, a record for each matching ticket and
 * progress 2, so both progress packets go out even when nothing matches. InScope selects by
 * account or branch, and the caller's sees callback filters by account on top.
 */
#include "tools/testserver/TicketDesk.h"

#include "tools/testserver/TestPeer.h"

#include <algorithm>

namespace testserver {

using testpeer::Bytes;
using testpeer::PacketReader;
using testpeer::PacketWriter;

Bytes TicketDesk::Progress(uint16_t value)
{
    return PacketWriter::Order(5000).U16(kTickets).U16(value).Done();
}

Bytes TicketDesk::TicketRecord(const SeedTicket& t, uint32_t branch, uint32_t executed)
{
    // One test decides both the mask bit and the trailing field, so the two cannot disagree.
    const bool liquidity = t.status & kHasLiquidity;
    PacketWriter writer = PacketWriter::Order(kTickets);
    writer.U8(1)
        .U32(kTicketMask | (liquidity ? kLiquidityBit : 0))
        .U32(t.id).U32(t.traderId).U32(t.accountId).U32(t.tradeId).U32(t.orderId).U32(branch)
        .Str(t.route)
        .U32(t.status)
        .U8(1) // executions
        .I32(t.qty)
        .F64(t.price)
        .Str(t.symbol)
        .F64(t.commission)
        .U32(executed)
        .F64(t.ecnFee);
    if (liquidity)
        writer.I32(t.liquidity);
    return writer.Done();
}

bool TicketDesk::InScope(const SeedTicket& ticket, uint8_t scope, uint32_t id) const
{
    const SeedAccount* account = m_seed.FindAccount(ticket.accountId);
    // OnTicketRequest relies on this: it dereferences the account of each ticket that passes.
    if (!account)
        return false;
    if (scope == kScopeAccount)
        return account->id == id;
    // Branch id 0 takes in every branch; an unknown scope matches nothing.
    return scope == kScopeBranch && (id == 0 || account->branchId == id);
}

void TicketDesk::OnTicketRequest(testpeer::TestPeer& peer, const testpeer::PeerPacket& packet,
                                 const std::function<bool(uint32_t)>& sees)
{
    PacketReader body = packet.Body();
    if (body.U8() != kQuery)
        return;
    const uint8_t scope = body.U8();
    // Read only to step over it to the id.
    body.U32();
    const uint32_t id = body.U32();
    if (!body.Ok())
        return;
    peer.Send(Progress(1));
    for (const SeedTicket& ticket : m_seed.tickets)
        if (InScope(ticket, scope, id) && sees(ticket.accountId))
            peer.Send(TicketRecord(ticket, m_seed.FindAccount(ticket.accountId)->branchId, m_clock()));
    peer.Send(Progress(2));
}

void TicketDesk::OnSymbolList(testpeer::TestPeer& peer, const testpeer::PeerPacket& packet)
{
    if (packet.Body().U8() != 1)
        return;
    peer.Send(PacketWriter::Order(kSymbolList).U8(0).U8(kUntradableKind).Done());
    // A count byte per packet: the symbols in packets of at most kPerPacket.
    for (size_t first = 0; first < m_untradable.size(); first += kPerPacket) {
        // The last packet takes the remainder; an empty list sends only the opening packet above.
        const size_t count = std::min(kPerPacket, m_untradable.size() - first);
        PacketWriter list = PacketWriter::Order(kSymbolList);
        list.U8(2).U8(static_cast<uint8_t>(count));
        for (size_t i = first; i < first + count; ++i)
            list.Str(m_untradable[i]);
        peer.Send(list.Done());
    }
}

} // namespace testserver
