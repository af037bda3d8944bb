#include "Runtime/Serialization/CachedBlockReader.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Storage/Cache/CacheReaderBase.h"
#include "tests/Runtime/Serialization/SerializationTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
constexpr const char* kCorruptedMessage =
    "The file 'none' is corrupted! Remove it and launch velta again!\n[Position out of bounds!]";

// Counts what the reader asks of the cacher.
class CountingCacher : public CacheReaderBase
{
public:
    explicit CountingCacher(CacheReaderBase& inner) : m_Inner(inner) {}
    void DirectRead(void* destination, std::uint64_t position, std::uint64_t size) override
    {
        ++m_DirectReads;
        m_Inner.DirectRead(destination, position, size);
    }
    void LockCacheBlock(int blockIndex, std::uint8_t** begin, std::uint8_t** end) override
    {
        ++m_Locks;
        ++m_Locked;
        EXPECT_EQ(m_Locked, 1) << "more than one block locked";
        m_Inner.LockCacheBlock(blockIndex, begin, end);
    }
    void UnlockCacheBlock(int blockIndex) override
    {
        --m_Locked;
        m_Inner.UnlockCacheBlock(blockIndex);
    }
    std::uint64_t BlockSize() const override { return m_Inner.BlockSize(); }
    basic_string PathName() const override { return m_Inner.PathName(); }
    std::uint64_t FileSize() const override { return m_Inner.FileSize(); }

    int m_DirectReads = 0;
    int m_Locks = 0;
    int m_Locked = 0;

private:
    CacheReaderBase& m_Inner;
};

std::uint32_t LittleEndianWord(const ByteVector& bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}
} // namespace

TEST(CachedBlockReader, ValueStraddlingABlockEdgeIsReadWholeAndCursorEndsInTheNextBlock)
{
    const ByteVector bytes = SequenceBytes(16);
    SplitBlocks blocks(bytes, 8);
    CachedBlockReader reader;
    reader.InitRead(blocks.Cacher(), 0, 16);
    reader.Skip(6);
    std::uint32_t value = 0;
    reader.ReadValue(value);
    EXPECT_EQ(value, LittleEndianWord(bytes, 6));
    EXPECT_EQ(reader.GetPosition(), 10u);
    std::uint8_t next = 0;
    reader.ReadByte(&next);
    EXPECT_EQ(next, 10);
    EXPECT_EQ(reader.EndRead(), 11u);
}

TEST(CachedBlockReader, StartsInsideALaterBlock)
{
    const ByteVector bytes = SequenceBytes(32);
    SplitBlocks blocks(bytes, 8);
    CachedBlockReader reader;
    reader.InitRead(blocks.Cacher(), 13, 10);
    std::uint32_t value = 0;
    reader.ReadValue(value);
    EXPECT_EQ(value, LittleEndianWord(bytes, 13));
    EXPECT_EQ(reader.GetPosition(), 17u);
}

TEST(CachedBlockReader, RawReadOfManyBlocksFromAnUnalignedPosition)
{
    const ByteVector bytes = SequenceBytes(100);
    SplitBlocks blocks(bytes, 8);
    CachedBlockReader reader;
    reader.InitRead(blocks.Cacher(), 0, 100);
    reader.Skip(3);
    ByteVector read(90);
    reader.ReadRaw(read.data(), read.size());
    EXPECT_EQ(read, ByteVector(bytes.begin() + 3, bytes.begin() + 93));
    EXPECT_EQ(reader.GetPosition(), 93u);
    std::uint32_t after = 0;
    reader.ReadValue(after);
    EXPECT_EQ(after, LittleEndianWord(bytes, 93));
    EXPECT_FALSE(reader.HasFailed());
}

TEST(CachedBlockReader, ReadPastTheObjectEndGivesZerosAndLogsOnce)
{
    const ByteVector bytes = SequenceBytes(16);
    SplitBlocks blocks(bytes, 8);
    ScopedLogCapture capture;
    CachedBlockReader reader;
    reader.InitRead(blocks.Cacher(), 0, 6);
    std::uint32_t first = 0;
    std::uint32_t second = 0xFFFFFFFF;
    reader.ReadValue(first);
    reader.ReadValue(second);
    EXPECT_EQ(first, LittleEndianWord(bytes, 0));
    EXPECT_EQ(second, 0u);
    EXPECT_TRUE(reader.HasFailed());
    ByteVector more(20, 0xAA);
    reader.ReadRaw(more.data(), more.size());
    reader.Skip(30);
    reader.SeekBlock(12);
    EXPECT_EQ(more, ByteVector(20, 0));
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, kCorruptedMessage);
    EXPECT_EQ(capture.Entries()[0].type, kLogTypeError);
    EXPECT_EQ(reader.EndRead(), 4u);
    EXPECT_EQ(capture.Count(), 1u);
}

TEST(CachedBlockReader, ReadPastTheEndOfTheDataAsWellLogsTwiceInTheFirstCall)
{
    const ByteVector bytes = SequenceBytes(8);
    SplitBlocks blocks(bytes, 8);
    ScopedLogCapture capture;
    CachedBlockReader reader;
    reader.InitRead(blocks.Cacher(), 0, 8);
    std::uint64_t value = 0;
    reader.Read8(&value);
    reader.Read8(&value);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_EQ(reader.EndRead(), 8u);
}

TEST(CachedBlockReader, AbsoluteReadsBeforeTheObjectStartAreRefused)
{
    const ByteVector bytes = SequenceBytes(32);
    SplitBlocks blocks(bytes, 8);
    ScopedLogCapture capture;
    CachedBlockReader reader;
    reader.InitRead(blocks.Cacher(), 16, 16);
    EXPECT_EQ(static_cast<std::uint32_t>(reader.ReadInt32At(20)), LittleEndianWord(bytes, 20));
    EXPECT_EQ(static_cast<std::uint32_t>(reader.ReadInt32At(22)), LittleEndianWord(bytes, 22));
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(reader.ReadInt32At(4), 0);
    EXPECT_EQ(capture.Count(), 1u);
}

TEST(CachedBlockReader, AbsoluteReadsOfEveryWidthAcrossABlockEdge)
{
    const ByteVector bytes = SequenceBytes(32);
    SplitBlocks blocks(bytes, 8);
    CachedBlockReader reader;
    reader.InitRead(blocks.Cacher(), 0, 32);
    std::uint8_t byte = 0;
    reader.ReadByteAt(&byte, 9);
    EXPECT_EQ(byte, 9);
    EXPECT_EQ(reader.ReadInt16At(15), 15 | 16 << 8);
    EXPECT_EQ(reader.ReadInt64At(20), 0x1B1A191817161514);
    EXPECT_FALSE(reader.HasFailed());
}

TEST(CachedBlockReader, AlignMovesToTheNextMultipleOfFourOnly)
{
    const ByteVector bytes = SequenceBytes(16);
    SplitBlocks blocks(bytes, 8);
    CachedBlockReader reader;
    reader.InitRead(blocks.Cacher(), 0, 16);
    reader.Align4();
    EXPECT_EQ(reader.GetPosition(), 0u);
    reader.Skip(1);
    reader.Align4();
    EXPECT_EQ(reader.GetPosition(), 4u);
    reader.Skip(3);
    reader.Align4();
    EXPECT_EQ(reader.GetPosition(), 8u);
}

TEST(CachedBlockReader, ReadingTheLastBytesOfDataThatEndsOnABlockEdge)
{
    const ByteVector bytes = SequenceBytes(16);
    SplitBlocks blocks(bytes, 8);
    ScopedLogCapture capture;
    CachedBlockReader reader;
    reader.InitRead(blocks.Cacher(), 0, 16);
    ByteVector read(16);
    reader.ReadRaw(read.data(), read.size());
    reader.Skip(0);
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(reader.EndRead(), 16u);
    EXPECT_EQ(capture.Count(), 0u);
}

TEST(CachedBlockReader, LargeReadsBypassTheBlocksAndOneBlockStaysLocked)
{
    const ByteVector bytes = SequenceBytes(1000);
    SplitBlocks blocks(bytes, 8);
    CountingCacher cacher(blocks.Cacher());
    CachedBlockReader reader;
    reader.InitRead(cacher, 0, 1000);
    reader.Skip(3);
    ByteVector read(990);
    reader.ReadRaw(read.data(), read.size());
    EXPECT_EQ(read, ByteVector(bytes.begin() + 3, bytes.begin() + 993));
    EXPECT_EQ(cacher.m_DirectReads, 1);
    EXPECT_LE(cacher.m_Locks, 4);
    reader.EndRead();
    EXPECT_EQ(cacher.m_Locked, 0);
}

TEST(CachedBlockReader, ReadInLockedBlockTakesOnlyBytesOfTheLockedBlockInsideTheRange)
{
    const ByteVector bytes = SequenceBytes(32);
    SplitBlocks blocks(bytes, 8);
    ScopedLogCapture capture;
    CachedBlockReader reader;
    reader.InitRead(blocks.Cacher(), 10, 12); // [10, 22), block 1 = [8, 16) locked
    struct Case
    {
        std::uint64_t position;
        bool read;
    };
    const Case cases[] = {
        {10, true}, {12, true}, // inside the block and the range
        {8, false},             // in the block, before the range
        {13, false},            // ends in the next block
        {16, false},            // next block
        {20, false},            // next block, last bytes of the range
    };
    for (const Case& c : cases)
    {
        std::uint32_t value = 0xAAAAAAAA;
        EXPECT_EQ(reader.ReadInLockedBlock(c.position, &value, 4), c.read) << c.position;
        if (c.read)
        {
            EXPECT_EQ(value, LittleEndianWord(bytes, c.position));
            EXPECT_EQ(reader.GetPosition(), c.position + 4);
        }
        else
        {
            EXPECT_EQ(value, 0xAAAAAAAAu) << "a refused read wrote";
        }
    }
    EXPECT_EQ(capture.Count(), 0u) << "the fast read reports nothing; the slow path does";

    std::uint32_t value = 0;
    reader.ReadValue(value); // seeks into block 2 and locks it
    EXPECT_TRUE(reader.ReadInLockedBlock(16, &value, 4));
    EXPECT_EQ(value, LittleEndianWord(bytes, 16));
    EXPECT_FALSE(reader.ReadInLockedBlock(20, &value, 4)) << "ends past the range";
    reader.ReadInt32At(30); // outside: the read fails from here on
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_FALSE(reader.ReadInLockedBlock(16, &value, 4));
}
