#include "Runtime/Objects/Scenes/LoadRecordQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace
{
struct WideRecord
{
    std::uint64_t words[2];
    std::int32_t id;
};

// Blocks that hold a few records only, so that every test crosses block boundaries.
constexpr std::size_t kSmallBlockBytes = 128;

TEST(LoadRecordQueue, RecordsComeOutInOrderAcrossBlocks)
{
    LoadRecordQueue<WideRecord> queue(kSmallBlockBytes);
    for (std::int32_t i = 0; i < 100; ++i)
        ASSERT_TRUE(queue.Push(WideRecord{{std::uint64_t(i), ~std::uint64_t(i)}, i}));
    EXPECT_EQ(queue.Count(), 100u);

    for (std::int32_t i = 0; i < 100; ++i)
    {
        WideRecord record{};
        ASSERT_TRUE(queue.Peek(record));
        EXPECT_EQ(record.id, i);
        EXPECT_EQ(record.words[1], ~std::uint64_t(i));
        queue.Pop();
    }
    WideRecord record{};
    EXPECT_FALSE(queue.Peek(record));
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(LoadRecordQueue, PeekLeavesTheRecordInPlace)
{
    LoadRecordQueue<std::int32_t> queue(kSmallBlockBytes);
    queue.Push(7);
    queue.Push(8);
    std::int32_t value = 0;
    ASSERT_TRUE(queue.Peek(value));
    ASSERT_TRUE(queue.Peek(value));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(queue.Count(), 2u);
}

TEST(LoadRecordQueue, ConsumerOnAnotherThreadSeesEveryRecordOnce)
{
    constexpr std::int32_t kCount = 20000;
    LoadRecordQueue<std::int32_t> queue(kSmallBlockBytes);
    std::thread producer(
        [&]
        {
            for (std::int32_t i = 0; i < kCount; ++i)
                queue.Push(i);
        });

    std::int32_t expected = 0;
    while (expected < kCount)
    {
        std::int32_t value = -1;
        if (!queue.Peek(value))
        {
            std::this_thread::yield();
            continue;
        }
        ASSERT_EQ(value, expected);
        queue.Pop();
        ++expected;
    }
    producer.join();
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(LoadRecordQueue, ReleasedQueueRefusesRecordsAndReadsEmpty)
{
    LoadRecordQueue<std::int32_t> queue(kSmallBlockBytes);
    for (std::int32_t i = 0; i < 50; ++i)
        queue.Push(i);
    queue.ReleaseBlocks();
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_FALSE(queue.Push(1));
    std::int32_t value = 0;
    EXPECT_FALSE(queue.Peek(value));
}
} // namespace
