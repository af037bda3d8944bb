// The stream transfers over blocks of many sizes, so that every field of the sample record
// meets a block edge somewhere: the bytes written and the values read must not depend on where
// the edges fall.

#include "Runtime/Storage/Cache/CacheWriterBase.h"
#include "tests/Runtime/Serialization/SerializationTestHelpers.h"
#include "tests/Runtime/Serialization/StreamTransferTestTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Writes into separately allocated blocks of a chosen size.
class SmallBlockWriter : public CacheWriterBase
{
public:
    explicit SmallBlockWriter(std::size_t blockSize) : m_BlockSize(blockSize) {}

    bool CompleteWriting(std::uint64_t size) override
    {
        m_Size = size;
        return m_LockedBlock == -1;
    }
    void LockCacheBlock(int blockIndex, std::uint8_t** begin, std::uint8_t** end) override
    {
        EXPECT_EQ(m_LockedBlock, -1) << "two blocks locked at once";
        m_LockedBlock = blockIndex;
        while (m_Blocks.size() <= static_cast<std::size_t>(blockIndex))
            m_Blocks.emplace_back(m_BlockSize, 0xEE);
        *begin = m_Blocks[blockIndex].data();
        *end = *begin + m_BlockSize;
    }
    void UnlockCacheBlock(int blockIndex) override
    {
        EXPECT_EQ(m_LockedBlock, blockIndex);
        m_LockedBlock = -1;
    }
    std::uint64_t BlockSize() const override { return m_BlockSize; }
    basic_string PathName() const override { return basic_string("blocks"); }

    ByteVector Bytes() const
    {
        ByteVector bytes;
        for (const ByteVector& block : m_Blocks)
            bytes.insert(bytes.end(), block.begin(), block.end());
        bytes.resize(m_Size);
        return bytes;
    }

private:
    std::size_t m_BlockSize;
    std::vector<ByteVector> m_Blocks;
    std::uint64_t m_Size = 0;
    int m_LockedBlock = -1;
};

const std::size_t kBlockSizes[] = {4, 8, 12, 16, 20, 36, 256};
} // namespace

TEST(StreamTransferBlockEdges, WrittenBytesDoNotDependOnTheBlockSize)
{
    TestRecord record = MakeSampleRecord();
    const ByteVector expected = WriteToBytes(record);
    for (std::size_t blockSize : kBlockSizes)
    {
        SmallBlockWriter writer(blockSize);
        StreamWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWrite(writer);
        record.Transfer(transfer);
        EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting()) << blockSize;
        EXPECT_EQ(writer.Bytes(), expected) << blockSize;
    }
}

TEST(StreamTransferBlockEdges, ReadValuesDoNotDependOnTheBlockSize)
{
    TestRecord record = MakeSampleRecord();
    const ByteVector bytes = WriteToBytes(record);
    for (std::size_t blockSize : kBlockSizes)
    {
        SplitBlocks blocks(bytes, blockSize);
        TestRecord read;
        StreamReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(blocks.Cacher(), 0, bytes.size());
        read.Transfer(transfer);
        EXPECT_EQ(transfer.GetCachedReader().EndRead(), bytes.size()) << blockSize;
        EXPECT_FALSE(transfer.GetCachedReader().HasFailed()) << blockSize;
        EXPECT_EQ(read.m_Number, record.m_Number) << blockSize;
        EXPECT_STREQ(read.m_Name.c_str(), "abc") << blockSize;
        ASSERT_EQ(read.m_Values.size(), 2u) << blockSize;
        EXPECT_EQ(read.m_Values[1], -2.0f) << blockSize;
        EXPECT_EQ(read.m_Big, record.m_Big) << blockSize;
        EXPECT_EQ(read.m_Ratio, record.m_Ratio) << blockSize;
        EXPECT_STREQ(read.m_Labels.at(2).c_str(), "x") << blockSize;
        EXPECT_EQ(read.m_Owner.m_InstanceID, -4) << blockSize;
    }
}

TEST(StreamTransferBlockEdges, ObjectInTheMiddleOfTheData)
{
    // Two records back to back; the second is read alone from its own byte range.
    TestRecord record = MakeSampleRecord();
    const ByteVector one = WriteToBytes(record);
    ByteVector two = one;
    two.insert(two.end(), one.begin(), one.end());
    for (std::size_t blockSize : kBlockSizes)
    {
        SplitBlocks blocks(two, blockSize);
        TestRecord read;
        StreamReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(blocks.Cacher(), one.size(), one.size());
        read.Transfer(transfer);
        EXPECT_EQ(transfer.GetCachedReader().EndRead(), two.size()) << blockSize;
        EXPECT_EQ(read.m_Owner.m_InstanceID, -4) << blockSize;
    }
}
