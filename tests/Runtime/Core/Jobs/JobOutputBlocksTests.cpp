#include "Runtime/Core/Jobs/JobOutputBlocks.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct BlocksFixture
{
    explicit BlocksFixture(int capacity, int maxBlocks) : storage(maxBlocks)
    {
        blocks.blockCapacity = capacity;
        blocks.blocks = storage.data();
        blocks.maxBlocks = maxBlocks;
    }
    std::vector<JobOutputBlock> storage;
    JobOutputBlocks blocks;
    JobOutputEntry entries[16] = {};
    int sources[16] = {};
};

TEST(JobOutputBlocks, SourcesFillBlocksInOrderAndOpenTheNextWhenFull)
{
    BlocksFixture f(4, 4);
    const JobOutputAppendResult first = AppendItemsToBlocks(f.blocks, 7, 3, f.entries, f.sources);
    EXPECT_EQ(first.entriesBefore, 0);
    EXPECT_EQ(first.entriesAdded, 1);
    // Five items: one fills the first block, four the second.
    const JobOutputAppendResult second = AppendItemsToBlocks(f.blocks, 9, 5, f.entries, f.sources);
    EXPECT_EQ(second.entriesBefore, 1);
    EXPECT_EQ(second.entriesAdded, 2);

    ASSERT_EQ(f.blocks.entryCount, 3);
    EXPECT_EQ(f.entries[0].firstItem, 0);
    EXPECT_EQ(f.entries[0].count, 3);
    EXPECT_EQ(f.entries[1].firstItem, 0);
    EXPECT_EQ(f.entries[1].count, 1);
    EXPECT_EQ(f.entries[2].firstItem, 1);
    EXPECT_EQ(f.entries[2].count, 4);
    EXPECT_EQ(f.sources[0], 7);
    EXPECT_EQ(f.sources[1], 9);
    EXPECT_EQ(f.sources[2], 9);
    ASSERT_EQ(f.blocks.blockCount, 2);
    EXPECT_EQ(f.storage[0].firstEntry, 0);
    EXPECT_EQ(f.storage[0].entryCount, 2);
    EXPECT_EQ(f.storage[1].firstEntry, 2);
    EXPECT_EQ(f.storage[1].entryCount, 1);
    EXPECT_EQ(f.blocks.usedInLastBlock, 4);
}

TEST(JobOutputBlocks, ItemsBeyondTheLastBlockGetNoEntry)
{
    BlocksFixture f(2, 2);
    const JobOutputAppendResult result = AppendItemsToBlocks(f.blocks, 1, 10, f.entries, f.sources);
    EXPECT_EQ(result.entriesAdded, 2);
    EXPECT_EQ(f.blocks.blockCount, 2);
    EXPECT_EQ(AppendItemsToBlocks(f.blocks, 2, 1, f.entries, f.sources).entriesAdded, 0);
}

TEST(JobOutputBlocks, RangesTotalIsTheEndOfTheLastNonEmptyRange)
{
    JobBlockRange ranges[] = {{0, 3}, {4, 4}, {8, 0}};
    EXPECT_EQ(BlockRangesTotal(ranges, 3), 8);
    JobBlockRange empty[] = {{0, 0}, {4, 0}};
    EXPECT_EQ(BlockRangesTotal(empty, 2), 0);
    EXPECT_EQ(BlockRangesTotal(ranges, 0), 0);
}

// The combine step: the gap after range 0 is filled from the end of later ranges until the
// output is contiguous.
TEST(JobOutputBlocks, TakeLastMovesItemsFromLaterRangesIntoGaps)
{
    JobBlockRange ranges[] = {{0, 2}, {4, 3}, {8, 1}};
    EXPECT_EQ(BlockRangesTakeLast(ranges, 3, 0), 8);
    EXPECT_EQ(ranges[2].count, 0);
    EXPECT_EQ(BlockRangesTakeLast(ranges, 3, 0), 6);
    EXPECT_EQ(ranges[1].count, 2);
    EXPECT_EQ(BlockRangesTotal(ranges, 3), 6);
    EXPECT_EQ(BlockRangesTakeLast(ranges, 3, 1), -1) << "nothing left above range 1";
    EXPECT_EQ(BlockRangesTakeLast(ranges, 3, 2), -1);
}
} // namespace
