#pragma once

#include "tools/testserver/PeerPacket.h"
#include "tools/testserver/SeedFile.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace testpeer {
class TestPeer;
}

namespace testserver {

// The order server's commission deals (message 1031) on a test peer: a committed deal
// (sub 1) is stored and sent back as the server's deal package; a request (sub 2) is
// answered with the stored deal of the id, or every one for 0; a deletion (sub 3) is
// answered with kind 3. The seed's deals are stored from the start. A change's answer
// goes out through `change`, for the server to push it to everyone who keeps deals. A
// commit or a deletion is refused (nothing changes, no answer) unless `mayChange` says
// the asker may change a deal of its branch (0: the firm's): a commit both the deal as
// kept and as sent. The seed's deals are the firm's.
class DealDesk
{
public:
    using Send = std::function<void(const testpeer::Bytes& packet)>;

    DealDesk(testpeer::TestPeer& peer, const std::vector<SeedDeal>& seeded, Send change,
             std::function<bool(uint32_t branch)> mayChange);

    int Count() const { return static_cast<int>(m_deals.size()); }

private:
    void OnRequest(testpeer::TestPeer& peer, const testpeer::PeerPacket& packet);

    // The branch of the stored deal (0 for none or the firm's).
    uint32_t BranchOf(uint32_t id) const;

    // The stored packages (kind 1 messages) by deal id.
    std::map<uint32_t, testpeer::Bytes> m_deals;
    Send m_change;
    std::function<bool(uint32_t branch)> m_mayChange;
};

} // namespace testserver
