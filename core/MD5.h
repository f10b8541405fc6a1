#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The MD5 message digest (RFC 1321) over input fed in pieces. Misuse (feeding or
// finalising after the end, reading before it) is told through the prompt service.
class MD5
{
public:
    MD5();
    virtual ~MD5() = default;

    void update(const void* input, std::size_t length);
    void update(std::string_view text) { update(text.data(), text.size()); }
    // Pads, appends the bit count and keeps the digest; nothing can be added afterwards.
    void finalize();
    // 32 lowercase hexadecimal digits; empty before finalize.
    std::string hex_digest() const;

private:
    void transform(const uint8_t* block);

    std::array<uint32_t, 4> m_state;
    uint64_t m_bitCount = 0; // bits hashed so far, modulo 2^64
    std::array<uint8_t, 64> m_buffer{};
    bool m_finalized = false;
    std::array<uint8_t, 16> m_digest{};
};
