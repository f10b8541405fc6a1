#pragma once

#include "net/codec/CPkgBuff.h"
#include "records/itemOrder.h"
#include "tools/testserver/PeerPacket.h"

// The new-order request (1020 sub-code 3) as the client's windows send it: the order
// written with every field, then the account's short requirement (0).
inline testpeer::Bytes NewOrderRequest(const itemOrder& order)
{
    uint8_t buffer[CPkgBuff::kMaxPacket];
    CPkgBuff writer;
    writer.Init(buffer, sizeof buffer);
    writer.PutShort(1020);
    writer.PutByte(3);
    order.Write(writer, 0xFFFFFFFF);
    writer.PutDouble(0);
    const uint8_t* packet = writer.Finish();
    return testpeer::Bytes(packet, packet + writer.GetLength());
}
