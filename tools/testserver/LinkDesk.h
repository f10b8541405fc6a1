#pragma once

#include "tools/testserver/PeerPacket.h"
#include "tools/testserver/SeedFile.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace testserver {

// The order server's trader-account links (message 1003): a change (sub-code 2) is
// stored in the firm's links and answered with the link record as the server keeps
// it (operation 2, stamped with the server's clock); a deletion (sub-code 3) removes
// the link and is answered with operation 3. Each answer goes out with its link, for
// the server to push it to the link's trader and everyone who may see its account. The
// links it keeps are the ones the next download serves.
class LinkDesk
{
public:
    using Send = std::function<void(const testpeer::Bytes& record, const SeedLink& link)>;

    LinkDesk(std::vector<SeedLink>& links, Send send, std::function<uint32_t()> now);

    // Sub-codes 2 and 3; false for any other request (the download's query).
    bool OnRequest(const testpeer::PeerPacket& packet);
    // Removes the pair's link, as an administrator's deletion does; nothing when none is stored.
    void Remove(uint32_t traderId, uint32_t accountId);
    // The link record of operation 2 (changed) or 3 (deleted), stamped now.
    testpeer::Bytes Record(uint8_t op, const SeedLink& link) const;

    // The link of the pair; null when none is stored.
    const SeedLink* Find(uint32_t traderId, uint32_t accountId) const;

private:
    std::vector<SeedLink>& m_links;
    Send m_send;
    std::function<uint32_t()> m_now;
};

} // namespace testserver
