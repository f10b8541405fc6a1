#pragma once

#include "net/order/CSocketOrderServer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

// Feeds the order connection a run of messages read from fuzz input: each is a reader
// byte (choosing one of `codes`), a u16 body length and the body, cut to what the
// input still holds and to one packet.
inline void DispatchOrderMessages(const uint8_t* data, size_t size, std::span<const uint16_t> codes)
{
    std::vector<uint8_t> packet;
    for (size_t at = 0; at + 3 <= size;) {
        const uint16_t code = codes[data[at] % codes.size()];
        size_t length = data[at + 1] | data[at + 2] << 8;
        at += 3;
        length = std::min({length, size - at, size_t{2000}});
        packet.assign(4 + length, 0);
        packet[0] = static_cast<uint8_t>(packet.size());
        packet[1] = static_cast<uint8_t>(packet.size() >> 8);
        packet[2] = static_cast<uint8_t>(code);
        packet[3] = static_cast<uint8_t>(code >> 8);
        std::memcpy(packet.data() + 4, data + at, length);
        at += length;
        g_OrderServer.ProcessPackage(packet.data());
    }
}
