#pragma once

#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"

#include <cstdint>

// The request builders of the records: a request is built in a stack buffer (u16
// code, then what `fill` writes) and handed to the order connection. Nothing is built
// unless the order connection is logged on; nothing is queued for later. 1 when sent.
template <class Fill>
int SendOrderRequestAnyState(uint16_t code, Fill&& fill)
{
    uint8_t buffer[CPkgBuff::kMaxPacket];
    CPkgBuff builder;
    builder.Init(buffer, 0);
    builder.PutShort(code);
    fill(builder);
    const uint8_t* packet = builder.Finish();
    if (!packet)
        return 0;
    g_OrderServer.SendPackage(packet);
    return 1;
}

template <class Fill>
int SendOrderRequest(uint16_t code, Fill&& fill)
{
    if (!g_OrderServer.IsLoggedOn())
        return 0;
    return SendOrderRequestAnyState(code, std::forward<Fill>(fill));
}
