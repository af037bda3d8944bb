#pragma once

// Output blocks for parallel jobs whose output counts vary. The output is cut into blocks of a
// fixed number of items; the items of each source are split into entries that fill the blocks
// in order, so that jobs can write their entries' items independently. A combine job then
// closes the gaps that partly filled blocks leave, moving items from the end of later ranges.

// Items [firstItem, firstItem + count) of one source.
struct JobOutputEntry
{
    int firstItem;
    int count;
};

// A block: the index of its first entry and the number of its entries.
struct JobOutputBlock
{
    int firstEntry;
    int entryCount;
};

struct JobOutputBlocks
{
    int blockCapacity = 0; // items per block
    JobOutputBlock* blocks = nullptr;
    int maxBlocks = 0;
    int blockCount = 0;
    int usedInLastBlock = 0; // items in the last open block
    int entryCount = 0;
};

struct JobOutputAppendResult
{
    int entriesBefore;
    int entriesAdded;
};

// Splits itemCount items of source `sourceIndex` into entries that fill the blocks in order,
// opening the next block when the current one is full; writes the entries to `entries` and
// the source index once per entry to `sourceIndices`, both indexed by entry. Stops when no
// block is left: the items that did not fit get no entry.
JobOutputAppendResult AppendItemsToBlocks(JobOutputBlocks& blocks, int sourceIndex, int itemCount,
                                          JobOutputEntry* entries, int* sourceIndices);

// Output items [first, first + count) that a job wrote.
struct JobBlockRange
{
    int first;
    int count;
};

// first + count of the last range whose count is not 0; 0 when all are empty.
int BlockRangesTotal(const JobBlockRange* ranges, int n);
// Takes the last item of the last non-empty range whose index is above `lowest` (its count
// goes down by one) and returns that item's index, or -1 when there is none.
int BlockRangesTakeLast(JobBlockRange* ranges, int n, int lowest);
