#pragma once

#include "tools/testserver/PeerPacket.h"
#include "tools/testserver/SeedFile.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace testpeer {
class TestPeer;
}

namespace testserver {

// The order server's trader-account links (message 1003): a change (sub-code 2) is
// stored in the firm's links and answered with the link record as the server keeps
// it (operation 2, stamped with the server's clock); a deletion (sub-code 3) removes
// the link and is answered with operation 3. The links it keeps are the ones the next
// download serves.
class LinkDesk
{
public:
    LinkDesk(std::vector<SeedLink>& links, std::function<uint32_t()> now);

    // Sub-codes 2 and 3; false for any other request (the download's query).
    bool OnRequest(testpeer::TestPeer& peer, const testpeer::PeerPacket& packet);

    // The link of the pair; null when none is stored.
    const SeedLink* Find(uint32_t traderId, uint32_t accountId) const;

private:
    std::vector<SeedLink>& m_links;
    std::function<uint32_t()> m_now;
};

} // namespace testserver
