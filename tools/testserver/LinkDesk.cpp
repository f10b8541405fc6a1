/*
 * Keeps the trader-account links in a list owned by the caller and reports each change through
 * m_send. A request is parsed in OnRequest, applied to the list, and only then sent as a record,
 * so a receiver that looks at the list finds the new state.
 */
#include "tools/testserver/LinkDesk.h"

#include <algorithm>

namespace testserver {

// The list is held by reference: it must outlive the desk, and changes show to its owner at once.
LinkDesk::LinkDesk(std::vector<SeedLink>& links, Send send, std::function<uint32_t()> now)
    : m_links(links), m_send(std::move(send)), m_now(std::move(now))
{
}

testpeer::Bytes LinkDesk::Record(uint8_t op, const SeedLink& link) const
{
    return testpeer::PacketWriter::Order(1003)
        .U8(op)
        .U32(link.traderId)
        .U32(link.accountId)
        .U32(link.flags)
        .U32(link.dealId)
        .U32(m_now())
        .U8(0)
        .Done();
}

// The pointer leads into the list, so it holds only until a link is added or removed.
const SeedLink* LinkDesk::Find(uint32_t traderId, uint32_t accountId) const
{
    const auto found = std::find_if(m_links.begin(), m_links.end(), [&](const SeedLink& link) {
        return link.traderId == traderId && link.accountId == accountId;
    });
    return found == m_links.end() ? nullptr : &*found;
}

bool LinkDesk::OnRequest(const testpeer::PeerPacket& packet)
{
    testpeer::PacketReader body = packet.Body();
    const uint8_t sub = body.U8();
    if (sub != 2 && sub != 3)
        return false;
    SeedLink link;
    link.traderId = body.U32();
    link.accountId = body.U32();
    link.flags = body.U32();
    link.dealId = body.U32();
    body.U32(); // the client's modification time; the server stamps its own
    // A short packet or a zero id changes nothing and gets no answer, yet returns true, since the
    // sub-code belongs to this desk.
    if (!body.Ok() || link.traderId == 0 || link.accountId == 0)
        return true;
    if (sub == 3) {
        Remove(link.traderId, link.accountId);
        return true;
    }
    const auto stored = std::find_if(m_links.begin(), m_links.end(), [&](const SeedLink& l) {
        return l.traderId == link.traderId && l.accountId == link.accountId;
    });
    // A pair already stored is overwritten, so a change does not add a second link for it.
    if (stored == m_links.end())
        m_links.push_back(link);
    else
        *stored = link;
    m_send(Record(2, link), link);
    return true;
}

void LinkDesk::Remove(uint32_t traderId, uint32_t accountId)
{
    const auto stored = std::find_if(m_links.begin(), m_links.end(), [&](const SeedLink& l) {
        return l.traderId == traderId && l.accountId == accountId;
    });
    if (stored == m_links.end())
        return;
    // Copied before the erase, which destroys the element, because the record still carries its
    // flags and deal id.
    const SeedLink link = *stored;
    m_links.erase(stored);
    m_send(Record(3, link), link);
}

} // namespace testserver
