#pragma once

#include "tools/testserver/PeerPacket.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testpeer {
class TestPeer;
}

namespace testserver {

// The order server's action log: each record the client reports (2013: sub-code byte,
// u16 mask, then by the mask time, user, action, description) is kept and sent back
// as it came. A record cut short is not kept.
class ActionLogDesk
{
public:
    static constexpr uint16_t kActionLog = 2013;

    struct Entry
    {
        uint8_t subCode = 0;
        uint16_t mask = 0;
        uint32_t time = 0;
        std::string user;
        std::string action;
        std::string description;
    };

    void OnActionLog(testpeer::TestPeer& peer, const testpeer::PeerPacket& packet);

    // Oldest first.
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

} // namespace testserver
