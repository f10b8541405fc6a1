#pragma once

#include <cstdint>

// Base of the packet-body cipher.
class CEncodeDecode
{
public:
    virtual ~CEncodeDecode() = default;
};

// The packet-body cipher of both connections, one mode word per server. Both modes
// are 0 (off) for the whole run and nothing changes them, so requests leave as built
// and the enciphered modes are not built. What remains is the receive side's answer
// to a packet marked as enciphered: a quote packet is unwrapped, unless its body is
// scrambled; an order packet cannot be deciphered, and it is refused rather than read
// as something it is not.
class CEncryptHelper : public CEncodeDecode
{
public:
    // Order packets with a code of this or more are marked as enciphered.
    static constexpr uint16_t kOrderEncipheredCode = 10000;
    // Quote packets with a code byte above this are marked as enciphered.
    static constexpr uint8_t kQuoteEncipheredCode = 199;
    // The quote mode whose bodies are scrambled.
    static constexpr uint8_t kQuoteScrambledMode = 201;

    static CEncryptHelper& Instance();

    uint16_t GetOrderMode() const { return m_orderMode; }
    uint8_t GetQuoteMode() const { return m_quoteMode; }

    // Unwraps an order packet marked as enciphered. With the cipher off it logs the
    // packet and returns 0: the caller drops it.
    int DecryptOrderPacket(const uint8_t* packet);
    // Unwraps, in place, a quote packet whose code byte (the mode) is above 199:
    // length, mode, real code, bytes. The real code goes back to offset 2 and the
    // bytes behind it move down by one; the length field stays, one more than the
    // plain packet, and decoders ignore the last byte. Returns 1. A scrambled body
    // (mode 201) cannot be read with the cipher off, and a packet without a real code
    // is cut short: both are logged and 0 returned, and the caller drops the packet.
    int DecryptQuotePacket(uint8_t* packet);

private:
    CEncryptHelper() = default;

    uint16_t m_orderMode = 0;
    uint8_t m_quoteMode = 0;
};
