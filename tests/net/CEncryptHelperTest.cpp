/*
 * Feeds small hand-made packets to the one shared CEncryptHelper while its cipher is off. A packet
 * starts with its whole length in two bytes, low byte first, and quote packets marked as
 * enciphered have a mode byte in front of the real code. What is refused returns 0 and is checked
 * through the action log, which each such test opens on a directory of its own first.
 */
#include "net/codec/CEncryptHelper.h"

#include "tests/net/TodaysLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CEncryptHelper, TheCipherIsOffOnBothConnections)
{
    EXPECT_EQ(CEncryptHelper::Instance().GetOrderMode(), 0);
    EXPECT_EQ(CEncryptHelper::Instance().GetQuoteMode(), 0);
    EXPECT_EQ(&CEncryptHelper::Instance(), &CEncryptHelper::Instance());
}

TEST(CEncryptHelper, OrderPacketsMarkedAsEncipheredAreRefusedAndLogged)
{
    TempProgramDir dir;
    GetActionLog().Open(dir.Path());
    const std::vector<uint8_t> order{8, 0, 0x10, 0x27, 0xAA, 0xBB, 0xCC, 0xDD}; // code 10000
    EXPECT_EQ(CEncryptHelper::Instance().DecryptOrderPacket(order.data()), 0);
    const std::string log = TodaysLog(dir);
    GetActionLog().Close();
    EXPECT_NE(log.find("order server: message 10000 (8 bytes) marked as enciphered while the cipher is off, dropped"),
              std::string::npos);
}

TEST(CEncryptHelper, QuotePacketsMarkedAsEncipheredAreUnwrapped)
{
    // Taking out the mode byte moves the four bytes behind it one place down. Nothing clears the
    // last place, so 0x03 appears twice.
    for (const uint8_t mode : {200, 202, 255}) {
        std::vector<uint8_t> quote{7, 0, mode, 10, 0x01, 0x02, 0x03};
        EXPECT_EQ(CEncryptHelper::Instance().DecryptQuotePacket(quote.data()), 1) << int(mode);
        // The real code is back at offset 2 with its sub-code and body behind it; the
        // length still counts the mode byte.
        EXPECT_EQ(quote, (std::vector<uint8_t>{7, 0, 10, 0x01, 0x02, 0x03, 0x03})) << int(mode);
    }
}

TEST(CEncryptHelper, ScrambledOrCutQuotePacketsAreRefusedAndLogged)
{
    TempProgramDir dir;
    GetActionLog().Open(dir.Path());
    std::vector<uint8_t> scrambled{5, 0, 201, 10, 0x01};
    // The length and the mode byte fill all three bytes, so no code can follow.
    std::vector<uint8_t> cut{3, 0, 205};
    EXPECT_EQ(CEncryptHelper::Instance().DecryptQuotePacket(scrambled.data()), 0);
    EXPECT_EQ(CEncryptHelper::Instance().DecryptQuotePacket(cut.data()), 0);
    const std::string log = TodaysLog(dir);
    GetActionLog().Close();
    // A refused packet is left as it came.
    EXPECT_EQ(scrambled, (std::vector<uint8_t>{5, 0, 201, 10, 0x01}));
    EXPECT_NE(log.find("quote server: message 10 (5 bytes) has a scrambled body while the cipher is off, dropped"),
              std::string::npos);
    EXPECT_NE(log.find("quote server: enciphered packet of 3 bytes has no real code, dropped"), std::string::npos);
}

} // namespace
