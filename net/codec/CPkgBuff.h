#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Builder and reader of the packets of both server protocols: u16 total length
// (counting itself), the message code, then packed little-endian fields. The buffer
// belongs to the caller.
//
// Bounds: a builder never writes past its capacity and a reader never reads past the
// packet's length. A put that does not fit writes nothing and marks the builder
// failed, and Finish then gives no packet; a get past the end yields zero or empty
// and marks the reader failed. Decoders check Failed() once at the end and drop the
// packet.
class CPkgBuff
{
public:
    // Largest packet of either protocol, and the size of every builder's buffer.
    static constexpr uint16_t kMaxPacket = 2048;

    CPkgBuff() = default;
    virtual ~CPkgBuff() = default;

    // --- building ---
    // Attaches an output buffer; capacity 0 means 2048 (more is taken as 2048).
    // Length and position become 2, the room for the total length. Returns 0.
    int Init(uint8_t* buffer, uint16_t capacity);
    void PutByte(uint8_t value);
    void PutShort(uint16_t value);
    void PutInt(int32_t value);
    void PutLong(int32_t value) { PutInt(value); }
    void PutDouble(double value);
    // Length-prefixed string: 1 byte up to 254, 0xFF and a second byte from 255 to
    // 509, 0xFF 0xFF and the first 510 bytes from 510 on.
    void PutRawString(const char* bytes, uint16_t length);
    // PutRawString of a zero-terminated text.
    void PutString(const char* text);
    void PutBytes(const void* bytes, uint16_t length);
    // Writes the position into bytes 0-1 and returns the packet; null when a put did
    // not fit, so that a request too long for one packet is never sent cut.
    const uint8_t* Finish();
    // Moves the position (for a count filled in after its items); returns the previous one.
    uint16_t SetPosition(uint16_t position);

    // --- reading ---
    // Attaches a received packet, whose first two bytes give its length (at least 3);
    // reading starts at `start`. Returns 0.
    int Attach(const uint8_t* packet, uint16_t start);
    uint8_t GetByte();
    uint16_t GetShort();
    int32_t GetInt();
    int32_t GetLong() { return GetInt(); }
    double GetDouble();
    void GetBytes(void* destination, uint16_t length);
    std::string GetString();
    // The string in place in the packet, valid while the packet is: no copy.
    std::string_view GetStringView();
    // Copies at most size - 1 bytes of the string and a terminating zero; always
    // moves past the whole string. Returns the destination.
    char* GetStringBuf(char* destination, int size);
    uint16_t GetRemaining() const { return m_length > m_position ? m_length - m_position : 0; }

    // --- compact numbers of the quote protocol ---
    // Price relative to a running base that every price but the zero form replaces.
    double GetRelPrice(double& base);
    void PutRelPrice(double& base, double price);
    uint32_t GetCompactQty();
    void PutCompactQty(uint32_t quantity);
    int32_t GetRelInt(int32_t base);
    void PutRelInt(int32_t base, int32_t value);
    int32_t GetRelIntWide(int32_t base);
    void PutRelIntWide(int32_t base, int32_t value);

    // Position: bytes written so far while building, the read position while reading.
    uint16_t GetLength() const { return m_position; }
    bool Failed() const { return m_failed; }

private:
    bool Room(uint16_t bytes);
    const uint8_t* Take(uint16_t bytes);
    void PutU32(uint32_t value);
    uint32_t GetU32();
    uint16_t ReadStringLength();

    uint8_t* m_out = nullptr;
    const uint8_t* m_in = nullptr;
    uint16_t m_capacity = 0;
    uint16_t m_length = 0;
    uint16_t m_position = 0;
    bool m_failed = false;
};
