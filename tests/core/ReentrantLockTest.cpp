#include "core/mem/ReentrantLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

void YieldABit()
{
    for (int i = 0; i < 200; ++i)
        std::this_thread::yield();
}

TEST(ReentrantLock, TheHolderMayLockAgainAndKeepsItUntilTheOuterUnlock)
{
    ReentrantLock lock;
    lock.lock();
    lock.lock();
    lock.unlock();
    std::atomic<bool> taken{false};
    std::thread other([&] {
        std::lock_guard guard(lock);
        taken = true;
    });
    YieldABit();
    EXPECT_FALSE(taken); // still held once
    lock.unlock();
    other.join();
    EXPECT_TRUE(taken);
}

TEST(ReentrantLock, ThreadsNeverHoldItTogether)
{
    ReentrantLock lock;
    long counter = 0;
    int inside = 0;
    auto worker = [&] {
        for (int i = 0; i < 20000; ++i) {
            std::lock_guard outer(lock);
            std::lock_guard inner(lock);
            ASSERT_EQ(++inside, 1);
            ++counter;
            --inside;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(worker);
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, 80000);
}

// Several threads queue up behind a holder and go to sleep; each release must wake one
// of them, so every one gets its turn. A lost wake-up shows as a hang here.
TEST(ReentrantLock, EverySleeperGetsItsTurn)
{
    constexpr int kSleepers = 6;
    ReentrantLock lock;
    for (int round = 0; round < 50; ++round) {
        lock.lock();
        std::atomic<int> arrived{0};
        int done = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < kSleepers; ++t) {
            threads.emplace_back([&] {
                ++arrived;
                std::lock_guard outer(lock);
                std::lock_guard inner(lock);
                ++done;
            });
        }
        while (arrived < kSleepers)
            std::this_thread::yield();
        YieldABit();
        EXPECT_EQ(done, 0);
        lock.unlock();
        for (std::thread& t : threads)
            t.join();
        EXPECT_EQ(done, kSleepers);
    }
}

// Short critical sections with more threads than the machine may have cores, so holders
// are preempted and waiters sleep and wake over and over.
TEST(ReentrantLock, HeavyContentionLosesNoIncrement)
{
    ReentrantLock lock;
    long counter = 0;
    constexpr int kThreads = 12;
    constexpr int kRounds = 5000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                std::lock_guard guard(lock);
                ++counter;
                if (i % 64 == 0)
                    std::this_thread::yield(); // give others time to queue up and sleep
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, long{kThreads} * kRounds);
}

} // namespace
