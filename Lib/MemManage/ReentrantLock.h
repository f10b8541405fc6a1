#pragma once

#include <atomic>

// The containers' lock: re-entrant for the thread that holds it, so a caller walking a
// map under its lock may still call the map's own locked operations. Taking a free lock
// costs one compare-and-swap and giving it back one plain store, which keeps lookups on
// the user-interface thread cheap; a thread that finds it held sleeps until it is free.
class ReentrantLock
{
public:
    ReentrantLock() = default;
    ReentrantLock(const ReentrantLock&) = delete;
    ReentrantLock& operator=(const ReentrantLock&) = delete;

    void lock()
    {
        const int self = ThreadTag();
        if (m_owner.load(std::memory_order_relaxed) == self) {
            ++m_depth;
            return;
        }
        int holder = 0;
        while (!m_owner.compare_exchange_weak(holder, self, std::memory_order_acquire, std::memory_order_relaxed)) {
            if (holder != 0)
                m_owner.wait(holder, std::memory_order_relaxed);
            holder = 0;
        }
        m_depth = 1;
    }

    void unlock()
    {
        if (--m_depth > 0)
            return;
        m_owner.store(0, std::memory_order_release);
        m_owner.notify_one();
    }

private:
    // A small number of the calling thread's own, never 0.
    static int ThreadTag()
    {
        static std::atomic<int> next{0};
        thread_local const int tag = ++next;
        return tag;
    }

    std::atomic<int> m_owner{0}; // 0 when free
    int m_depth = 0;             // touched only by the holder
};
