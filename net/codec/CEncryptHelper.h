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
// to a packet marked as enciphered: it cannot be deciphered, and it is refused rather
// than read as something it is not.
class CEncryptHelper : public CEncodeDecode
{
public:
    // Order packets with a code of this or more are marked as enciphered.
    static constexpr uint16_t kOrderEncipheredCode = 10000;
    // Quote packets with a code byte above this are marked as enciphered.
    static constexpr uint8_t kQuoteEncipheredCode = 199;

    static CEncryptHelper& Instance();

    uint16_t GetOrderMode() const { return m_orderMode; }
    uint8_t GetQuoteMode() const { return m_quoteMode; }

    // Unwraps an order packet marked as enciphered. With the cipher off it logs the
    // packet and returns 0: the caller drops it.
    int DecryptOrderPacket(const uint8_t* packet);
    // The same for a quote packet marked as enciphered.
    int DecryptQuotePacket(const uint8_t* packet);

private:
    CEncryptHelper() = default;

    uint16_t m_orderMode = 0;
    uint8_t m_quoteMode = 0;
};
