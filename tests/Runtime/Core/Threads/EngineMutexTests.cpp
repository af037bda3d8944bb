#include "Runtime/Core/Threads/EngineMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
TEST(EngineMutex, SameThreadLocksAgainWithoutBlocking)
{
    EngineMutex mutex;
    mutex.Lock();
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
    mutex.Unlock();
    mutex.Unlock();
}

TEST(EngineMutex, OtherThreadWaitsUntilEveryLockIsReleased)
{
    EngineMutex mutex;
    std::atomic<bool> tried{false};
    std::atomic<bool> taken{false};
    mutex.Lock();
    mutex.Lock();

    bool tryWhileHeld = true;
    std::thread other(
        [&]
        {
            tryWhileHeld = mutex.TryLock();
            tried.store(true);
            mutex.Lock();
            taken.store(true);
            mutex.Unlock();
        });
    // The other thread tries while both locks are certainly held, however late it starts.
    while (!tried.load())
        std::this_thread::yield();
    mutex.Unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(taken.load()) << "one of two locks is still held";
    mutex.Unlock();
    other.join();
    EXPECT_FALSE(tryWhileHeld);
    EXPECT_TRUE(taken.load());
}

TEST(EngineMutex, ScopedLockSerialisesIncrements)
{
    EngineMutex mutex;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 10000; ++i)
                {
                    EngineMutexLock lock(mutex);
                    ++counter;
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 40000);
}

TEST(EngineMutex, WaitUnlockedReturnsOnceTheHolderLetsGo)
{
    EngineMutex mutex;
    std::atomic<bool> released{false};
    mutex.Lock();
    std::thread waiter(
        [&]
        {
            mutex.WaitUnlocked();
            EXPECT_TRUE(released.load());
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    released.store(true);
    mutex.Unlock();
    waiter.join();
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
}
} // namespace
