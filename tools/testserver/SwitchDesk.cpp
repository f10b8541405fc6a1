/*
 * Turns one packet of message 21 into a change or a report of a firm-wide switch: a set goes out
 * through the firm callback, an ask is answered through the peer's own Send.
 */
#include "tools/testserver/SwitchDesk.h"

#include "tools/testserver/TestPeer.h"

namespace testserver {

using testpeer::PacketReader;
using testpeer::PacketWriter;

bool SwitchDesk::OnSwitch(testpeer::TestPeer& peer, const testpeer::PeerPacket& packet)
{
    PacketReader body = packet.Body();
    const uint8_t kind = body.U8();
    if (kind < 6 || kind > 9)
        return false;
    const bool flatOut = kind == 6 || kind == 7;
    // A reference, so a set writes the member itself; kind 7 picks m_flatOut and is reported as 6.
    uint8_t& stored = flatOut ? m_flatOut : m_stopOut;
    if (kind == 6 || kind == 8) {
        const uint8_t value = body.U8();
        if (!body.Ok() || value > 1)
            return true; // a cut or unknown value changes nothing
        stored = value;
        m_toFirm(PacketWriter::Order(21).U8(flatOut ? 6 : 8).U8(stored).Done());
        return true;
    }
    peer.Send(PacketWriter::Order(21).U8(flatOut ? 6 : 8).U8(stored).Done());
    return true;
}

} // namespace testserver
