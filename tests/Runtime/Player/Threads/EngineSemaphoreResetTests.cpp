#include "Runtime/Player/Threads/EngineSemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
TEST(EngineSemaphoreReset, DropsPendingSignals)
{
    EngineSemaphore semaphore;
    semaphore.Create();
    semaphore.Signal();
    semaphore.Signal();
    semaphore.Reset();
    EXPECT_TRUE(semaphore.IsCreated());

    std::atomic<bool> woken{false};
    std::thread waiter(
        [&]
        {
            semaphore.Wait();
            woken = true;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(woken.load());
    semaphore.Signal();
    waiter.join();
    EXPECT_TRUE(woken.load());
}
} // namespace
