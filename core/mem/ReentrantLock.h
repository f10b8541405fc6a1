#pragma once

#include <atomic>
#include <cstdint>

// The containers' lock: re-entrant for the thread that holds it, so a caller walking a
// map under its lock may still call the map's own locked operations. Taking a free lock
// costs one compare-and-swap and giving it back one exchange; a thread that finds it
// held marks the word and sleeps, and only a release that finds the mark wakes anyone.
class ReentrantLock
{
public:
    ReentrantLock() = default;
    ReentrantLock(const ReentrantLock&) = delete;
    ReentrantLock& operator=(const ReentrantLock&) = delete;

    void lock()
    {
        const uint32_t self = ThreadTag();
        uint32_t seen = m_state.load(std::memory_order_relaxed);
        if ((seen & ~kSleepers) == self) {
            ++m_depth;
            return;
        }
        seen = 0;
        if (!m_state.compare_exchange_strong(seen, self, std::memory_order_acquire, std::memory_order_relaxed))
            LockContended(self, seen);
        m_depth = 1;
    }

    void unlock()
    {
        if (--m_depth > 0)
            return;
        // An exchange rather than a store: it sees a sleeper's mark however late the mark
        // came, and it is ordered before the wake-up's own look for sleepers.
        if (m_state.exchange(0, std::memory_order_seq_cst) & kSleepers)
            m_state.notify_one();
    }

private:
    // Set beside the holder's tag while a thread sleeps, or may sleep, on the word.
    static constexpr uint32_t kSleepers = 0x80000000u;

    // `seen` is the word as the failed compare-and-swap found it.
    void LockContended(uint32_t self, uint32_t seen)
    {
        for (;;) {
            if (seen == 0) {
                // Taken still marked: others may sleep behind us, and our release must wake one.
                if (m_state.compare_exchange_weak(seen, self | kSleepers, std::memory_order_acquire,
                                                  std::memory_order_relaxed))
                    return;
                continue;
            }
            const uint32_t marked = seen | kSleepers;
            if (seen == marked
                || m_state.compare_exchange_weak(seen, marked, std::memory_order_relaxed, std::memory_order_relaxed)) {
                // Sequentially consistent, like the release's exchange: a sleeper that announced
                // itself after the releaser looked for sleepers must see the free word.
                m_state.wait(marked, std::memory_order_seq_cst);
                seen = m_state.load(std::memory_order_relaxed);
            }
        }
    }

    // A number of the calling thread's own, never 0 and below kSleepers.
    static uint32_t ThreadTag()
    {
        static std::atomic<uint32_t> next{0};
        thread_local const uint32_t tag = next.fetch_add(1, std::memory_order_relaxed) % (kSleepers - 1) + 1;
        return tag;
    }

    std::atomic<uint32_t> m_state{0}; // 0 when free, else the holder's tag, perhaps marked
    int m_depth = 0;                  // touched only by the holder
};
