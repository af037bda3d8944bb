#include "Runtime/Storage/Cache/MemoryCacheWriter.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Serialization/CachedBlockWriter.h"

#include <gtest/gtest.h>

#include <vector>

TEST(MemoryCacheWriter, WrittenDataEndsExactlyTheSizeWritten)
{
    const struct
    {
        std::size_t written;
        std::size_t sizeWhileWriting;
    } cases[] = {{0, 256}, {10, 256}, {256, 512}, {300, 512}};
    for (const auto& c : cases)
    {
        dynamic_array<std::uint8_t> bytes;
        MemoryCacheWriter writer(bytes);
        CachedBlockWriter blockWriter;
        blockWriter.InitWrite(writer);
        std::vector<std::uint8_t> data(c.written);
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<std::uint8_t>(i);
        blockWriter.WriteRaw(data.data(), data.size());
        // A write that fills a block exactly already stands at the start of the next one.
        EXPECT_EQ(bytes.size(), c.sizeWhileWriting) << c.written;
        EXPECT_EQ(blockWriter.GetPosition(), c.written);
        EXPECT_TRUE(blockWriter.CompleteWriting());
        EXPECT_EQ(bytes.size(), c.written);
        EXPECT_EQ(bytes.capacity(), c.written);
        EXPECT_EQ(writer.GetLockCount(), 0);
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), data);
    }
}

TEST(MemoryCacheWriter, AnswersWhatTheBaseAnswers)
{
    dynamic_array<std::uint8_t> bytes;
    MemoryCacheWriter writer(bytes);
    EXPECT_EQ(writer.QueryReserved(), 0);
    EXPECT_STREQ(writer.PathName().c_str(), "MemoryStream");
    ScopedLogCapture capture;
    EXPECT_EQ(writer.GetAddressOfMemory(), nullptr);
    EXPECT_TRUE(
        capture.Contains("GetAddressOfMemory called on CacheWriterBase which does not support it"));
}

TEST(CachedBlockWriter, AlignWritesZerosOnlyWhenNotAligned)
{
    dynamic_array<std::uint8_t> bytes;
    MemoryCacheWriter writer(bytes);
    CachedBlockWriter blockWriter;
    blockWriter.InitWrite(writer);
    blockWriter.Align4();
    EXPECT_EQ(blockWriter.GetPosition(), 0u);
    blockWriter.WriteByte(0xAB);
    blockWriter.Align4();
    EXPECT_EQ(blockWriter.GetPosition(), 4u);
    // Padding that crosses into the next block.
    for (int i = 0; i < 253; ++i)
        blockWriter.WriteByte(0xCD);
    blockWriter.Align4();
    EXPECT_EQ(blockWriter.GetPosition(), 260u);
    ASSERT_TRUE(blockWriter.CompleteWriting());
    EXPECT_EQ(bytes[0], 0xAB);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(bytes[256], 0xCD);
    EXPECT_EQ(bytes[257], 0);
    EXPECT_EQ(bytes[259], 0);
}
