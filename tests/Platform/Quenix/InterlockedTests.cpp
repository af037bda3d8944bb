#include "Platform/Quenix/Interlocked.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using System::Threading::Interlocked;

TEST(InterlockedTest, ConcurrentIncrementsAreNeverLost)
{
    std::int32_t counter = 0;
    std::int64_t total = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    Interlocked::Increment(counter);
                    Interlocked::Add(total, std::int64_t(3));
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 80000);
    EXPECT_EQ(Interlocked::Read(total), 240000);
}

TEST(InterlockedTest, ExchangesAnswerTheOldValue)
{
    std::int32_t value = 5;
    EXPECT_EQ(Interlocked::Decrement(value), 4);
    EXPECT_EQ(Interlocked::Exchange(value, 9), 4);
    EXPECT_EQ(Interlocked::CompareExchange(value, 1, 7), 9);
    EXPECT_EQ(value, 9) << "no store when the comparand differs";
    EXPECT_EQ(Interlocked::CompareExchange(value, 1, 9), 9);
    EXPECT_EQ(value, 1);
}
