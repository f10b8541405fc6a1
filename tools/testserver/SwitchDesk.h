#pragma once

#include "tools/testserver/PeerPacket.h"

#include <cstdint>
#include <functional>

namespace testpeer {
class TestPeer;
}

namespace testserver {

// The firm-wide flat-out and stop-out switches of message 21: kinds 6 (flat-out) and 8
// (stop-out) set the switch and are reported back with the stored value under the
// same kind to the whole firm; kinds 7 and 9 ask for it and get the report of kind 6 or
// 8. The switches outlive the connection, so the next logon sees what the last one set.
class SwitchDesk
{
public:
    using Send = std::function<void(const testpeer::Bytes&)>;

    SwitchDesk(uint8_t flatOut, uint8_t stopOut, Send toFirm)
        : m_flatOut(flatOut), m_stopOut(stopOut), m_toFirm(std::move(toFirm))
    {
    }

    // False for the other kinds of message 21, which are not the desk's.
    bool OnSwitch(testpeer::TestPeer& peer, const testpeer::PeerPacket& packet);

    uint8_t FlatOut() const { return m_flatOut; }
    uint8_t StopOut() const { return m_stopOut; }

private:
    uint8_t m_flatOut;
    uint8_t m_stopOut;
    Send m_toFirm;
};

} // namespace testserver
