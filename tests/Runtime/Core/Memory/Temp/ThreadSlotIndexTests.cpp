#include "Runtime/Core/Memory/Temp/ThreadSlotIndex.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
int IndexOnNewThread()
{
    int index = -2;
    std::thread thread(
        [&]
        {
            EXPECT_EQ(ThreadSlotIndexIfAssigned(), -1) << "a thread starts without a number";
            index = ThreadSlotIndex();
            EXPECT_EQ(ThreadSlotIndex(), index) << "the number stays the thread's";
        });
    thread.join();
    return index;
}
} // namespace

TEST(ThreadSlotIndex, AnEndedThreadsNumberGoesToTheNextThread)
{
    const int first = IndexOnNewThread();
    ASSERT_GE(first, 0);
    ASSERT_LT(first, kMaxThreadSlots);
    EXPECT_EQ(IndexOnNewThread(), first);
}

TEST(ThreadSlotIndex, LiveThreadsHaveDistinctNumbers)
{
    const int mine = ThreadSlotIndex();
    int other = -2;
    std::thread thread([&] { other = ThreadSlotIndex(); });
    thread.join();
    EXPECT_NE(mine, other);
}
