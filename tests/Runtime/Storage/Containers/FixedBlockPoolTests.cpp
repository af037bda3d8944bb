#include "Runtime/Storage/Containers/FixedBlockPool.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace
{
TEST(FixedBlockPool, SizesAreRoundedAndNoChunkIsTakenUpFront)
{
    struct Case
    {
        std::uint32_t blockSize, chunkSize;
        std::uint32_t expectedBlockSize, expectedChunkSize, expectedBlocksPerChunk;
    };
    const Case cases[] = {
        {3, 10000, 8, 12288, 1536},
        {16, 4096, 16, 4096, 256},
        {24, 1, 24, 4096, 170},
        // A chunk smaller than one block would hold no block at all.
        {10000, 4096, 10000, 12288, 1},
    };
    for (const Case& check : cases)
    {
        FixedBlockPool pool(kMemPoolAlloc, check.blockSize, check.chunkSize, 16);
        EXPECT_EQ(pool.BlockSize(), check.expectedBlockSize);
        EXPECT_EQ(pool.ChunkSize(), check.expectedChunkSize);
        EXPECT_EQ(pool.BlocksPerChunk(), check.expectedBlocksPerChunk);
        EXPECT_EQ(pool.ChunkCount(), 0u);
    }
}

TEST(FixedBlockPool, BlocksTooLargeForAChunkAreNeverHandedOut)
{
    FixedBlockPool pool(kMemPoolAlloc, 0xFFFFFFF0u, 4096, 16);
    EXPECT_EQ(pool.BlocksPerChunk(), 0u);
    EXPECT_EQ(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.ChunkCount(), 0u);
}

TEST(FixedBlockPool, HandsOutDistinctBlocksAndGrowsByChunks)
{
    FixedBlockPool pool(kMemPoolAlloc, 12, 4096, 16);
    const std::uint32_t perChunk = pool.BlocksPerChunk();
    std::set<void*> blocks;
    for (std::uint32_t i = 0; i < perChunk; ++i)
    {
        void* block = pool.Allocate();
        ASSERT_NE(block, nullptr);
        std::memset(block, 0xCD, pool.BlockSize());
        blocks.insert(block);
    }
    EXPECT_EQ(blocks.size(), perChunk);
    EXPECT_EQ(pool.ChunkCount(), 1u);
    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.ChunkCount(), 2u);
}

TEST(FixedBlockPool, FreedBlocksComeBackLastFreedFirst)
{
    FixedBlockPool pool(kMemPoolAlloc, 32, 4096, 16);
    void* first = pool.Allocate();
    void* second = pool.Allocate();
    // Blocks of a new chunk are handed out in address order.
    EXPECT_EQ(static_cast<char*>(second) - static_cast<char*>(first), 32);
    pool.Deallocate(first);
    pool.Deallocate(second);
    pool.Deallocate(nullptr);
    EXPECT_EQ(pool.Allocate(), second);
    EXPECT_EQ(pool.Allocate(), first);
    EXPECT_EQ(pool.ChunkCount(), 1u);
}

TEST(FixedBlockPool, RefusesRequestsLargerThanABlock)
{
    FixedBlockPool pool(kMemPoolAlloc, 16, 4096, 16);
    ScopedLogCapture capture;
    EXPECT_EQ(pool.Allocate(24), nullptr);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
    EXPECT_TRUE(
        capture.Contains("requested larger amount than block size! requested: 24, blocksize: 16"));
    EXPECT_EQ(pool.ChunkCount(), 0u);
    EXPECT_NE(pool.Allocate(16), nullptr);
    EXPECT_EQ(capture.Count(), 1u);
}

TEST(FixedBlockPool, ReleaseAllFreesEveryChunk)
{
    FixedBlockPool pool(kMemPoolAlloc, 64, 4096, 48); // raised to 64
    for (int i = 0; i < 100; ++i)
        pool.Allocate();
    EXPECT_EQ(pool.ChunkCount(), 2u);
    pool.ReleaseAll();
    EXPECT_EQ(pool.ChunkCount(), 0u);
    void* block = pool.Allocate();
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 64, 0u);
    pool.Destroy();
    EXPECT_EQ(pool.ChunkCount(), 0u);
}
} // namespace
