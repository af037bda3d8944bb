#include "Runtime/Storage/Cache/MemoryCacheReader.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
dynamic_array<std::uint8_t> Bytes(std::size_t count)
{
    dynamic_array<std::uint8_t> bytes;
    bytes.Resize(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    return bytes;
}
} // namespace

TEST(MemoryCacheReader, BlocksOf256BytesTheLastOneShort)
{
    dynamic_array<std::uint8_t> bytes = Bytes(300);
    MemoryCacheReader reader(bytes);
    EXPECT_EQ(reader.BlockSize(), 256u);
    EXPECT_EQ(reader.FileSize(), 300u);
    EXPECT_STREQ(reader.PathName().c_str(), "MemoryStream");
    EXPECT_EQ(reader.GetAddressOfMemory(), bytes.data());

    const struct
    {
        int block;
        std::ptrdiff_t offset;
        std::ptrdiff_t length;
    } cases[] = {{0, 0, 256}, {1, 256, 44}};
    for (const auto& c : cases)
    {
        std::uint8_t* begin = nullptr;
        std::uint8_t* end = nullptr;
        reader.LockCacheBlock(c.block, &begin, &end);
        EXPECT_EQ(begin, bytes.data() + c.offset) << c.block;
        EXPECT_EQ(end - begin, c.length) << c.block;
        reader.UnlockCacheBlock(c.block);
    }
    std::uint8_t* begin = bytes.data();
    std::uint8_t* end = bytes.data();
    reader.LockCacheBlock(2, &begin, &end);
    EXPECT_EQ(begin, nullptr);
    EXPECT_EQ(end, nullptr);
    reader.UnlockCacheBlock(2);
    EXPECT_EQ(reader.GetLockCount(), 0);
}

TEST(MemoryCacheReader, DirectReadCopiesAndZeroFillsPastTheEnd)
{
    dynamic_array<std::uint8_t> bytes = Bytes(10);
    MemoryCacheReader reader(bytes);
    std::vector<std::uint8_t> read(6, 0xAA);
    reader.DirectRead(read.data(), 7, 6);
    EXPECT_EQ(read, (std::vector<std::uint8_t>{49, 56, 63, 0, 0, 0}));
}
