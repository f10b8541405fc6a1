#pragma once

#include <atomic>
#include <cstdint>

// A one-word lock for a few pointer moves: the chunk pools and the depth books.
// Not re-entrant: a holder that locks again spins for ever.
class SpinLock
{
public:
    SpinLock() = default;
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

    void Lock();
    void Unlock() { m_word.fetch_add(1, std::memory_order_release); }

private:
    std::atomic<int32_t> m_word{1}; // 1 when free
};

// Holds a SpinLock for the lifetime of a scope.
class SpinLockGuard
{
public:
    explicit SpinLockGuard(SpinLock& lock) : m_lock(lock) { m_lock.Lock(); }
    ~SpinLockGuard() { m_lock.Unlock(); }
    SpinLockGuard(const SpinLockGuard&) = delete;
    SpinLockGuard& operator=(const SpinLockGuard&) = delete;

private:
    SpinLock& m_lock;
};
