/*
 * Turns field values into the bytes of an order or quote packet and back, low byte first. A writer
 * reserves its length bytes, takes fields through chained calls, and is finished by Done when it
 * owns its buffer or by End when it builds inside a batch. Wider fields are composed from narrower
 * ones, and every read of a PacketReader goes through one bounds check, Take. The compact numbers
 * mark their form in the lowest bits, which therefore arrive in the first byte.
 */
#include "tools/testserver/PeerPacket.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>

namespace testpeer {

PacketWriter::PacketWriter(Bytes* batch) : m_batch(batch), m_start(batch ? batch->size() : 0)
{
    // Two placeholders for the length, which is known only once the fields are in.
    Out().push_back(0);
    Out().push_back(0);
}

PacketWriter PacketWriter::Order(uint16_t code)
{
    PacketWriter writer(nullptr);
    writer.U16(code);
    return writer;
}

PacketWriter PacketWriter::Quote(uint8_t code)
{
    PacketWriter writer(nullptr);
    writer.U8(code);
    return writer;
}

// The writer keeps a pointer to `batch`, so the batch must outlive it.
PacketWriter PacketWriter::QuoteAt(Bytes& batch, uint8_t code)
{
    PacketWriter writer(&batch);
    writer.U8(code);
    return writer;
}

PacketWriter& PacketWriter::U8(uint8_t value)
{
    Out().push_back(value);
    return *this;
}

PacketWriter& PacketWriter::U16(uint16_t value)
{
    return U8(static_cast<uint8_t>(value)).U8(static_cast<uint8_t>(value >> 8));
}

PacketWriter& PacketWriter::U32(uint32_t value)
{
    return U16(static_cast<uint16_t>(value)).U16(static_cast<uint16_t>(value >> 16));
}

PacketWriter& PacketWriter::F64(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return U32(static_cast<uint32_t>(bits)).U32(static_cast<uint32_t>(bits >> 32));
}

PacketWriter& PacketWriter::RelPrice(double& base, double price)
{
    // Rounded, not truncated: 1.15 * 100 falls just below 115 in a double.
    const long long cents = std::llround(price * 100);
    // The zero form leaves the base alone, so the next price is still relative to the last nonzero
    // one.
    if (cents == 0)
        return U8(7);
    const long long change = cents - std::llround(base * 100);
    base = cents / 100.0;
    // Low bit 0: from 10.00 to 10.05 the change is 5, sent as (5 + 64) << 1 = 138.
    if (change >= -64 && change <= 63)
        return U8(static_cast<uint8_t>((change + 64) << 1));
    // Low bits 01, leaving 14 bits for at most 16383 cents; negative prices fall through to the
    // double.
    if (cents > 0 && cents < 16384)
        return U16(static_cast<uint16_t>(cents << 2 | 1));
    return U8(3).F64(cents / 100.0);
}

PacketWriter& PacketWriter::CompactQty(uint32_t quantity)
{
    uint32_t hundreds = 0;
    // Zero also divides by 100, so it is excluded. 500 becomes 5 with the flag in bit 0: 5 << 2 |
    // 1 = 21.
    if (quantity != 0 && quantity % 100 == 0) {
        quantity /= 100;
        hundreds = 1;
    }
    // The 1 bits just above the flag tell the size: none for one byte, one for two, two for four,
    // three for the tag and u32.
    if (quantity < 64)
        return U8(static_cast<uint8_t>(quantity << 2 | hundreds));
    if (quantity < 8192)
        return U16(static_cast<uint16_t>(quantity << 3 | 0x2 | hundreds));
    if (quantity < (1u << 28))
        return U32(quantity << 4 | 0x6 | hundreds);
    return U8(static_cast<uint8_t>(0xE | hundreds)).U32(quantity);
}

PacketWriter& PacketWriter::RelInt(int32_t base, int32_t value)
{
    // Widened because the difference of two int32 values can overflow 32 bits.
    const int64_t change = int64_t{value} - base;
    if (change >= -63 && change <= 63)
        return U8(static_cast<uint8_t>((change + 64) << 1));
    if (change >= -510 && change <= 511)
        return U16(static_cast<uint16_t>((change + 511) << 2 | 1));
    // Behind the tag goes the value itself, not the change.
    return U8(3).I32(value);
}

PacketWriter& PacketWriter::RelIntWide(int32_t base, int32_t value)
{
    constexpr int64_t kWide = int64_t{1} << 28;
    const int64_t change = int64_t{value} - base;
    if (change >= -63 && change <= 63)
        return U8(static_cast<uint8_t>((change + 64) << 1));
    if (change >= -8191 && change <= 8191)
        return U16(static_cast<uint16_t>((change + 8192) << 2 | 1));
    // Shares the low bits 11 with the tag 7 below; bit 2, clear here and set there, separates
    // them.
    if (change > -kWide && change < kWide)
        return U32(static_cast<uint32_t>((change + kWide) << 3 | 3));
    return U8(7).I32(value);
}

PacketWriter& PacketWriter::Str(std::string_view text)
{
    const size_t n = text.size();
    if (n < 255) {
        U8(static_cast<uint8_t>(n));
    } else if (n < 510) {
        // 255 characters give 0xFF 0, and 300 give 0xFF 45.
        U8(0xFF).U8(static_cast<uint8_t>(n - 255));
    } else {
        U8(0xFF).U8(0xFF);
        text = text.substr(0, 510);
    }
    return Raw(text);
}

PacketWriter& PacketWriter::Raw(const Bytes& bytes)
{
    Out().insert(Out().end(), bytes.begin(), bytes.end());
    return *this;
}

PacketWriter& PacketWriter::Raw(std::string_view bytes)
{
    Out().insert(Out().end(), bytes.begin(), bytes.end());
    return *this;
}

// Works on a copy of the writer's own buffer, so it is not for a QuoteAt writer, whose bytes are
// in the batch. The length counts its own two bytes.
Bytes PacketWriter::Done() const
{
    Bytes packet = m_bytes;
    packet[0] = static_cast<uint8_t>(packet.size());
    packet[1] = static_cast<uint8_t>(packet.size() >> 8);
    return packet;
}

// Only for a QuoteAt writer, and before anything else is appended: the packet is taken to reach
// the batch's end.
void PacketWriter::End()
{
    const size_t length = m_batch->size() - m_start;
    (*m_batch)[m_start] = static_cast<uint8_t>(length);
    (*m_batch)[m_start + 1] = static_cast<uint8_t>(length >> 8);
}

// Reads stop at the stated length or the real size, whichever is smaller. The packet is held by
// reference and must outlive the reader.
PacketReader::PacketReader(const Bytes& packet, size_t start)
    : m_packet(packet),
      m_end(packet.size() >= 2 ? std::min<size_t>(packet.size(), packet[0] | packet[1] << 8) : 0),
      m_position(start)
{
}

// A failure is final: later reads fail too, even ones that would fit, so callers can check Ok()
// once at the end.
const uint8_t* PacketReader::Take(size_t count)
{
    if (!m_ok || m_position + count > m_end) {
        m_ok = false;
        return nullptr;
    }
    const uint8_t* p = m_packet.data() + m_position;
    m_position += count;
    return p;
}

uint8_t PacketReader::U8()
{
    const uint8_t* p = Take(1);
    return p ? p[0] : 0;
}

uint16_t PacketReader::U16()
{
    const uint8_t* p = Take(2);
    return p ? static_cast<uint16_t>(p[0] | p[1] << 8) : 0;
}

uint32_t PacketReader::U32()
{
    const uint16_t low = U16();
    const uint16_t high = U16();
    // With the high half missing, the low half already read is dropped rather than returned as a
    // partial number.
    return m_ok ? static_cast<uint32_t>(low) | static_cast<uint32_t>(high) << 16 : 0;
}

double PacketReader::F64()
{
    const uint32_t low = U32();
    const uint32_t high = U32();
    const uint64_t bits = static_cast<uint64_t>(low) | static_cast<uint64_t>(high) << 32;
    double value = 0;
    if (m_ok)
        std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string PacketReader::Str()
{
    size_t n = U8();
    if (n == 255) {
        const uint8_t second = U8();
        n = second == 255 ? 510 : 255 + second;
    }
    const uint8_t* p = Take(n);
    return p ? std::string(reinterpret_cast<const char*>(p), n) : std::string();
}

Bytes PacketReader::Raw(size_t count)
{
    const uint8_t* p = Take(count);
    return p ? Bytes(p, p + count) : Bytes();
}

uint16_t PeerPacket::Length() const
{
    return bytes.size() >= 2 ? static_cast<uint16_t>(bytes[0] | bytes[1] << 8) : 0;
}

// -1 means too short to hold a code, which no real code can equal.
int PeerPacket::Code() const
{
    if (protocol == Protocol::Quote)
        return bytes.size() >= 3 ? bytes[2] : -1;
    return bytes.size() >= 4 ? bytes[2] | bytes[3] << 8 : -1;
}

int PeerPacket::SubCode() const
{
    if (protocol == Protocol::Order)
        return -1;
    return bytes.size() >= 4 ? bytes[3] : -1;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

Bytes Garbled(Bytes bytes, size_t index, uint8_t value)
{
    if (index < bytes.size())
        bytes[index] = value;
    return bytes;
}

std::string Hex(const Bytes& bytes)
{
    std::string text;
    // Two digits, the space and the terminating null.
    char cell[4];
    for (uint8_t b : bytes) {
        std::snprintf(cell, sizeof cell, "%02X ", b);
        text += cell;
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

} // namespace testpeer
