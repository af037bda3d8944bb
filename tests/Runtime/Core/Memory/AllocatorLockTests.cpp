#include "Runtime/Core/Memory/AllocatorLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
// Threads that add to one plain counter under the lock: a lock that lets two holders in at
// once loses additions.
TEST(AllocatorLockTest, HoldersNeverOverlap)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    AllocatorLock lock;
    long counter = 0;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int round = 0; round < kRounds; ++round)
                {
                    AllocatorLockScope scope(lock);
                    if (inside.fetch_add(1, std::memory_order_relaxed) != 0)
                        overlapped = true;
                    ++counter;
                    inside.fetch_sub(1, std::memory_order_relaxed);
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_FALSE(overlapped);
    EXPECT_EQ(counter, long(kThreads) * kRounds);
}

TEST(AllocatorLockTest, AWaiterGetsTheLockOnceItIsReleased)
{
    AllocatorLock lock;
    lock.Lock();
    std::atomic<bool> acquired{false};
    std::thread waiter(
        [&]
        {
            AllocatorLockScope scope(lock);
            acquired = true;
        });
    // The process has two threads now, so the scope really waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(acquired);
    lock.Unlock();
    waiter.join();
    EXPECT_TRUE(acquired);
}
} // namespace
