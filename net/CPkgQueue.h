#pragma once

#include <atomic>
#include <mutex>

struct PkgBlock;

// The send queue of a connection: blocks linked through their own link field, oldest
// first, each holding one packet. Push, Pop, FrontLength and Clear are safe from any
// thread; GetCount reads without the lock.
class CPkgQueue
{
public:
    CPkgQueue() = default;
    ~CPkgQueue();
    CPkgQueue(const CPkgQueue&) = delete;
    CPkgQueue& operator=(const CPkgQueue&) = delete;

    // At the tail when `where` is 1, else at the head. Returns 0.
    int Push(PkgBlock* block, int where);
    // The head block, or null.
    PkgBlock* Pop();
    // The head block's data length; -1 when the queue is empty.
    int FrontLength();
    int GetCount() const { return m_count.load(std::memory_order_relaxed); }
    // Returns every queued block to the pool.
    void Clear();

private:
    std::mutex m_lock;
    PkgBlock* m_head = nullptr;
    PkgBlock* m_tail = nullptr;
    std::atomic<int> m_count{0};
};
