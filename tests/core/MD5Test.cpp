#include "core/MD5.h"
#include "tests/support/RecordingUserNotify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

std::string Digest(std::string_view text)
{
    MD5 md5;
    md5.update(text);
    md5.finalize();
    return md5.hex_digest();
}

TEST(MD5, TestSuiteOfTheRfc)
{
    const struct
    {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Digest(c.text), c.digest) << '"' << c.text << '"';
}

TEST(MD5, PaddingAroundTheLengthField)
{
    // 55 bytes leave room for the length in the same block; 56 and 64 need another.
    EXPECT_EQ(Digest(std::string(55, 'a')), "ef1772b6dff9a122358552954ad0df65");
    EXPECT_EQ(Digest(std::string(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
    EXPECT_EQ(Digest(std::string(64, 'a')), "014842d480b571495a4a0363793f7367");
}

// A second, deliberately plain digest for comparison: the whole message padded up front
// (a 1 bit, zeros up to 56 bytes modulo 64, the 64-bit bit count low byte first), the
// constants worked out from the sine function, and every step spelled out with the
// roles of the four words turning each time.
std::string PlainDigest(const std::string& message)
{
    std::vector<uint8_t> bytes(message.begin(), message.end());
    const uint64_t bits = uint64_t(message.size()) * 8;
    bytes.push_back(0x80);
    while (bytes.size() % 64 != 56)
        bytes.push_back(0);
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));

    uint32_t t[64];
    for (int i = 0; i < 64; ++i)
        t[i] = static_cast<uint32_t>(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));
    const int shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
    uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    for (size_t block = 0; block < bytes.size(); block += 64) {
        uint32_t x[16];
        for (int i = 0; i < 16; ++i) {
            const uint8_t* p = &bytes[block + 4 * i];
            x[i] = p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
        }
        uint32_t v[4] = {h[0], h[1], h[2], h[3]}; // a, b, c, d
        for (int i = 0; i < 64; ++i) {
            // Step i works on a = v[(4 - i % 4) % 4], with b, c, d following it round the ring.
            uint32_t& a = v[(4 - i % 4) % 4];
            const uint32_t b = v[(5 - i % 4) % 4], c = v[(6 - i % 4) % 4], d = v[(7 - i % 4) % 4];
            const int round = i / 16;
            const uint32_t f = round == 0 ? (b & c) | (~b & d)
                             : round == 1 ? (b & d) | (c & ~d)
                             : round == 2 ? b ^ c ^ d
                                          : c ^ (b | ~d);
            const int k = round == 0 ? i : round == 1 ? (1 + 5 * i) % 16 : round == 2 ? (5 + 3 * i) % 16 : (7 * i) % 16;
            const uint32_t sum = a + f + x[k] + t[i];
            const int s = shifts[round][i % 4];
            a = b + (sum << s | sum >> (32 - s));
        }
        for (int i = 0; i < 4; ++i)
            h[i] += v[i];
    }
    std::string hex;
    for (uint32_t word : h) {
        for (int i = 0; i < 4; ++i) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", (word >> (8 * i)) & 0xff);
            hex += two;
        }
    }
    return hex;
}

TEST(MD5, PlainDigestAgreesWithTheRfcSuite)
{
    EXPECT_EQ(PlainDigest(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(PlainDigest("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(PlainDigest("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
              "57edf4a22be3c955ac49da2e2107b67a");
}

// Every length across the edges of the padding: 55 bytes leave room for the bit count in
// the last block, 56 to 63 push it into one more, 64, 119, 120 and 128 start again.
TEST(MD5, EveryLengthUpTo200MatchesThePlainDigest)
{
    std::string message;
    for (size_t length = 0; length <= 200; ++length) {
        EXPECT_EQ(Digest(message), PlainDigest(message)) << length << " bytes";
        message += static_cast<char>(length * 37 + 11);
    }
}

TEST(MD5, PiecesGiveTheSameDigestAsOnePiece)
{
    std::string input;
    for (int i = 0; i < 1000; ++i)
        input += static_cast<char>(i * 7 + i / 13);
    const std::string whole = Digest(input);

    for (std::size_t pieceSize : {1u, 7u, 63u, 64u, 65u, 130u, 999u}) {
        MD5 md5;
        for (std::size_t at = 0; at < input.size(); at += pieceSize)
            md5.update(std::string_view(input).substr(at, pieceSize));
        md5.finalize();
        EXPECT_EQ(md5.hex_digest(), whole) << "pieces of " << pieceSize;
    }

    MD5 md5; // empty pieces between the others change nothing
    md5.update("", 0);
    md5.update(std::string_view(input).substr(0, 60));
    md5.update(nullptr, 0);
    md5.update(std::string_view(input).substr(60));
    md5.finalize();
    EXPECT_EQ(md5.hex_digest(), whole);
}

TEST(MD5, MisuseIsToldAndChangesNothing)
{
    RecordingUserNotify notify;
    MD5 md5;
    md5.update("abc");
    EXPECT_EQ(md5.hex_digest(), "");
    md5.finalize();
    md5.update("more");
    md5.finalize();
    EXPECT_EQ(md5.hex_digest(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{
                                  "MD5::hex_digest:  Can't get digest if you haven't finalized the digest!",
                                  "MD5::update:  Can't update a finalized digest!",
                                  "MD5::finalize:  Already finalized this digest!",
                              }));
}

} // namespace
