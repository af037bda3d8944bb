#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandRing.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <thread>
#include <vector>

namespace
{
// A stream one thread records and then reads back, as a display list is.
class RecordedStream : public ::testing::Test
{
protected:
    void SetUp() override { m_Stream.Create(ThreadedStreamBuffer::kModeGrowable, 0, kMemGfxThread); }

    std::uint32_t Written() const { return m_Stream.GetWrittenSize(); }

    ThreadedStreamBuffer m_Stream;
    dynamic_array<std::uint8_t> m_Scratch{kMemDynamicArray};
};
} // namespace

TEST_F(RecordedStream, EightByteValuesStartAtAMultipleOfEightOnBothSides)
{
    GfxStream::Write<std::uint32_t>(m_Stream, 10048);
    GfxStream::Write<const void*>(m_Stream, this);
    GfxStream::Write<bool>(m_Stream, true);
    GfxStream::Write<std::int32_t>(m_Stream, -5);
    EXPECT_EQ(Written(), 4u + 4u + 8u + 4u + 4u) << "a gap before the address, a cell for the flag";
    m_Stream.PublishWrittenData();
    EXPECT_EQ(GfxStream::Read<std::uint32_t>(m_Stream), 10048u);
    EXPECT_EQ(GfxStream::Read<const void*>(m_Stream), this);
    EXPECT_TRUE(GfxStream::Read<bool>(m_Stream));
    EXPECT_EQ(GfxStream::Read<std::int32_t>(m_Stream), -5);
}

TEST_F(RecordedStream, ADisplayListKeepsItsOwnCopyOfEveryBlock)
{
    std::vector<std::uint8_t> data(10);
    std::iota(data.begin(), data.end(), 1);
    GfxStream::WriteDataBlock(m_Stream, data.data(), 10, true);
    EXPECT_EQ(Written(), 12u) << "inline, padded to 4";
    GfxStream::WriteDataBlock(m_Stream, nullptr, 0, true);
    EXPECT_EQ(Written(), 12u) << "an empty block adds nothing";
    data.assign(10, 0);
    const auto* read =
        static_cast<const std::uint8_t*>(GfxStream::ReadDataBlock(m_Stream, 10, true, m_Scratch));
    ASSERT_NE(read, nullptr);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(read[i], i + 1);
    EXPECT_EQ(GfxStream::ReadDataBlock(m_Stream, 0, true, m_Scratch), nullptr);
}

TEST_F(RecordedStream, DebugNamesCarryTheirTerminatingZero)
{
    struct Case
    {
        const char* name;
        const char* expected;
        std::uint32_t bytes;
    };
    const Case cases[] = {{"", "", 8}, {nullptr, "", 8}, {"abc", "abc", 8}, {"abcd", "abcd", 12}};
    for (const Case& c : cases)
    {
        ThreadedStreamBuffer stream;
        stream.Create(ThreadedStreamBuffer::kModeGrowable, 0, kMemGfxThread);
        GfxStream::WriteDebugName(stream, c.name);
        EXPECT_EQ(stream.GetWrittenSize(), c.bytes) << c.expected;
        stream.PublishWrittenData();
        EXPECT_STREQ(GfxStream::ReadDebugName(stream), c.expected);
    }
}

TEST(GfxCommandRingTest, ABlockLargerThanTheRingPassesWhileTheReaderDrainsIt)
{
    GfxCommandRing ring;
    ring.Create(ThreadedStreamBuffer::kModeThreaded, 16 * 1024, kMemGfxThread);
    std::vector<std::uint8_t> block(256 * 1024 + 3);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(i * 7);
    std::vector<std::uint8_t> received;
    std::thread reader([&] {
        dynamic_array<std::uint8_t> scratch(kMemDynamicArray);
        const auto size = GfxStream::Read<std::uint32_t>(ring);
        const auto* data = static_cast<const std::uint8_t*>(
            GfxStream::ReadDataBlock(ring, size, false, scratch));
        received.assign(data, data + size);
        EXPECT_EQ(GfxStream::Read<std::uint32_t>(ring), 10118u) << "the next command follows";
    });
    GfxStream::Write<std::uint32_t>(ring, static_cast<std::uint32_t>(block.size()));
    GfxStream::WriteDataBlock(ring, block.data(), static_cast<std::uint32_t>(block.size()), false);
    GfxStream::WriteCommand(ring, kGfxCmdDisplayListEnd);
    ring.PublishWrittenData();
    reader.join();
    EXPECT_EQ(received, block);
}
