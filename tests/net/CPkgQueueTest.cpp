/*
 * Checks in which order a queue of packet blocks gives them back, and who owns a block: the queue
 * while it holds it, the caller once it is popped.
 */
#include "net/CPkgQueue.h"

#include "net/codec/PkgBlock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

PkgBlock* BlockWith(uint16_t length)
{
    std::vector<uint8_t> packet(length, 0);
    packet[0] = static_cast<uint8_t>(length);
    packet[1] = static_cast<uint8_t>(length >> 8);
    PkgBlock* block = AllocPkgBlock();
    // No size is passed, so the length in the packet's first two bytes has to be right.
    block->AppendPacket(packet.data());
    return block;
}

TEST(CPkgQueue, TailPushesLeaveOldestFirstAndHeadPushesJumpTheLine)
{
    CPkgQueue queue;
    EXPECT_EQ(queue.FrontLength(), -1);
    EXPECT_EQ(queue.Pop(), nullptr);

    PkgBlock* a = BlockWith(10);
    PkgBlock* b = BlockWith(20);
    PkgBlock* urgent = BlockWith(30);
    // The second argument chooses the end: 1 appends at the tail, 0 goes to the head.
    queue.Push(a, 1);
    queue.Push(b, 1);
    queue.Push(urgent, 0);
    EXPECT_EQ(queue.GetCount(), 3);
    EXPECT_EQ(queue.FrontLength(), 30);

    EXPECT_EQ(queue.Pop(), urgent);
    EXPECT_EQ(queue.Pop(), a);
    EXPECT_EQ(queue.Pop(), b);
    EXPECT_EQ(queue.Pop(), nullptr);
    EXPECT_EQ(queue.GetCount(), 0);
    for (PkgBlock* block : {a, b, urgent})
        FreePkgBlock(block);
}

TEST(CPkgQueue, ClearReturnsEveryBlockAndTheQueueWorksAfter)
{
    CPkgQueue queue;
    queue.Push(BlockWith(10), 1);
    queue.Push(BlockWith(11), 1);
    // The test keeps no pointer to these two blocks, so Clear has to release them.
    queue.Clear();
    EXPECT_EQ(queue.GetCount(), 0);
    EXPECT_EQ(queue.FrontLength(), -1);

    PkgBlock* c = BlockWith(12);
    queue.Push(c, 1);
    EXPECT_EQ(queue.Pop(), c);
    FreePkgBlock(c);
}

} // namespace
