#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Packets as a test peer sees them, encoded and decoded here byte by byte on purpose:
// a peer that used the client's own codec could not catch the codec's mistakes.
namespace testpeer {

using Bytes = std::vector<uint8_t>;

// Order protocol: u16 length, u16 code. Quote protocol: u16 length, byte code (and,
// in the client's requests, a sub-code byte).
enum class Protocol { Order, Quote };

inline constexpr size_t kMaxPacket = 2048;

// Builds one packet; the length is filled in by Done. A writer made by QuoteAt builds
// its packet in place at the end of a batch instead (a generated stream, without a
// buffer per packet); End fills in the length there.
class PacketWriter
{
public:
    static PacketWriter Order(uint16_t code);
    static PacketWriter Quote(uint8_t code);
    static PacketWriter QuoteAt(Bytes& batch, uint8_t code);

    PacketWriter& U8(uint8_t value);
    PacketWriter& U16(uint16_t value);
    PacketWriter& U32(uint32_t value);
    PacketWriter& I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
    PacketWriter& F64(double value);
    // Length-prefixed string: one byte up to 254, 0xFF and n - 255 up to 509, else
    // 0xFF 0xFF and the first 510 bytes.
    PacketWriter& Str(std::string_view text);
    PacketWriter& Raw(const Bytes& bytes);

    // The quote protocol's compact numbers, written from their tables here rather than
    // by the client's codec. Prices go in whole cents.
    // Relative price against a running base (0 at the start of each message): the zero
    // form, a one-byte change, the two-byte absolute form, or the tag and a double.
    PacketWriter& RelPrice(double& base, double price);
    // Compact quantity: one, two or four bytes, or a tag and a u32; hundreds folded in.
    PacketWriter& CompactQty(uint32_t quantity);
    // Relative integer against a base: one byte, two bytes, or a tag and the i32.
    PacketWriter& RelInt(int32_t base, int32_t value);
    // Wide relative integer: one, two or four bytes, or a tag and the i32.
    PacketWriter& RelIntWide(int32_t base, int32_t value);
    PacketWriter& Raw(std::string_view bytes);

    Bytes Done() const;
    void End();

private:
    // Starts a packet (its length bytes) in a buffer of its own, or at the end of `batch`.
    explicit PacketWriter(Bytes* batch);
    Bytes& Out() { return m_batch ? *m_batch : m_bytes; }

    Bytes m_bytes;
    Bytes* m_batch = nullptr; // where a QuoteAt writer builds its packet
    size_t m_start = 0;       // its packet's first byte there
};

// Reads fields of a packet; a read past the end yields 0 or empty and clears Ok().
class PacketReader
{
public:
    PacketReader(const Bytes& packet, size_t start);

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    double F64();
    std::string Str();
    Bytes Raw(size_t count);

    size_t Remaining() const { return m_position < m_end ? m_end - m_position : 0; }
    bool Ok() const { return m_ok; }

private:
    const uint8_t* Take(size_t count);

    const Bytes& m_packet;
    size_t m_end;
    size_t m_position;
    bool m_ok = true;
};

// A packet the client sent, as captured.
struct PeerPacket
{
    Protocol protocol = Protocol::Order;
    Bytes bytes;
    int connection = 0; // 1 for the first client connection the peer accepted

    uint16_t Length() const;
    // u16 code of the order protocol, code byte of the quote protocol.
    int Code() const;
    // The quote request's sub-code byte; -1 for the order protocol.
    int SubCode() const;
    // Reader of the body: from offset 4 in both protocols (behind the u16 code, or
    // behind a quote request's code and sub-code).
    PacketReader Body() const { return PacketReader(bytes, 4); }
};

// Concatenates packets into one stream.
Bytes Join(std::initializer_list<Bytes> parts);
// A copy of `bytes` with byte `index` replaced.
Bytes Garbled(Bytes bytes, size_t index, uint8_t value);
// Hex text of bytes, for test failure messages.
std::string Hex(const Bytes& bytes);

} // namespace testpeer
