#include "Runtime/Storage/Cache/MemoryCacherReadBlocks.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct ThreeBlocks
{
    // 20 bytes in blocks of 8: 8, 8 and 4 used bytes.
    std::uint8_t first[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    std::uint8_t second[8] = {8, 9, 10, 11, 12, 13, 14, 15};
    std::uint8_t third[8] = {16, 17, 18, 19, 0xEE, 0xEE, 0xEE, 0xEE};
    std::uint8_t* pointers[3] = {first, second, third};
    MemoryCacherReadBlocks cacher{pointers, 20, 8};
};
} // namespace

TEST(MemoryCacherReadBlocks, LocksTheBlocksItWasGiven)
{
    ThreeBlocks blocks;
    std::uint8_t* begin = nullptr;
    std::uint8_t* end = nullptr;
    blocks.cacher.LockCacheBlock(2, &begin, &end);
    EXPECT_EQ(begin, blocks.third);
    EXPECT_EQ(end - begin, 4);
    blocks.cacher.LockCacheBlock(3, &begin, &end);
    EXPECT_EQ(begin, nullptr);
    EXPECT_EQ(blocks.cacher.GetAddressOfMemory(), blocks.first);
    EXPECT_STREQ(blocks.cacher.PathName().c_str(), "none");
}

TEST(MemoryCacherReadBlocks, DirectReadAcrossBlocks)
{
    ThreeBlocks blocks;
    std::vector<std::uint8_t> read(13);
    blocks.cacher.DirectRead(read.data(), 6, 13);
    EXPECT_EQ(read, (std::vector<std::uint8_t>{6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
}
