#include "Runtime/Core/Jobs/JobOutputBlocks.h"

#include <algorithm>

JobOutputAppendResult AppendItemsToBlocks(JobOutputBlocks& blocks, int sourceIndex, int itemCount,
                                          JobOutputEntry* entries, int* sourceIndices)
{
    const int entriesBefore = blocks.entryCount;
    int firstItem = 0;
    while (firstItem < itemCount && blocks.blockCapacity > 0)
    {
        if (blocks.blockCount == 0 || blocks.usedInLastBlock == blocks.blockCapacity)
        {
            if (blocks.blockCount == blocks.maxBlocks)
                break;
            blocks.blocks[blocks.blockCount++] = JobOutputBlock{blocks.entryCount, 0};
            blocks.usedInLastBlock = 0;
        }
        const int count =
            std::min(itemCount - firstItem, blocks.blockCapacity - blocks.usedInLastBlock);
        entries[blocks.entryCount] = JobOutputEntry{firstItem, count};
        sourceIndices[blocks.entryCount] = sourceIndex;
        ++blocks.entryCount;
        ++blocks.blocks[blocks.blockCount - 1].entryCount;
        blocks.usedInLastBlock += count;
        firstItem += count;
    }
    return JobOutputAppendResult{entriesBefore, blocks.entryCount - entriesBefore};
}

int BlockRangesTotal(const JobBlockRange* ranges, int n)
{
    for (int i = n - 1; i >= 0; --i)
    {
        if (ranges[i].count != 0)
            return ranges[i].first + ranges[i].count;
    }
    return 0;
}

int BlockRangesTakeLast(JobBlockRange* ranges, int n, int lowest)
{
    for (int i = n - 1; i > lowest; --i)
    {
        if (ranges[i].count > 0)
        {
            --ranges[i].count;
            return ranges[i].first + ranges[i].count;
        }
    }
    return -1;
}
