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

TEST(CEncryptHelper, PacketsMarkedAsEncipheredAreRefusedAndLogged)
{
    TempProgramDir dir;
    GetActionLog().Open(dir.Path());
    const std::vector<uint8_t> order{8, 0, 0x10, 0x27, 0xAA, 0xBB, 0xCC, 0xDD}; // code 10000
    const std::vector<uint8_t> quote{5, 0, 201, 10, 0x01};
    EXPECT_EQ(CEncryptHelper::Instance().DecryptOrderPacket(order.data()), 0);
    EXPECT_EQ(CEncryptHelper::Instance().DecryptQuotePacket(quote.data()), 0);
    const std::string log = TodaysLog(dir);
    GetActionLog().Close();
    EXPECT_NE(log.find("order server: message 10000 (8 bytes) marked as enciphered while the cipher is off, dropped"),
              std::string::npos);
    EXPECT_NE(log.find("quote server: message 201 (5 bytes) marked as enciphered while the cipher is off, dropped"),
              std::string::npos);
}

} // namespace
