#include "Lib/MemManage/ReentrantLock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace {

TEST(ReentrantLock, TheHolderMayLockAgain)
{
    ReentrantLock lock;
    lock.lock();
    lock.lock();
    lock.unlock();
    // Still held: another thread cannot take it until the outer unlock.
    bool taken = false;
    std::thread other([&] {
        std::lock_guard guard(lock);
        taken = true;
    });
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

} // namespace
