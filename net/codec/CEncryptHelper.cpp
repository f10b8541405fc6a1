/*
 * Answers packets that arrive marked as enciphered: an order packet is logged and refused
 * untouched, a quote packet is unwrapped inside the caller's own buffer by closing the gap its
 * mode byte leaves.
 */
#include "net/codec/CEncryptHelper.h"

#include "core/ActionLog.h"
#include "net/codec/CPkgBuff.h"

#include <cstring>

CEncryptHelper& CEncryptHelper::Instance()
{
    static CEncryptHelper instance;
    return instance;
}

int CEncryptHelper::DecryptOrderPacket(const uint8_t* packet)
{
    GetActionLog().Write(0, "order server: message %u (%u bytes) marked as enciphered while the cipher is off, dropped",
                         CPkgBuffBytes::ReadU16(packet + 2), CPkgBuffBytes::ReadU16(packet));
    return 0;
}

int CEncryptHelper::DecryptQuotePacket(uint8_t* packet)
{
    const uint16_t length = CPkgBuffBytes::ReadU16(packet);
    if (length < 4) {
        GetActionLog().Write(0, "quote server: enciphered packet of %u bytes has no real code, dropped", length);
        return 0;
    }
    if (packet[2] == kQuoteScrambledMode) {
        GetActionLog().Write(0, "quote server: message %u (%u bytes) has a scrambled body while the cipher is off, dropped",
                             packet[3], length);
        return 0;
    }
    // For length 10, bytes 3 to 9 move to 2 to 8 and byte 9 stays. The ranges overlap, hence
    // memmove.
    std::memmove(packet + 2, packet + 3, length - 3u);
    return 1;
}
