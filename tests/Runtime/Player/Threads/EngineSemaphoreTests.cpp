#include "Runtime/Player/Threads/EngineSemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
TEST(EngineSemaphore, SignalsBeforeWaitsAreCounted)
{
    EngineSemaphore semaphore;
    semaphore.Create();
    semaphore.Signal();
    semaphore.Signal();
    semaphore.Wait();
    semaphore.Wait();
    semaphore.Destroy();
    EXPECT_FALSE(semaphore.IsCreated());
}

TEST(EngineSemaphore, EverySignalWakesOneWaiter)
{
    EngineSemaphore semaphore;
    semaphore.Create();
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back(
            [&]
            {
                semaphore.Wait();
                woken.fetch_add(1);
            });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(woken.load(), 0);
    for (int i = 0; i < 4; ++i)
        semaphore.Signal();
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(woken.load(), 4);
}
} // namespace
