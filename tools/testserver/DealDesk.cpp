/*
 * Stores each deal as the complete packet that describes it, keyed by deal id, and answers store,
 * list and delete requests. Packets are parsed only to find a deal's id and branch; what is sent
 * on is the stored bytes. m_mayChange decides by branch whether a change is let through, and
 * m_change passes on the accepted ones.
 */
#include "tools/testserver/DealDesk.h"

#include "tools/testserver/SeedPackets.h"
#include "tools/testserver/TestPeer.h"
#include "tools/testserver/WireRecord.h"

namespace testserver {

namespace {

constexpr uint32_t kBranch = 0x4000;

// The scalar fields of a deal package in mask order; the route entries follow them.
const WireRecord::Layout& DealLayout()
{
    using K = WireRecord::Kind;
    // Built once and shared by all deal records. Reading follows this order, so an entry out of
    // place would shift every field after it.
    static const WireRecord::Layout layout = {
        {0x0001, K::U32}, {0x0002, K::Text}, {0x0004, K::U32}, {0x0008, K::U32}, {0x0010, K::F64},
        {0x0020, K::F64}, {0x0040, K::F64},  {0x0080, K::U32}, {0x0100, K::F64}, {0x0200, K::U32},
        {0x0400, K::F64}, {0x0800, K::Text}, {0x1000, K::U32}, {0x2000, K::U8},  {kBranch, K::U32},
        {0x8000, K::F64},
    };
    return layout;
}

// The deal a package (kind 1 and on) carries; false when it ends inside its fields.
bool ReadDeal(testpeer::PacketReader body, WireRecord& deal)
{
    body.U8();
    return deal.Read(body);
}

} // namespace

DealDesk::DealDesk(testpeer::TestPeer& peer, const std::vector<SeedDeal>& seeded, Send change,
                   std::function<bool(uint32_t branch)> mayChange)
    : m_change(std::move(change)), m_mayChange(std::move(mayChange))
{
    for (const SeedDeal& deal : seeded)
        m_deals[deal.id] = seedpackets::Deal(deal);
    // The handler captures this, so the desk has to stay alive and in place as long as the peer
    // may call it.
    peer.OnCode(1031, [this](testpeer::TestPeer& p, const testpeer::PeerPacket& packet) { OnRequest(p, packet); });
}

void DealDesk::OnRequest(testpeer::TestPeer& peer, const testpeer::PeerPacket& packet)
{
    testpeer::PacketReader body = packet.Body();
    const uint8_t sub = body.U8();
    switch (sub) {
    case 1: {
        // The client's package has the server's form: kind 1, mask, id, ...
        WireRecord deal(DealLayout());
        // Starts from a fresh body, because ReadDeal skips the kind byte itself and body is
        // already past it.
        if (!ReadDeal(packet.Body(), deal))
            return;
        const uint32_t id = deal.U32(0x1);
        // Both the branch the deal is in now and the one it would go to must be allowed: moving a
        // deal from 71 to 72 asks for each. For a new deal the first question is about branch 0.
        if (!m_mayChange(BranchOf(id)) || !m_mayChange(deal.U32(kBranch)))
            return;
        // The whole packet is kept, so the route entries behind the scalar fields survive without
        // being parsed.
        m_deals[id] = packet.bytes;
        m_change(packet.bytes);
        break;
    }
    case 2: {
        const uint32_t id = body.U32();
        for (const auto& [stored, bytes] : m_deals) {
            // Id 0 asks for all deals, sent in ascending id order as the map holds them.
            if (id == 0 || id == stored)
                peer.Send(bytes);
        }
        break;
    }
    case 3: {
        const uint32_t id = body.U32();
        // The branch has to be looked up before the erase, while the deal is still stored.
        if (!body.Ok() || !m_mayChange(BranchOf(id)))
            return;
        m_deals.erase(id);
        m_change(testpeer::PacketWriter::Order(1031).U8(3).U32(id).Done());
        break;
    }
    default:
        break;
    }
}

// Gives 0 for a deal that is not stored or cannot be read, so the permission check is then asked
// about branch 0.
uint32_t DealDesk::BranchOf(uint32_t id) const
{
    const auto stored = m_deals.find(id);
    if (stored == m_deals.end())
        return 0;
    WireRecord deal(DealLayout());
    // The reader must stand on the kind byte, as packet.Body() does, since ReadDeal skips one byte
    // first.
    return ReadDeal(testpeer::PacketReader(stored->second, 4), deal) ? deal.U32(kBranch) : 0;
}

} // namespace testserver
