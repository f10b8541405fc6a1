#include "tools/testserver/DealDesk.h"

#include "tools/testserver/SeedPackets.h"
#include "tools/testserver/TestPeer.h"

namespace testserver {

DealDesk::DealDesk(testpeer::TestPeer& peer, const std::vector<SeedDeal>& seeded, Send change,
                   std::function<bool()> mayChange)
    : m_change(std::move(change)), m_mayChange(std::move(mayChange))
{
    for (const SeedDeal& deal : seeded)
        m_deals[deal.id] = seedpackets::Deal(deal);
    peer.OnCode(1031, [this](testpeer::TestPeer& p, const testpeer::PeerPacket& packet) { OnRequest(p, packet); });
}

void DealDesk::OnRequest(testpeer::TestPeer& peer, const testpeer::PeerPacket& packet)
{
    testpeer::PacketReader body = packet.Body();
    const uint8_t sub = body.U8();
    if ((sub == 1 || sub == 3) && !m_mayChange())
        return;
    switch (sub) {
    case 1: {
        // The client's package has the server's form: kind 1, mask, id, ...
        body.U16();
        const uint32_t id = body.U32();
        if (!body.Ok())
            return;
        m_deals[id] = packet.bytes;
        m_change(packet.bytes);
        break;
    }
    case 2: {
        const uint32_t id = body.U32();
        for (const auto& [stored, bytes] : m_deals) {
            if (id == 0 || id == stored)
                peer.Send(bytes);
        }
        break;
    }
    case 3: {
        const uint32_t id = body.U32();
        if (!body.Ok())
            return;
        m_deals.erase(id);
        m_change(testpeer::PacketWriter::Order(1031).U8(3).U32(id).Done());
        break;
    }
    default:
        break;
    }
}

} // namespace testserver
