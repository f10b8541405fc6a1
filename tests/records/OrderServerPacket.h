#pragma once

#include "net/order/CSocketOrderServer.h"
#include "tools/testserver/PeerPacket.h"

// Hands the order connection a packet as if the order server had sent it.
inline void Process(testpeer::Bytes packet)
{
    g_OrderServer.ProcessPackage(packet.data());
}
