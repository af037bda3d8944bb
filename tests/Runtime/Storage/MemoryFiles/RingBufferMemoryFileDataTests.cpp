#include "Runtime/Storage/MemoryFiles/RingBufferMemoryFileData.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
constexpr std::uint64_t kBlock = RingBufferMemoryFileData::kBlockSize;

std::uint8_t PatternByte(std::uint64_t position)
{
    return static_cast<std::uint8_t>((position * 31) ^ (position >> 9));
}

class RingBufferTest : public ::testing::Test
{
protected:
    void TearDown() override { m_Data->Release(); }

    RingBufferMemoryFileData* m_Data = MemoryFileData::Create<RingBufferMemoryFileData>(kMemFile);
};
} // namespace

TEST_F(RingBufferTest, StoppedReaderReturnsWhatIsQueued)
{
    EXPECT_EQ(m_Data->Write(0, 5, "abcde"), 5u);
    m_Data->FinishWriting();
    m_Data->SetBlocking(false);
    char buffer[10] = {};
    EXPECT_EQ(m_Data->Read(0, 10, buffer), 5u);
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_EQ(m_Data->Length(), 5u);
    EXPECT_EQ(m_Data->Write(0, 1, "x"), 0u); // the writer has finished
}

TEST_F(RingBufferTest, UnsupportedOperations)
{
    void* content = &content;
    EXPECT_FALSE(m_Data->LockContiguous(&content));
    EXPECT_EQ(m_Data->Clone(), nullptr);
}

TEST_F(RingBufferTest, ReadOfRecycledDataGivesNothing)
{
    std::vector<std::uint8_t> bytes(2 * kBlock, 1);
    m_Data->Write(0, bytes.size(), bytes.data());
    m_Data->ReleaseBefore(kBlock);
    std::uint8_t buffer[4];
    EXPECT_EQ(m_Data->Read(0, 4, buffer), 0u);
    EXPECT_EQ(m_Data->Length(), 2 * kBlock);
}

TEST_F(RingBufferTest, LimitedWriterWaitsForRecycledBlock)
{
    m_Data->SetUnlimited(false);
    std::vector<std::uint8_t> bytes(5 * kBlock, 2);
    std::atomic<std::uint64_t> written{0};
    std::thread writer([&] { written = m_Data->Write(0, bytes.size(), bytes.data()); });

    // Four blocks fill the stream; the fifth waits until one is recycled.
    std::vector<std::uint8_t> buffer(4 * kBlock);
    EXPECT_EQ(m_Data->Read(0, buffer.size(), buffer.data()), buffer.size());
    EXPECT_EQ(written.load(), 0u);
    m_Data->ReleaseBefore(kBlock);
    writer.join();
    EXPECT_EQ(written.load(), bytes.size());
    EXPECT_EQ(m_Data->Length(), 5 * kBlock);
}

TEST_F(RingBufferTest, StopEndsAWaitingWriter)
{
    m_Data->SetUnlimited(false);
    std::vector<std::uint8_t> bytes(5 * kBlock, 3);
    std::atomic<std::uint64_t> written{0};
    std::thread writer([&] { written = m_Data->Write(0, bytes.size(), bytes.data()); });
    std::vector<std::uint8_t> buffer(4 * kBlock);
    m_Data->Read(0, buffer.size(), buffer.data()); // returns once four blocks are queued
    m_Data->SetBlocking(false);
    writer.join();
    EXPECT_EQ(written.load(), 4 * kBlock);
}

TEST_F(RingBufferTest, WriterAndReaderThreadsStreamEveryByteInOrder)
{
    m_Data->SetUnlimited(false);
    constexpr std::uint64_t kTotal = 20 * kBlock + 1234;
    std::thread writer(
        [&]
        {
            std::vector<std::uint8_t> chunk(7000);
            for (std::uint64_t position = 0; position < kTotal;)
            {
                const std::uint64_t count =
                    std::min<std::uint64_t>(chunk.size(), kTotal - position);
                for (std::uint64_t i = 0; i < count; ++i)
                    chunk[i] = PatternByte(position + i);
                ASSERT_EQ(m_Data->Write(0, count, chunk.data()), count);
                position += count;
            }
            m_Data->FinishWriting();
            m_Data->SetBlocking(false);
        });

    std::vector<std::uint8_t> buffer(5000);
    std::uint64_t position = 0;
    for (;;)
    {
        const std::uint64_t count = m_Data->Read(position, buffer.size(), buffer.data());
        for (std::uint64_t i = 0; i < count; ++i)
            ASSERT_EQ(buffer[i], PatternByte(position + i)) << position + i;
        position += count;
        m_Data->ReleaseBefore(position);
        if (count < buffer.size())
            break;
    }
    writer.join();
    EXPECT_EQ(position, kTotal);
}
