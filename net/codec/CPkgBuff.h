#pragma once

#include <algorithm>
#include <array>
#include <bit>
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
// Little-endian fields read from packet bytes.
namespace CPkgBuffBytes {

inline uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The steps of the one-byte relative price, (n - 64) / 100 for n = 0..127, worked out
// once: the division would otherwise be paid by nearly every price of a quote stream.
inline constexpr auto kPriceSteps = [] {
    std::array<double, 128> steps{};
    for (int n = 0; n < 128; ++n)
        steps[static_cast<size_t>(n)] = (n - 64) / 100.0;
    return steps;
}();

} // namespace CPkgBuffBytes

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
    std::string_view GetStringViewChecked();

    uint8_t* m_out = nullptr;
    const uint8_t* m_in = nullptr;
    uint16_t m_capacity = 0;
    uint16_t m_length = 0;
    uint16_t m_position = 0;
    bool m_failed = false;
};

// The readers every decoder runs for every field, defined here and always inlined: a
// decoder then keeps the reader's position in a register from field to field instead
// of handing the reader to a call for each one.

inline int CPkgBuff::Attach(const uint8_t* packet, uint16_t start)
{
    m_in = packet;
    m_out = nullptr;
    m_capacity = 0;
    m_length = CPkgBuffBytes::ReadU16(packet);
    m_position = start;
    m_failed = false;
    return 0;
}

// The next `bytes` bytes, or null (and failed, position at the end) when the packet
// does not hold them.
[[gnu::always_inline]] inline const uint8_t* CPkgBuff::Take(uint16_t bytes)
{
    if (m_failed || !m_in || m_position + bytes > m_length) {
        m_failed = true;
        m_position = std::max(m_position, m_length);
        return nullptr;
    }
    const uint8_t* p = m_in + m_position;
    m_position = static_cast<uint16_t>(m_position + bytes);
    return p;
}

[[gnu::always_inline]] inline uint8_t CPkgBuff::GetByte()
{
    const uint8_t* p = Take(1);
    return p ? *p : 0;
}

[[gnu::always_inline]] inline uint16_t CPkgBuff::GetShort()
{
    const uint8_t* p = Take(2);
    return p ? CPkgBuffBytes::ReadU16(p) : 0;
}

[[gnu::always_inline]] inline uint32_t CPkgBuff::GetU32()
{
    const uint8_t* p = Take(4);
    return p ? CPkgBuffBytes::ReadU32(p) : 0;
}

[[gnu::always_inline]] inline int32_t CPkgBuff::GetInt()
{
    return static_cast<int32_t>(GetU32());
}

[[gnu::always_inline]] inline double CPkgBuff::GetDouble()
{
    const uint8_t* p = Take(8);
    if (!p)
        return 0.0;
    const uint64_t bits = static_cast<uint64_t>(CPkgBuffBytes::ReadU32(p)) | static_cast<uint64_t>(CPkgBuffBytes::ReadU32(p + 4)) << 32;
    return std::bit_cast<double>(bits);
}

[[gnu::always_inline]] inline double CPkgBuff::GetRelPrice(double& base)
{
    const uint16_t tagAt = m_position;
    const uint8_t tag = GetByte();
    if (m_failed)
        return 0.0;
    if (tag == 7)
        return 0.0;
    double price = 0.0;
    if ((tag & 1) == 0) {
        price = base + CPkgBuffBytes::kPriceSteps[tag >> 1];
    } else if ((tag & 2) == 0) {
        m_position = tagAt; // the tag is the low byte of the u16
        price = (GetShort() >> 2) / 100.0;
    } else {
        price = GetDouble();
    }
    if (m_failed)
        return 0.0;
    base = price;
    return price;
}

[[gnu::always_inline]] inline uint32_t CPkgBuff::GetCompactQty()
{
    const uint16_t tagAt = m_position;
    const uint8_t tag = GetByte();
    if (m_failed)
        return 0;
    uint32_t value = 0;
    if ((tag & 0x02) == 0) {
        value = tag >> 2;
    } else if ((tag & 0x04) == 0) {
        m_position = tagAt;
        value = GetShort() >> 3;
    } else if ((tag & 0x08) == 0) {
        m_position = tagAt;
        value = GetU32() >> 4;
    } else {
        value = GetU32();
    }
    if (m_failed)
        return 0;
    return (tag & 1) ? value * 100 : value;
}

// A string of fewer than 255 bytes wholly inside the packet (a symbol, nearly always)
// is read here; anything else takes the checked path.
inline std::string_view CPkgBuff::GetStringView()
{
    if (!m_failed && m_in && m_position < m_length) {
        const uint8_t length = m_in[m_position];
        if (length < 255 && m_position + 1 + length <= m_length) {
            const char* p = reinterpret_cast<const char*>(m_in + m_position + 1);
            m_position = static_cast<uint16_t>(m_position + 1 + length);
            return std::string_view(p, length);
        }
    }
    return GetStringViewChecked();
}
