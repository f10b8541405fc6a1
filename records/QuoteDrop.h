#pragma once

#include "net/quote/CSocketQuoteServer.h"

#include <cstdint>

// What the quote decoders do with a message they cannot read: the quote connection
// logs and drops it. 0, so that a decoder can return it.
inline int DropQuotePacket(const uint8_t* packet, const char* reason)
{
    g_QuoteServer.DropPacket(packet, reason);
    return 0;
}
