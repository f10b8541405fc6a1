#pragma once

// The new orders an order test server received, and the client's own reading of one.
#include "net/codec/CPkgBuff.h"
#include "records/itemOrder.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/PeerPacket.h"

#include <vector>

// The new orders the server received, in order.
inline std::vector<testpeer::Bytes> NewOrderPackets(testserver::OrderTestServer& server)
{
    std::vector<testpeer::Bytes> packets;
    for (const testpeer::PeerPacket& packet : server.Peer().PacketsWithCode(1020))
        if (packet.Body().U8() == 3)
            packets.push_back(packet.bytes);
    return packets;
}

// The client's order requests (code 1020) of one sub-code, as the server captured them.
inline std::vector<testpeer::PeerPacket> OrderRequests(testserver::OrderTestServer& server, uint8_t subCode)
{
    std::vector<testpeer::PeerPacket> found;
    for (const testpeer::PeerPacket& packet : server.Peer().PacketsWithCode(1020))
        if (packet.bytes.size() > 4 && packet.bytes[4] == subCode)
            found.push_back(packet);
    return found;
}

// A captured new order read back with the client's own reader.
inline itemOrder Decoded(const testpeer::Bytes& bytes)
{
    CPkgBuff reader;
    reader.Attach(bytes.data(), 5);
    itemOrder order;
    order.Read(reader);
    return order;
}
