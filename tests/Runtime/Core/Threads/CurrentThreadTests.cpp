#include "Runtime/Core/Threads/CurrentThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace
{
TEST(CurrentThread, MainThreadIsRecordedAndOtherThreadsAreNotMain)
{
    EXPECT_TRUE(pthread_equal(CurrentThreadId(), pthread_self()));
    SetMainThreadId(CurrentThreadId());
    EXPECT_TRUE(IsMainThread());
    bool otherIsMain = true;
    std::thread other([&] { otherIsMain = IsMainThread(); });
    other.join();
    EXPECT_FALSE(otherIsMain);
}

TEST(CurrentThread, RecordingAnotherThreadMovesTheMainThread)
{
    const ThreadId previous = GetMainThreadId();
    bool otherIsMain = false;
    std::thread other(
        [&]
        {
            SetMainThreadId(CurrentThreadId());
            otherIsMain = IsMainThread();
        });
    other.join();
    EXPECT_TRUE(otherIsMain);
    EXPECT_FALSE(IsMainThread());
    SetMainThreadId(previous);
}

double SecondsSleptFor(double seconds)
{
    const auto start = std::chrono::steady_clock::now();
    ThreadSleepSeconds(seconds);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(CurrentThread, SleepLastsAtLeastTheAskedTime)
{
    EXPECT_GE(SecondsSleptFor(0.0025), 0.0025);
    EXPECT_GE(SecondsSleptFor(1.0e-3), 1.0e-3);
}

// Durations that nanosleep would refuse return at once rather than spinning on the error.
TEST(CurrentThread, ZeroNegativeAndNanSleepsReturnAtOnce)
{
    const double values[] = {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::infinity()};
    for (double value : values)
        EXPECT_LT(SecondsSleptFor(value), 0.5) << value;
}

TEST(CurrentThread, YieldHintReturns)
{
    for (int i = 0; i < 100; ++i)
        CpuYield();
}
} // namespace
