/*
 * Covers three small helpers of the connection code: the registry of download tasks, the list of
 * packet blocks and the packed version word. The registry is a single shared instance, so its task
 * count carries over between calls, while each block list belongs to its test.
 */
#include "net/CMsgBuff.h"
#include "net/CQueryTaskManager.h"
#include "net/VersionWord.h"
#include "net/codec/PkgBlock.h"

#include <gtest/gtest.h>

namespace {

TEST(CQueryTaskManager, RegistersTheFourteenDownloadCodesOnce)
{
    CQueryTaskManager& registry = CQueryTaskManager::Instance();
    registry.RegisterInitialDownload(1);
    registry.RegisterInitialDownload(0);
    registry.RegisterInitialDownload(0);
    EXPECT_EQ(registry.Tasks().size(), 14u);
    EXPECT_EQ(registry.Tasks().at(2018).state, 3);
    registry.Register(2018);
    EXPECT_EQ(registry.Tasks().size(), 14u);
}

// Builds a 6-byte packet of length, code and second word, each low byte first: code 1020 is 0x03FC
// and goes in as FC 03.
PkgBlock* BlockWith(uint16_t code, uint16_t second)
{
    PkgBlock* block = AllocPkgBlock();
    const uint8_t packet[] = {6, 0, static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8),
                              static_cast<uint8_t>(second), static_cast<uint8_t>(second >> 8)};
    block->AppendPacket(packet);
    return block;
}

TEST(CMsgBuff, FindsABlockByItsFirstPacketAndTakesItOut)
{
    CMsgBuff list;
    PkgBlock* a = BlockWith(1020, 7);
    PkgBlock* b = BlockWith(1021, 7);
    list.Add(a);
    list.Add(b);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.Find(1020, 8, false), nullptr);
    EXPECT_EQ(list.Find(1020, 7, false), a);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.Find(1020, 7, true), a);
    EXPECT_EQ(list.Find(1020, 7, false), nullptr);
    EXPECT_EQ(list.Find(1021, 7, true), b);
    EXPECT_EQ(list.GetCount(), 0);
    // Find with true took both blocks out of the list, so the test frees them itself.
    FreePkgBlock(a);
    FreePkgBlock(b);
}

TEST(VersionWord, PacksTheLowNibbleOfEachNumber)
{
    EXPECT_EQ(PackVersionWord("3, 12, 6, 6"), 0x3C66);
    EXPECT_EQ(PackVersionWord("1,60,3,0"), 0x1C30);
    EXPECT_EQ(PackVersionWord("2, 1"), 0x2100);
    // "2O" and "1e1" aren't whole numbers from end to end, so each counts as 0 instead of its
    // leading digit.
    EXPECT_EQ(PackVersionWord("2O, 1, 1e1, 3"), 0x0103); // each number read whole
    EXPECT_EQ(ApplicationVersionWord(), 0x4000); // 4.0.0.0
}

} // namespace
