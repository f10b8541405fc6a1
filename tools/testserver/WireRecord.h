#pragma once

#include "tools/testserver/PeerPacket.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testserver {

// A record block as the order protocol carries it: a 16-bit presence mask, then the
// fields of the set bits in layout order. The desks read blocks from requests, change
// a field or two (ids the server assigns) and write them back into their answers.
class WireRecord
{
public:
    enum class Kind { U8, U32, F64, Text };
    struct Field
    {
        uint32_t bit;
        Kind kind;
    };
    using Layout = std::vector<Field>;

    // The layouts of the account's main part, its equity figures and codes, persons,
    // addresses and branches.
    static const Layout& AccountMain();
    static const Layout& Equity();
    static const Layout& Codes();
    static const Layout& Person();
    static const Layout& Address();
    static const Layout& Branch();

    explicit WireRecord(const Layout& layout) : m_layout(&layout), m_values(layout.size()) {}

    // Reads one block; false when the packet ends inside it.
    bool Read(testpeer::PacketReader& reader);
    void Write(testpeer::PacketWriter& writer) const;

    uint16_t Mask() const { return m_mask; }
    // The first field of `bit` (0 when absent), and setting it (the bit is added).
    uint32_t U32(uint32_t bit) const;
    void SetU32(uint32_t bit, uint32_t value);
    std::string Text(uint32_t bit) const;
    // Takes the bits out of the mask (the fields stay, unwritten).
    void ClearBits(uint32_t bits) { m_mask &= static_cast<uint16_t>(~bits); }
    // Adds the fields present in `other` (a later change of the same record).
    void Merge(const WireRecord& other);

private:
    struct Value
    {
        uint32_t number = 0;
        double real = 0;
        std::string text;
    };

    int IndexOf(uint32_t bit) const;

    const Layout* m_layout;
    uint16_t m_mask = 0;
    std::vector<std::optional<Value>> m_values;
};

// A person block as the person message (1010) carries it, an address block as the
// address list (1011) of one.
testpeer::Bytes PersonMessage(const WireRecord& person);
testpeer::Bytes AddressMessage(const WireRecord& address);

} // namespace testserver
