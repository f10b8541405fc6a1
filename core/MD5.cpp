/*
 * Computes a digest block by block: update gathers input into 64-byte blocks and runs transform on
 * each, finalize sends the padding through update as well and stores the state as 16 bytes, and
 * hex_digest spells these out. The bit count also tells how full the buffer is, so no separate
 * fill level is kept. The order is any number of update calls, one finalize, then hex_digest; a
 * call out of order shows a message and changes nothing.
 */
#include "core/MD5.h"

#include "core/IUserNotify.h"

#include <algorithm>
#include <bit>

namespace {

// floor(|sin(i + 1)| * 2^32)
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Left rotations, four per round.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// Builds the word byte by byte, so the result does not depend on the machine's byte order: bytes
// 78 56 34 12 (hexadecimal) give 0x12345678.
uint32_t LoadLittleEndian(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void StoreLittleEndian(uint8_t* bytes, uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

MD5::MD5() : m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}
{
}

void MD5::update(const void* input, std::size_t length)
{
    if (m_finalized) {
        ShowMessage("MD5::update:  Can't update a finalized digest!");
        return;
    }
    auto bytes = static_cast<const uint8_t*>(input);
    // Bytes waiting in m_buffer, worked out before the count grows: after 70 bytes it is 70 % 64 =
    // 6.
    std::size_t used = (m_bitCount / 8) % 64;
    m_bitCount += uint64_t(length) * 8;

    // Top up a partly filled block first, then hash whole blocks straight from the input.
    if (used > 0) {
        const std::size_t take = std::min(length, 64 - used);
        std::copy_n(bytes, take, m_buffer.begin() + used);
        bytes += take;
        length -= take;
        used += take;
        if (used < 64)
            return;
        transform(m_buffer.data());
    }
    for (; length >= 64; bytes += 64, length -= 64)
        transform(bytes);
    std::copy_n(bytes, length, m_buffer.begin());
}

void MD5::finalize()
{
    if (m_finalized) {
        ShowMessage("MD5::finalize:  Already finalized this digest!");
        return;
    }
    // The count has to be saved before the padding, since the update calls below raise m_bitCount.
    uint8_t length[8];
    StoreLittleEndian(length, m_bitCount, 8);

    // One 1 bit, then zeros up to 56 bytes modulo 64, then the 64-bit bit count.
    static constexpr uint8_t kPadding[64] = {0x80};
    const std::size_t used = (m_bitCount / 8) % 64;
    // Leaves exactly 8 bytes of a block for the count. With 3 bytes used, 53 are added: 3 + 53 + 8
    // = 64. With 60 used, 60 are added: 60 + 60 + 8 = 128. With 56 used it takes all 64 bytes of
    // kPadding, the largest case.
    update(kPadding, used < 56 ? 56 - used : 120 - used);
    update(length, sizeof length);

    for (int i = 0; i < 4; ++i)
        StoreLittleEndian(m_digest.data() + 4 * i, m_state[i], 4);
    // Set last, because update refuses input once this is true.
    m_finalized = true;
}

std::string MD5::hex_digest() const
{
    if (!m_finalized) {
        ShowMessage("MD5::hex_digest:  Can't get digest if you haven't finalized the digest!");
        return {};
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (uint8_t byte : m_digest) {
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0f];
    }
    return text;
}

void MD5::transform(const uint8_t* block)
{
    uint32_t words[16];
    for (int i = 0; i < 16; ++i)
        words[i] = LoadLittleEndian(block + 4 * i);

    uint32_t a = m_state[0];
    uint32_t b = m_state[1];
    uint32_t c = m_state[2];
    uint32_t d = m_state[3];
    // Each round uses all 16 words once, in its own order: step 16 takes word 81 % 16 = 1, step 33
    // word 104 % 16 = 8, step 49 word 343 % 16 = 7.
    for (int step = 0; step < 64; ++step) {
        const int round = step / 16;
        uint32_t mix = 0;
        int word = 0;
        switch (round) {
        case 0:
            mix = (b & c) | (~b & d);
            word = step;
            break;
        case 1:
            mix = (b & d) | (c & ~d);
            word = (5 * step + 1) % 16;
            break;
        case 2:
            mix = b ^ c ^ d;
            word = (3 * step + 5) % 16;
            break;
        default:
            mix = c ^ (b | ~d);
            word = (7 * step) % 16;
            break;
        }
        const uint32_t sum = a + mix + kSine[step] + words[word];
        a = d;
        d = c;
        c = b;
        b += std::rotl(sum, kShift[round][step % 4]);
    }
    // Adding to the old state instead of replacing it chains this block to the ones before; the
    // unsigned sums wrap modulo 2^32.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}
