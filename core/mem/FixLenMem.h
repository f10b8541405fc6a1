#pragma once

#include "core/mem/SpinLock.h"

#include <cstddef>

// A pool of equal-sized chunks carved from large heap blocks. Chunks go back onto a
// free list; blocks go back to the heap only when the pool is destroyed.
//
// Block layout: the first pointer-sized word links to the previously obtained block,
// chunks follow back to back, and the tail too short for a chunk (at least one word)
// is never handed out. A block therefore holds (block size - 2 words) / chunk size
// chunks: a block asked for as n x chunk size holds n - 1 (n - 2 for one-word chunks).
class FixLenMem
{
public:
    FixLenMem() = default;
    FixLenMem(int chunkSize, int blockSize);
    virtual ~FixLenMem();
    FixLenMem(const FixLenMem&) = delete;
    FixLenMem& operator=(const FixLenMem&) = delete;

    // Sets the sizes and obtains the first block. The chunk size is rounded up to a
    // whole number of pointer words. Always returns 0; an out-of-memory first block
    // is retried by the first Get.
    int Init(int chunkSize, int blockSize);

    // A chunk, or null when the heap cannot supply a new block.
    void* Get();
    // Returns a chunk obtained from this pool's Get.
    void Put(void* chunk);
    // The same for an owner that makes every call on this pool under a lock of its own:
    // the pool's lock is not taken again.
    void* GetHeld();
    void PutHeld(void* chunk);
    // For an owner that holds no chunk any more: every chunk is free again, and they go
    // out oldest block first, each block from its lowest address up, as fresh memory
    // would, instead of in the order they came back. Keeps every block.
    void Reset();

    int GetTotalBytes();
    int GetFreeBytes();

    int ChunkSize() const { return m_chunkSize; }
    // Chunks one block holds.
    int ChunksPerBlock() const;

private:
    bool GrowLocked();
    // The next free chunk, growing by a block when none is left; null when the heap has
    // no block to give. The caller holds the lock (or owns the pool alone).
    void* TakeLocked();
    // Pushes every chunk of the block onto the free list; with `lowestFirst` the
    // lowest chunk goes out first, else the highest.
    void CarveLocked(void* block, bool lowestFirst);

    SpinLock m_lock;
    int m_blockSize = 0;
    void* m_freeList = nullptr;
    void* m_blockList = nullptr;
    int m_chunkSize = 0;
};
