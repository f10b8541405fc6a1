/*
 * Tests how received bytes are cut into packets inside a PkgBlock and how blocks come from a
 * shared pool. Bytes are appended at writeOffset, NextPacket hands out whole packets from
 * readOffset on, and Compact makes room for the rest of a partial one. The pool is set up before
 * the tests run and is shared by them all, so each test gives its blocks back through BlockPtr or
 * FreePkgBlock.
 */
#include "net/codec/PkgBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Blocks belong to the pool, so the smart pointer must hand them back with FreePkgBlock instead of
// calling delete.
struct BlockDeleter
{
    void operator()(PkgBlock* block) const { FreePkgBlock(block); }
};
using BlockPtr = std::unique_ptr<PkgBlock, BlockDeleter>;

BlockPtr NewBlock()
{
    return BlockPtr(AllocPkgBlock());
}

// Plays the part of a socket read. Room isn't checked, so the caller must keep writeOffset plus
// the new bytes within the block's buffer.
void Receive(PkgBlock& block, const Bytes& bytes)
{
    std::memcpy(block.data + block.writeOffset, bytes.data(), bytes.size());
    block.writeOffset += static_cast<uint16_t>(bytes.size());
}

// The length prefix is low byte first and counts its own two bytes, so `length` must be at least
// 2: 2048 is stored as 00 08.
Bytes PacketOf(size_t length, uint8_t fill)
{
    Bytes packet(length, fill);
    packet[0] = static_cast<uint8_t>(length);
    packet[1] = static_cast<uint8_t>(length >> 8);
    return packet;
}

Bytes At(const uint8_t* packet)
{
    return Bytes(packet, packet + (packet[0] | packet[1] << 8));
}

TEST(PkgBlock, AFreshBlockIsEmptyAndUnlinked)
{
    BlockPtr block = NewBlock();
    ASSERT_TRUE(block);
    EXPECT_EQ(block->next, nullptr);
    EXPECT_EQ(block->GetDataLength(), 0);
    EXPECT_EQ(block->NextPacket(), nullptr);
}

TEST(PkgBlock, AppendTakesWholePacketsThatFit)
{
    BlockPtr block = NewBlock();
    EXPECT_EQ(block->AppendPacket(PacketOf(2000, 1).data()), 1);
    EXPECT_EQ(block->AppendPacket(PacketOf(49, 2).data()), 0); // 2049 would not fit
    EXPECT_EQ(block->AppendPacket(PacketOf(48, 3).data()), 1); // 2048 does
    EXPECT_EQ(block->GetDataLength(), 2048);

    BlockPtr other = NewBlock();
    // A length of 2 covers the prefix alone, and AppendPacket refuses such a packet although it
    // would fit.
    EXPECT_EQ(other->AppendPacket(Bytes{2, 0}.data()), 0);
    EXPECT_EQ(other->AppendPacket(PacketOf(2049, 0).data()), 0);
    EXPECT_EQ(other->GetDataLength(), 0);
}

TEST(PkgBlock, OneByteIsNoPacketYet)
{
    BlockPtr block = NewBlock();
    Receive(*block, {5});
    EXPECT_EQ(block->NextPacket(), nullptr);
    EXPECT_EQ(block->GetDataLength(), 1);
}

TEST(PkgBlock, BackToBackPacketsComeOnePerCall)
{
    BlockPtr block = NewBlock();
    const Bytes a = PacketOf(5, 0xA), b = PacketOf(7, 0xB);
    Receive(*block, a);
    Receive(*block, b);
    Receive(*block, {9, 0, 1}); // the start of a third
    const uint8_t* first = block->NextPacket();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, block->data); // in place, no copy
    EXPECT_EQ(At(first), a);
    EXPECT_EQ(At(block->NextPacket()), b);
    EXPECT_EQ(block->NextPacket(), nullptr);

    // The first two packets used 5 + 7 = 12 bytes; the 3 left over move to the front, and the 6
    // received next complete the packet of 9.
    EXPECT_EQ(block->Compact(), 3);
    EXPECT_EQ(block->readOffset, 0);
    Receive(*block, {2, 3, 4, 5, 6, 7});
    EXPECT_EQ(At(block->NextPacket()), (Bytes{9, 0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(PkgBlock, LengthsZeroAndOneConsumeTwoBytes)
{
    // These lengths are smaller than the prefix itself. Moving on by two bytes keeps a reading
    // loop from meeting the same prefix forever.
    for (uint8_t length : {0, 1}) {
        BlockPtr block = NewBlock();
        Receive(*block, {length, 0, 0x33});
        ASSERT_NE(block->NextPacket(), nullptr);
        EXPECT_EQ(block->readOffset, 2);
    }
}

TEST(PkgBlock, ALengthOver2048DropsEverythingHeldAndSaysSo)
{
    BlockPtr block = NewBlock();
    Receive(*block, {0x01, 0x08, 1, 2, 3}); // 2049
    bool overlong = false;
    EXPECT_EQ(block->NextPacket(&overlong), nullptr);
    EXPECT_TRUE(overlong);
    EXPECT_EQ(block->GetDataLength(), 0);
}

TEST(PkgBlock, APacketOfExactly2048Frames)
{
    BlockPtr block = NewBlock();
    const Bytes packet = PacketOf(2048, 0x5A);
    Receive(*block, packet);
    bool overlong = false;
    EXPECT_EQ(At(block->NextPacket(&overlong)), packet);
    EXPECT_FALSE(overlong);
}

TEST(PkgBlock, TheStartUpRegionOf400ChunksHolds399Blocks)
{
    // The test program sets the pool up with 400, as the application does.
    constexpr uintptr_t kRegion = 400 * 2064;
    std::vector<BlockPtr> held;
    for (int i = 0; i < 399; ++i)
        held.push_back(NewBlock());
    uintptr_t low = UINTPTR_MAX, high = 0;
    for (const BlockPtr& block : held) {
        ASSERT_TRUE(block);
        low = std::min(low, reinterpret_cast<uintptr_t>(block.get()));
        high = std::max(high, reinterpret_cast<uintptr_t>(block.get()));
    }
    // Chunks are 2064 bytes apart, so 399 neighbours span 399 * 2064 = 823536 bytes, under the
    // region's 825600. All are held at once because a freed block could be handed out again.
    EXPECT_LT(high + 2064 - low, kRegion); // all 399 from the one region

    // The 400th needs a second region.
    BlockPtr next = NewBlock();
    ASSERT_TRUE(next);
    const auto at = reinterpret_cast<uintptr_t>(next.get());
    EXPECT_TRUE(at + 2064 <= low || at >= low + kRegion);
}

TEST(PkgBlock, BlocksAreDistinctAndReturnToThePool)
{
    InitPkgBlockPool(10); // already set up: changes nothing
    BlockPtr a = NewBlock();
    PkgBlock* raw = AllocPkgBlock();
    EXPECT_NE(a.get(), raw);
    FreePkgBlock(raw);
    BlockPtr again = NewBlock();
    // The block freed last is the next one handed out. `raw` was already given back, so `again` is
    // now its only owner.
    EXPECT_EQ(again.get(), raw);
}

} // namespace
