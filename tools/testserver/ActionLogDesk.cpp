/*
 * Reads an action record field by field as its mask tells, keeps it, and echoes the packet's own
 * bytes to the sender.
 */
#include "tools/testserver/ActionLogDesk.h"

#include "tools/testserver/TestPeer.h"

namespace testserver {

void ActionLogDesk::OnActionLog(testpeer::TestPeer& peer, const testpeer::PeerPacket& packet)
{
    testpeer::PacketReader body = packet.Body();
    Entry entry;
    entry.subCode = body.U8();
    entry.mask = body.U16();
    if (entry.mask & 0x1)
        entry.time = body.U32();
    if (entry.mask & 0x2)
        entry.user = body.Str();
    if (entry.mask & 0x4)
        entry.action = body.Str();
    if (entry.mask & 0x8)
        entry.description = body.Str();
    // One check after all reads is enough, as nothing has been stored or sent yet.
    if (!body.Ok())
        return;
    m_entries.push_back(std::move(entry));
    peer.Send(packet.bytes);
}

} // namespace testserver
