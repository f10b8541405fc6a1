#include "tools/testserver/OrderDesk.h"

#include "tools/testserver/OrderFlow.h"

namespace testserver {

using testpeer::PacketReader;

void OrderDesk::OnManualClose(const testpeer::PeerPacket& packet)
{
    PacketReader body = packet.Body();
    body.U8();
    const uint32_t orderid = body.U32();
    body.U32();
    if (body.Ok())
        m_flow.CloseByHand(orderid);
}

void OrderDesk::OnTradeUpdate(const testpeer::PeerPacket& packet, const std::function<bool(uint32_t account)>& mayChange)
{
    // The trade id comes first when the mask has it: the stored trade is the base the
    // fields of the request overwrite.
    PacketReader head = packet.Body();
    head.U8();
    const uint32_t mask = head.U32();
    const uint32_t tradeid = mask & 1 ? head.U32() : 0;
    if (!head.Ok())
        return;
    const orderflow::Trade* stored = tradeid ? m_flow.FindTrade(tradeid) : nullptr;
    if (stored && !mayChange(stored->account))
        return;
    orderflow::Trade trade = stored ? *stored : orderflow::Trade{};
    if (orderflow::ReadTrade(packet.Body(), trade) && mayChange(trade.account))
        m_flow.StoreTrade(std::move(trade));
}

} // namespace testserver
