/*
 * Tests a pool that cuts big blocks into chunks of one size and keeps the returned ones on a free
 * list. The parameterized cases check the arithmetic of a block; the others follow chunks through
 * Get and Put, watching addresses and the byte counters to see when a block is added and which
 * chunk comes next. GetHeld and PutHeld work on the same list for a caller that does its own
 * locking, and Reset puts the list back in address order once every chunk has been returned. The
 * last test has two threads share one pool.
 */
#include "core/mem/FixLenMem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

namespace {

// Kept as int so that the sizes below are worked out in signed arithmetic, like the pool's own int
// sizes.
constexpr int kWord = static_cast<int>(sizeof(void*));

// The first two members go into the constructor, the last two are what the pool must report. With
// 8-byte words, 41 rounds up to 48, and a block of 4090 holds (4090 - 16) / 48 = 84 chunks.
struct PoolCase
{
    int chunkAsked;
    int blockSize;
    int chunkSize;
    int chunksPerBlock;
};

// Chunk sizes round up to whole pointer words; one word heads each block and at least
// one word of tail is never handed out.
const PoolCase kPoolCases[] = {
    {5, 2000, kWord, (2000 - 2 * kWord) / kWord},
    {16, 102300, 16, (102300 - 2 * kWord) / 16},
    {41, 4090, (41 + kWord - 1) / kWord * kWord, (4090 - 2 * kWord) / ((41 + kWord - 1) / kWord * kWord)},
    {2064, 400 * 2064, 2064, 399},
};

class FixLenMemSizes : public ::testing::TestWithParam<PoolCase>
{
};

TEST_P(FixLenMemSizes, FirstBlockHoldsTheExpectedChunks)
{
    const PoolCase& c = GetParam();
    FixLenMem pool(c.chunkAsked, c.blockSize);
    EXPECT_EQ(pool.ChunkSize(), c.chunkSize);
    EXPECT_EQ(pool.ChunksPerBlock(), c.chunksPerBlock);
    // The total counts whole blocks, with the head word and the unused tail, whereas the free
    // bytes count chunks alone; the two differ even in an untouched pool.
    EXPECT_EQ(pool.GetTotalBytes(), c.blockSize);
    EXPECT_EQ(pool.GetFreeBytes(), c.chunksPerBlock * c.chunkSize);
}

INSTANTIATE_TEST_SUITE_P(Cases, FixLenMemSizes, ::testing::ValuesIn(kPoolCases));

TEST(FixLenMem, APacketBlockPoolOf400HoldsOnly399AndGrowsByAWholeBlock)
{
    // Room for exactly 400 chunks, but the two reserved words eat into the last one, so 399 are
    // left.
    FixLenMem pool(2064, 400 * 2064);
    std::vector<void*> taken;
    for (int i = 0; i < 399; ++i)
        taken.push_back(pool.Get());
    EXPECT_EQ(pool.GetFreeBytes(), 0);
    EXPECT_EQ(pool.GetTotalBytes(), 400 * 2064);

    taken.push_back(pool.Get()); // the 400th adds a second block
    ASSERT_NE(taken.back(), nullptr);
    EXPECT_EQ(pool.GetTotalBytes(), 2 * 400 * 2064);
    // The new block brings 399 chunks and one of them has just been handed out.
    EXPECT_EQ(pool.GetFreeBytes(), 398 * 2064);
    for (void* p : taken)
        pool.Put(p);
    // Returned chunks stay with the pool: both blocks are kept, and 2 * 399 chunks are free.
    EXPECT_EQ(pool.GetFreeBytes(), 2 * 399 * 2064);
}

TEST(FixLenMem, ChunksComeFromTheTopOfAFreshBlockDownwards)
{
    FixLenMem pool(24, 4096);
    auto* first = static_cast<char*>(pool.Get());
    auto* second = static_cast<char*>(pool.Get());
    // The first chunk lies higher, and its neighbour below is exactly one chunk size away. 24 is
    // already a multiple of the word, so nothing is rounded.
    EXPECT_EQ(first - second, 24);
}

TEST(FixLenMem, AReturnedChunkIsTheNextHandedOut)
{
    FixLenMem pool(32, 4096);
    void* a = pool.Get();
    // Another chunk is taken in between, so the pool has moved on and can give `a` again only
    // because it was put back last.
    pool.Get();
    pool.Put(a);
    EXPECT_EQ(pool.Get(), a);
}

// An owner with a lock of its own shares the one free list with the locked calls.
TEST(FixLenMem, HeldCallsShareTheFreeListWithTheLockedOnes)
{
    FixLenMem pool(32, 4096);
    void* a = pool.GetHeld();
    void* b = pool.Get();
    EXPECT_NE(a, b);
    pool.PutHeld(a);
    EXPECT_EQ(pool.Get(), a);
    pool.Put(b);
    EXPECT_EQ(pool.GetHeld(), b);
}

// After an owner gave everything back in some scattered order, Reset hands the same
// chunks out again, each block from its lowest address up, and adds no block.
TEST(FixLenMem, AResetPoolHandsOutEveryChunkAgainInAddressOrder)
{
    FixLenMem pool(32, 4096);
    const int perBlock = pool.ChunksPerBlock();
    std::vector<void*> taken;
    for (int i = 0; i < 3 * perBlock; ++i)
        taken.push_back(pool.Get());
    // A fixed seed gives the same scattered order on each run.
    std::mt19937 random(5);
    std::shuffle(taken.begin(), taken.end(), random);
    for (void* p : taken)
        pool.Put(p);
    pool.Reset();
    EXPECT_EQ(pool.GetTotalBytes(), 3 * 4096);
    EXPECT_EQ(pool.GetFreeBytes(), 3 * perBlock * 32);
    std::vector<void*> again;
    for (int i = 0; i < 3 * perBlock; ++i)
        again.push_back(pool.Get());
    EXPECT_EQ(pool.GetTotalBytes(), 3 * 4096);
    for (int i = 1; i < 3 * perBlock; ++i) {
        // Neighbours are compared within a block only; where i is a multiple of perBlock a new
        // block starts, and its address has no fixed relation to the one before.
        if (i % perBlock != 0) {
            EXPECT_EQ(static_cast<char*>(again[i]) - static_cast<char*>(again[i - 1]), 32) << "chunk " << i;
        }
    }
    // Sorted, both lists must match exactly, which shows that Reset neither lost a chunk nor
    // listed one twice.
    std::sort(taken.begin(), taken.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, taken);
}

TEST(FixLenMem, ChunksAreDistinctAndWritableAcrossBlocks)
{
    // With 8-byte words a block holds (1024 - 16) / 40 = 25 chunks, so the 200 below spread over 8
    // blocks.
    FixLenMem pool(40, 1024);
    std::vector<char*> chunks;
    for (int i = 0; i < 200; ++i) {
        auto* c = static_cast<char*>(pool.Get());
        ASSERT_NE(c, nullptr);
        for (int b = 0; b < 40; ++b)
            c[b] = static_cast<char>(i);
        chunks.push_back(c);
    }
    // Checked after all chunks are filled, so an overlap would show as a later chunk's value. The
    // 200 values are all different within one byte.
    for (int i = 0; i < 200; ++i)
        for (int b = 0; b < 40; ++b)
            ASSERT_EQ(chunks[i][b], static_cast<char>(i));
}

TEST(FixLenMem, ThreadsSharingAPoolNeverGetTheSameChunk)
{
    FixLenMem pool(16, 2048);
    constexpr int kRounds = 20000;
    auto worker = [&pool](uintptr_t tag) {
        for (int i = 0; i < kRounds; ++i) {
            auto* p = static_cast<uintptr_t*>(pool.Get());
            p[1] = tag;
            // Yielding between the write and the check gives the other thread the chance to
            // overwrite the tag if both hold the same chunk.
            std::this_thread::yield();
            // A failed ASSERT returns from this worker's lambda alone, so both joins below still
            // run.
            ASSERT_EQ(p[1], tag);
            pool.Put(p);
        }
    };
    std::thread a(worker, 1), b(worker, 2);
    a.join();
    b.join();
}

} // namespace
