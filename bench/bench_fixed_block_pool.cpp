// The fixed block pool against malloc/free for the pattern it serves: many small blocks of one
// size allocated and freed in bursts. The ratio is malloc's time divided by the pool's: above
// 1 the pool is faster. Both sides write each block's index into it and check it before
// freeing the block (no target in the issue).
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/Containers/FixedBlockPool.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int kBlocksPerBurst = 4096;
constexpr std::uint32_t kBlockSize = 48;

// Writes each block's index into it, then checks every block still holds its own: a block
// missing or handed out twice fails.
bool WriteAndCheckIndices(const std::vector<void*>& blocks)
{
    for (std::size_t i = 0; i < blocks.size(); ++i)
    {
        if (blocks[i] == nullptr)
            return false;
        *static_cast<std::size_t*>(blocks[i]) = i;
    }
    benchmark::ClobberMemory();
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (*static_cast<std::size_t*>(blocks[i]) != i)
            return false;
    return true;
}

void BM_FixedBlockPoolBurst(benchmark::State& state)
{
    FixedBlockPool pool(kMemPoolAlloc, kBlockSize, 64 * 1024, 16);
    std::vector<void*> blocks(kBlocksPerBurst);
    for (auto _ : state)
    {
        for (void*& block : blocks)
            block = pool.Allocate();
        if (!WriteAndCheckIndices(blocks))
            state.SkipWithError("the pool gave a missing or shared block");
        for (void* block : blocks)
            pool.Deallocate(block);
    }
    state.SetItemsProcessed(state.iterations() * kBlocksPerBurst);
}

void BM_MallocBurst(benchmark::State& state)
{
    std::vector<void*> blocks(kBlocksPerBurst);
    for (auto _ : state)
    {
        for (void*& block : blocks)
            block = std::malloc(kBlockSize);
        if (!WriteAndCheckIndices(blocks))
            state.SkipWithError("malloc gave a missing or shared block");
        for (void* block : blocks)
            std::free(block);
    }
    state.SetItemsProcessed(state.iterations() * kBlocksPerBurst);
}

BENCHMARK(BM_FixedBlockPoolBurst);
BENCHMARK(BM_MallocBurst);

} // namespace

int main(int argc, char** argv)
{
    // One thread does all the work: its processor time, which other programs on a busy machine
    // do not inflate.
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    if (const double ratio = reporter.Ratio("BM_MallocBurst", "BM_FixedBlockPoolBurst");
        ratio > 0.0)
        std::printf("fixed block pool: ratio_vs_malloc = %.3f (malloc time / pool time)\n", ratio);
    return reporter.ExitCode();
}
