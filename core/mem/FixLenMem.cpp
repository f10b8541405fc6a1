#include "core/mem/FixLenMem.h"

#include "core/DeferredMessage.h"

#include <cassert>
#include <cstdlib>

namespace {

constexpr int kWord = static_cast<int>(sizeof(void*));

// Shown once the event loop runs: a pool is made inside function-local statics, and a
// chunk is taken with the lock held or deep inside a handler, where a box's nested loop
// could wait on what is being built or held.
constexpr const char* kOutOfMemory = "Out of Memory in Get FixLenMem";

void*& NextOf(void* p)
{
    return *static_cast<void**>(p);
}

} // namespace

FixLenMem::FixLenMem(int chunkSize, int blockSize)
{
    Init(chunkSize, blockSize);
}

FixLenMem::~FixLenMem()
{
    while (m_blockList) {
        void* previous = NextOf(m_blockList);
        std::free(m_blockList);
        m_blockList = previous;
    }
}

int FixLenMem::Init(int chunkSize, int blockSize)
{
    assert(m_blockList == nullptr && "FixLenMem::Init runs once");
    assert(chunkSize > 4 && blockSize > 1020);
    const int rounded = (chunkSize + kWord - 1) / kWord * kWord;
    // A block without room for one chunk would leave Get nothing to hand out after growing.
    assert(blockSize - 2 * kWord >= rounded && "FixLenMem block too small for one chunk");
    if (m_blockList || chunkSize <= 4 || blockSize <= 1020 || blockSize - 2 * kWord < rounded)
        return 0;
    m_chunkSize = rounded;
    m_blockSize = blockSize;
    m_lock.Lock();
    const bool grown = GrowLocked();
    m_lock.Unlock();
    if (!grown)
        ShowMessageLater(kOutOfMemory);
    return 0;
}

int FixLenMem::ChunksPerBlock() const
{
    return m_chunkSize > 0 ? (m_blockSize - 2 * kWord) / m_chunkSize : 0;
}

bool FixLenMem::GrowLocked()
{
    void* block = std::malloc(static_cast<size_t>(m_blockSize));
    if (!block)
        return false;
    NextOf(block) = m_blockList;
    m_blockList = block;
    // Pushed in address order, so the last chunk of the newest block goes out first.
    CarveLocked(block, false);
    return true;
}

void FixLenMem::CarveLocked(void* block, bool lowestFirst)
{
    char* base = static_cast<char*>(block);
    const int count = ChunksPerBlock();
    for (int i = 0; i < count; ++i) {
        void* chunk = base + kWord + (lowestFirst ? count - 1 - i : i) * m_chunkSize;
        NextOf(chunk) = m_freeList;
        m_freeList = chunk;
    }
}

void FixLenMem::Reset()
{
    SpinLockGuard guard(m_lock);
    m_freeList = nullptr;
    // Newest block first, so the oldest block's chunks end on top of the list.
    for (void* block = m_blockList; block; block = NextOf(block))
        CarveLocked(block, true);
}

void* FixLenMem::TakeLocked()
{
    if (!m_freeList && !GrowLocked())
        return nullptr;
    void* chunk = m_freeList;
    m_freeList = NextOf(chunk);
    return chunk;
}

void* FixLenMem::Get()
{
    assert(m_chunkSize > 0 && "FixLenMem::Get before Init");
    if (m_chunkSize == 0)
        return nullptr;
    m_lock.Lock();
    void* chunk = TakeLocked();
    m_lock.Unlock();
    if (!chunk)
        ShowMessageLater(kOutOfMemory);
    return chunk;
}

void* FixLenMem::GetHeld()
{
    assert(m_chunkSize > 0 && "FixLenMem::GetHeld before Init");
    if (m_chunkSize == 0)
        return nullptr;
    void* chunk = TakeLocked();
    if (!chunk)
        ShowMessageLater(kOutOfMemory);
    return chunk;
}

void FixLenMem::Put(void* chunk)
{
    SpinLockGuard guard(m_lock);
    PutHeld(chunk);
}

void FixLenMem::PutHeld(void* chunk)
{
    assert(m_chunkSize > 0 && "FixLenMem::Put before Init");
    if (m_chunkSize == 0 || !chunk)
        return;
    NextOf(chunk) = m_freeList;
    m_freeList = chunk;
}

int FixLenMem::GetTotalBytes()
{
    SpinLockGuard guard(m_lock);
    int blocks = 0;
    for (void* b = m_blockList; b; b = NextOf(b))
        ++blocks;
    return blocks * m_blockSize;
}

int FixLenMem::GetFreeBytes()
{
    SpinLockGuard guard(m_lock);
    int chunks = 0;
    for (void* c = m_freeList; c; c = NextOf(c))
        ++chunks;
    return chunks * m_chunkSize;
}
