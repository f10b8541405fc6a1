#include "Lib/ComFunction/MD5.h"
#include "tests/support/RecordingUserNotify.h"

#include <gtest/gtest.h>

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
